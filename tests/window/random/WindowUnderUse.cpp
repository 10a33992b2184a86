// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "WindowUnderUse.h"

#include "support/WindowControls.h"
#include "window/FrmMail.h"

#include <QLabel>
#include <QListWidget>

#include <utility>

namespace quillmoor::randomuse {

// Finds the window's lists, charge label and focus stops by name and measures both lists once, so
// that later questions about positions are array reads. The lists are found in the initializers
// because the body measures through them. Index 0 of each measured array holds the weights and
// index 1 the zones, the mapping itemCenter applies again to a stop.
WindowUnderUse::WindowUnderUse(FrmMail &main)
    : window(&main), weights(testing::control<QListWidget>(window, "lstWeight")),
      zones(testing::control<QListWidget>(window, "lstZone")), charge(testing::control<QLabel>(window, "lblShipping"))
{
    for (int i = 0; i < kFocusStops; ++i)
        stops[static_cast<std::size_t>(i)] =
            testing::control<QWidget>(window, kFocusChain[static_cast<std::size_t>(i)]);
    for (auto [i, list] : {std::pair{0, weights}, {1, zones}})
        for (int row = 0; row < list->count(); ++row)
            itemCenters[static_cast<std::size_t>(i)][static_cast<std::size_t>(row)] =
                list->visualItemRect(list->item(row)).center();
    for (auto [i, list] : {std::pair{0, weights}, {1, zones}}) {
        QRect strip = list->viewport()->rect();
        // bottom() is the last pixel row inside the item: one ending at 59 starts the strip at 60.
        strip.setTop(list->visualItemRect(list->item(list->count() - 1)).bottom() + 1);
        blankStrips[static_cast<std::size_t>(i)] = strip;
    }
}

QPoint WindowUnderUse::itemCenter(int stop, int row) const
{
    return itemCenters[stop == kWeightStop ? 0 : 1][static_cast<std::size_t>(row)];
}

} // namespace quillmoor::randomuse
