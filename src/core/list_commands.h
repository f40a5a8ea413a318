// The commands that change the message list: Edit, Delete and Clear. (Add is
// the Add Message dialog's own work.)
#pragma once

#include "core/ports.h"

namespace murmex {

inline constexpr const char* kSelectToEdit = "Please select an item you want to edit!";
inline constexpr const char* kSelectToDelete = "Please select an item you want to delete!";
inline constexpr const char* kEditPrompt = "Edit Message";

// Replaces the text of the current message with the input box's answer. An
// empty answer (Cancel, or an emptied field) changes nothing; any other answer
// is taken exactly as entered, spaces and prefixes included, for the item that
// is current when the box closes, which stays current.
void editMessage(MessageList& list, InputBox& input, MessageBox& box);

// Removes the current message; afterwards no item is current.
void deleteMessage(MessageList& list, MessageBox& box);

// Removes every message, without a question.
void clearMessages(MessageList& list);

}  // namespace murmex
