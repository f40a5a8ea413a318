// The whole road, from message to what a real terminal program receives: the
// messages are parsed, planned for the live layout and sent step by step into
// an xterm whose shell writes every line it reads to a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/keystrings.h"
#include "core/planner.h"
#include "core/utf8.h"
#include "keystring_cases.h"
#include "platform/x11/x11_key_output.h"
#include "x_fixture.h"

namespace murmex::testing {
namespace {

using namespace std::chrono_literals;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class X11TypingTest : public XServerTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        XServerTest::SetUp();
        if (HasFatalFailure()) return;
        if (std::string(GetParam()) != "us") setLayout({GetParam()});
        std::string error;
        output_ = X11KeyOutput::open(display().c_str(), &error);
        ASSERT_TRUE(output_) << error;

        dir_ = std::filesystem::temp_directory_path() / ("murmex-x11-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        file_ = (dir_ / "typed.txt").string();
        // The file appears once stty has run, so nothing typed is echoed into it.
        xterm_ = ChildProcess::start(
            {"xterm", "-geometry", "100x10+0+0", "-e", "sh", "-c", "stty -echo; exec cat > '" + file_ + "'"},
            display(), {"LC_ALL=C.UTF-8"}, -1, (dir_ / "xterm.log").string(), &error);
        ASSERT_TRUE(xterm_) << error;
        ASSERT_TRUE(checker_->focusWindowOfClass("XTerm")) << readFile((dir_ / "xterm.log").string());
        for (int i = 0; i < 1000 && !std::filesystem::exists(file_); ++i) std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(std::filesystem::exists(file_));
    }

    void TearDown() override {
        if (xterm_) xterm_->stop();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        XServerTest::TearDown();
    }

    // Types a message as the player would: the layout read afresh, each step
    // followed by its pause.
    void type(const std::string& text, const Pacing& pacing) {
        LiveKeyboard live = output_->liveState();
        PlanContext context{live.capsLock, live.heldModifiers};
        std::unique_ptr<KeyboardLayout> layout = output_->readLayout();
        spares_ = layout->spareKeys();
        std::vector<Step> steps = planKeys(messageKeyEvents(text).events, *layout, context, pacing);
        for (const Step& step : steps) {
            if (step.afterPlayed) {
                ASSERT_TRUE(output_->sync());
            }
            ASSERT_TRUE(output_->send(step)) << text;
            if (step.pauseMs > 0) {
                output_->flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
            }
        }
        output_->flush();
    }

    // What the terminal has written once `size` bytes have come (or it gives up waiting).
    std::string typedText(std::size_t size) {
        for (int i = 0; i < 1000 && std::filesystem::file_size(file_) < size; ++i)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(100ms);  // anything more would be a fault
        return readFile(file_);
    }

    std::unique_ptr<X11KeyOutput> output_;
    std::unique_ptr<ChildProcess> xterm_;
    std::filesystem::path dir_;
    std::string file_;
    std::vector<KeyCode> spares_;
};

TEST_P(X11TypingTest, TheTerminalReceivesEveryMessageExactly) {
    const bool german = std::string(GetParam()) == "de";
    std::string expected;
    auto typeCase = [&](const char* keys, const char* typed) {
        type(keys, kDefaultPacing);
        expected += std::string(typed) + "\n";
    };
    for (const KeyStringCase& c : kKeyStringCases) typeCase(c.keys, c.typed);
    for (const LayoutKeyStringCase& c : kLayoutKeyStringCases) typeCase(c.keys, german ? c.german : c.us);
    EXPECT_EQ(typedText(expected.size()), expected);
    ASSERT_TRUE(output_->sync());
    EXPECT_TRUE(checker_->keysDown().empty());
    ASSERT_FALSE(spares_.empty());
    for (KeyCode key : spares_) EXPECT_TRUE(checker_->hasNoKeysym(key)) << key;
}

TEST_P(X11TypingTest, CapsLockOnDoesNotChangeWhatIsTyped) {
    KeyCode caps = output_->readLayout()->mapKey(NamedKey::CapsLock).key;
    checker_->press(caps);
    checker_->release(caps);
    ASSERT_TRUE(output_->liveState().capsLock);
    type("Hello, World! café", kDefaultPacing);
    EXPECT_EQ(typedText(20), "Hello, World! café\n");
    EXPECT_TRUE(output_->liveState().capsLock) << "left as the user had it";
}

// xterm reads the keymap when it reads a key, so a spare key bound anew
// before xterm has read its last press types the new character. Here the
// server falls behind for a while, as under load, holding back the keys and
// the keymap change alike: the key output must wait until the server has
// played the releases, not only until the pause since sending them has passed.
TEST_P(X11TypingTest, ASpareKeyIsBoundAnewOnlyOnceItsPressWasRead) {
    const std::size_t spares = output_->readLayout()->spareKeys().size();
    ASSERT_GT(spares, 0u);
    // More different characters than spare keys: some keys are bound twice.
    std::u32string text;
    for (std::size_t i = 0; i < spares + spares / 2 + 1; ++i) text += static_cast<char32_t>(U'\u4E00' + i);
    const std::string message = encodeUtf8(text);
    std::thread behind([this] {
        std::this_thread::sleep_for(20ms);
        XClient grabber(display());
        grabber.grabServer();
        std::this_thread::sleep_for(400ms);
        grabber.ungrabServer();
    });
    type(message, kDefaultPacing);
    behind.join();
    EXPECT_EQ(typedText(message.size() + 1), message + "\n");
    for (KeyCode key : spares_) EXPECT_TRUE(checker_->hasNoKeysym(key)) << key;
}

INSTANTIATE_TEST_SUITE_P(Layouts, X11TypingTest, ::testing::Values("us", "de"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
}  // namespace murmex::testing
