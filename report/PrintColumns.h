// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quillmoor {

// Items placed at 14-character print columns: each item starts at the next
// column after the previous one, and one longer than a column takes as many
// columns as it needs. Characters are counted as code points of the UTF-8 text.
inline constexpr int kPrintColumnWidth = 14;
std::string layOutLine(std::initializer_list<std::string_view> items);

} // namespace quillmoor
