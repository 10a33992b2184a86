// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/ServiceWait.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <memory>
#include <mutex>
#include <thread>

namespace quillmoor {

namespace {

// Exit codes of the waiting loop; the application's own exit ends it with another.
constexpr int kAnswered = 101;
constexpr int kTimedOut = 102;

// Shared by the waiting thread and the worker, which may outlive the wait.
struct Exchange {
    std::mutex mutex;
    QEventLoop *waiter = nullptr; // null once the wait is over
    bool finished = false;
    std::function<void()> whenLate;
};

void runAndReport(const std::shared_ptr<Exchange> &exchange, const std::function<void()> &work)
{
    work();
    std::unique_lock lock(exchange->mutex);
    exchange->finished = true;
    if (exchange->waiter) {
        QEventLoop *waiter = exchange->waiter;
        const auto answer = [waiter] { waiter->exit(kAnswered); };
        QMetaObject::invokeMethod(waiter, answer, Qt::QueuedConnection);
        return;
    }
    lock.unlock();
    if (exchange->whenLate)
        exchange->whenLate();
}

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

WaitOutcome waitForService(std::function<void()> work, std::function<void()> whenLate, std::chrono::milliseconds limit)
{
    auto exchange = std::make_shared<Exchange>();
    QEventLoop loop;
    exchange->waiter = &loop;
    exchange->whenLate = std::move(whenLate);
    std::thread([exchange, work = std::move(work)] { runAndReport(exchange, work); }).detach();

    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&loop] { loop.exit(kTimedOut); });
    timer.start(limit);
    int code = 0;
    {
        const WaitCursor cursor;
        code = loop.exec();
    }
    // Decided under the lock: an answer that came with the timer still counts,
    // and after this the worker takes the late path.
    const std::scoped_lock lock(exchange->mutex);
    exchange->waiter = nullptr;
    if (exchange->finished)
        return WaitOutcome::Answered;
    return code == kTimedOut ? WaitOutcome::TimedOut : WaitOutcome::Interrupted;
}

} // namespace quillmoor
