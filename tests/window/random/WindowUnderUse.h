// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "UseModel.h"

#include <QPoint>
#include <QRect>

#include <array>

class QLabel;
class QListWidget;
class QWidget;

namespace quillmoor {
class FrmMail;
}

namespace quillmoor::randomuse {

// The controls of one fresh window, found and measured once: the lists never
// scroll, and measuring costs text layout.
struct WindowUnderUse {
    explicit WindowUnderUse(FrmMail &main);

    QListWidget *list(int stop) const { return stop == kWeightStop ? weights : zones; }
    QPoint itemCenter(int stop, int row) const;
    QRect blankStrip(int stop) const { return blankStrips[stop == kWeightStop ? 0 : 1]; }

    FrmMail *window;
    std::array<QWidget *, kFocusStops> stops{};
    QListWidget *weights;
    QListWidget *zones;
    QLabel *charge;
    std::array<std::array<QPoint, kWeightRows>, 2> itemCenters{};
    std::array<QRect, 2> blankStrips{}; // below the last item, in viewport pixels
};

} // namespace quillmoor::randomuse
