// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "report/PrintTarget.h"

#include <QFont>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace quillmoor {

// A job in a printer's queue as the spooler lists it.
struct SpooledJob {
    unsigned long id = 0;
    std::wstring document;
    std::wstring user;
};

// What the printer asks of the spooler about jobs in a queue; each call on
// any thread, each may block as long as the spooler does.
class Spooler {
public:
    virtual ~Spooler() = default;
    virtual std::vector<SpooledJob> jobs(const std::wstring &printer) = 0;
    virtual bool cancel(const std::wstring &printer, unsigned long job) = 0;
    // A paused job waits in the queue until resumed or cancelled.
    virtual bool pause(const std::wstring &printer, unsigned long job) = 0;
    virtual bool resume(const std::wstring &printer, unsigned long job) = 0;
    // This process's user as the spooler names a job's owner.
    [[nodiscard]] virtual std::wstring user() const = 0;

protected:
    Spooler() = default;
    Spooler(const Spooler &) = default;
    Spooler &operator=(const Spooler &) = default;
};

// The user's default Windows printer through the spooler, with no dialog.
// The lines are kept as they come; the document's end looks the printer up,
// draws the pages and hands them to the spooler on a thread of its own, all
// within one limit, while the window's events go on. A job is paused while it
// is spooled and resumed once done in time; one given up on is cancelled as
// soon as its press's thread comes back, at the next press and as the program
// ends, found by a document name no other press has.
class WindowsPrinter : public PrintTarget {
public:
    WindowsPrinter();

    void printLine(std::initializer_list<std::string_view> items) override;
    void setFontFace(std::string_view face) override;
    void endDocument() override;
    [[nodiscard]] std::optional<std::string> handedTo() const override;

    // The jobs given up on cancelled as the application quits, and Qt's
    // warning of a failed EndDoc read; once, on the window's thread.
    static void installProcessHooks();
    // The Windows spooler unless another is set (none: it again); for every
    // press after.
    static void useSpooler(std::shared_ptr<Spooler> spooler);
    // Cancels the jobs of presses given up on that the spooler lists now, on
    // every printer they went to; those it does not list yet are looked for again.
    static void cancelLateJobs();
    // Marks a job sent under that document name as given up on.
    static void noteGivenUp(const std::wstring &printer, const std::wstring &document);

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
