// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/ServiceWait.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

using namespace quillmoor;
using namespace std::chrono_literals;

namespace {

// A service that answers only when told to.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void pass()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    // For the test's own thread: false only if nothing opened the gate in all that time.
    bool passWithin(std::chrono::seconds limit)
    {
        std::unique_lock lock(mutex);
        return opened.wait_for(lock, limit, [this] { return open; });
    }
    void release()
    {
        {
            const std::scoped_lock lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

Qt::CursorShape overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

} // namespace

class ServiceWaitTest : public QObject {
    Q_OBJECT

private slots:
    void anAnswerInTimeIsTakenWhileEventsGoOnUnderAWaitCursor();
    void noAnswerGivesUpAtTheLimitAndALateAnswerGoesElsewhere();
    void quittingTheApplicationEndsTheWait();
};

void ServiceWaitTest::anAnswerInTimeIsTakenWhileEventsGoOnUnderAWaitCursor()
{
    auto gate = std::make_shared<Gate>();
    auto answer = std::make_shared<int>(0);
    Qt::CursorShape shapeDuringTheWait = Qt::ArrowCursor;
    // Runs only if the window's events are handled during the wait; it lets the service answer.
    QTimer::singleShot(50, this, [&] {
        shapeDuringTheWait = overrideShape();
        gate->release();
    });
    bool late = false;
    // Far beyond the 50 ms: only a wait that handles no events reaches the limit.
    const WaitOutcome outcome = waitForService(
        [gate, answer] {
            gate->pass();
            *answer = 42;
        },
        [&late] { late = true; }, 60s);
    QCOMPARE(outcome, WaitOutcome::Answered);
    QCOMPARE(*answer, 42);
    QCOMPARE(shapeDuringTheWait, Qt::WaitCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!late);
}

void ServiceWaitTest::noAnswerGivesUpAtTheLimitAndALateAnswerGoesElsewhere()
{
    auto gate = std::make_shared<Gate>();
    auto lateDone = std::make_shared<Gate>();
    auto answer = std::make_shared<std::atomic<int>>(0);
    auto lateAnswer = std::make_shared<std::atomic<int>>(0);
    QElapsedTimer clock;
    clock.start();
    const WaitOutcome outcome = waitForService(
        [gate, answer] {
            gate->pass();
            *answer = 7;
        },
        [answer, lateAnswer, lateDone] {
            *lateAnswer = answer->load();
            lateDone->release();
        },
        300ms);
    const qint64 waited = clock.elapsed();
    // The work never returns before the gate opens, so only the limit can end
    // the wait; the upper bound catches a limit taken in the wrong unit, not a
    // slow machine.
    QCOMPARE(outcome, WaitOutcome::TimedOut);
    QVERIFY2(waited >= 300 && waited < 60'000, qPrintable(QString::number(waited)));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(lateAnswer->load(), 0);

    gate->release();
    QVERIFY2(lateDone->passWithin(60s), "the late answer never reached its handler");
    QCOMPARE(lateAnswer->load(), 7);
}

void ServiceWaitTest::quittingTheApplicationEndsTheWait()
{
    auto gate = std::make_shared<Gate>();
    std::optional<WaitOutcome> outcome;
    // Interrupted, not TimedOut, tells that the application's exit ended the
    // wait, whatever time the machine took.
    QTimer::singleShot(0, this, [&] { outcome = waitForService([gate] { gate->pass(); }, {}, 60s); });
    QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(0); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(outcome, std::optional(WaitOutcome::Interrupted));
    QVERIFY(!QGuiApplication::overrideCursor());
    gate->release();
}

QTEST_MAIN(ServiceWaitTest)
#include "ServiceWaitTest.moc"
