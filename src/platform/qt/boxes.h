// The modal message box and input box ports, captioned with the application title.
#pragma once

#include <string>

#include "core/ports.h"

class QWidget;

namespace murmex {

inline constexpr char kApplicationTitle[] = "Murmex Pro";

// Object names, so that tests and style sheets can find the widgets.
inline constexpr char kMessageBoxName[] = "MurmexMessageBox";
inline constexpr char kInputBoxName[] = "MurmexInputBox";
inline constexpr char kInputPromptName[] = "InputPrompt";
inline constexpr char kInputTextName[] = "InputText";
inline constexpr char kInputButtonsName[] = "InputButtons";

// The texts are shown as plain text, never as rich text. The parent, when
// given, must outlive the box object; a box that is open when its parent goes
// away is closed with it.
class QtMessageBox : public MessageBox {
public:
    explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
    void critical(const std::string& text) override;

private:
    QWidget* parent_;
};

// A prompt, an entry field holding the default text (all of it selected), OK
// and Cancel. OK gives the field's text; Cancel, Escape or closing the box give
// the empty text.
class QtInputBox : public InputBox {
public:
    explicit QtInputBox(QWidget* parent = nullptr) : parent_(parent) {}
    std::string ask(const std::string& prompt, const std::string& defaultText) override;

private:
    QWidget* parent_;
};

}  // namespace murmex
