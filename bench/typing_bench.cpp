// Typing fidelity and speed on a real X display: 20 messages of 80 mixed
// characters typed through the player and the XTest back end into a terminal
// running `cat`, then the same messages with `xdotool type` at its default
// delay as the reference, in the same run.
//   typing_bench OUTPUT_FILE   (the file the terminal's `cat` writes)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QThread>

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

using namespace murmex;

namespace {

constexpr int kMessages = 20;
constexpr int kLength = 80;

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

struct Result {
    int exact = 0;
    long charsRight = 0;
    long chars = 0;
    double medianMs = 0;
    double worstMs = 0;
};

void score(Result& r, const std::vector<std::u32string>& messages, const std::vector<std::string>& lines,
           std::size_t first) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        std::u32string got = i + first < lines.size() ? decodeUtf8(lines[i + first]) : U"";
        const std::u32string& want = messages[i];
        r.chars += static_cast<long>(want.size());
        for (std::size_t k = 0; k < want.size() && k < got.size(); ++k) r.charsRight += got[k] == want[k];
        r.exact += got == want;
    }
}

void timing(Result& r, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    r.medianMs = (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    r.worstMs = ms.back();
}

void print(const char* who, const Result& r) {
    std::printf(
        "  %-22s fidelity %6.2f%% (%d/%d messages exact, %ld/%ld characters), median %.1f ms/message, "
        "largest %.1f ms\n",
        who, 100.0 * static_cast<double>(r.charsRight) / static_cast<double>(r.chars), r.exact, kMessages,
        r.charsRight, r.chars, r.medianMs, r.worstMs);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: typing_bench OUTPUT_FILE\n");
        return 2;
    }
    const char* outPath = argv[1];
    std::string error;
    std::unique_ptr<X11KeyOutput> output = X11KeyOutput::open(nullptr, &error);
    if (!output) {
        std::fprintf(stderr, "typing_bench: %s\n", error.c_str());
        return 2;
    }
    const std::vector<std::u32string> messages = makeMessages();

    // Ours: the player paced by a precise Qt timer, as when talking.
    Result ours;
    {
        QtRepeatingTimer pace;
        QtClock clock;
        Player player(*output, pace, clock);
        std::vector<double> ms;
        for (const std::u32string& m : messages) {
            QElapsedTimer t;
            t.start();
            player.typeMessage(asKeyString(m));
            while (player.busy()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        timing(ours, ms);
        score(ours, messages, waitForLines(outPath, messages.size()), 0);
    }

    // The reference: xdotool type with its default delay, then Return.
    Result reference;
    {
        std::vector<double> ms;
        for (const std::u32string& m : messages) {
            QElapsedTimer t;
            t.start();
            QProcess::execute("xdotool", {"type", "--", QString::fromStdU32String(m)});
            QProcess::execute("xdotool", {"key", "Return"});
            ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        timing(reference, ms);
        score(reference, messages, waitForLines(outPath, 2 * messages.size()), messages.size());
    }

    std::printf("typing: %d messages of %d mixed characters into xterm\n", kMessages, kLength);
    print("murmex player", ours);
    print("xdotool type (default)", reference);
    std::printf("  ratio of median time murmex / xdotool: %.3f\n", ours.medianMs / reference.medianMs);
    const bool met = ours.exact == kMessages && ours.medianMs <= 300.0 && ours.worstMs <= 300.0;
    std::printf("  %s (targets: 100%% fidelity, <= 300 ms per message)\n",
                met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
