#include "core/list_commands.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace murmex {
namespace {

using testing::FakeList;
using testing::FakeMessageBox;

class ScriptedInput final : public InputBox {
public:
    std::string ask(const std::string& prompt, const std::string& defaultText) override {
        asked.push_back({prompt, defaultText});
        if (whileOpen) whileOpen();
        return answer;
    }
    std::string answer;
    std::vector<std::pair<std::string, std::string>> asked;
    std::function<void()> whileOpen;
};

TEST(EditMessageTest, ReplacesTheCurrentItemWithTheAnswerAsEntered) {
    const struct {
        const char* answer;
        const char* result;
    } cases[] = {
        {"new text", "new text"},
        {"   ", "   "},                    // spaces only are accepted as they are
        {"red:wave:hi ", "red:wave:hi "},  // prefixes and blanks kept
        {"", "glow1:wave:old"},            // Cancel or an emptied field: unchanged
    };
    for (const auto& c : cases) {
        FakeList list{{"a", "glow1:wave:old", "c"}};
        list.current = 1;
        ScriptedInput input;
        input.answer = c.answer;
        FakeMessageBox box;
        editMessage(list, input, box);
        ASSERT_EQ(input.asked.size(), 1u);
        EXPECT_EQ(input.asked[0], (std::pair<std::string, std::string>{kEditPrompt, "glow1:wave:old"}))
            << "the whole stored text, prefixes included, is the default answer";
        EXPECT_EQ(list.items, (std::vector<std::string>{"a", c.result, "c"})) << "'" << c.answer << "'";
        EXPECT_EQ(list.current, 1) << "the edited item stays current";
        EXPECT_TRUE(box.shown.empty());
    }
}

TEST(EditMessageTest, WithNoCurrentItemOrAnEmptyOneShowsTheMessageAndAsksNothing) {
    for (int current : {-1, 1}) {
        FakeList list{{"a", ""}};
        list.current = current;
        ScriptedInput input;
        FakeMessageBox box;
        editMessage(list, input, box);
        EXPECT_TRUE(input.asked.empty());
        EXPECT_EQ(box.shown, std::vector<std::string>{kSelectToEdit});
        EXPECT_EQ(list.items, (std::vector<std::string>{"a", ""}));
    }
}

TEST(EditMessageTest, WritesToTheItemCurrentWhenTheBoxCloses) {
    FakeList list{{"a", "b", "c"}};
    list.current = 0;
    ScriptedInput input;
    input.answer = "x";
    input.whileOpen = [&] { list.current = 2; };
    FakeMessageBox box;
    editMessage(list, input, box);
    EXPECT_EQ(list.items, (std::vector<std::string>{"a", "b", "x"}));

    input.whileOpen = [&] { list.removeAt(2); };  // nothing is current any more
    list.current = 1;
    editMessage(list, input, box);
    EXPECT_EQ(list.items, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(box.shown, std::vector<std::string>{kSelectToEdit});
}

TEST(DeleteMessageTest, RemovesTheCurrentItemAndLeavesNoneCurrent) {
    FakeList list{{"a", "b", "c"}};
    FakeMessageBox box;
    list.current = 1;
    deleteMessage(list, box);
    EXPECT_EQ(list.items, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(list.current, -1);
    deleteMessage(list, box);
    EXPECT_EQ(box.shown, std::vector<std::string>{kSelectToDelete});
    EXPECT_EQ(list.items.size(), 2u);

    FakeList one{{"only"}};
    one.current = 0;
    deleteMessage(one, box);
    EXPECT_TRUE(one.items.empty());
    deleteMessage(one, box);
    EXPECT_EQ(box.shown.size(), 2u);
}

TEST(ClearMessagesTest, EmptiesTheListQuietly) {
    FakeList list{{"a", "b"}};
    list.current = 0;
    clearMessages(list);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.current, -1);
    clearMessages(list);
    EXPECT_TRUE(list.items.empty());
}

}  // namespace
}  // namespace murmex
