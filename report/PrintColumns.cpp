// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "report/PrintColumns.h"

#include <algorithm>
#include <cstddef>

namespace quillmoor {

namespace {

std::size_t codePoints(std::string_view utf8)
{
    // Every byte but a continuation byte starts a character.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

std::string layOutLine(std::initializer_list<std::string_view> items)
{
    std::string line;
    std::size_t written = 0; // characters on the line so far
    std::size_t start = 0;   // where the next item begins
    for (std::string_view item : items) {
        line.append(start - written, ' ');
        line += item;
        const std::size_t length = codePoints(item);
        written = start + length;
        // Even an empty item takes its column.
        const std::size_t columns = length == 0 ? 1 : (length + kPrintColumnWidth - 1) / kPrintColumnWidth;
        start += columns * kPrintColumnWidth;
    }
    return line;
}

} // namespace quillmoor
