// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "report/UnavailablePrinter.h"

#include <utility>

namespace quillmoor {

namespace {

// Printing a line or ending the document throws PrintError with the stored text, so no job ever
// begins and handedTo() has no name to give.
class UnavailablePrinter : public PrintTarget {
public:
    explicit UnavailablePrinter(std::string why) : why_(std::move(why)) {}

    void printLine(std::initializer_list<std::string_view> /*items*/) override { fail(); }
    // Does not throw, so a font set before the first line leaves the failure to that line or to
    // endDocument().
    void setFontFace(std::string_view /*face*/) override {}
    void endDocument() override { fail(); }
    std::optional<std::string> handedTo() const override { return std::nullopt; }

private:
    [[noreturn]] void fail() const { throw PrintError(why_); }

    std::string why_;
};

} // namespace

std::unique_ptr<PrintTarget> unavailablePrinter(std::string why)
{
    return std::make_unique<UnavailablePrinter>(std::move(why));
}

} // namespace quillmoor
