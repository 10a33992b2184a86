// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "UseModel.h"

#include <cstdio>

namespace quillmoor::randomuse {

// Works out what each action should bring, without the window. Keys and clicks change a
// ListModel's rows; findRate(), clear() and print() turn those rows into the charge, the log, and
// a message or page. message and page are set here but not emptied, so that must happen between
// actions. Charges have the fixed form "$d.dd", read by position: "$2.52" gives 252.
int cents(const char *charge) { return (charge[1] - '0') * 100 + (charge[3] - '0') * 10 + (charge[4] - '0'); }

std::string money(int amount)
{
    char text[32];
    // The cents are padded to two digits: 305 gives "$3.05".
    std::snprintf(text, sizeof text, "$%d.%02d", amount / 100, amount % 100);
    return text;
}

const Message kMissingData{"Missing Data", "Please select the weight and zone.", QMessageBox::Warning};
const Message kLogFull{"Log Full",
                       "The shipment log is full: it holds 21 lookups.\n"
                       "The charge is shown, but this lookup was not recorded.",
                       QMessageBox::Warning};
const Message kNoData{"Error", "No data to summarize", QMessageBox::NoIcon};

void ListModel::select(int row)
{
    selected = row;
    current = row;
}

void ListModel::press(ListKey key)
{
    const int last = rows - 1;
    if (key == ListKey::Space || key == ListKey::CtrlSpace) {
        // Without a current row, Space does nothing. Ctrl+Space withdraws the current row if it is
        // the selected one and otherwise selects it.
        if (current != -1)
            selected = key == ListKey::CtrlSpace && selected == current ? -1 : current;
        return;
    }
    // With nothing chosen, the first navigation key chooses.
    if (selected == -1 && current == -1)
        return select(key == ListKey::End ? last : 0);
    // Here Down chooses row 0 instead of moving on to row 1; End still goes to the last row.
    if (selected == -1 && current == 0 && key != ListKey::End)
        return select(0);
    int to = current;
    switch (key) {
    case ListKey::Up: to = current > 0 ? current - 1 : 0; break;
    case ListKey::Down: to = current < last ? current + 1 : last; break;
    case ListKey::Home: to = 0; break;
    default: to = last; break;
    }
    // With nothing chosen, even a key that cannot move the focus frame chooses.
    if (to != current || selected == -1)
        select(to);
}

void Model::enterOn(int stop)
{
    if (stop == kClearStop)
        clear();
    else if (stop == kPrintStop)
        print();
    else
        findRate();
}

void Model::focusByKeyboard(int stop)
{
    focus = stop;
    if (stop == kWeightStop || stop == kZoneStop) {
        ListModel &l = list(stop);
        if (!l.cleared && l.current == -1)
            l.current = 0;
    }
}

void Model::findRate()
{
    if (weight.selected == -1 || zone.selected == -1) {
        message = kMissingData;
        return;
    }
    const char *charged = kCharges[weight.selected][zone.selected];
    // Set before the log is checked, so a 22nd lookup shows its charge but adds no entry and
    // leaves the total alone.
    charge = charged;
    if (entries.size() == kLogSlots) {
        message = kLogFull;
        return;
    }
    entries.emplace_back(weight.selected, zone.selected);
    totalCents += cents(charged);
}

void Model::clear()
{
    // The log and its total outlast a clear.
    for (ListModel *l : {&weight, &zone}) {
        l->selected = l->current = -1;
        l->cleared = true;
    }
    charge.clear();
}

void Model::print()
{
    // No charge on the sheet is zero, so a zero total means an empty log.
    if (totalCents == 0) {
        message = kNoData;
        return;
    }
    Page expected{"line:", "line:", "font:Courier New", "line:", "line:Weight|Zone|Price", "line:"};
    // Weight row 0 and zone 1 give "line:<=   1 lb|B|$1.50".
    for (auto [w, z] : entries)
        expected.push_back(std::string("line:") + kWeightItems[static_cast<std::size_t>(w)] + "|" +
                           kZoneItems[static_cast<std::size_t>(z)] + "|" + kCharges[w][z]);
    expected.insert(expected.end(), {"line:", "line:Total Shipping Charges: |" + money(totalCents), "end"});
    page = std::move(expected);
}

} // namespace quillmoor::randomuse
