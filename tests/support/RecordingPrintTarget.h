// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "report/PrintTarget.h"

#include <string>
#include <vector>

namespace quillmoor::testing {

// Records each operation as a line of text: "line:a|b|c", "font:NAME", "end".
// Can be told to fail at the n-th operation, as a printer that refuses the job.
class RecordingPrintTarget : public PrintTarget {
public:
    std::vector<std::string> operations;
    int failAtOperation = -1;
    std::string failure = "The printer refused the job.";

    void printLine(std::initializer_list<std::string_view> items) override
    {
        std::string line = "line:";
        bool first = true;
        for (auto item : items) {
            line += first ? "" : "|";
            line += item;
            first = false;
        }
        perform(std::move(line));
    }
    void setFontFace(std::string_view face) override { perform("font:" + std::string(face)); }
    void endDocument() override { perform("end"); }
    std::optional<std::string> handedTo() const override
    {
        if (operations.empty() || operations.back() != "end")
            return std::nullopt;
        return name;
    }
    std::string name = "office";
    // Fails as a printer that does not say whether it took the job.
    bool uncertain = false;

private:
    void perform(std::string operation)
    {
        if (static_cast<int>(operations.size()) == failAtOperation) {
            operations.clear(); // the job is discarded
            if (uncertain)
                throw PrintUncertain(failure);
            throw PrintError(failure);
        }
        operations.push_back(std::move(operation));
    }
};

} // namespace quillmoor::testing
