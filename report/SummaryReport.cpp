// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "report/SummaryReport.h"

#include "money/CurrencyFormat.h"

#include <string>

namespace quillmoor {

namespace {

void printPage(const ShipmentLog &log, PrintTarget &printer)
{
    printer.printLine({});
    printer.printLine({});
    printer.setFontFace(kSummaryFontFace);
    printer.printLine({});
    printer.printLine({"Weight", "Zone", "Price"});
    printer.printLine({});
    // Slots past count() are unused; going over the whole array would print them as rows with a
    // zero price.
    const auto rows = static_cast<std::size_t>(log.count());
    for (std::size_t i = 0; i < rows; ++i) {
        const ShipmentRecord &entry = log.entries().at(i);
        printer.printLine({entry.weightText, entry.zoneText, formatCurrency(entry.price)});
    }
    printer.printLine({});
    // The caption has 24 characters and so takes two 14-character columns: the total starts at
    // character 28, counted from 0, under the Price heading.
    printer.printLine({kTotalCaption, formatCurrency(log.total())});
    printer.endDocument();
}

// Ties the busy state to a scope, so that it ends on a return and on an exception alike.
class BusyView {
public:
    explicit BusyView(MainView &view) : view_(view)
    {
        view_.setBusy(true);
        view_.announce(kPrintingNotice);
    }
    ~BusyView() { view_.setBusy(false); }
    BusyView(const BusyView &) = delete;
    BusyView &operator=(const BusyView &) = delete;

private:
    MainView &view_;
};

// Empty when the page was handed over; otherwise what the user is told.
std::string failureOf(const ShipmentLog &log, PrintTarget &printer, MainView &view)
{
    // Destroyed on return, so the window is no longer busy when the caller shows a message.
    const BusyView busy(view);
    // PrintUncertain derives from PrintError and must be caught first, or a page that may have
    // printed would be reported as not printed.
    try {
        printPage(log, printer);
    } catch (const PrintUncertain &error) {
        return std::string(kMayHavePrinted) + "\n" + error.what();
    } catch (const PrintError &error) {
        return std::string(kNotPrinted) + "\n" + error.what();
    }
    return {};
}

std::string handedOver(const std::string &printerName)
{
    return std::string(kHandedOver) + (printerName.empty() ? "." : " " + printerName + ".");
}

} // namespace

void printSummary(const ShipmentLog &log, PrintTarget &printer, MainView &view)
{
    if (!log.total().isPositive()) {
        view.showMessage(kNoDataPrompt, kErrorTitle, MessageStyle::Plain);
        return;
    }
    const std::string failure = failureOf(log, printer, view);
    // With neither a failure nor a name the application began to quit first, and nothing is said.
    if (!failure.empty())
        view.showMessage(failure, kErrorTitle, MessageStyle::Plain);
    else if (const auto name = printer.handedTo())
        view.announce(handedOver(*name));
}

} // namespace quillmoor
