// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/CommandButton.h"

#include "window/FocusRing.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace quillmoor {

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

bool CommandButton::event(QEvent *event)
{
    // Qt clicks on an access key 100 ms later, so keys typed after it would be
    // handled before it: Alt+F then Esc would clear first and then warn.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent *>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return QPushButton::event(event);
}

void CommandButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    // The style's own ring is one pixel, and in the highlight colour, which
    // some palettes barely set off from the button.
    if (hasFocus()) {
        QPainter painter(this);
        drawFocusRing(painter, rect(), palette());
    }
}

} // namespace quillmoor
