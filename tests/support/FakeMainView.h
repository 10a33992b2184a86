// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "shipping/MainView.h"
#include "shipping/RateTable.h"

#include <string>
#include <vector>

namespace quillmoor::testing {

// Stands in for the window in tests of code that works through MainView. A test sets the choice
// with select(), runs a command, then reads back the charge, the messages and the list of calls.
// Messages are compared field by field, so one comparison checks prompt, title and style. Each
// overridden method notes its call before it acts, so the list shows the order across methods.
struct Message {
    std::string prompt;
    std::string title;
    MessageStyle style;
    bool operator==(const Message &) const = default;
};

// A window without a window system: holds the two selections and the charge
// display, and records every call in order.
class FakeMainView : public MainView {
public:
    int weight = -1;
    int zone = -1;
    std::string charge;
    std::vector<Message> messages;
    // Mutable, because the const getters note their calls too.
    mutable std::vector<std::string> calls;

    void select(int w, int z)
    {
        weight = w;
        zone = z;
    }

    int selectedWeight() const override { return note("selectedWeight"), weight; }
    int selectedZone() const override { return note("selectedZone"), zone; }
    std::string weightText(int index) const override
    {
        note("weightText(" + std::to_string(index) + ")");
        // at() throws for -1, which the cast turns into a huge index, and for an index past the
        // last text.
        return std::string(kWeightClassTexts.at(static_cast<std::size_t>(index)));
    }
    std::string zoneText(int index) const override
    {
        note("zoneText(" + std::to_string(index) + ")");
        return std::string(kZoneTexts.at(static_cast<std::size_t>(index)));
    }
    void clearWeightSelection() override { note("clearWeight"), weight = -1; }
    void clearZoneSelection() override { note("clearZone"), zone = -1; }
    void setCharge(std::string_view text) override
    {
        note("setCharge(" + std::string(text) + ")");
        charge = text;
    }
    void showMessage(std::string_view prompt, std::string_view title, MessageStyle style) override
    {
        // Only the title goes into the list of calls; the prompt is kept in messages.
        note("showMessage(" + std::string(title) + ")");
        messages.push_back({std::string(prompt), std::string(title), style});
    }

    void announce(std::string_view text) override
    {
        note("announce(" + std::string(text) + ")");
        announcements.emplace_back(text);
    }
    void setBusy(bool busy) override { note(busy ? "busy" : "idle"); }
    std::vector<std::string> announcements;

private:
    void note(std::string call) const { calls.push_back(std::move(call)); }
};

} // namespace quillmoor::testing
