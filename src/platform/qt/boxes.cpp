#include "platform/qt/boxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

namespace murmex {

// The boxes live on the heap and are reached through a QPointer: if the parent
// is destroyed while a box waits in exec(), the parent takes the box with it.

void QtMessageBox::critical(const std::string& text) {
    QPointer<QMessageBox> box = new QMessageBox(parent_);
    box->setObjectName(kMessageBoxName);
    box->setWindowTitle(QString::fromUtf8(kApplicationTitle));
    box->setIcon(QMessageBox::Critical);
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->exec();
    delete box.data();
}

std::string QtInputBox::ask(const std::string& prompt, const std::string& defaultText) {
    QPointer<QDialog> dialog = new QDialog(parent_);
    dialog->setObjectName(kInputBoxName);
    dialog->setWindowTitle(QString::fromUtf8(kApplicationTitle));

    auto* label = new QLabel(QString::fromStdString(prompt), dialog);
    label->setObjectName(kInputPromptName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);

    auto* field = new QLineEdit(QString::fromStdString(defaultText), dialog);
    field->setObjectName(kInputTextName);
    field->selectAll();
    label->setBuddy(field);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(kInputButtonsName);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();

    std::string answer;
    if (dialog->exec() == QDialog::Accepted && dialog) answer = field->text().toStdString();
    delete dialog.data();
    return answer;
}

}  // namespace murmex
