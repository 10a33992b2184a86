// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/controls/TextFit.h"

#include "window/controls/CommandButton.h"
#include "window/controls/ListBox.h"
#include "window/layout/FontFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionButton>

#include <algorithm>

namespace quillmoor {

namespace {

// Measures a control's text against the room it has, with one overload for each kind of control.
// The entry point at the end finds the kind by casting and hands over to the matching overload;
// any other kind counts as fitting.
bool fits(const QPushButton *button)
{
    if (const auto *command = qobject_cast<const CommandButton *>(button))
        return captionFitsIn(button, command->captionRoom());
    QStyleOptionButton option;
    option.initFrom(button);
    return captionFitsIn(button, button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button));
}

bool fits(const QLabel *label)
{
    const QFontMetrics metrics = label->fontMetrics();
    const QRect room = label->contentsRect();
    // A last glyph may reach past its advance, and the label clips it.
    const QRect ink = metrics.tightBoundingRect(label->text());
    // right() is the last pixel covered, hence the + 1. With an advance of 40 and ink from -1 to
    // 41, the width is max(40, 42) + 1 = 43.
    const int width = std::max(metrics.horizontalAdvance(label->text()), ink.right() + 1) - std::min(0, ink.left());
    return width <= room.width() && metrics.height() <= room.height();
}

bool fits(const QGroupBox *frame)
{
    // The style draws the title inset by its frame and a little space on each side.
    return frame->fontMetrics().horizontalAdvance(frame->title()) < frame->width() - 16;
}

bool fits(const QListWidget *list)
{
    const auto *box = qobject_cast<const ListBox *>(list);
    // A ListBox gives its room without scroll bars; a plain list is measured inside its frame.
    const QSize room = box ? box->roomForItems() : list->contentsRect().size();
    int height = 0;
    for (int row = 0; row < list->count(); ++row)
        height += list->sizeHintForRow(row);
    // Four rows of 18 need a height of 72, and the widest item sets the width. An empty list fits.
    return height <= room.height() && list->sizeHintForColumn(0) <= room.width();
}

} // namespace

bool showsItsTextWhole(const QWidget *control)
{
    // A CommandButton or ListBox enters by its base class here and is told apart inside its
    // overload.
    if (const auto *button = qobject_cast<const QPushButton *>(control))
        return fits(button);
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return fits(label);
    if (const auto *frame = qobject_cast<const QGroupBox *>(control))
        return fits(frame);
    if (const auto *list = qobject_cast<const QListWidget *>(control))
        return fits(list);
    return true;
}

} // namespace quillmoor
