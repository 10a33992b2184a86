// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>
#include <QWidget>

namespace quillmoor {

// Whether a box of this program is open over the widget's window. Modality
// holds back keys and the mouse only: what an assistive technology asks of a
// control reaches it directly, so the control must refuse by itself.
[[nodiscard]] inline bool blockedByBox(const QWidget *widget)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != widget->window();
}

} // namespace quillmoor
