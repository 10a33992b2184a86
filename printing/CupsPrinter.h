// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "printing/PrintService.h"
#include "printing/ServiceWait.h"
#include "report/PrintTarget.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>

#include <chrono>
#include <memory>
#include <vector>

class QPdfWriter;

namespace quillmoor {

// The system's default printer through libcups, with no dialog. The page is
// drawn on the window's thread as PDF, once its widest line has chosen the
// paper; every exchange with the printing service runs off it, each is given
// up after kServiceLimit and all of a press's after kPressLimit.
class CupsPrinter : public PrintTarget {
public:
    CupsPrinter();
    ~CupsPrinter() override;
    CupsPrinter(const CupsPrinter &) = delete;
    CupsPrinter &operator=(const CupsPrinter &) = delete;

    void printLine(std::initializer_list<std::string_view> items) override;
    void setFontFace(std::string_view face) override;
    void endDocument() override;
    // The queue's name; for a paused queue followed by what it will do with
    // the page and why, as the report says it after the name.
    [[nodiscard]] std::optional<std::string> handedTo() const override;

    // What the printer changes in the whole process, once, before any is
    // made: libcups' message language, and the held jobs cancelled as the
    // application quits (which hides every window first).
    static void installProcessHooks();
    // What only the first print would do otherwise: the page's font ready
    // and the service's set-up (readyPrintService). Connects to nothing.
    static void readyFirstPrint();
    // A service that asks for credentials gets them from the user through
    // the window's dialog, found by its object name among the application's
    // children; with none there, it is told there are none. On the window's thread.
    static void askCredentialsOfTheWindow();

    // Every printer can print this far from the paper's edge.
    static constexpr qreal kDocumentMarginMillimetres = 20;
    static constexpr std::chrono::milliseconds kServiceLimit{5000};
    // From the press to what the user is told, with a moment to tell it.
    static constexpr std::chrono::milliseconds kPressLimit{9500};

private:
    void beginJob();
    void drawPage();
    void startPage(const PaperSize &paper);
    void submit();
    void release(int jobId);
    void settle(int jobId);
    // Throws the failure for the user; false when the application is quitting.
    static bool answered(WaitOutcome outcome, const Submission &submission);
    // The wait for one exchange: its own limit, or what is left of the press's.
    [[nodiscard]] std::chrono::milliseconds limit() const;
    void discardJob();

    struct Line {
        QFont font;
        QString text;
    };

    std::shared_ptr<Deadline> deadline_;
    DefaultPrinter printer_;
    std::vector<Line> lines_;
    bool begun_ = false;
    QBuffer pdf_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QFont font_;
    qreal y_ = 0;
    // The application is quitting: the job is dropped without a word.
    bool dropped_ = false;
    bool handedOver_ = false;
};

} // namespace quillmoor
