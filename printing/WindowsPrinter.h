// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "report/PrintTarget.h"

#include <QFont>

#include <chrono>
#include <string>
#include <vector>

namespace quillmoor {

// The user's default Windows printer through the spooler, with no dialog.
// The lines are kept as they come; the document's end looks the printer up,
// draws the pages and hands them to the spooler on a thread of its own, all
// within one limit, while the window's events go on.
class WindowsPrinter : public PrintTarget {
public:
    WindowsPrinter();

    void printLine(std::initializer_list<std::string_view> items) override;
    void setFontFace(std::string_view face) override;
    void endDocument() override;
    [[nodiscard]] std::optional<std::string> handedTo() const override;

    static constexpr qreal kDocumentMarginMillimetres = 20;
    static constexpr std::chrono::milliseconds kServiceLimit{5000};

    struct Line {
        std::string text;
        QFont font;
    };

private:
    std::vector<Line> lines_;
    QFont font_;
    std::optional<std::string> handedTo_;
};

} // namespace quillmoor
