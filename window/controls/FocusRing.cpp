// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/controls/FocusRing.h"

#include <QPainter>

#include <cmath>

namespace quillmoor {

namespace {

// Does the colour arithmetic and line drawing for the edges of controls. contrastRatio compares
// two luminance values, which rest on channels that linear has freed of their sRGB encoding.
// drawOutline takes its colour from outlineColour, itself a blend of two palette colours. Both
// drawing functions restore the painter's state when done.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, so the arguments' order does not matter. White and black give 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor blend(const QColor &from, const QColor &to, double share)
{
    // From 1.0 to 0.0 with share 0.45 gives 0.55. Alpha is not mixed: the result is opaque.
    const auto mix = [share](float a, float b) { return a + static_cast<float>(share) * (b - a); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()));
}

QColor outlineColour(const QPalette &palette)
{
    // Nearly half way to the text: 3:1 against the window, as a control's
    // edge should be, in light, dark and high-contrast palettes alike.
    return blend(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.45);
}

void drawFocusRing(QPainter &painter, const QRect &around, const QPalette &palette)
{
    // A pen is centred on its path: moved in by half its width, 1 for a ring of 2, the stroke
    // stays inside the rectangle.
    const qreal inset = kFocusRingWidth / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(palette.color(QPalette::WindowText), kFocusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(around).adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

void drawOutline(QPainter &painter, const QRect &around, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(outlineColour(palette), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(around).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

} // namespace quillmoor
