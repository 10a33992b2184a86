// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/StartupWork.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quillmoor {

namespace {

// Waits for the window's first paint, then hands the task to the event loop.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, std::function<void()> task) : QObject(window), task_(std::move(task))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(task_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> task_;
};

} // namespace

void whenPaintedAndIdle(QWidget *window, std::function<void()> task) { new FirstPaintWatch(window, std::move(task)); }

} // namespace quillmoor
