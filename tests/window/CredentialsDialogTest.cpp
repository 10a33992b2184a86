// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/controls/CredentialsDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using quillmoor::CredentialsDialog;

namespace {

// What the user does in the dialog once it is shown, and what they saw then.
struct Seen {
    QString message;
    QString user;
    QString focused;
    bool passwordHidden = false;
    bool modal = false;
};

// Runs act on the dialog once it is the widget taking the input.
void whenShown(const std::function<void(QDialog *)> &act, Seen &seen)
{
    // The timer has to outlive this call: the dialog appears later, inside ask(), whose event loop
    // then runs the polls. Having no parent, the timer deletes itself once it has found the
    // dialog.
    auto *poll = new QTimer;
    // act is copied, because the caller's function object may be gone when the timer fires. seen
    // is held by reference, so it must live until the dialog has been answered.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act, &seen] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !QApplication::focusWidget())
            return;
        // Stopped before act runs, since act may let events through and a second tick would act on
        // the dialog again. deleteLater() keeps the timer, and with it this lambda and its copy of
        // act, alive until the slot has returned.
        poll->deleteLater();
        poll->stop();
        // All of this is read before act, which types into the dialog and closes it.
        seen.message = dialog->findChild<QLabel *>(QStringLiteral("credentialsMessage"))->text();
        seen.user = dialog->findChild<QLineEdit *>(QStringLiteral("credentialsUser"))->text();
        seen.focused = QApplication::focusWidget()->objectName();
        seen.passwordHidden =
            dialog->findChild<QLineEdit *>(QStringLiteral("credentialsPassword"))->echoMode() == QLineEdit::Password;
        seen.modal = dialog->isModal();
        act(dialog);
    });
    poll->start(10);
}

} // namespace

// Each test calls whenShown() first and ask() second: ask() returns once the dialog has been
// answered, so the answering must already be scheduled.
class CredentialsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void theUserAnswersOrCancels_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("typed"); // into the focused field, then Tab and the password
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("cancel");
        // The name and password that ask() returns, in that order, or an empty list when
        // cancelled.
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QString>("focused");
        QTest::newRow("the user's own name, a password")
            << QStringLiteral("clerk") << QString() << QStringLiteral("s3cret") << false
            << QStringList{QStringLiteral("clerk"), QStringLiteral("s3cret")} << QStringLiteral("credentialsPassword");
        QTest::newRow("no name known: typed first")
            << QString() << QStringLiteral("visitor") << QStringLiteral("pw") << false
            << QStringList{QStringLiteral("visitor"), QStringLiteral("pw")} << QStringLiteral("credentialsUser");
        // The password is typed before Esc, so the empty answer shows that what was entered is not
        // handed back.
        QTest::newRow("cancelled") << QStringLiteral("clerk") << QString() << QStringLiteral("s3cret") << true
                                   << QStringList{} << QStringLiteral("credentialsPassword");
    }
    void theUserAnswersOrCancels()
    {
        QFETCH(QString, user);
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(bool, cancel);
        QFETCH(QStringList, answer);
        QFETCH(QString, focused);
        CredentialsDialog credentials;
        Seen seen;
        whenShown(
            [&](QDialog *dialog) {
                // The typing starts wherever the dialog put the focus, so a wrong first field
                // shows up in the answer as well as in seen.focused.
                QWidget *field = QApplication::focusWidget();
                // With no name known the focus starts in the user field: "visitor", Tab, then "pw"
                // in the field Tab reached. The focused widget is fetched again because Tab has
                // moved it.
                if (!typed.isEmpty()) {
                    QTest::keyClicks(field, typed);
                    QTest::keyClick(field, Qt::Key_Tab);
                    field = QApplication::focusWidget();
                }
                QTest::keyClicks(field, password);
                QTest::keyClick(QApplication::focusWidget(), cancel ? Qt::Key_Escape : Qt::Key_Return);
                static_cast<void>(dialog);
            },
            seen);
        const QStringList given = credentials.ask(QStringLiteral("The printing service"), user, false);
        QCOMPARE(given, answer);
        // Seen before any key was typed: in the row without a known name it is empty, though the
        // answer holds "visitor".
        QCOMPARE(seen.user, user);
        QCOMPARE(seen.focused, focused);
        QVERIFY(seen.passwordHidden);
        QVERIFY(seen.modal);
        QVERIFY(seen.message.contains(QStringLiteral("The printing service asks for a user name and password")));
    }

    void aRefusedPasswordIsSaidSoAndCancelButtonCancels()
    {
        CredentialsDialog credentials;
        Seen seen;
        whenShown(
            [](QDialog *dialog) {
                auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("credentialsButtons"));
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            },
            seen);
        // The last argument tells the dialog that an earlier password was refused, which changes
        // its message. Cancelling by the button gives an empty answer, as Esc does in the test
        // above.
        QVERIFY(credentials.ask(QStringLiteral("The printing service"), QStringLiteral("clerk"), true).isEmpty());
        QVERIFY2(seen.message.contains(QStringLiteral("not accepted")), qPrintable(seen.message));
    }

    void theModuleFindsItByItsName()
    {
        // Constructing the dialog object is enough to make it a direct child of the application
        // under that name. A QObject takes itself out of its parent's children when destroyed, so
        // this local one is gone from there after the test.
        const CredentialsDialog credentials;
        QCOMPARE(QCoreApplication::instance()->findChild<QObject *>(QStringLiteral("quillmoorCredentials"),
                                                                    Qt::FindDirectChildrenOnly),
                 &credentials);
    }
};

QTEST_MAIN(CredentialsDialogTest)
#include "CredentialsDialogTest.moc"
