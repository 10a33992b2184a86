// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

enum class MessageStyle {
    Plain,
    Warning, // with the exclamation icon
};

// What the commands need of the window.
class MainView {
public:
    virtual ~MainView() = default;

    // -1 when no item is selected.
    [[nodiscard]] virtual int selectedWeight() const = 0;
    [[nodiscard]] virtual int selectedZone() const = 0;

    [[nodiscard]] virtual std::string weightText(int index) const = 0;
    [[nodiscard]] virtual std::string zoneText(int index) const = 0;

    virtual void clearWeightSelection() = 0;
    virtual void clearZoneSelection() = 0;

    virtual void setCharge(std::string_view text) = 0;

    // Modal, with one OK button; returns once the user has dismissed it.
    virtual void showMessage(std::string_view prompt, std::string_view title, MessageStyle style) = 0;

    // For screen readers, which speak it; nothing is shown.
    virtual void announce(std::string_view text) = 0;
    // While the program waits for something outside it, such as the printer.
    virtual void setBusy(bool busy) = 0;

protected:
    MainView() = default;
    MainView(const MainView &) = default;
    MainView &operator=(const MainView &) = default;
};

} // namespace quillmoor
