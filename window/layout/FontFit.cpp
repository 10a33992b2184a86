// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/layout/FontFit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPushButton>

#include <algorithm>

namespace quillmoor {

namespace {

// Chooses fonts by trial. A size is lowered a quarter point at a time until the caller's test
// passes, and a fixed-pitch family is sought among those installed.
constexpr qreal kPointStep = 0.25;

} // namespace

bool captionFitsIn(const QPushButton *button, const QRect &room)
{
    const QFontMetrics metrics = button->fontMetrics();
    // The ampersand marks the shortcut letter and is not drawn, so counting it would make the
    // caption seem too wide.
    const QString caption = QString(button->text()).remove(QLatin1Char('&'));
    return metrics.horizontalAdvance(caption) + kCaptionMargin <= room.width() && metrics.height() <= room.height();
}

void applyLargestFitting(const QFont &wanted, const std::function<void(const QFont &)> &apply,
                         const std::function<bool()> &fits)
{
    QFont font = wanted;
    // From 10 points it tries 10, 9.75, 9.5 and so on. Each size is applied before the test, which
    // measures the result; if none passes, the last one tried stays applied.
    for (qreal size = wanted.pointSizeF(); size >= kSmallestPointSize; size -= kPointStep) {
        font.setPointSizeF(size);
        apply(font);
        if (fits())
            return;
    }
}

QFont inFixedPitch(QFont font)
{
    if (QFontInfo(font).fixedPitch())
        return font;
    const QStringList families = QFontDatabase::families(QFontDatabase::Latin);
    // Fontconfig's aliases ("Monospace") count as fixed-pitch whatever they resolve to.
    const auto fixed = std::find_if(families.begin(), families.end(), [](const QString &family) {
        return !QFontDatabase::isPrivateFamily(family) && QFontInfo(QFont(family)).fixedPitch();
    });
    // Only the family changes, so size and weight are kept. Without a match the font returns as it
    // came.
    if (fixed != families.end())
        font.setFamilies({*fixed});
    return font;
}

} // namespace quillmoor
