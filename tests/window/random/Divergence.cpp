// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "Divergence.h"

#include "window/FrmMail.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>

#include <cstdint>
#include <tuple>

namespace quillmoor::randomuse {

namespace {

// Holds the window against the model and returns the first difference as text, or an empty string
// when there is none. outputDivergence() looks at what the last action brought, its boxes and
// pages; windowDivergence() looks at the lasting state: charge, lists, focus and log. Each returns
// at its first mismatch, so the order of the checks decides what a report names, and later checks
// may rely on earlier ones having passed. Neither changes the window or the model.
QString mismatch(const char *what, const QString &expected, const QString &actual)
{
    return QStringLiteral("%1: expected %2, the window has %3").arg(what, expected, actual);
}

QString rowText(int row) { return row == -1 ? QStringLiteral("none") : QString::number(row); }

// No selection gives -1, as in ListModel. Several selected items give -2, which no modelled row
// equals, so that state is reported as a mismatch.
int selectedRow(const QListWidget *list)
{
    const auto items = list->selectedItems();
    return items.size() == 1 ? list->row(items.first()) : items.isEmpty() ? -1 : -2;
}

QString inQuotes(const std::string &text) { return QLatin1Char('"') + QString::fromStdString(text) + QLatin1Char('"'); }

// Where a printed page first departs from the expected one.
QString pageDifference(const Page &expected, const Page &printed)
{
    // Ends at the first unequal line or where the shorter page stops, so the pages must differ for
    // the result to mean anything.
    std::size_t i = 0;
    while (i < expected.size() && i < printed.size() && expected[i] == printed[i])
        ++i;
    // One page may be the start of the other: with 9 lines expected and the first 8 printed, i is
    // 8, and the printed side reads "(page ended)".
    const auto at = [](const Page &page, std::size_t line) {
        return line < page.size() ? inQuotes(page[line]) : QStringLiteral("(page ended)");
    };
    return QStringLiteral("line %1 of %2 expected as %3, printed as %4 (page of %5 lines)")
        .arg(i + 1)
        .arg(expected.size())
        .arg(at(expected, i), at(printed, i))
        .arg(printed.size());
}

} // namespace

// An empty message or page means that the action should have brought none, and one that appears
// all the same is a mismatch.
QString outputDivergence(const Output &shown, const std::optional<Message> &message, const std::optional<Page> &page,
                         const QWidget *window)
{
    // Newlines are spelled out to keep the report on one line. The strings go in by a single arg()
    // call, so a "%1" within a box's text is not taken for a place marker.
    const auto describe = [](const Message &m) {
        return QStringLiteral("\"%1\" box saying \"%2\" (%3)")
            .arg(m.title, QString(m.text).replace(QLatin1Char('\n'), QLatin1String("\\n")),
                 m.icon == QMessageBox::Warning  ? QStringLiteral("warning icon")
                 : m.icon == QMessageBox::NoIcon ? QStringLiteral("no icon")
                                                 : QStringLiteral("icon %1").arg(int(m.icon)));
    };
    const QString expectedMessage = message ? describe(*message) : QStringLiteral("no message box");
    QStringList described;
    for (const auto &box : shown.boxes)
        described << describe({box.title, box.text, box.icon});
    // Whole lists of descriptions are compared, so a second box counts as a difference just as a
    // wrong title, text or icon does.
    if (described != (message ? QStringList{expectedMessage} : QStringList()))
        return mismatch("message box", expectedMessage,
                        described.isEmpty() ? QStringLiteral("none") : described.join(QLatin1String(", then ")));
    // With a message expected, the check above has left exactly one box, so front() exists.
    if (message && (shown.boxes.front().parent != window || !shown.boxes.front().modal))
        return mismatch("message box", QStringLiteral("modal to the window"), QStringLiteral("another kind"));
    // Past this check there is one printed page if one was expected and none otherwise, which the
    // front() below needs.
    if (shown.pages.size() > 1 || (shown.pages.size() == 1) != page.has_value())
        return mismatch("printed pages", page ? QStringLiteral("one") : QStringLiteral("none"),
                        QString::number(shown.pages.size()));
    if (page && shown.pages.front() != *page)
        return QStringLiteral("printed page: ") + pageDifference(*page, shown.pages.front());
    return {};
}

QString windowDivergence(const Model &model, const WindowUnderUse &controls)
{
    // Qt lists hidden top-level widgets too, so a dialog closed but not destroyed is caught here.
    if (const auto windows = QApplication::topLevelWidgets(); windows.size() != 1)
        return mismatch("top-level windows", QStringLiteral("the main window alone"), QString::number(windows.size()));

    if (controls.charge->text() != QString::fromStdString(model.charge))
        return mismatch("charge display", inQuotes(model.charge),
                        QLatin1Char('"') + controls.charge->text() + QLatin1Char('"'));
    for (auto [name, list, expected] : {std::tuple{"weight list", controls.weights, &model.weight},
                                        std::tuple{"zone list", controls.zones, &model.zone}}) {
        if (selectedRow(list) != expected->selected)
            return mismatch(name, QStringLiteral("selected row %1").arg(rowText(expected->selected)),
                            QStringLiteral("selected row %1").arg(rowText(selectedRow(list))));
        // Compared apart from the selection, because the two can differ: a list first reached by
        // Tab has row 0 current and nothing selected.
        if (list->currentRow() != expected->current)
            return mismatch(name, QStringLiteral("focus frame on row %1").arg(rowText(expected->current)),
                            QStringLiteral("focus frame on row %1").arg(rowText(list->currentRow())));
    }
    const QWidget *focus = QApplication::focusWidget();
    // The widgets themselves are compared, so no focus at all is also a mismatch; hence the null
    // check in the report.
    if (focus != controls.stops[static_cast<std::size_t>(model.focus)])
        return mismatch("keyboard focus", QString::fromLatin1(kFocusChain[static_cast<std::size_t>(model.focus)]),
                        focus ? focus->objectName() : QStringLiteral("none"));

    const ShipmentLog &log = controls.window->shipmentLog();
    if (log.count() != static_cast<int>(model.entries.size()))
        return mismatch("log count", QString::number(model.entries.size()), QString::number(log.count()));
    // The log counts in ten-thousandths and the model in cents: 165 cents are 16500.
    if (log.total().tenThousandths() != std::int64_t{model.totalCents} * 100)
        return mismatch("log total", QString::fromStdString(money(model.totalCents)),
                        QStringLiteral("%1 ten-thousandths").arg(log.total().tenThousandths()));
    // Every slot is compared, not just the filled ones: those past the model's entries must equal
    // a default ShipmentRecord.
    for (std::size_t i = 0; i < kLogSlots; ++i) {
        const ShipmentRecord &entry = log.entries()[i];
        ShipmentRecord expected;
        if (i < model.entries.size()) {
            const auto [w, z] = model.entries[i];
            // An entry holds weight, then zone, but the record takes the zone first. Weight row 1
            // and zone 2 give "C", "<=   3 lb" and 24000 for "$2.40".
            expected = {kZoneItems[static_cast<std::size_t>(z)], kWeightItems[static_cast<std::size_t>(w)],
                        Currency::fromTenThousandths(std::int64_t{cents(kCharges[w][z])} * 100)};
        }
        if (!(entry == expected))
            return mismatch(qPrintable(QStringLiteral("log slot %1").arg(i)),
                            QStringLiteral("%1 | %2 | %3")
                                .arg(inQuotes(expected.zoneText), inQuotes(expected.weightText))
                                .arg(expected.price.tenThousandths()),
                            QStringLiteral("%1 | %2 | %3")
                                .arg(inQuotes(entry.zoneText), inQuotes(entry.weightText))
                                .arg(entry.price.tenThousandths()));
    }
    return {};
}

} // namespace quillmoor::randomuse
