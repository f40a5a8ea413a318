#include "ui/list_messages.h"

#include <gtest/gtest.h>

#include <QListWidget>

namespace murmex {
namespace {

TEST(ListMessagesTest, KeepsTheListsRulesOverTheWidget) {
    QListWidget widget;
    ListMessages list(widget);
    list.appendAll({"a", "b", "c"});
    list.append("d");
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.text(3), "d");
    EXPECT_EQ(list.text(-1), std::nullopt);
    EXPECT_EQ(list.text(4), std::nullopt);
    EXPECT_EQ(list.currentIndex(), -1);

    list.select(1);
    EXPECT_EQ(list.currentIndex(), 1);
    list.appendAll({"e", "f"});
    list.append("g");
    EXPECT_EQ(list.currentIndex(), 1) << "appending leaves the current item";
    list.select(99);
    EXPECT_EQ(list.currentIndex(), 1) << "an index outside the list is ignored";
    EXPECT_TRUE(list.replaceAt(1, "B"));
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(list.text(1), "B");

    EXPECT_TRUE(list.removeAt(1));
    EXPECT_EQ(list.currentIndex(), -1) << "the widget alone would make a neighbour current";
    EXPECT_EQ(list.text(1), "c") << "the later items move up";
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_FALSE(list.replaceAt(10, "x"));

    list.select(0);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentIndex(), -1);
}

TEST(ListMessagesTest, NeverSortsAndKeepsTextsExactly) {
    QListWidget widget;
    ListMessages list(widget);
    const std::vector<std::string> texts = {"zeta", "Alpha", "   ", "日本 𝄞", "glow1:wave:hi"};
    list.appendAll(texts);
    for (int i = 0; i < list.count(); ++i) EXPECT_EQ(list.text(i), texts[static_cast<std::size_t>(i)]);
}

}  // namespace
}  // namespace murmex
