#include "core/list_commands.h"

namespace murmex {

void editMessage(MessageList& list, InputBox& input, MessageBox& box) {
    const std::optional<std::string> text = list.text(list.currentIndex());
    if (!text || text->empty()) {
        box.critical(kSelectToEdit);
        return;
    }
    const std::string answer = input.ask(kEditPrompt, *text);
    if (answer.empty()) return;
    // The user may have picked another item while the box was open.
    const int index = list.currentIndex();
    if (!list.replaceAt(index, answer)) {
        box.critical(kSelectToEdit);
        return;
    }
    list.select(index);
}

void deleteMessage(MessageList& list, MessageBox& box) {
    if (!list.removeAt(list.currentIndex())) box.critical(kSelectToDelete);
}

void clearMessages(MessageList& list) {
    list.clear();
}

}  // namespace murmex
