#include "ui/qt_message_list.h"

#include <gtest/gtest.h>

#include <QListWidget>

namespace murmex {
namespace {

TEST(QtMessageListTest, KeepsTheListsRulesOverTheWidget) {
    QListWidget widget;
    QtMessageList list(widget);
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

TEST(QtMessageListTest, NeverSortsAndKeepsTextsExactly) {
    QListWidget widget;
    QtMessageList list(widget);
    const std::vector<std::string> texts = {"zeta", "Alpha", "   ", "日本 𝄞", "glow1:wave:hi"};
    list.appendAll(texts);
    for (int i = 0; i < list.count(); ++i) EXPECT_EQ(list.text(i), texts[static_cast<std::size_t>(i)]);
}

// The widget lays out the whole text of an item at every paint, so it is given
// no more of a message than a row can show; the list still holds every message
// whole, however it got there.
TEST(QtMessageListTest, ShowsTheStartOfALongMessageAndKeepsItWhole) {
    constexpr std::size_t shown = QtMessageList::kShownBytes;
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"as long as is shown", std::string(shown, 'a')},
        {"a byte longer", std::string(shown + 1, 'a')},
        {"a two-byte character across the end", std::string(shown - 1, 'a') + "\u00E9b"},
        {"a three-byte character across the end", std::string(shown - 2, 'a') + "\u65E5b"},
        {"a four-byte character across the end", std::string(shown - 3, 'a') + "\U0001D11Eb"},
        {"millions of characters", std::string(5'000'000, 'x') + "\u65E5 end"},
        // What comes back is what the widget makes of it, long or short.
        {"not UTF-8", std::string(shown, 'a') + "\xFF"},
        {"short and not UTF-8", "a\xFF"},
    };
    for (const auto& c : cases) {
        const std::string whole = QString::fromStdString(c.text).toStdString();
        QListWidget widget;
        QtMessageList list(widget);
        list.append("short");
        list.append(c.text);
        list.appendAll({c.text, "short"});
        ASSERT_TRUE(list.replaceAt(0, c.text));
        ASSERT_EQ(list.count(), 4);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list.text(i), whole) << c.name << ", item " << i;
            const QString item = widget.item(i)->text();
            if (whole.size() <= shown) {
                EXPECT_EQ(item.toStdString(), whole) << c.name << ", item " << i;
            } else {
                EXPECT_LE(item.toUtf8().size(), static_cast<qsizetype>(shown + 3))
                    << c.name << ", item " << i;
                EXPECT_TRUE(item.endsWith(QChar(0x2026))) << c.name << ", item " << i;
                EXPECT_TRUE(QString::fromStdString(whole).startsWith(item.chopped(1)))
                    << c.name << ", item " << i;
            }
        }
        EXPECT_EQ(list.text(3), "short") << c.name;

        ASSERT_TRUE(list.replaceAt(1, "now short"));
        EXPECT_EQ(list.text(1), "now short") << c.name;
        EXPECT_EQ(widget.item(1)->text(), "now short") << c.name;
    }
}

}  // namespace
}  // namespace murmex
