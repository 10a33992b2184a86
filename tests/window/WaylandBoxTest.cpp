// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The window and its message boxes under a real Wayland compositor, run by
// tests/e2e/wayland-session.sh, which also reads the protocol log.
#include "support/QtTry.h"
#include "support/RecordingPrintTarget.h"
#include "window/FrmMail.h"
#include "window/ProcessHooks.h"
#include "window/layout/TwipsLayout.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <optional>

using namespace quillmoor;

namespace {

struct ShownBox {
    QString title;
    QMargins frame;
    bool blocksTheWindow = false;
};

// Notes the first message box once the compositor has shown it, then answers it.
class BoxWatcher : public QObject {
public:
    explicit BoxWatcher(QWidget *window) : window_(window)
    {
        connect(&poll_, &QTimer::timeout, this, &BoxWatcher::look);
        poll_.start(20);
    }
    std::optional<ShownBox> box;

private:
    void look()
    {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box || !shown || !shown->windowHandle() || !shown->windowHandle()->isExposed())
            return;
        box = ShownBox{shown->windowTitle(), shown->windowHandle()->frameMargins(),
                       window_->windowHandle()->isExposed() && QGuiApplication::modalWindow() == shown->windowHandle()};
        QTest::keyClick(shown, Qt::Key_Enter);
    }
    QWidget *window_;
    QTimer poll_;
};

} // namespace

class WaylandBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theWindowOpensAtItsFixedSize();
    void aMaximizeRequestLeavesTheWindowAtItsSize();
    void messageBoxesHaveTheirTitleBar_data();
    void messageBoxesHaveTheirTitleBar();

private:
    std::unique_ptr<FrmMail> showWindow();
};

void WaylandBoxTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    installWindowHooks();
    useWindowStyle();
    QApplication::setFont(windowFont());
    chooseCurrencyNaming();
}

std::unique_ptr<FrmMail> WaylandBoxTest::showWindow()
{
    auto window = std::make_unique<FrmMail>([] { return std::make_unique<testing::RecordingPrintTarget>(); });
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void WaylandBoxTest::theWindowOpensAtItsFixedSize()
{
    const auto window = showWindow();
    QVERIFY(window);
    const QSize expected(twipsToPixels(kClientTwips.width(), window->logicalDpiX()),
                         twipsToPixels(kClientTwips.height(), window->logicalDpiY()));
    QCOMPARE(window->size(), expected);
    QCOMPARE(window->windowHandle()->minimumSize(), expected);
    QCOMPARE(window->windowHandle()->maximumSize(), expected);
}

// Qt's title bar on Wayland has a maximize button whatever the flags say; it
// asks for this state. weston ended the connection for a fixed-size window
// left maximized; the cases after this one run on the same connection.
void WaylandBoxTest::aMaximizeRequestLeavesTheWindowAtItsSize()
{
    const auto window = showWindow();
    QVERIFY(window);
    const QSize fixed = window->size();
    QWindow *handle = window->windowHandle();
    bool wasMaximized = false;
    QObject::connect(handle, &QWindow::windowStateChanged, handle, [&wasMaximized](Qt::WindowState state) {
        wasMaximized = wasMaximized || state == Qt::WindowMaximized;
    });
    handle->setWindowStates(Qt::WindowMaximized);
    QUILLMOOR_QTRY(QTRY_VERIFY(wasMaximized));
    QUILLMOOR_QTRY(QTRY_COMPARE(handle->windowStates(), Qt::WindowNoState));
    QUILLMOOR_QTRY(QTRY_COMPARE(window->size(), fixed));
    QVERIFY(!window->isMaximized());
}

void WaylandBoxTest::messageBoxesHaveTheirTitleBar_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::newRow("FindRate with nothing chosen") << "cmdRate"
                                                  << "Missing Data";
    QTest::newRow("Print Summary with nothing logged") << "cmdPrint"
                                                       << "Error";
}

void WaylandBoxTest::messageBoxesHaveTheirTitleBar()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    const auto window = showWindow();
    QVERIFY(window);
    BoxWatcher watcher(window.get());
    // The box's own event loop runs until the watcher has answered it.
    QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(watcher.box);
    QCOMPARE(watcher.box->title, title);
    // Client-side decorations: the title bar is the top frame margin.
    QVERIFY2(watcher.box->frame.top() >= 20, qPrintable(QStringLiteral("top frame %1").arg(watcher.box->frame.top())));
    QVERIFY(watcher.box->blocksTheWindow);
}

QTEST_MAIN(WaylandBoxTest)
#include "WaylandBoxTest.moc"
