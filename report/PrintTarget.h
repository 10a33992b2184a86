// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quillmoor {

// A printer that cannot take the job: no printer, or the job refused.
// The message names the cause in words for the user.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No answer came to say whether the printer took the job: it may print.
class PrintUncertain : public PrintError {
public:
    using PrintError::PrintError;
};

// The default printer as the summary uses it. The job begins with the first
// output and is handed over when the document ends; any operation may throw
// PrintError, after which the target has discarded the job.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;

    // Writes the items on the current line and ends it; no items leaves a blank line.
    virtual void printLine(std::initializer_list<std::string_view> items) = 0;

    // Applies to everything printed afterwards; size and style stay as they are.
    virtual void setFontFace(std::string_view face) = 0;

    virtual void endDocument() = 0;

    // The printer's name once the document has been handed over (may be
    // empty); none when it was not: the application began to quit first.
    [[nodiscard]] virtual std::optional<std::string> handedTo() const = 0;

protected:
    PrintTarget() = default;
    PrintTarget(const PrintTarget &) = default;
    PrintTarget &operator=(const PrintTarget &) = default;
};

// Makes the printer for one Print Summary.
using PrintTargetFactory = std::function<std::unique_ptr<PrintTarget>()>;

} // namespace quillmoor
