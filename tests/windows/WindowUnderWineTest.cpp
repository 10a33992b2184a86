// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The window as a Windows user meets it, on Qt's Windows platform under
// Wine: the charge in the user's regional settings, Esc, the access keys
// and the printed summary. The charge expected is QUILLMOOR_EXPECTED_CHARGE
// (Wine keeps QUILLMOOR_* variables; it drops QT_* ones).
#include "support/PrinterSpy.h"
#include "support/QtTry.h"
#include "support/WindowControls.h"
#include "window/FrmMail.h"
#include "window/startup/WindowStyle.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quillmoor;
using quillmoor::testing::control;
using quillmoor::testing::PrinterSpy;

// Drives the real FrmMail with synthetic clicks and key presses and reads the outcome from the
// charge label, the shipment log and the pages the spy caught. Before each test init() builds a
// fresh window wired to a fresh spy, and cleanup() destroys it, so counts such as one logged
// lookup or one printed page start from zero. Style, font and currency naming are set once, before
// the first window exists.
class WindowUnderWineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theStyleIsWindowsOwn();
    void aLookupShowsTheChargeInTheUsersSettings();
    void escapeClearsTheChoiceAndTheCharge();
    void theSummaryPrintsEachLookupAndTheTotal();
    void altXEndsTheProgram();

private:
    QListWidget *list(const char *name) const { return control<QListWidget>(window_.get(), name); }
    QString charge() const { return control<QLabel>(window_.get(), "lblShipping")->text(); }
    void choose(const QString &weight, const QString &zone);

    PrinterSpy printer_;
    // Declared after the spy, so destroyed before it: the window holds a factory obtained from the
    // spy.
    std::unique_ptr<FrmMail> window_;
};

void WindowUnderWineTest::initTestCase()
{
    useWindowStyle();
    QApplication::setFont(windowFont());
    chooseCurrencyNaming();
}

void WindowUnderWineTest::init()
{
    printer_ = PrinterSpy();
    window_ = std::make_unique<FrmMail>(printer_.factory());
    window_->show();
    window_->activateWindow();
    // Access keys act only in the active window, so the Alt keys of the tests need this wait.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void WindowUnderWineTest::cleanup()
{
    window_.reset();
    // A message box left open by a test would still be among these widgets and fail here, rather
    // than block the next test's window.
    QUILLMOOR_QTRY(QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()));
}

// By clicks on the items as shown, found by their text.
void WindowUnderWineTest::choose(const QString &weight, const QString &zone)
{
    for (const auto &[name, text] : {std::pair{"lstWeight", weight}, std::pair{"lstZone", zone}}) {
        QListWidget *l = list(name);
        // The whole text must match, padding included: "<=   1 lb" has three spaces and does not
        // find "<=  10 lb".
        const QList<QListWidgetItem *> found = l->findItems(text, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found.front()).center());
        QUILLMOOR_QTRY(QTRY_COMPARE(l->currentItem(), found.front()));
    }
}

// As Windows users expect: the native style where none was chosen.
void WindowUnderWineTest::theStyleIsWindowsOwn()
{
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windowsvista"));
}

void WindowUnderWineTest::aLookupShowsTheChargeInTheUsersSettings()
{
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_CHARGE");
    // An unset variable reads as empty, and an empty expectation would equal the label's text
    // before a lookup.
    QVERIFY2(!expected.isEmpty(), "QUILLMOOR_EXPECTED_CHARGE names the charge to expect");
    choose(QStringLiteral("<=   3 lb"), QStringLiteral("B"));
    QTest::keyClick(list("lstZone"), Qt::Key_F, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(charge(), expected));
    QCOMPARE(window_->shipmentLog().count(), 1);
}

void WindowUnderWineTest::escapeClearsTheChoiceAndTheCharge()
{
    choose(QStringLiteral("<=   1 lb"), QStringLiteral("A"));
    // Return reaches the window's keyPressEvent, which clicks cmdRate; Escape below clicks
    // cmdClear in the same way.
    QTest::keyClick(list("lstZone"), Qt::Key_Return);
    // Without a charge shown first, the empty label after Escape would prove nothing.
    QUILLMOOR_QTRY(QTRY_VERIFY(!charge().isEmpty()));
    QTest::keyClick(list("lstZone"), Qt::Key_Escape);
    QUILLMOOR_QTRY(QTRY_COMPARE(charge(), QString()));
    QVERIFY(list("lstWeight")->selectedItems().isEmpty());
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
}

void WindowUnderWineTest::theSummaryPrintsEachLookupAndTheTotal()
{
    choose(QStringLiteral("<=   3 lb"), QStringLiteral("B"));
    QTest::keyClick(list("lstZone"), Qt::Key_F, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(window_->shipmentLog().count(), 1));
    // Kept now, since the second lookup replaces the label's text.
    const QString first = charge();
    choose(QStringLiteral(">   10 lb"), QStringLiteral("D"));
    QTest::keyClick(list("lstZone"), Qt::Key_F, Qt::AltModifier);
    // The log tells when the second lookup is done; the label is already filled by the first.
    QUILLMOOR_QTRY(QTRY_COMPARE(window_->shipmentLog().count(), 2));
    QTest::keyClick(list("lstZone"), Qt::Key_P, Qt::AltModifier);
    QUILLMOOR_QTRY(QTRY_COMPARE(printer_.pages.size(), 1u));
    const auto &page = printer_.pages.front();
    const auto has = [&page](const QString &part) {
        for (const std::string &line : page)
            if (QString::fromStdString(line).contains(part))
                return true;
        return false;
    };
    QVERIFY2(has(QStringLiteral("<=   3 lb")) && has(first), "the first lookup's row");
    QVERIFY2(has(QStringLiteral(">   10 lb")), "the second lookup's row");
    QVERIFY2(has(QStringLiteral("Total Shipping Charges")), "the total");
}

void WindowUnderWineTest::altXEndsTheProgram()
{
    QTimer giveUp;
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    giveUp.start(10000);
    // Queued to run inside exec(): an exit() called before the event loop starts has no effect,
    // and the loop would then run until the 10 second limit.
    QTimer::singleShot(0, this, [this] { QTest::keyClick(list("lstWeight"), Qt::Key_X, Qt::AltModifier); });
    // 99 when it did not end within the limit.
    QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(WindowUnderWineTest)
#include "WindowUnderWineTest.moc"
