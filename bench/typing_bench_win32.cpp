// Typing fidelity and speed on Windows (under Wine on Linux), into a real
// multi-line EDIT control on a thread of its own, as a game's chat window is:
// messages of 80 characters the US layout lacks (Cyrillic, a CJK line), which
// go out as Unicode packets, beside messages of 80 Latin letters it has, all
// typed through the player and the SendInput back end in the same run. The
// messages are those of the X11 typing bench's cases of the same names.
// The player is driven by a timer polled on this program's own thread.
//   typing_bench_win32
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/player.h"
#include "core/utf8.h"
#include "loop_timer.h"
#include "platform/win32/win32_key_output.h"
#include "platform/win32/win32_keys.h"
#include "platform/win32/win32_text.h"
#include "target_window.h"
#include "typing_figures.h"

using namespace murmex;
using namespace murmex::bench;
using murmex::testing::LoopTimer;
using murmex::testing::SteadyClock;
using murmex::testing::TargetWindow;

namespace {

constexpr double kGiveUpMs = 5000;
const char* const kReceiverName = "a Win32 EDIT control";

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// How many of the characters the layout types on a key of its own.
int onLayout(const std::u32string& alphabet, HKL layout) {
    int count = 0;
    for (char32_t c : alphabet) count += c <= 0xFFFF && VkKeyScanExW(static_cast<WCHAR>(c), layout) != -1;
    return count;
}

// A message's time is from handing it to the player until the EDIT control
// holds all of it with its Enter (kept as CR LF); the time until the player is
// done with it is told too. The control is emptied before each message, so
// what it holds after one is what came of that one.
Result typeOurs(Player& player, LoopTimer& timer, TargetWindow& target,
                const std::vector<std::u32string>& messages) {
    Result r;
    std::vector<double> ms;
    std::vector<double> doneMs;
    std::vector<std::string> lines;
    for (const std::u32string& m : messages) {
        const std::string text = encodeUtf8(m);
        const std::size_t want = win32::wideFromUtf8(text).value_or(L"").size() + 2;
        const auto hasArrived = [&] {
            const std::wstring got = target.text();
            return got.size() >= want && got.ends_with(L"\r\n");
        };
        target.clear();
        const auto start = std::chrono::steady_clock::now();
        // No character of these messages means anything in a key string.
        player.typeMessage(text);
        double arrived = -1;
        while (player.typing() || player.busy()) {
            timer.poll();
            if (arrived < 0 && hasArrived()) arrived = msSince(start);
            Sleep(1);
        }
        doneMs.push_back(msSince(start));
        while (arrived < 0 && msSince(start) < kGiveUpMs) {
            if (hasArrived())
                arrived = msSince(start);
            else
                Sleep(1);
        }
        ms.push_back(arrived < 0 ? kGiveUpMs : arrived);
        std::wstring got = target.text();
        if (got.ends_with(L"\r\n")) got.resize(got.size() - 2);
        lines.push_back(win32::utf8FromWide(got));
    }
    timing(r, ms);
    r.medianDoneMs = median(doneMs);
    score(r, messages, lines, 0);
    return r;
}

}  // namespace

int main() {
    TargetWindow target;
    if (!target.ready()) {
        std::fprintf(stderr, "typing_bench_win32: the EDIT window did not get the focus\n");
        return 2;
    }
    SteadyClock clock;
    LoopTimer timer(clock);
    Win32KeyOutput output;
    Player player(output, timer, clock);

    // Characters the layout lacks, beside characters it has, on the US layout;
    // the seeds of the X11 bench's cases of these names (its Latin on ru, in
    // between, takes the two seeds after the first case's).
    struct Missing {
        const char* name;
        const std::u32string& has;
        const std::u32string& lacks;
        unsigned seed;  // of the messages it has; those it lacks take the next one
    };
    const Missing missing[] = {
        {"Cyrillic on us", kLatin, kCyrillic, kLayoutSeed},
        {"CJK on us", kLatin, kCjk, kLayoutSeed + 4},
    };
    const HKL layout = win32::foregroundLayout();
    for (const Missing& m : missing) {
        if (onLayout(m.has, layout) != static_cast<int>(m.has.size()) || onLayout(m.lacks, layout) != 0) {
            std::fprintf(stderr,
                         "typing_bench_win32: the keyboard layout (%p) is not as the US layout for %s: it "
                         "lacks a character of the first or has one of the second\n",
                         static_cast<void*>(layout), m.name);
            return 2;
        }
    }
    bool met = true;
    for (const Missing& m : missing) {
        const std::vector<std::u32string> has = messagesFrom(m.has, kLayoutMessages, m.seed);
        const std::vector<std::u32string> lacks = messagesFrom(m.lacks, kLayoutMessages, m.seed + 1);
        Result oursHas = typeOurs(player, timer, target, has);
        Result oursLacks = typeOurs(player, timer, target, lacks);
        std::printf("typing: %d messages of %d characters, %s, into %s\n", kLayoutMessages, kLength, m.name,
                    kReceiverName);
        print("murmex, layout has", oursHas);
        print("murmex, layout lacks", oursLacks);
        const double ratio = oursLacks.medianMs / oursHas.medianMs;
        std::printf("  ratio of median time lacks / has: %.3f\n", ratio);
        const bool caseMet =
            oursHas.exact == kLayoutMessages && oursLacks.exact == kLayoutMessages && ratio <= kLacksOverHas;
        met = reportTargets(caseMet, lacksTargets()) && met;
    }
    return met ? 0 : 1;
}
