// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

// What a user of the window should see, kept without the window: the rate
// sheet, the focus chain, the two lists, the charge, the log and the last
// box or page an action should have brought.

#include "support/PrinterSpy.h"

#include <QMessageBox>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillmoor::randomuse {

using testing::Page;

inline constexpr std::size_t kLogSlots = 21;
inline constexpr int kWeightRows = 5;
inline constexpr int kZoneRows = 4;

inline constexpr std::array<const char *, kWeightRows> kWeightItems{"<=   1 lb", "<=   3 lb", "<=   5 lb", "<=  10 lb",
                                                                    ">   10 lb"};
inline constexpr std::array<const char *, kZoneRows> kZoneItems{"A", "B", "C", "D"};

// The rate sheet: a row per weight class, zones A to D.
inline constexpr const char *kCharges[kWeightRows][kZoneRows] = {
    {"$1.00", "$1.50", "$1.65", "$1.85"}, {"$1.58", "$2.00", "$2.40", "$3.05"}, {"$1.71", "$2.52", "$3.10", "$4.00"},
    {"$2.04", "$3.12", "$4.00", "$5.01"}, {"$2.52", "$3.75", "$5.10", "$7.25"},
};

int cents(const char *charge);
std::string money(int amount);

// The focus chain in Tab order; it wraps around.
inline constexpr int kFocusStops = 6;
inline constexpr std::array<const char *, kFocusStops> kFocusChain{"cmdRate",  "cmdClear",  "cmdExit",
                                                                   "cmdPrint", "lstWeight", "lstZone"};
inline constexpr int kRateStop = 0, kClearStop = 1, kExitStop = 2, kPrintStop = 3, kWeightStop = 4, kZoneStop = 5;

struct Message {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

extern const Message kMissingData;
extern const Message kLogFull;
extern const Message kNoData;

enum class ListKey { Up, Down, Home, End, Space, CtrlSpace };

// One list as the user sees it: the selected row and the row with the focus frame.
struct ListModel {
    int rows;
    int selected = -1;
    int current = -1;
    // Until its first Clear, a list that gets the focus without a current row,
    // other than by a click, makes its first row current (unselected).
    bool cleared = false;

    void select(int row);
    // With Ctrl or without, on the chosen item too: the mouse never withdraws.
    void click(int row) { select(row); }
    void press(ListKey key);
};

struct Model {
    ListModel weight{kWeightRows};
    ListModel zone{kZoneRows};
    int focus = kRateStop;
    std::string charge;
    std::vector<std::pair<int, int>> entries; // weight row, zone row
    int totalCents = 0;
    // What the last action should have shown or printed.
    std::optional<Message> message;
    std::optional<Page> page;

    ListModel &list(int stop) { return stop == kWeightStop ? weight : zone; }

    // A focused button takes Enter; anywhere else it is FindRate.
    void enterOn(int stop);
    void focusByKeyboard(int stop);
    void findRate();
    void clear();
    void print();
};

} // namespace quillmoor::randomuse
