// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>

namespace quillmoor {

// The boxed label that shows the charge; screen readers know it by its text
// alone (see AccessibleFactory).
class ChargeDisplay : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

} // namespace quillmoor
