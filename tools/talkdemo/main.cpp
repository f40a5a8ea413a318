// A development tool: the product's talk engine over the X11 back ends, around
// a message list, with the rate, send way and delay given on the command line.
// Talking starts and stops with the Start button or with F12 held in any
// window, as in the product; Add and Delete are the product's commands.
//
//   murmex-talkdemo [--rate SECONDS] [--way 0-3] [--delay SECONDS] [--start]
//                   [--messages-file FILE] [MESSAGE ...]
//
// The file holds one message per line (UTF-8, LF or CR LF). The tool prints
// "ready" once it takes events, and "started" and "stopped" as talking
// changes, on standard output, so scripts can follow it; it ends as the
// product does on SIGTERM, SIGINT or SIGHUP, every key let go.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

#include "core/list_commands.h"
#include "engine/talk_engine.h"
#include "platform/qt/boxes.h"
#include "platform/qt/ending_signals.h"
#include "platform/qt/logging.h"
#include "platform/qt/number_format.h"
#include "platform/x11/x11_key_output.h"
#include "platform/x11/x11_key_state.h"
#include "ui/add_message_dialog.h"
#include "ui/main_window.h"
#include "ui/qt_message_list.h"

namespace murmex {
namespace {

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

class DemoWindow final : public QWidget, public TalkWindow {
public:
    DemoWindow() {
        setWindowTitle(kMainWindowTitle);
        list_ = new QListWidget;
        list_->setObjectName("MsgList");
        rate_ = new QLineEdit("5");
        rate_->setObjectName("TxtTime");
        rate_->setMaxLength(4);
        rate_->setFixedWidth(60);
        start_ = new QPushButton("Start (F12)");
        start_->setObjectName("CmdStart");
        add_ = new QPushButton("Add");
        add_->setObjectName("CmdAddMsg");
        delete_ = new QPushButton("Delete");
        delete_->setObjectName("CmdDelete");
        way_ = new QLabel;

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(delete_);
        buttons->addWidget(add_);
        buttons->addWidget(start_);
        auto* rateRow = new QHBoxLayout;
        rateRow->addWidget(new QLabel("Message Rate:"));
        rateRow->addWidget(rate_);
        rateRow->addWidget(new QLabel("sec"));
        rateRow->addWidget(way_, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(list_);
        layout->addLayout(buttons);
        layout->addLayout(rateRow);
        resize(525, 383);
    }

    QListWidget& list() { return *list_; }
    QPushButton& startButton() { return *start_; }
    QPushButton& addButton() { return *add_; }
    QPushButton& deleteButton() { return *delete_; }
    void setRate(const QString& rate) { rate_->setText(rate); }
    void setWayText(const QString& text) { way_->setText(text); }

    std::string rateText() const override { return rate_->text().toStdString(); }
    void minimize() override { showMinimized(); }
    void setRateLocked(bool locked) override { rate_->setReadOnly(locked); }
    void setButtonVisible(Button button, bool visible) override {
        if (button == Button::Delete) delete_->setVisible(visible);
        if (button == Button::AddMsg) add_->setVisible(visible);
    }
    void setStartCaption(const std::string& caption) override {
        start_->setText(QString::fromStdString(caption));
    }
    void setCaption(const std::string& caption) override {
        setWindowTitle(QString::fromStdString(caption));
        say(caption == kCaptionStarted ? "started" : "stopped");
    }
    bool programHasFocus() const override { return QGuiApplication::focusWindow() != nullptr; }

private:
    QListWidget* list_;
    QLineEdit* rate_;
    QPushButton* start_;
    QPushButton* add_;
    QPushButton* delete_;
    QLabel* way_;
};

QStringList readMessages(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QString("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QStringList messages;
    for (QString line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty()) messages << line;
    }
    return messages;
}

int run(int argc, char** argv) {
    installLogSink();
    QApplication app(argc, argv);
    QApplication::setApplicationName("murmex-talkdemo");

    QCommandLineParser parser;
    parser.setApplicationDescription("Talks the given messages into the focused window.");
    parser.addHelpOption();
    QCommandLineOption rateOption("rate", "Seconds between messages, 1 to 10.", "seconds", "5");
    QCommandLineOption wayOption("way", "0 top to bottom, 1 bottom to top, 2 random, 3 only the selected.",
                                 "way", "0");
    QCommandLineOption delayOption("delay", "Whole seconds of random extra delay.", "seconds", "1");
    QCommandLineOption startOption("start", "Start talking at once.");
    QCommandLineOption fileOption("messages-file", "Messages, one per line.", "file");
    parser.addOptions({rateOption, wayOption, delayOption, startOption, fileOption});
    parser.addPositionalArgument("message", "A message to talk.", "[message...]");
    parser.process(app);

    bool wayOk = false;
    bool delayOk = false;
    const int way = parser.value(wayOption).toInt(&wayOk);
    const int delay = parser.value(delayOption).toInt(&delayOk);
    if (!wayOk || way < 0 || way > 3 || !delayOk || delay < 0 || delay > 9) {
        std::fprintf(stderr, "murmex-talkdemo: --way takes 0 to 3 and --delay 0 to 9\n");
        return 2;
    }
    QStringList messages = parser.positionalArguments();
    if (parser.isSet(fileOption)) {
        QString error;
        messages += readMessages(parser.value(fileOption), &error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "murmex-talkdemo: %s\n", qPrintable(error));
            return 2;
        }
    }

    std::string error;
    std::unique_ptr<X11KeyOutput> output = X11KeyOutput::open(nullptr, &error);
    if (!output) {
        std::fprintf(stderr, "murmex-talkdemo: no key output: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<X11KeyState> keyState = X11KeyState::open(nullptr, &error);
    if (!keyState) {
        std::fprintf(stderr, "murmex-talkdemo: no key state: %s\n", error.c_str());
        return 1;
    }

    DemoWindow window;
    window.setRate(parser.value(rateOption));
    const auto sendWay = static_cast<SendWay>(way);
    window.setWayText(sendWayDescription(sendWay));
    QtMessageList list(window.list());
    for (const QString& m : messages) list.append(m.toStdString());

    QtMessageBox box(&window);
    ProgramValues values{.sendWay = sendWay, .delaySeconds = static_cast<std::int16_t>(delay)};
    TalkEngine engine(TalkEngineDeps{.keyOutput = *output,
                                     .keyState = *keyState,
                                     .focusedWindow = nullptr,
                                     .values = values,
                                     .numberFormat = systemNumberFormat()},
                      window, list, box);

    QObject::connect(&window.startButton(), &QPushButton::clicked, [&] { engine.talk().toggleTalking(); });
    QObject::connect(&window.addButton(), &QPushButton::clicked, [&] {
        showAddMessageDialog(AddMessageDialogDeps{.list = list, .messageBox = box}, window.windowIcon(),
                             &window);
    });
    QObject::connect(&window.deleteButton(), &QPushButton::clicked, [&] { deleteMessage(list, box); });

    EndingSignals endingSignals([&](int) {
        engine.halt();
        QApplication::quit();
    });

    window.show();
    // Once the event loop runs, which is also when a signal ends the tool
    // the clean way rather than at once.
    QTimer::singleShot(0, &window, [&] {
        say("ready");
        if (parser.isSet(startOption)) engine.talk().toggleTalking();
    });
    return QApplication::exec();  // the engine, going, lets every key go
}

}  // namespace
}  // namespace murmex

int main(int argc, char** argv) {
    return murmex::run(argc, argv);
}
