// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QPushButton>

namespace quillmoor {

// A push button whose access key clicks it at once and whose focus ring is
// wide enough to be seen. Where the style pads its caption more than the
// button's fixed size leaves room for, the caption goes just inside the ring.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(const QString &caption, QWidget *parent);
    // Where the caption is drawn: the style's room for it, unless the caption
    // fits only inside the ring.
    [[nodiscard]] QRect captionRoom() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quillmoor
