// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/ServiceWait.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace quillmoor {

namespace {

// Whether the user is answering the service now, and for how long in all.
std::atomic<int> answering{0};
std::atomic<std::chrono::steady_clock::rep> answered{0};

std::chrono::steady_clock::duration answeredInAll() { return std::chrono::steady_clock::duration(answered.load()); }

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

UserAnswering::UserAnswering() : since_(std::chrono::steady_clock::now()) { ++answering; }

UserAnswering::~UserAnswering()
{
    answered += (std::chrono::steady_clock::now() - since_).count();
    --answering;
}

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
    // The user's time answering is given back, whichever thread asked.
    auto owedFrom = answeredInAll();
    QObject::connect(&timer, &QTimer::timeout, &loop, [&loop, &timer, &owedFrom] {
        constexpr std::chrono::milliseconds kLookAgain{100};
        const auto owed = std::chrono::duration_cast<std::chrono::milliseconds>(answeredInAll() - owedFrom);
        if (answering > 0 || owed.count() > 0) {
            owedFrom += owed;
            timer.start(std::max(owed, kLookAgain));
            return;
        }
        loop.exit(kTimedOut);
    });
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
