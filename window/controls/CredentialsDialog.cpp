// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/controls/CredentialsDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmoor {

namespace {

// Builds a modal login form, runs it and hands back what was typed. The object keeps nothing of
// its own between calls: each ask makes a fresh dialog from its arguments and reads the fields
// before that dialog is destroyed. The constructor only sets the parent and the object name.
const QString kTitle = QStringLiteral("Printer Password");
// SERVICE is "The printing service" or "The printing service at HOST".
const QString kAsks = QStringLiteral("%1 asks for a user name and password to print the summary.");
const QString kNotAccepted = QStringLiteral("That user name and password were not accepted. Try again, or cancel.");
const QString kUserCaption = QStringLiteral("&User name:");
const QString kPasswordCaption = QStringLiteral("&Password:");

} // namespace

// Needs the application object to exist: before that instance() is null and this object gets no
// parent.
CredentialsDialog::CredentialsDialog() : QObject(QCoreApplication::instance())
{
    setObjectName(QString::fromLatin1(kObjectName));
}

QStringList CredentialsDialog::ask(const QString &service, const QString &user, bool again)
{
    // On the stack, so every return destroys it with its child widgets. Without an active window
    // it has no parent.
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("credentialsDialog"));
    dialog.setWindowTitle(kTitle);
    dialog.setWindowModality(Qt::ApplicationModal);

    auto *layout = new QVBoxLayout(&dialog);
    const QString text = again ? kNotAccepted : kAsks.arg(service);
    auto *message = new QLabel(text, &dialog);
    message->setObjectName(QStringLiteral("credentialsMessage"));
    message->setWordWrap(true);
    layout->addWidget(message);

    auto *form = new QFormLayout;
    auto *userField = new QLineEdit(user, &dialog);
    userField->setObjectName(QStringLiteral("credentialsUser"));
    auto *passwordField = new QLineEdit(&dialog);
    passwordField->setObjectName(QStringLiteral("credentialsPassword"));
    passwordField->setEchoMode(QLineEdit::Password);
    // addRow makes the caption its field's buddy, so Alt+U and Alt+P move the focus.
    form->addRow(kUserCaption, userField);
    form->addRow(kPasswordCaption, passwordField);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName(QStringLiteral("credentialsButtons"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // The user name is given: the password is what the user types first.
    (user.isEmpty() ? userField : passwordField)->setFocus();
    // Screen readers speak the dialog's text with its title.
    dialog.setAccessibleDescription(text);
    // Blocks in a nested event loop until the dialog closes. Escape counts as a cancel too. OK
    // with blank fields still returns two strings, so the list's size tells the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return {userField->text(), passwordField->text()};
}

} // namespace quillmoor
