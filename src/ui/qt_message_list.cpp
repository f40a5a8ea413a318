#include "ui/qt_message_list.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStringEncoder>
#include <QVariant>
#include <algorithm>

namespace murmex {
namespace {

// The whole text of a message longer than the widget shows, in UTF-8.
constexpr int kWholeTextRole = Qt::UserRole;

bool isLong(const std::string& text) {
    return text.size() > QtMessageList::kShownBytes;
}

QString shownText(const std::string& text) {
    if (!isLong(text)) return QString::fromStdString(text);
    std::size_t end = QtMessageList::kShownBytes;
    // Not inside a character: back to the byte that starts it.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(end)) + QChar(0x2026);
}

// The whole text as the widget would have given it back: bytes that are not
// UTF-8 are replaced as QString replaces them.
QByteArray wholeText(const std::string& text) {
    const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
    if (bytes.isValidUtf8()) return bytes.toByteArray();
    return QString::fromUtf8(bytes).toUtf8();
}

// The item of a short message holds no whole text at all, not even an empty
// one: with a million items, every byte of an item counts.
void setWholeText(QListWidgetItem& item, const std::string& text) {
    if (isLong(text))
        item.setData(kWholeTextRole, wholeText(text));
    else if (item.data(kWholeTextRole).isValid())
        item.setData(kWholeTextRole, QVariant());
}

}  // namespace

int QtMessageList::count() const {
    return widget_.count();
}

std::optional<std::string> QtMessageList::text(int index) const {
    if (index < 0 || index >= widget_.count()) return std::nullopt;
    const QListWidgetItem* item = widget_.item(index);
    const QString shown = item->text();
    // Only an item shown with an ellipsis can hold a whole text: a save of a
    // million items then looks up one role of each, not two.
    if (shown.endsWith(QChar(0x2026))) {
        const QVariant whole = item->data(kWholeTextRole);
        if (whole.isValid()) return whole.toByteArray().toStdString();
    }
    // Straight into the string, without a QByteArray between.
    std::string text(static_cast<std::size_t>(shown.size()) * 3, '\0');
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    text.resize(static_cast<std::size_t>(toUtf8.appendToBuffer(text.data(), shown) - text.data()));
    return text;
}

int QtMessageList::currentIndex() const {
    // An item counts as current only while it is also selected: after a removal
    // the widget may keep a current row that the user sees no highlight on.
    QListWidgetItem* item = widget_.currentItem();
    if (!item || !item->isSelected()) return -1;
    return widget_.row(item);
}

void QtMessageList::select(int index) {
    if (index < 0 || index >= widget_.count()) return;
    if (!widget_.updatesEnabled()) {
        // The window is minimised and talking selects a message each tick:
        // the view would work out where the item lies, to repaint it and
        // scroll to it, a tenth of the program's time while talking. The
        // selection alone changes; the window paints the list whole and
        // scrolls to the current item when it comes back.
        const QSignalBlocker quiet(widget_.selectionModel());
        widget_.selectionModel()->setCurrentIndex(widget_.model()->index(index, 0),
                                                  QItemSelectionModel::ClearAndSelect);
        return;
    }
    widget_.setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void QtMessageList::append(std::string text) {
    auto* item = new QListWidgetItem(shownText(text));
    setWholeText(*item, text);
    widget_.addItem(item);
}

void QtMessageList::appendAll(std::vector<std::string> texts) {
    // One insertion into the widget's model for each batch of items instead of
    // one per item. Each text is let go as soon as the widget has it, and only
    // a batch of converted copies exists at a time, so that a large file is not
    // held twice more while it is added.
    constexpr std::size_t kBatch = 16 * 1024;
    QStringList batch;
    batch.reserve(static_cast<qsizetype>(std::min(texts.size(), kBatch)));
    for (std::size_t first = 0; first < texts.size(); first += kBatch) {
        const std::size_t last = std::min(texts.size(), first + kBatch);
        const int firstRow = widget_.count();
        batch.clear();
        for (std::size_t i = first; i < last; ++i) batch << shownText(texts[i]);
        widget_.addItems(batch);
        for (std::size_t i = first; i < last; ++i) {
            if (isLong(texts[i]))
                setWholeText(*widget_.item(firstRow + static_cast<int>(i - first)), texts[i]);
            std::string().swap(texts[i]);
        }
    }
}

bool QtMessageList::removeAt(int index) {
    if (index < 0 || index >= widget_.count()) return false;
    delete widget_.takeItem(index);
    clearCurrent();
    return true;
}

bool QtMessageList::replaceAt(int index, std::string text) {
    if (index < 0 || index >= widget_.count()) return false;
    QListWidgetItem* item = widget_.item(index);
    item->setText(shownText(text));
    setWholeText(*item, text);
    return true;
}

void QtMessageList::clear() {
    widget_.clear();
}

void QtMessageList::clearCurrent() {
    widget_.selectionModel()->clear();
    widget_.setCurrentRow(-1, QItemSelectionModel::Clear);
}

}  // namespace murmex
