// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/WindowsPrinter.h"

#include "printing/PageFont.h"
#include "printing/ServiceWait.h"
#include "report/PrintColumns.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <windows.h>

#include <memory>
#include <string>

namespace quillmoor {

namespace {

const QString kJobTitle = QStringLiteral("Quillmoor shipping summary");

struct Outcome {
    std::string error; // empty when the spooler took the job
    std::string printer;
};

// What the spooler says of the printer before a job is sent to it; empty
// when nothing stands in the way.
std::string printerState(const QString &name)
{
    HANDLE printer = nullptr;
    std::wstring wide = name.toStdWString();
    if (OpenPrinterW(wide.data(), &printer, nullptr) == 0)
        return {};
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::string state;
    if (needed > 0) {
        std::vector<BYTE> buffer(needed);
        if (GetPrinterW(printer, 2, buffer.data(), needed, &needed) != 0) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the spooler's own layout.
            const auto *info = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
            const std::string named = "The printer " + name.toStdString();
            if ((info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) != 0 ||
                (info->Status & PRINTER_STATUS_OFFLINE) != 0)
                state = named + " is offline.";
            else if ((info->Status & PRINTER_STATUS_PAUSED) != 0)
                state = named + " is paused.";
        }
    }
    ClosePrinter(printer);
    return state;
}

std::string lastErrorText()
{
    const DWORD code = GetLastError();
    if (code == 0)
        return {};
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the API's own way to allocate.
        reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString why = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed() : QString();
    LocalFree(text);
    while (why.endsWith(u'.'))
        why.chop(1);
    return why.toStdString();
}

std::string refused(const QString &name)
{
    const std::string why = lastErrorText();
    return "The printer " + name.toStdString() + " refused the job" + (why.empty() ? "" : ": " + why) + ".";
}

// Runs off the window's thread: QPrinter and QPainter on a printer are
// meant for any thread, and the fonts were made on the window's.
Outcome printOnDefault(const std::vector<WindowsPrinter::Line> &lines)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return {"There is no default printer. Choose one in the Windows printer settings.", {}};
    const QString name = info.printerName();
    if (std::string state = printerState(name); !state.empty())
        return {std::move(state), {}};
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(kJobTitle);
    printer.setFullPage(false);
    // The printer's own paper, with the page's margins or the printer's own
    // where those are wider.
    const QPageSize paper = info.defaultPageSize();
    const qreal margin = WindowsPrinter::kDocumentMarginMillimetres;
    printer.setPageLayout(QPageLayout(paper.isValid() ? paper : QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter));
    QPainter painter;
    SetLastError(0);
    if (!painter.begin(&printer))
        return {refused(name), {}};
    qreal y = 0;
    for (const WindowsPrinter::Line &line : lines) {
        painter.setFont(line.font);
        const QFontMetricsF metrics(line.font, &printer);
        if (y + metrics.height() > painter.viewport().height() && y > 0) {
            if (!printer.newPage()) {
                painter.end();
                return {refused(name), {}};
            }
            y = 0;
        }
        painter.drawText(QPointF(0, y + metrics.ascent()), QString::fromStdString(line.text));
        y += metrics.lineSpacing();
    }
    SetLastError(0);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return {refused(name), {}};
    return {{}, name.toStdString()};
}

} // namespace

WindowsPrinter::WindowsPrinter() : font_(QGuiApplication::font()) { font_.setPointSize(kPagePointSize); }

void WindowsPrinter::printLine(std::initializer_list<std::string_view> items)
{
    lines_.push_back({layOutLine(items), font_});
}

void WindowsPrinter::setFontFace(std::string_view face) { font_ = pageFont(face); }

void WindowsPrinter::endDocument()
{
    // Shared: a print given up on goes on after this returns.
    auto outcome = std::make_shared<Outcome>();
    const auto work = [lines = lines_, outcome] { *outcome = printOnDefault(lines); };
    const WaitOutcome waited = waitForService(work, {}, kServiceLimit);
    lines_.clear();
    if (waited == WaitOutcome::Interrupted)
        return;
    // The spooler may still take it: it cannot be called back from here.
    if (waited == WaitOutcome::TimedOut)
        throw PrintUncertain("The printing service does not answer.");
    if (!outcome->error.empty())
        throw PrintError(outcome->error);
    handedTo_ = outcome->printer;
}

std::optional<std::string> WindowsPrinter::handedTo() const { return handedTo_; }

} // namespace quillmoor
