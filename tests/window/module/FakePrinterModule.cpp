// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// A printer module for the tests: its target writes what it prints, one
// operation a line, to the file QUILLMOOR_TEST_PRINTOUT names. Built without
// QUILLMOOR_WITH_ENTRY it is a library of the right kind without the entry.
#include "report/PrintTarget.h"

#include <QtGlobal>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

class FilePrinter : public quillmoor::PrintTarget {
public:
    void printLine(std::initializer_list<std::string_view> items) override
    {
        std::string line = "line:";
        for (std::string_view item : items)
            line.append(item).append("|");
        write(line);
    }
    void setFontFace(std::string_view /*face*/) override {}
    void endDocument() override
    {
        write("end");
        ended_ = true;
    }
    [[nodiscard]] std::optional<std::string> handedTo() const override
    {
        return ended_ ? std::optional<std::string>("file") : std::nullopt;
    }

private:
    bool ended_ = false;

    static void write(const std::string &operation)
    {
        const char *path = std::getenv("QUILLMOOR_TEST_PRINTOUT");
        if (path == nullptr)
            throw quillmoor::PrintError("QUILLMOOR_TEST_PRINTOUT is not set.");
        std::ofstream(path, std::ios::app) << operation << '\n';
    }
};

} // namespace

#ifdef QUILLMOOR_WITH_ENTRY
extern "C" Q_DECL_EXPORT quillmoor::PrintTarget *quillmoor_make_printer_target() { return new FilePrinter(); }
#else
extern "C" Q_DECL_EXPORT quillmoor::PrintTarget *some_other_entry() { return new FilePrinter(); }
#endif
