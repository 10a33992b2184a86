// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QGuiApplication>
#include <QString>

#include <string_view>

namespace quillmoor {

// The page's size, whatever the desktop's font happens to be.
inline constexpr int kPagePointSize = 10;

// The font the summary page is printed in once it has set `face`: the
// application's, at the page's size, fixed-pitch even where the face is missing.
inline QFont pageFont(std::string_view face)
{
    QFont font = QGuiApplication::font();
    font.setPointSize(kPagePointSize);
    font.setFamily(QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size())));
    // "Courier New" may be missing; the page must still line up its columns.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

} // namespace quillmoor
