// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "support/ApplicationEventFilter.h"

#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>

#include <functional>
#include <utility>

namespace quillmoor::testing {

// Runs an action on each message box once the box's own event loop runs.
class OnMessageBox : public ApplicationEventFilter {
public:
    explicit OnMessageBox(std::function<void(QMessageBox *)> action) : action_(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *box = qobject_cast<QMessageBox *>(watched); box && event->type() == QEvent::Show) {
            const auto act = [this, box] { action_(box); };
            QMetaObject::invokeMethod(box, act, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(QMessageBox *)> action_;
};

} // namespace quillmoor::testing
