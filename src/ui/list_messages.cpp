#include "ui/list_messages.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalBlocker>

namespace murmex {

int ListMessages::count() const {
    return widget_.count();
}

std::optional<std::string> ListMessages::text(int index) const {
    if (index < 0 || index >= widget_.count()) return std::nullopt;
    return widget_.item(index)->text().toStdString();
}

int ListMessages::currentIndex() const {
    // An item counts as current only while it is also selected: after a removal
    // the widget may keep a current row that the user sees no highlight on.
    QListWidgetItem* item = widget_.currentItem();
    if (!item || !item->isSelected()) return -1;
    return widget_.row(item);
}

void ListMessages::select(int index) {
    if (index < 0 || index >= widget_.count()) return;
    widget_.setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void ListMessages::append(std::string text) {
    widget_.addItem(QString::fromStdString(text));
}

void ListMessages::appendAll(std::vector<std::string> texts) {
    // One insertion into the widget's model instead of one per item.
    QStringList items;
    items.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) items << QString::fromStdString(text);
    widget_.addItems(items);
}

bool ListMessages::removeAt(int index) {
    if (index < 0 || index >= widget_.count()) return false;
    delete widget_.takeItem(index);
    clearCurrent();
    return true;
}

bool ListMessages::replaceAt(int index, std::string text) {
    if (index < 0 || index >= widget_.count()) return false;
    widget_.item(index)->setText(QString::fromStdString(text));
    return true;
}

void ListMessages::clear() {
    widget_.clear();
}

void ListMessages::clearCurrent() {
    widget_.selectionModel()->clear();
    widget_.setCurrentRow(-1, QItemSelectionModel::Clear);
}

}  // namespace murmex
