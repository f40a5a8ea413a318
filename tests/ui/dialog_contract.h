// What every dialog of the program does alike: it stands as its design puts
// it, it is a fixed, centred window with a close box only, Cancel and the
// close box change nothing, keys without a binding do nothing, each showing
// starts afresh and is discarded on closing, and a refused input brings the
// critical box over the dialog, which stays open. The cases are written once
// here, and each dialog's test file runs them with
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, DialogContract, TheHarness);
//
// A harness gives:
//   using Dialog = the dialog's class;
//   static constexpr DialogLook kLook;
//   static std::span<const Placement> placements();
//   static std::span<const IdleKey> idleKeys();
//   static std::vector<NamedControl> namedControls(Dialog&);
//   static QPushButton* confirmButton(Dialog&);  OK, Add
//   static QPushButton* cancelButton(Dialog&);
//   static QLineEdit* inputBox(Dialog&);         the text the user types
//   static void change(Dialog&);  the user changes every part, not yet confirmed
//   static const char* const kRefusedText;       an input that confirming refuses
//   static const char* const kRefusal;           the box's text then
//   Log log;                     every change outside the dialog, in order
//   RecordingBox box;            logs into log
//   QIcon icon;
//   std::unique_ptr<Dialog> makeAsOnAFirstStart();  built, not shown
//   std::unique_ptr<Dialog> open();  made and shown the way its show function
//                                    does, but not waited on
//   void show(MessageBox&);          its show function, with that box
//   Log confirmed() const;   what confirming after change() logs
//   void expectUnchanged();  the values outside the dialog are as the harness began
//   void expectFresh(Dialog&);  the dialog as it is when it opens
//   static void expectAsChanged(Dialog&);  the dialog as change() left it
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dialog_support.h"
#include "platform/qt/boxes.h"
#include "qt_support.h"

namespace murmex::test {

struct DialogLook {
    const char* objectName;
    const char* title;
    int width, height;  // twips
    double points;
    QPalette::ColorRole inputText;  // the system colour that the input box's text takes
    const char* inputTextIs;        // that colour's name among the system's colours
};

struct Placement {
    const char* name;
    const char* parent;
    int left, top, width, height;  // twips
    const char* caption;
    double points = 8.25;  // as most controls have
};

// A key typed to a control of the dialog that must do nothing.
struct IdleKey {
    const char* name;
    const char* focus;
    Qt::Key key;
};

// A control as the dialog's accessor returns it, and the object name that the
// design gives it.
using NamedControl = std::pair<QWidget*, QString>;

template <class Harness>
class DialogContract : public ::testing::Test {};

TYPED_TEST_SUITE_P(DialogContract);

TYPED_TEST_P(DialogContract, EachControlStandsWhereTheDesignPutsIt) {
    TypeParam h;
    const auto designed = h.makeAsOnAFirstStart();
    for (const Placement& p : TypeParam::placements()) {
        SCOPED_TRACE(p.name);
        auto* widget = designed->template findChild<QWidget*>(p.name);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), p.parent);
        EXPECT_EQ(widget->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15));
        EXPECT_EQ(captionOf(widget), p.caption);
        EXPECT_EQ(widget->font().family(), "Verdana") << "the dialog's font reaches every control";
        EXPECT_EQ(widget->font().pointSizeF(), p.points);
    }
    for (const auto& [control, name] : TypeParam::namedControls(*designed))
        EXPECT_EQ(control->objectName(), name) << "the accessor returns the control of that name";
}

TYPED_TEST_P(DialogContract, IsAFixedCentredDialogWithACloseBoxOnly) {
    TypeParam h;
    const auto dialog = h.open();
    const DialogLook& look = TypeParam::kLook;
    EXPECT_EQ(dialog->objectName(), look.objectName);
    EXPECT_EQ(dialog->windowTitle(), look.title);
    EXPECT_EQ(dialog->size(), QSize(look.width / 15, look.height / 15))
        << look.width << " x " << look.height << " twips";
    expectFixedCentredDialog(*dialog, look.points,
                             {TypeParam::confirmButton(*dialog), TypeParam::cancelButton(*dialog)});

    EXPECT_EQ(dialog->windowIcon().cacheKey(), h.icon.cacheKey()) << "the main window's icon";
    const QPalette palette = TypeParam::inputBox(*dialog)->palette();
    EXPECT_EQ(palette.color(QPalette::Base), QColor(77, 127, 230));
    EXPECT_EQ(palette.color(QPalette::Text), QApplication::palette().color(look.inputText))
        << look.inputTextIs;
    EXPECT_TRUE(h.log.empty()) << "opening writes nothing";
    h.expectUnchanged();
}

TYPED_TEST_P(DialogContract, CancelAndTheCloseBoxCloseAndChangeNothing) {
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "the close box" : "Cancel");
        TypeParam h;
        const auto dialog = h.open();
        TypeParam::change(*dialog);
        if (byCloseBox)
            dialog->close();
        else
            clickButton(TypeParam::cancelButton(*dialog));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_TRUE(h.log.empty()) << "nothing written, nothing refreshed";
        h.expectUnchanged();
    }
}

// Escape has no binding in any dialog (a QDialog would close itself on it),
// and Enter on a control that lets it pass does not confirm for the dialog.
TYPED_TEST_P(DialogContract, KeysWithoutABindingLeaveTheDialogAsItIs) {
    for (const IdleKey& c : TypeParam::idleKeys()) {
        SCOPED_TRACE(c.name);
        TypeParam h;
        const auto dialog = h.open();
        TypeParam::change(*dialog);
        auto* focus = dialog->template findChild<QWidget*>(c.focus);
        ASSERT_NE(focus, nullptr);
        focus->setFocus();
        QTest::keyClick(focus, c.key);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(h.log.empty());
        h.expectUnchanged();
        TypeParam::expectAsChanged(*dialog);
    }
}

TYPED_TEST_P(DialogContract, EachShowingIsModalStartsAfreshAndIsDiscardedOnClosing) {
    using Dialog = typename TypeParam::Dialog;
    enum class Close { kCancel, kConfirm, kCloseBox };
    TypeParam h;
    HangGuard guard;
    std::vector<QPointer<Dialog>> shown;
    Log expected;
    // Confirmed twice: each confirmation counts, with no check for a repeat.
    for (const Close close : {Close::kCancel, Close::kConfirm, Close::kConfirm, Close::kCloseBox}) {
        whenOpen<Dialog>([&](Dialog& dialog) {
            shown.emplace_back(&dialog);
            EXPECT_TRUE(dialog.isModal());
            h.expectFresh(dialog);
            TypeParam::change(dialog);
            if (close == Close::kCancel) clickButton(TypeParam::cancelButton(dialog));
            if (close == Close::kConfirm) clickButton(TypeParam::confirmButton(dialog));
            if (close == Close::kCloseBox) dialog.close();
        });
        h.show(h.box);
        if (close == Close::kConfirm) {
            const Log confirmed = h.confirmed();
            expected.insert(expected.end(), confirmed.begin(), confirmed.end());
        }
        EXPECT_EQ(h.log, expected);
    }
    ASSERT_EQ(shown.size(), 4u);
    for (const QPointer<Dialog>& dialog : shown) EXPECT_TRUE(dialog.isNull()) << "discarded on closing";
}

TYPED_TEST_P(DialogContract, TheRealBoxOpensOverTheDialogWhichStaysOpen) {
    using Dialog = typename TypeParam::Dialog;
    TypeParam h;
    QtMessageBox realBox;
    HangGuard guard;
    int boxes = 0;
    whenOpen<Dialog>([&](Dialog& dialog) {
        retype(TypeParam::inputBox(dialog), TypeParam::kRefusedText);
        whenBox([&](QMessageBox* box) {
            ++boxes;
            EXPECT_EQ(box->text(), TypeParam::kRefusal);
            EXPECT_EQ(box->windowTitle(), "Murmex Pro");
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            EXPECT_TRUE(dialog.isVisible());
            box->button(QMessageBox::Ok)->click();
        });
        TypeParam::confirmButton(dialog)->click();  // returns once the box is dismissed
        EXPECT_EQ(boxes, 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        EXPECT_EQ(TypeParam::inputBox(dialog)->text(), TypeParam::kRefusedText);
        clickButton(TypeParam::cancelButton(dialog));
    });
    h.show(realBox);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(h.log.empty());
    h.expectUnchanged();
}

REGISTER_TYPED_TEST_SUITE_P(DialogContract, EachControlStandsWhereTheDesignPutsIt,
                            IsAFixedCentredDialogWithACloseBoxOnly, CancelAndTheCloseBoxCloseAndChangeNothing,
                            KeysWithoutABindingLeaveTheDialogAsItIs,
                            EachShowingIsModalStartsAfreshAndIsDiscardedOnClosing,
                            TheRealBoxOpensOverTheDialogWhichStaysOpen);

}  // namespace murmex::test
