// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/controls/Frame.h"

#include <QEvent>

namespace quillmoor {

Frame::Frame(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}

bool Frame::event(QEvent *event)
{
    // QGroupBox takes the theme's button keys as a press on its check box,
    // with or without one, and stops them there: GTK's include Return and
    // Enter, which a list hands on to the window.
    if (!isCheckable() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return QWidget::event(event); // NOLINT(bugprone-parent-virtual-call): QGroupBox's is the one skipped.
    return QGroupBox::event(event);
}

} // namespace quillmoor
