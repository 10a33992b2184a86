// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/StartupWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quillmoor {

namespace {

// Waits for the window's first paint, then hands the task to the event loop.
class FirstPaintWatch : public QObject {
public:
    // As the window's child the watch dies with it, and the task is dropped if nothing was painted
    // by then.
    FirstPaintWatch(QWidget *window, std::function<void()> task) : QObject(window), task_(std::move(task))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at once, since deleteLater() acts only later and a second paint would post
            // the moved-from task.
            watched->removeEventFilter(this);
            // The filter runs before the window paints, so the task is queued to follow; with the
            // window as context it is dropped if the window goes first.
            QTimer::singleShot(0, parent(), std::move(task_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> task_;
};

// Restarts its timer at every input event, so the task waits for a pause.
class QuietWatch : public QObject {
public:
    QuietWatch(std::chrono::milliseconds quiet, std::function<void()> task)
        : QObject(QCoreApplication::instance()), task_(std::move(task))
    {
        timer_.setSingleShot(true);
        timer_.setInterval(quiet);
        connect(&timer_, &QTimer::timeout, this, &QuietWatch::run);
        QCoreApplication::instance()->installEventFilter(this);
        // Starts without waiting for input: with quiet at 500 ms and one key at 300 ms, the task
        // runs at about 800 ms.
        timer_.start();
    }

protected:
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (isInput(event->type()))
            timer_.start();
        return false;
    }

private:
    static bool isInput(QEvent::Type type)
    {
        return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseButtonPress ||
               type == QEvent::MouseButtonRelease || type == QEvent::Wheel;
    }

    void run()
    {
        // Goes before the task, which may run an event loop of its own: input there would restart
        // the timer and could run the task again.
        QCoreApplication::instance()->removeEventFilter(this);
        task_();
        deleteLater();
    }

    QTimer timer_;
    std::function<void()> task_;
};

} // namespace

void whenUserIsQuiet(std::chrono::milliseconds quiet, std::function<void()> task)
{
    // Without an application object the task is dropped, not run.
    if (QCoreApplication::instance())
        new QuietWatch(quiet, std::move(task));
}

void whenPaintedAndIdle(QWidget *window, std::function<void()> task) { new FirstPaintWatch(window, std::move(task)); }

} // namespace quillmoor
