// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/CommandButton.h"

#include <QEvent>
#include <QKeyEvent>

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

} // namespace quillmoor
