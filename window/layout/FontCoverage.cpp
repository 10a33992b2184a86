// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/layout/FontCoverage.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>

namespace quillmoor {

bool drawsEveryCharacter(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Each run is drawn by one font, the fallbacks included; glyph 0 is the box.
    const auto runs = layout.glyphRuns();
    return std::all_of(runs.begin(), runs.end(), [](const QGlyphRun &run) {
        const auto glyphs = run.glyphIndexes();
        return std::find(glyphs.begin(), glyphs.end(), 0U) == glyphs.end();
    });
}

} // namespace quillmoor
