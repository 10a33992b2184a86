// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/controls/CommandButton.h"

#include "window/controls/FocusRing.h"
#include "window/layout/FontFit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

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

namespace {

QRect styleRoom(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

} // namespace

QRect CommandButton::captionRoom() const
{
    const QRect room = styleRoom(this);
    if (captionFitsIn(this, room))
        return room;
    return rect().adjusted(kFocusRingWidth, kFocusRingWidth, -kFocusRingWidth, -kFocusRingWidth);
}

void CommandButton::paintEvent(QPaintEvent *event)
{
    const QRect room = captionRoom();
    if (room == styleRoom(this)) {
        QPushButton::paintEvent(event);
    } else {
        // The style's button and label, the label in the room it has.
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        option.rect = room;
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
    }
    // The style's own ring is one pixel, and in the highlight colour, which
    // some palettes barely set off from the button.
    if (hasFocus()) {
        QPainter painter(this);
        drawFocusRing(painter, rect(), palette());
    }
}

} // namespace quillmoor
