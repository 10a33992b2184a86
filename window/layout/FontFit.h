// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>

#include <functional>

class QPushButton;
class QRect;

namespace quillmoor {

// Room a button keeps beside its caption, in pixels: a caption up to its
// frame reads as cut off.
inline constexpr int kCaptionMargin = 4;

// The smallest caption that still reads at 96 DPI: fitting stops here.
inline constexpr qreal kSmallestPointSize = 7.0;

// Whether the button's caption, in its font, fits `room` with the margin.
[[nodiscard]] bool captionFitsIn(const QPushButton *button, const QRect &room);

// Applies `wanted`, then smaller sizes of it, until `fits` holds or none is
// left; the font applied last stays.
void applyLargestFitting(const QFont &wanted, const std::function<void(const QFont &)> &apply,
                         const std::function<bool()> &fits);

// `font` in a fixed-pitch face: its own where the machine has one by that
// name or hint, else the first installed face that is fixed-pitch.
[[nodiscard]] QFont inFixedPitch(QFont font);

} // namespace quillmoor
