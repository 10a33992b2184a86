// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/layout/TwipsLayout.h"

#include <QtMath>

namespace quillmoor {

// Multiplies before dividing by 1440 and rounds to the nearest pixel: 372 twips at 96 DPI give
// 24.8, so 25.
int twipsToPixels(int twips, qreal dotsPerInch) { return qRound(twips * dotsPerInch / 1440.0); }

QRect twipsToPixels(const TwipsRect &rect, qreal dotsPerInchX, qreal dotsPerInchY)
{
    // Size is rounded apart from position, so equal widths stay equal wherever they sit.
    return {twipsToPixels(rect.left, dotsPerInchX), twipsToPixels(rect.top, dotsPerInchY),
            twipsToPixels(rect.width, dotsPerInchX), twipsToPixels(rect.height, dotsPerInchY)};
}

} // namespace quillmoor
