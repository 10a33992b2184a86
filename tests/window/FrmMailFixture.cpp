// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "FrmMailFixture.h"
#include "support/QtTry.h"
#include "window/ProcessHooks.h"
#include "window/startup/WindowStyle.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <vector>

namespace quillmoor::testing {

void FrmMailFixture::initTestCase()
{
    installWindowHooks();
    useWindowStyle();
    QApplication::setFont(windowFont());
    chooseCurrencyNaming();
}

void FrmMailFixture::init()
{
    printer_ = PrinterSpy();
    window_ = std::make_unique<FrmMail>(printer_.factory());
    showWindow();
}

void FrmMailFixture::cleanup()
{
    window_.reset();
    QUILLMOOR_QTRY(QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty()));
}

void FrmMailFixture::showWindow()
{
    window_->show();
    // A bare X server has no window manager to activate it.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void FrmMailFixture::clickItem(const char *listName, int row, Qt::KeyboardModifiers modifiers)
{
    QListWidget *l = list(listName);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, modifiers, l->visualItemRect(l->item(row)).center());
}

void FrmMailFixture::choose(int weight, int zone)
{
    clickItem("lstWeight", weight);
    clickItem("lstZone", zone);
}

// A lookup made, then the focus asked for on that control; the caller waits for it.
QWidget *FrmMailFixture::lookUpAndFocus(int weight, int zone, const QString &focus)
{
    choose(weight, zone);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    auto *target = control<QWidget>(qPrintable(focus));
    target->setFocus();
    return target;
}
int FrmMailFixture::runUntilTheProgramEnds(const std::function<void()> &action)
{
    // The application's own event loop, as main() runs it; 99 if nothing ends it.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    giveUp.start(5000);
    QTimer::singleShot(0, this, action);
    return QApplication::exec();
}

std::vector<TestClassMaker> &testClasses()
{
    static std::vector<TestClassMaker> makers;
    return makers;
}

bool registerTestClass(TestClassMaker make)
{
    testClasses().push_back(make);
    return true;
}

} // namespace quillmoor::testing
