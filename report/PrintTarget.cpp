#include "PrintTarget.h"

#include <cstddef>

namespace quillmoor {

namespace {

std::size_t codePoints(std::string_view utf8)
{
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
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
