// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/startup/StartupWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace quillmoor {

namespace {

// Waits for the window's first paint, then hands the task to the event loop.
class FirstPaintWatch : public QObject {
public:
    // The window owns the watch: if it is destroyed before it paints, the task goes with it.
    FirstPaintWatch(QWidget *window, std::function<void()> task) : QObject(window), task_(std::move(task))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees the event before the window has painted, so the task goes to a zero
        // timer instead of running here. Removing the filter first keeps a second paint from
        // scheduling again; the window as context drops the task if it dies meanwhile.
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(task_));
            // Deferred, as this object's own filter is still running.
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> task_;
};

// Restarts the timers of the tasks waiting at every input event, so that each
// waits for a pause.
class UserPauseWatch : public QObject {
public:
    UserPauseWatch() : QObject(QCoreApplication::instance()) { QCoreApplication::instance()->installEventFilter(this); }

    void add(std::chrono::milliseconds quiet, std::function<void()> task)
    {
        auto *timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(quiet);
        connect(timer, &QTimer::timeout, this, [this, timer, task = std::move(task)] {
            // Leaves the list before the task runs, so later input cannot restart a finished timer
            // and the task may itself add another.
            waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), timer), waiting_.end());
            timer->deleteLater();
            task();
        });
        waiting_.push_back(timer);
        timer->start();
    }

protected:
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (isInput(event->type()))
            for (QTimer *timer : waiting_)
                timer->start();
        return false;
    }

private:
    static bool isInput(QEvent::Type type)
    {
        // Mouse movement does not count, so moving the pointer postpones nothing.
        return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseButtonPress ||
               type == QEvent::MouseButtonRelease || type == QEvent::Wheel;
    }

    std::vector<QTimer *> waiting_;
};

// Becomes null when the application object deletes the watch it owns.
QPointer<UserPauseWatch> pauseWatch;

} // namespace

void watchForUserPauses()
{
    if (!pauseWatch && QCoreApplication::instance())
        pauseWatch = new UserPauseWatch;
}

void whenUserIsQuiet(std::chrono::milliseconds quiet, std::function<void()> task)
{
    if (!QCoreApplication::instance())
        return;
    // Checked after the application, so only a missing watch ends the program.
    if (!pauseWatch)
        qFatal("whenUserIsQuiet needs watchForUserPauses() first");
    pauseWatch->add(quiet, std::move(task));
}

void whenPaintedAndIdle(QWidget *window, std::function<void()> task) { new FirstPaintWatch(window, std::move(task)); }

} // namespace quillmoor
