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
    const auto rows = static_cast<std::size_t>(log.count());
    for (std::size_t i = 0; i < rows; ++i) {
        const ShipmentRecord &entry = log.entries().at(i);
        printer.printLine({entry.weightText, entry.zoneText, formatCurrency(entry.price)});
    }
    printer.printLine({});
    printer.printLine({kTotalCaption, formatCurrency(log.total())});
    printer.endDocument();
}

} // namespace

void printSummary(const ShipmentLog &log, PrintTarget &printer, MainView &view)
{
    if (!log.total().isPositive()) {
        view.showMessage(kNoDataPrompt, kErrorTitle, MessageStyle::Plain);
        return;
    }
    try {
        printPage(log, printer);
    } catch (const PrintError &error) {
        view.showMessage(std::string("The summary could not be printed.\n") + error.what(), kErrorTitle,
                         MessageStyle::Plain);
    }
}

} // namespace quillmoor
