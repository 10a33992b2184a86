// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QString>

namespace quillmoor {

// Whether every character of `text` is drawn by `font` or by a font Qt falls
// back to, rather than as a missing-glyph box.
bool drawsEveryCharacter(const QFont &font, const QString &text);

} // namespace quillmoor
