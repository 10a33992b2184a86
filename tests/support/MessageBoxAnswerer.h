// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "support/ApplicationEventFilter.h"

#include <QAccessible>
#include <QMessageBox>

#include <vector>

namespace quillmoor::testing {

struct SeenMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QWidget *parent;
    bool modal;
    bool wasActiveModal = false; // the widget taking the input when it was answered
    QRect frame;                 // on the screen, as it was shown
};

// What a screen reader is told about a box.
struct AccessibleMessage {
    QAccessible::Role role;
    QString name;
    QString text;
    bool modal;
    QString iconName; // empty without an icon label
};

AccessibleMessage accessibleMessage(QMessageBox *box);

// Watches for message boxes, notes what each says and answers it with
// Enter, as a user would. Start it before the action that opens the box.
// The box is noted as it is shown, so it is in `seen` once the action returns.
class MessageBoxAnswerer : public ApplicationEventFilter {
public:
    std::vector<SeenMessage> seen;
    std::vector<AccessibleMessage> accessible; // one for each of `seen`

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace quillmoor::testing
