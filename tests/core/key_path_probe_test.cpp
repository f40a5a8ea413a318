#include "core/key_path_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murmex {
namespace {

using Via = KeyPathProbe::Via;
constexpr std::int64_t kLate = KeyPathProbe::kAnswerMs + 1;

// What happens to a probe, and the path said afterwards; each step at `at` ms.
struct Event {
    enum Kind { Send, Answer, StartOver, KeysHeld } kind;
    std::int64_t at = 0;
    Via via = Via::System;
};

struct Case {
    const char* what;
    std::vector<Event> events;
    std::int64_t askAt;
    KeyPath path;
    bool wantsProbe;
};

TEST(KeyPathProbeTest, ThePathFollowsFromHowTheProbeCameBack) {
    const Case cases[] = {
        {"nothing sent yet", {}, 0, KeyPath::Checking, true},
        {"back at once, straight",
         {{Event::Send, 0}, {Event::Answer, 5, Via::System}},
         6,
         KeyPath::Open,
         false},
        {"back at once through the desktop (allowed before)",
         {{Event::Send, 0}, {Event::Answer, 5, Via::Desktop}},
         6,
         KeyPath::Open,
         false},
        {"out, its time not up", {{Event::Send, 0}}, KeyPathProbe::kAnswerMs - 1, KeyPath::Checking, false},
        {"out, its time up: the desktop asks", {{Event::Send, 0}}, kLate, KeyPath::AwaitingConsent, false},
        {"allowed after a while",
         {{Event::Send, 0}, {Event::Answer, 20000, Via::Desktop}},
         20001,
         KeyPath::Open,
         false},
        {"let out late past the desktop: refused, or slow; probe again",
         {{Event::Send, 0}, {Event::Answer, 3000, Via::System}},
         3001,
         KeyPath::Checking,
         true},
        {"the next probe held too: refused, asked again",
         {{Event::Send, 0}, {Event::Answer, 3000, Via::System}, {Event::Send, 3001}},
         3001 + kLate,
         KeyPath::Refused,
         false},
        {"the next probe back at once: only a slow server",
         {{Event::Send, 0}, {Event::Answer, 3000, Via::System}, {Event::Send, 3001}, {Event::Answer, 3002}},
         3003,
         KeyPath::Open,
         false},
        {"refused, then allowed",
         {{Event::Send, 0},
          {Event::Answer, 3000, Via::System},
          {Event::Send, 3001},
          {Event::Answer, 9000, Via::Desktop}},
         9001,
         KeyPath::Open,
         false},
        {"open, a new run: found out again",
         {{Event::Send, 0}, {Event::Answer, 5, Via::Desktop}, {Event::StartOver, 10}},
         10,
         KeyPath::Checking,
         true},
        {"a new run while the desktop still asks: no second probe",
         {{Event::Send, 0}, {Event::StartOver, 1000}},
         1000,
         KeyPath::AwaitingConsent,
         false},
        {"keys held on an open path (consent taken back)",
         {{Event::Send, 0}, {Event::Answer, 5, Via::Desktop}, {Event::KeysHeld, 100}},
         100,
         KeyPath::Checking,
         true},
        {"an answer with no probe out changes nothing",
         {{Event::Answer, 5, Via::Desktop}},
         6,
         KeyPath::Checking,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyPathProbe probe;
        for (const Event& e : c.events) {
            switch (e.kind) {
            case Event::Send: probe.probeSent(e.at); break;
            case Event::Answer: probe.answered(e.via, e.at); break;
            case Event::StartOver: probe.startOver(); break;
            case Event::KeysHeld: probe.keysHeld(); break;
            }
        }
        EXPECT_EQ(probe.path(c.askAt), c.path);
        EXPECT_EQ(probe.wantsProbe(), c.wantsProbe);
    }
}

TEST(KeyPathProbeTest, AProbeOutIsWaitedForUntilItsTimeIsUp) {
    KeyPathProbe probe;
    EXPECT_EQ(probe.answerWaitMs(0), 0) << "none out";
    probe.probeSent(1000);
    EXPECT_EQ(probe.answerWaitMs(1100), KeyPathProbe::kAnswerMs - 100);
    EXPECT_EQ(probe.answerWaitMs(1000 + kLate), 0);
    probe.answered(Via::Desktop, 1010);
    EXPECT_EQ(probe.answerWaitMs(1011), 0) << "answered";
}

}  // namespace
}  // namespace murmex
