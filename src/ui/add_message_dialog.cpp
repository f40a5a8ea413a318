#include "ui/add_message_dialog.h"
#include "ui/design.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <limits>
#include <utility>

namespace murmex {
namespace {

constexpr int kClientWidthTwips = 6780;
constexpr int kClientHeightTwips = 2370;

constexpr double kDialogPoints = 9;      // the dialog and the two frame captions
constexpr double kControlPoints = 8.25;  // every other control

// One chat option: its caption, the prefix it puts before the text, and its
// place in the frame.
struct ChatOption {
    const char* caption;
    const char* tag;
    int left, top, width, height;  // twips
};

const ChatOption kColors[AddMessageDialog::kColorCount] = {
    {"None", "", 120, 240, 1095, 255},           {"Red", "red:", 120, 480, 975, 255},
    {"White", "white:", 120, 720, 1095, 255},    {"Green", "green:", 120, 960, 1095, 255},
    {"Glow1", "glow1:", 120, 1200, 1095, 255},   {"Glow2", "glow2:", 1320, 240, 1095, 255},
    {"Glow3", "glow3:", 1320, 480, 1095, 255},   {"Flash1", "flash1:", 1320, 720, 1095, 255},
    {"Flash2", "flash2:", 1320, 960, 1095, 255}, {"Flash3", "flash3:", 1320, 1200, 1095, 255},
};

const ChatOption kEffects[AddMessageDialog::kEffectCount] = {
    {"None", "", 120, 240, 975, 255},          {"Scroll", "scroll:", 120, 720, 975, 255},
    {"Wave", "wave:", 120, 1200, 975, 255},    {"Shake", "shake:", 1200, 720, 975, 255},
    {"Slide", "slide:", 1200, 1200, 975, 255}, {"Wave2", "wave2:", 1200, 240, 975, 255},
};

// Only the blank, U+0020, counts: a tab or a no-break space is text.
bool isBlank(const QString& text) {
    for (QChar c : text) {
        if (c != QLatin1Char(' ')) return false;
    }
    return true;
}

bool isEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

QPushButton* makeDialogButton(const char* name, const char* caption, QWidget* parent, const QRect& geometry) {
    QPushButton* button = makeButton(name, QString::fromUtf8(caption), parent, geometry);
    button->setFont(mainFont(kControlPoints));
    return button;
}

QGroupBox* makeFrame(const char* name, const char* caption, QWidget* parent, const QRect& geometry) {
    auto* frame = new QGroupBox(QString::fromUtf8(caption), parent);
    frame->setObjectName(name);
    frame->setFont(mainFont(kDialogPoints));
    frame->setGeometry(geometry);
    return frame;
}

// Fills a frame with its options, index by index, in one exclusive group.
template <std::size_t N>
QButtonGroup* makeOptions(const char* prefix, const ChatOption (&options)[N], QGroupBox* frame,
                          std::array<QRadioButton*, N>& buttons) {
    auto* group = new QButtonGroup(frame);
    group->setExclusive(true);
    for (std::size_t i = 0; i < N; ++i) {
        const ChatOption& o = options[i];
        auto* button = new QRadioButton(QString::fromUtf8(o.caption), frame);
        button->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i));
        button->setFont(mainFont(kControlPoints));
        button->setGeometry(twipsRect(o.left, o.top, o.width, o.height));
        group->addButton(button, static_cast<int>(i));
        buttons[i] = button;
    }
    return group;
}

// The tag of the chosen option. Every option is visited in index order, so if
// more than one were set the highest would decide.
template <std::size_t N>
void takeTag(const ChatOption (&options)[N], const std::array<QRadioButton*, N>& buttons, std::string& tag) {
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i]->isChecked()) tag = options[i].tag;
    }
}

}  // namespace

AddMessageDialog::AddMessageDialog(AddMessageDialogDeps deps, const QIcon& icon, QWidget* parent)
    : QDialog(parent), deps_(deps) {
    build();
    load(icon);
}

void AddMessageDialog::build() {
    setObjectName("FrmAddMsg");
    setWindowTitle(QStringLiteral("Add Message"));
    makeFixedDialog(*this, kClientWidthTwips, kClientHeightTwips);
    setFont(mainFont(kDialogPoints));

    messageLabel_ = new QLabel(QStringLiteral("Message:"), this);
    messageLabel_->setObjectName("Label1");
    messageLabel_->setFont(mainFont(kControlPoints));
    messageLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel_->setGeometry(twipsRect(120, 180, 1215, 255));

    // Made after the label, so that it stands above the label's right end,
    // which its fixed width lets run under the box.
    textBox_ = new QLineEdit(this);
    textBox_->setObjectName("TxtMsg");
    textBox_->setFont(mainFont(kControlPoints));
    textBox_->setMaxLength(std::numeric_limits<int>::max());
    textBox_->setGeometry(twipsRect(1020, 180, 5595, 315));
    {
        // The text in the colour of the system's menu bar (light, on the blue
        // back colour that load() gives the box).
        QPalette palette = textBox_->palette();
        palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Window));
        textBox_->setPalette(palette);
    }
    textBox_->installEventFilter(this);

    colourFrame_ = makeFrame("FrColor", "Text Colour", this, twipsRect(120, 600, 2535, 1575));
    colourGroup_ = makeOptions("OptColor", kColors, colourFrame_, colourOptions_);

    effectFrame_ = makeFrame("FrTxtEffect", "Text Effect", this, twipsRect(2760, 600, 2295, 1575));
    effectGroup_ = makeOptions("OptEffect", kEffects, effectFrame_, effectOptions_);

    addButton_ = makeDialogButton("CmdAdd", "Add", this, twipsRect(5160, 1440, 1455, 315));
    cancelButton_ = makeDialogButton("CmdCancel", "Cancel", this, twipsRect(5160, 1860, 1455, 315));

    // The text box first; then the colours, the effects and the two buttons.
    // Tab enters each option group at its chosen option.
    setTabOrder(textBox_, colourOptions_[0]);
    for (int i = 1; i < kColorCount; ++i) setTabOrder(colourOptions_[i - 1], colourOptions_[i]);
    setTabOrder(colourOptions_[kColorCount - 1], effectOptions_[0]);
    for (int i = 1; i < kEffectCount; ++i) setTabOrder(effectOptions_[i - 1], effectOptions_[i]);
    setTabOrder(effectOptions_[kEffectCount - 1], addButton_);
    setTabOrder(addButton_, cancelButton_);

    connect(addButton_, &QPushButton::clicked, this, &AddMessageDialog::addMessage);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

void AddMessageDialog::load(const QIcon& icon) {
    // 1. The main window's icon.
    setWindowIcon(icon);

    // 2. The back colour of the text box.
    QPalette palette = textBox_->palette();
    palette.setColor(QPalette::Base, inputColour());
    textBox_->setPalette(palette);

    // Every opening starts the same way.
    textBox_->clear();
    colourOptions_[0]->setChecked(true);
    effectOptions_[0]->setChecked(true);
    textBox_->setFocus(Qt::OtherFocusReason);

    centreOnScreenWhenShown(*this);
}

void AddMessageDialog::addMessage() {
    const QString text = textBox_->text();
    if (isBlank(text)) {
        deps_.messageBox.critical(kMessageBoxCanNotBeBlank);
        return;
    }
    takeTag(kColors, colourOptions_, colourTag_);
    takeTag(kEffects, effectOptions_, effectTag_);
    deps_.list.append(colourTag_ + effectTag_ + text.toStdString());
    accept();
}

bool AddMessageDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textBox_ && event->type() == QEvent::KeyPress &&
        isEnter(*static_cast<QKeyEvent*>(event))) {
        addMessage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AddMessageDialog::keyPressEvent(QKeyEvent* event) {
    if (isEnter(*event)) {
        // A key that a control let pass comes here as well. The window sends
        // its keys to its focus control, so only with none is the key the
        // dialog's own, and only then does it add.
        QWidget* focus = focusWidget();
        if (!focus || focus == this) {
            event->accept();
            addMessage();
        } else {
            event->ignore();
        }
        return;
    }
    if (event->matches(QKeySequence::Cancel)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void showAddMessageDialog(AddMessageDialogDeps deps, const QIcon& icon, QWidget* parent) {
    showFresh<AddMessageDialog>(deps, icon, parent);
}

}  // namespace murmex
