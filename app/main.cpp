// Murmex Pro: builds the platform objects, wires them into the windows and
// runs the event loop.
#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <memory>
#include <string>

#include "core/quicksave.h"
#include "core/talk.h"
#include "platform/qt/boxes.h"
#include "platform/qt/numberformat.h"
#include "platform/qt/quicksave_file.h"
#include "settings/qt/qsettings_backend.h"
#include "settings/settings.h"
#include "ui/about_window.h"
#include "ui/add_message_dialog.h"
#include "ui/main_window.h"
#include "ui/product.h"
#include "ui/settings_dialog.h"
#include "ui/splash.h"

#if defined(_WIN32)
#include "platform/win32/win32_code_page.h"
#include "platform/win32/win32_key_output.h"
#include "platform/win32/win32_key_state.h"
#include "platform/win32/win32_number_format.h"
#else
#include "platform/x11/x11_key_output.h"
#include "platform/x11/x11_key_state.h"
#endif

namespace murmex {
namespace {

#if defined(_WIN32)
using PlatformKeyOutput = Win32KeyOutput;
using PlatformKeyState = Win32KeyState;
// The quick-save file in the system's ANSI code page, as Notepad reads it.
const CodePage& fileCodePage() {
    static const Win32CodePage ansi;
    return ansi;
}
NumberFormat userNumberFormat() {
    return win32NumberFormat();
}
#else
using PlatformKeyOutput = X11KeyOutput;
using PlatformKeyState = X11KeyState;
// Windows-1252, so that a file moves between Linux and Western Windows as it is.
const CodePage& fileCodePage() {
    return windows1252();
}
NumberFormat userNumberFormat() {
    return systemNumberFormat();
}
#endif

int fail(const std::string& what) {
    std::fprintf(stderr, "Murmex Pro: %s\n", what.c_str());
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, QString::fromStdString(what), QMessageBox::Ok);
    box.exec();
    return 1;
}

int run(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationVersion(programVersionText());
    QApplication::setWindowIcon(murmexIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("murmex-pro"));
    // Closing a box or dialog never ends the program; closing the main window does.
    QApplication::setQuitOnLastWindowClosed(false);

    // The key back ends come after QApplication, whose display connection
    // they must not disturb.
    std::string error;
    std::unique_ptr<PlatformKeyOutput> keyOutput = PlatformKeyOutput::open(nullptr, &error);
    if (!keyOutput) return fail("Keystrokes cannot be typed here: " + error);
    std::unique_ptr<PlatformKeyState> keyState = PlatformKeyState::open(nullptr, &error);
    if (!keyState) return fail("The F12 key cannot be read here: " + error);

    const NumberFormat numberFormat = userNumberFormat();
    ProgramValues values;
    QSettingsBackend settingsBackend;
    Settings settings(settingsBackend, numberFormat, values);
    QtMessageBox messageBox;
    QuickSaveFile quickSaveFile;  // "quicksave.txt" beside the program

    std::unique_ptr<MainWindow> window;
    MainDeps deps{
        .keyOutput = *keyOutput,
        .keyState = *keyState,
        .values = values,
        .numberFormat = numberFormat,
        .readDelay = [&] { settings.loadDelay(); },
        .readWay = [&] { settings.loadWay(); },
        .readRate =
            [&](const std::string& current) {
                std::string rate = current;
                settings.loadRate(rate);
                return rate;
            },
        .saveRate = [&](const std::string& rate) { settings.saveRate(rate); },
        .saveWayAndDelay = [&](SendWay way,
                               const std::string& delay) { settings.saveWayAndDelay(way, delay); },
        .openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); },
        .showSettings =
            [&](QWidget* parent) {
                showSettingsDialog(SettingsDialogDeps{
                                       .values = values,
                                       .saveWayAndDelay =
                                           [&](SendWay way, const std::string& delay) {
                                               settings.saveWayAndDelay(way, delay);
                                           },
                                       .showSendWay = [&] { window->showSendWay(); },
                                       .messageBox = messageBox,
                                       .numberFormat = numberFormat,
                                   },
                                   window->windowIcon(), parent);
            },
        .showAddMessage =
            [&](QWidget* parent) {
                showAddMessageDialog(
                    AddMessageDialogDeps{.list = window->messages(), .messageBox = messageBox},
                    window->windowIcon(), parent);
            },
        .showAbout = [&](QWidget* parent) { showAbout(window->windowIcon(), parent); },
        .showSplash = [](QWidget* over) { showSplash(over); },
        .quickSave = [&] { quickSave(window->messages(), quickSaveFile, messageBox, fileCodePage()); },
        .loadQuickSave =
            [&] { loadQuickSave(window->messages(), quickSaveFile, messageBox, fileCodePage()); },
        .endProgram = [] { QApplication::exit(0); },
    };
    window = std::make_unique<MainWindow>(std::move(deps));
    window->load();
    const int code = QApplication::exec();
    window.reset();  // lets go of every key and spare key still held
    return code;
}

}  // namespace
}  // namespace murmex

int main(int argc, char** argv) {
    return murmex::run(argc, argv);
}
