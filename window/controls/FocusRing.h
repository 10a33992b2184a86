// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

namespace quillmoor {

// The ring around the control with the focus, in pixels: wide enough to be
// seen, within the frame the style gives the lists.
inline constexpr int kFocusRingWidth = 2;

// The contrast of two colours as WCAG defines it, from 1 to 21.
[[nodiscard]] double contrastRatio(const QColor &a, const QColor &b);

// `from` moved by `share` (0 to 1) toward `to`.
[[nodiscard]] QColor blend(const QColor &from, const QColor &to, double share);

// A line that shows against the window in any palette: styles derive theirs
// from the window colour, black on black in a high-contrast one.
[[nodiscard]] QColor outlineColour(const QPalette &palette);

// The focus ring, in the window's text colour: the one colour every
// palette makes stand out from the window.
void drawFocusRing(QPainter &painter, const QRect &around, const QPalette &palette);

// The one-pixel outline at the edge of `around`.
void drawOutline(QPainter &painter, const QRect &around, const QPalette &palette);

} // namespace quillmoor
