// Typing fidelity and speed on a real X display, into a receiver that writes
// every line it gets to a file (xterm running `cat`, or the Java text field of
// tests/e2e/java/TypeSink.java):
//  - 20 messages of 80 mixed characters on the US layout, typed through the
//    player and the XTest back end, then the same messages with `xdotool type`
//    at its default delay as the reference, in the same run;
//  - messages of 80 characters the layout lacks (Cyrillic on us, Latin on ru,
//    a CJK line on us) beside messages of 80 characters the layout has, on the
//    same layout, with xdotool beside them again;
//  - a table of layouts (us, de, fr, ru, gr, us+ru in each group): a message
//    of the layout's own characters and some it lacks, exact or not, and the
//    keyboard mapping after it the same as before or not.
//   typing_bench OUTPUT_FILE RECEIVER_NAME
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/player.h"
#include "core/utf8.h"
#include "platform/qt/clock.h"
#include "platform/qt/timer.h"
#include "platform/x11/x11_key_output.h"
#include "typing_figures.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

using namespace murmex;
using namespace murmex::bench;

namespace {

constexpr int kMessages = 20;

std::vector<std::u32string> makeMessages() {
    const std::u32string alphabet =
        U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,!?:;'\"-_=/@#&*<>|$+^%~(){}[]éß€";
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::vector<std::u32string> messages;
    for (int m = 0; m < kMessages; ++m) {
        std::u32string text;
        for (int i = 0; i < kLength; ++i) text += alphabet[pick(rng)];
        // The same mix in every message: at least one of each special kind.
        text[0] = U'é';
        text[1] = U'ß';
        text[2] = U'€';
        text[3] = U'Q';
        messages.push_back(text);
    }
    return messages;
}

// The message as a key string that types exactly its characters.
std::string asKeyString(const std::u32string& text) {
    std::u32string out;
    for (char32_t c : text) {
        if (std::u32string_view(U"+^%~(){}").find(c) != std::u32string_view::npos) {
            out += U'{';
            out += c;
            out += U'}';
        } else {
            out += c;
        }
    }
    return encodeUtf8(out);
}

std::vector<std::string> readLines(const char* path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<std::string> lines;
    for (const QByteArray& line : file.readAll().split('\n')) lines.push_back(line.toStdString());
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// Waits until the terminal has written `count` lines (or 20 s have passed).
std::vector<std::string> waitForLines(const char* path, std::size_t count) {
    QElapsedTimer waited;
    waited.start();
    std::vector<std::string> lines = readLines(path);
    while (lines.size() < count && waited.elapsed() < 20000) {
        QThread::msleep(50);
        lines = readLines(path);
    }
    return lines;
}

// The receiver's lines, counted from the start of the run.
class Receiver {
public:
    explicit Receiver(const char* path) : path_(path) {}
    // The lines that came since the last call, waiting for `count` of them.
    std::vector<std::string> next(std::size_t count) {
        std::vector<std::string> all = waitForLines(path_, seen_ + count);
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())),
                                       all.end());
        seen_ = all.size();
        return fresh;
    }

    // The size of the file now, in bytes.
    long long bytes() const {
        struct stat st{};
        return ::stat(path_, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }

private:
    const char* path_;
    std::size_t seen_ = 0;
};

// Runs the player's timer until the message is out. Once the player has
// given the output its last steps it waits for no event of its own: only the
// time until the output has played them.
void waitUntilPlayed(const Player& player) {
    while (player.typing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (player.busy()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(200);
    }
}

// A message's time is until its whole line has arrived at the receiver;
// the time until the player is done with it (every spare key given back,
// after the receiver has had time to read the last of them) is told too.
Result typeOurs(Player& player, const std::vector<std::u32string>& messages, Receiver& receiver) {
    Result r;
    std::vector<double> ms;
    std::vector<double> doneMs;
    for (const std::u32string& m : messages) {
        const long long want = receiver.bytes() + static_cast<long long>(encodeUtf8(m).size()) + 1;
        QElapsedTimer t;
        t.start();
        player.typeMessage(asKeyString(m));
        double arrived = -1;
        while (player.busy() || player.typing()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (arrived < 0 && receiver.bytes() >= want)
                arrived = static_cast<double>(t.nsecsElapsed()) / 1e6;
            QThread::usleep(200);
        }
        doneMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        while (arrived < 0 && t.elapsed() < 5000) {
            if (receiver.bytes() >= want) arrived = static_cast<double>(t.nsecsElapsed()) / 1e6;
            QThread::usleep(200);
        }
        ms.push_back(arrived < 0 ? 5000.0 : arrived);
    }
    timing(r, ms);
    r.medianDoneMs = median(doneMs);
    score(r, messages, receiver.next(messages.size()), 0);
    return r;
}

Result typeXdotool(const std::vector<std::u32string>& messages, Receiver& receiver) {
    Result r;
    std::vector<double> ms;
    for (const std::u32string& m : messages) {
        QElapsedTimer t;
        t.start();
        QProcess::execute("xdotool", {"type", "--", QString::fromStdU32String(m)});
        QProcess::execute("xdotool", {"key", "Return"});
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    timing(r, ms);
    score(r, messages, receiver.next(messages.size()), 0);
    return r;
}

// The core keyboard mapping, every keycode's keysyms.
std::vector<KeySym> keyboardMapping(Display* dpy) {
    int minKey = 0, maxKey = 0, perKey = 0;
    XDisplayKeycodes(dpy, &minKey, &maxKey);
    KeySym* syms = XGetKeyboardMapping(dpy, static_cast<::KeyCode>(minKey), maxKey - minKey + 1, &perKey);
    std::vector<KeySym> all(syms, syms + (maxKey - minKey + 1) * perKey);
    XFree(syms);
    return all;
}

void useLayout(Display* dpy, const QString& layout, int group) {
    QProcess::execute("setxkbmap", {layout});
    XkbLockGroup(dpy, XkbUseCoreKbd, static_cast<unsigned>(group));
    XSync(dpy, False);
    QThread::msleep(300);  // the receiver takes in the new keymap
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: typing_bench OUTPUT_FILE [RECEIVER_NAME]\n");
        return 2;
    }
    const char* outPath = argv[1];
    std::string error;
    std::unique_ptr<X11KeyOutput> output = X11KeyOutput::open(nullptr, &error);
    if (!output) {
        std::fprintf(stderr, "typing_bench: %s\n", error.c_str());
        return 2;
    }
    const char* receiverName = argc > 2 ? argv[2] : "xterm";
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "typing_bench: cannot open the display\n");
        return 2;
    }
    Receiver receiver(outPath);
    QtRepeatingTimer pace;
    QtClock clock;
    Player player(*output, pace, clock);
    bool met = true;

    useLayout(dpy, "us", 0);
    {
        const std::vector<std::u32string> messages = makeMessages();
        Result ours = typeOurs(player, messages, receiver);
        Result reference = typeXdotool(messages, receiver);
        std::printf("typing: %d messages of %d mixed characters into %s\n", kMessages, kLength, receiverName);
        print("murmex player", ours);
        print("xdotool type (default)", reference);
        std::printf("  ratio of median time murmex / xdotool: %.3f\n", ours.medianMs / reference.medianMs);
        const bool mixedMet = ours.exact == kMessages && ours.medianMs <= 300.0 && ours.worstMs <= 300.0;
        met = reportTargets(mixedMet, "100% fidelity, <= 300 ms per message") && met;
    }

    // Characters the layout lacks, beside characters it has, on one layout.
    struct Missing {
        const char* name;
        const char* layout;
        const std::u32string& has;
        const std::u32string& lacks;
    };
    const Missing missing[] = {
        {"Cyrillic on us", "us", kLatin, kCyrillic},
        {"Latin on ru", "ru", kCyrillic, kLatin},
        {"CJK on us", "us", kLatin, kCjk},
    };
    unsigned seed = kLayoutSeed;
    for (const Missing& m : missing) {
        useLayout(dpy, m.layout, 0);
        const std::vector<KeySym> before = keyboardMapping(dpy);
        const std::vector<std::u32string> has = messagesFrom(m.has, kLayoutMessages, seed++);
        const std::vector<std::u32string> lacks = messagesFrom(m.lacks, kLayoutMessages, seed++);
        Result oursHas = typeOurs(player, has, receiver);
        Result oursLacks = typeOurs(player, lacks, receiver);
        output->sync();  // the last give-back is in the server's hands
        const bool mappingKept = keyboardMapping(dpy) == before;
        Result xdoLacks = typeXdotool(lacks, receiver);
        std::printf("typing: %d messages of %d characters, %s, into %s\n", kLayoutMessages, kLength, m.name,
                    receiverName);
        print("murmex, layout has", oursHas);
        print("murmex, layout lacks", oursLacks);
        print("xdotool, layout lacks", xdoLacks);
        const double ratio = oursLacks.medianMs / oursHas.medianMs;
        std::printf("  ratio of median time lacks / has: %.3f; murmex / xdotool (lacks): %.3f; mapping %s\n",
                    ratio, oursLacks.medianMs / xdoLacks.medianMs, mappingKept ? "as before" : "CHANGED");
        const bool caseMet = oursHas.exact == kLayoutMessages && oursLacks.exact == kLayoutMessages &&
                             ratio <= kLacksOverHas && mappingKept;
        met = reportTargets(caseMet, lacksTargets(", mapping as before")) && met;
    }

    // The table: one message per layout, of its own characters and some it lacks.
    struct TableRow {
        const char* name;
        const char* layout;
        int group;
        const char* text;
    };
    const TableRow rows[] = {
        {"us", "us", 0, "Hello, World! [x] {y} 100% cafe -> café € ß жук 日本"},
        {"de", "de", 0, "Grüße aus Köln: ÄÖÜ ß € @ {[]} \\ ~ | straße жук 日本"},
        {"fr", "fr", 0, "Ça été déjà très cher: 5 € à la fête! ù @ # ß жук 日本"},
        {"ru", "ru", 0, "Привет, мир! Съешь же ещё этих булок. Hello café €"},
        {"gr", "gr", 0, "Καλημέρα κόσμε! Ελληνικά γράμματα. Hello café €"},
        {"us+ru, us", "us,ru", 0, "Hello, World! Привет café € 日本"},
        {"us+ru, ru", "us,ru", 1, "Привет, мир! Hello café € 日本"},
    };
    std::printf("table: into %s, one message per layout\n", receiverName);
    for (const TableRow& row : rows) {
        useLayout(dpy, row.layout, row.group);
        const std::vector<KeySym> before = keyboardMapping(dpy);
        const std::vector<std::u32string> message = {decodeUtf8(row.text)};
        std::vector<std::string> got;
        for (int round = 0; round < 3; ++round) {
            player.typeMessage(asKeyString(message[0]));
            waitUntilPlayed(player);
        }
        got = receiver.next(3);
        int exact = 0;
        for (const std::string& line : got) exact += line == row.text;
        output->sync();
        const bool kept = keyboardMapping(dpy) == before;
        std::printf("  %-10s %-6s %d/3 exact, mapping %s\n", row.name, receiverName, exact,
                    kept ? "as before" : "CHANGED");
        met = met && exact == 3 && kept;
    }
    useLayout(dpy, "us", 0);
    XCloseDisplay(dpy);
    return met ? 0 : 1;
}
