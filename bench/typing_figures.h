// What the typing benches share: the messages of characters a layout has and
// of characters it lacks, and how the messages that came are scored, timed
// and printed.
#pragma once

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/utf8.h"

namespace murmex::bench {

constexpr int kLength = 80;
constexpr int kLayoutMessages = 10;
// The seed of the first messages of a layout's own characters; each case of
// characters the layout has and lacks takes the next two.
constexpr unsigned kLayoutSeed = 20261217;
// How much longer than the layout's own characters those it lacks may take.
constexpr double kLacksOverHas = 1.7;

inline const std::u32string kLatin = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline const std::u32string kCyrillic = U"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
inline const std::u32string kCjk =
    U"日本語中文字漢国人大小山川田月火水木金土東西南北上下左右前後年時分今明語話読書見聞言食飲行来出入";

inline std::vector<std::u32string> messagesFrom(const std::u32string& alphabet, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::vector<std::u32string> messages;
    for (int m = 0; m < count; ++m) {
        std::u32string text;
        for (int i = 0; i < kLength; ++i) text += alphabet[pick(rng)];
        messages.push_back(text);
    }
    return messages;
}

struct Result {
    int exact = 0;
    long charsRight = 0;
    long chars = 0;
    double medianMs = 0;
    double worstMs = 0;
    double medianDoneMs = 0;  // until the program is done with it: spare keys given back
    std::string firstWrong;   // what came of the first message that did not arrive exactly
};

// Scores the messages against the lines that came, from line `first` on.
inline void score(Result& r, const std::vector<std::u32string>& messages,
                  const std::vector<std::string>& lines, std::size_t first) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        std::u32string got = i + first < lines.size() ? decodeUtf8(lines[i + first]) : U"";
        const std::u32string& want = messages[i];
        r.chars += static_cast<long>(want.size());
        for (std::size_t k = 0; k < want.size() && k < got.size(); ++k) r.charsRight += got[k] == want[k];
        r.exact += got == want;
        if (got != want && r.firstWrong.empty())
            r.firstWrong = "want \"" + encodeUtf8(want) + "\", got \"" + encodeUtf8(got) + "\"";
    }
}

inline int messagesIn(const Result& r) {
    return r.chars / kLength > 0 ? static_cast<int>(r.chars / kLength) : 0;
}

// The median of an even number of times.
inline double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
}

inline void timing(Result& r, const std::vector<double>& ms) {
    r.medianMs = median(ms);
    r.worstMs = *std::max_element(ms.begin(), ms.end());
}

inline void print(const char* who, const Result& r) {
    std::printf(
        "  %-22s fidelity %6.2f%% (%d/%d messages exact, %ld/%ld characters), median %.1f ms/message, "
        "largest %.1f ms\n",
        who, 100.0 * static_cast<double>(r.charsRight) / static_cast<double>(r.chars), r.exact, messagesIn(r),
        r.charsRight, r.chars, r.medianMs, r.worstMs);
    if (r.medianDoneMs > 0) std::printf("  %-22s median %.1f ms/message until done\n", "", r.medianDoneMs);
    if (!r.firstWrong.empty()) std::printf("  %-22s first wrong: %s\n", "", r.firstWrong.c_str());
}

// Prints whether a case met its targets (said in `targets`), and gives that back.
inline bool reportTargets(bool met, const std::string& targets) {
    std::printf("  %s (targets: %s)\n", met ? "targets met" : "TARGETS MISSED", targets.c_str());
    return met;
}

// The targets of a case of characters a layout lacks beside ones it has.
inline std::string lacksTargets(const char* more = "") {
    char text[96];
    std::snprintf(text, sizeof text, "100%% fidelity, lacks <= %.1f x has%s", kLacksOverHas, more);
    return text;
}

}  // namespace murmex::bench
