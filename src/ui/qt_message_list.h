// The message list port over a QListWidget.
#pragma once

#include <cstddef>

#include "core/ports.h"

class QListWidget;

namespace murmex {

// Keeps the list's own rules on top of the widget: items are never sorted,
// appending leaves the current item as it was, and removing an item leaves no
// item current (the widget alone would move the current row to a neighbour).
//
// A message longer than kShownBytes is shown by its start and an ellipsis:
// the widget lays out the whole text of an item each time it paints it, and one
// message of millions of characters froze the window for seconds at every
// paint. The whole message is kept beside what is shown, and text() gives it.
class QtMessageList final : public MessageList {
public:
    // Wider than the list shows in any window, in UTF-8 bytes.
    static constexpr std::size_t kShownBytes = 1000;

    explicit QtMessageList(QListWidget& widget) : widget_(widget) {}

    int count() const override;
    std::optional<std::string> text(int index) const override;
    int currentIndex() const override;
    void select(int index) override;
    void append(std::string text) override;
    void appendAll(std::vector<std::string> texts) override;
    bool removeAt(int index) override;
    bool replaceAt(int index, std::string text) override;
    void clear() override;

private:
    void clearCurrent();
    QListWidget& widget_;
};

}  // namespace murmex
