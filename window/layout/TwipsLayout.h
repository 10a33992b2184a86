// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QRect>
#include <QSize>

#include <array>
#include <string_view>

namespace quillmoor {

// Positions and sizes in twips (1/1440 inch), relative to the parent's client area.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

struct Placement {
    std::string_view name;
    TwipsRect twips;
};

inline constexpr QSize kClientTwips{5535, 3480};

inline constexpr std::array<Placement, 11> kPlacements{{
    {"Frame1", {240, 240, 2535, 2175}},
    {"Label1", {120, 360, 735, 255}},
    {"lstWeight", {240, 720, 1095, 1185}},
    {"Label2", {1680, 360, 735, 255}},
    {"lstZone", {1680, 720, 252, 840}},
    {"Label3", {3240, 960, 615, 255}},
    {"lblShipping", {4080, 840, 1215, 375}},
    {"cmdRate", {4080, 1440, 1212, 372}},
    {"cmdClear", {4080, 1920, 1212, 372}},
    {"cmdPrint", {4080, 2400, 1212, 372}},
    {"cmdExit", {4080, 2880, 1212, 372}},
}};

// The one conversion to pixels, at the screen's logical resolution: 15 twips
// a pixel at 96 DPI.
int twipsToPixels(int twips, qreal dotsPerInch);
QRect twipsToPixels(const TwipsRect &rect, qreal dotsPerInchX, qreal dotsPerInchY);

} // namespace quillmoor
