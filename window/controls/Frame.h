// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QGroupBox>

namespace quillmoor {

// A titled frame around controls; it has no check box, so no key is its own.
class Frame : public QGroupBox {
    Q_OBJECT
public:
    Frame(const QString &title, QWidget *parent);

protected:
    bool event(QEvent *event) override;
};

} // namespace quillmoor
