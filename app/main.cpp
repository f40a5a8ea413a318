// Murmex Pro: builds the platform objects, wires them into the windows and
// runs the event loop.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "core/quicksave.h"
#include "core/talk.h"
#include "platform/qt/boxes.h"
#include "platform/qt/logging.h"
#include "platform/qt/number_format.h"
#include "platform/qt/quicksave_file.h"
#include "platform/qt/single_copy_lock.h"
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
#include "platform/win32/win32_focused_window.h"
#include "platform/win32/win32_key_output.h"
#include "platform/win32/win32_key_state.h"
#include "platform/win32/win32_number_format.h"
#else
#include <langinfo.h>
#include <strings.h>
#include <clocale>

#include "platform/qt/ending_signals.h"
#include "platform/qt/x11_desktop.h"
#include "platform/x11/x11_focused_window.h"
#include "platform/x11/x11_key_output.h"
#include "platform/x11/x11_key_state.h"
#endif

namespace murmex {
namespace {

#if defined(_WIN32)
using PlatformKeyOutput = Win32KeyOutput;
using PlatformKeyState = Win32KeyState;
using PlatformFocusedWindow = Win32FocusedWindow;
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
using PlatformFocusedWindow = X11FocusedWindow;
// Windows-1252, so that a file moves between Linux and Western Windows as it is.
const CodePage& fileCodePage() {
    return windows1252();
}
NumberFormat userNumberFormat() {
    return systemNumberFormat();
}
#endif

#if !defined(_WIN32)
// Qt (from 6.5) wants a UTF-8 locale: where the character type is the plain
// "C" or "POSIX" one, as when no locale variable is set at all (cron, systemd
// units, containers), it switches to C.UTF-8 itself and says so in four lines
// on stderr, before --version could answer. The program makes the same switch
// first, quietly. LC_ALL, which outranks the switch, is left to Qt when set.
void chooseUtf8CharacterType() {
    if (const char* all = std::getenv("LC_ALL"); (all && *all) || !std::setlocale(LC_ALL, "")) return;
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
    const std::string ctype = std::setlocale(LC_CTYPE, nullptr);
    if (!utf8 && (ctype == "C" || ctype == "POSIX") && std::setlocale(LC_CTYPE, "C.UTF-8"))
        ::setenv("LC_CTYPE", "C.UTF-8", 1);
    std::setlocale(LC_ALL, "C");
}
#endif

// --help and --version, answered before anything else, without a display.
// Other arguments are left to Qt (-platform, -style ...) as before.
std::optional<int> answerCommandLine(int argc, char** argv) {
    bool asked = false;
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "--help-all", "-?", "-v", "--version"})
            asked = asked || std::strcmp(argv[i], option) == 0;
    if (!asked) return std::nullopt;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kApplicationTitle);
    QCoreApplication::setApplicationVersion(programVersionText());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Types a list of chat messages, one plus Enter every few seconds, into the window that has the "
        "focus. F12 starts and stops it, also while another window has the focus."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    parser.showHelp(0);
}

int fail(const std::string& what) {
    std::fprintf(stderr, "Murmex Pro: %s\n", what.c_str());
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, QString::fromStdString(what), QMessageBox::Ok);
    box.exec();
    // Qt 6.4's Wayland client can hang for good in its teardown when the box
    // was closed with a key (its event thread waits on a read that never
    // comes), and a copy that hangs keeps the one-copy lock. Nothing is held
    // or bound yet and nothing is to be saved: end here.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    return 1;
}

int run(int argc, char** argv) {
    installLogSink();
#if !defined(_WIN32)
    chooseUtf8CharacterType();
#endif
    if (std::optional<int> answered = answerCommandLine(argc, argv)) return *answered;
#if !defined(_WIN32)
    if (std::optional<std::string> problem = windowDisplayProblem(argc, argv)) {
        std::fprintf(stderr, "Murmex Pro: %s\n", problem->c_str());
        return 1;
    }
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationVersion(programVersionText());
    QApplication::setWindowIcon(murmexIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("murmex-pro"));
    // Closing a box or dialog never ends the program; closing the main window does.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleCopyLock::Outcome lockOutcome{};
    std::string lockProblem;
    const std::unique_ptr<SingleCopyLock> singleCopy = SingleCopyLock::acquire(&lockOutcome, &lockProblem);
    if (lockOutcome == SingleCopyLock::Outcome::HeldByAnotherCopy) return fail(kAlreadyRunning);
    if (lockOutcome == SingleCopyLock::Outcome::Unavailable)
        std::fprintf(stderr, "Murmex Pro: runs without a check for a second copy: %s\n", lockProblem.c_str());
    else if (!lockProblem.empty())
        std::fprintf(stderr, "Murmex Pro: %s\n", lockProblem.c_str());

    // The key back ends come after QApplication, whose display connection
    // they must not disturb.
    std::string error;
#if !defined(_WIN32)
    if (std::optional<std::string> problem = noXDisplayOnWayland()) return fail(*problem);
#endif
    std::unique_ptr<PlatformKeyOutput> keyOutput = PlatformKeyOutput::open(nullptr, &error);
    if (!keyOutput) return fail("Keystrokes cannot be typed here: " + error);
    std::unique_ptr<PlatformKeyState> keyState = PlatformKeyState::open(nullptr, &error);
    if (!keyState) return fail("The F12 key cannot be read here: " + error);
    // Never fails: on X11 its connection opens at the first tick.
    const std::unique_ptr<PlatformFocusedWindow> focusedWindow = PlatformFocusedWindow::open(nullptr, &error);

    const NumberFormat numberFormat = userNumberFormat();
    ProgramValues values;
    QSettingsBackend settingsBackend;
    Settings settings(settingsBackend, numberFormat, values);
    QtMessageBox messageBox;
    QuickSaveFile quickSaveFile;  // "quicksave.txt" beside the program

    std::unique_ptr<MainWindow> window;
    bool ended = false;
    MainDeps deps{
        .keyOutput = *keyOutput,
        .keyState = *keyState,
        .focusedWindow = *focusedWindow,
        .values = values,
        .numberFormat = numberFormat,
        .settings = settings,
        .quickSaveFile = quickSaveFile,
        .fileCodePage = fileCodePage(),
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
        .endProgram =
            [&] {
                ended = true;
                QApplication::exit(0);
            },
    };
    window = std::make_unique<MainWindow>(std::move(deps));
    if (lockOutcome == SingleCopyLock::Outcome::Unavailable)
        window->showNotice(QString::fromUtf8(kRunsUnlocked), QString::fromStdString(lockProblem));
#if !defined(_WIN32)
    EndingSignals endingSignals([&](int) { window->exitNow(); });
    DestroyedWindowWatch destroyedWatch(*window, [&] { window->exitNow(); });
    app.installNativeEventFilter(&destroyedWatch);
#endif
    window->load();
    // The splash runs an event loop of its own: an ending that came while it
    // showed (a signal, the window closed) has ended only that loop, and the
    // main one, which has not started yet, must not start now.
    const int code = ended ? 0 : QApplication::exec();
    window.reset();  // lets go of every key and spare key still held
    return code;
}

}  // namespace
}  // namespace murmex

int main(int argc, char** argv) {
    return murmex::run(argc, argv);
}
