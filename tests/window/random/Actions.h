// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

// The user's next action, drawn from the seed: done to the window and to the
// model alike, and told in a line for the replay report.

#include "UseModel.h"
#include "WindowUnderUse.h"

#include <QString>
#include <Qt>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

namespace quillmoor::randomuse {

enum class Act {
    ClickItem,
    ListKeys,
    CtrlClickItem,
    ClickBlank,
    FindByClick,
    EnterKey,
    FindByAltF,
    ClearByClick,
    ClearByEscape,
    ClearByAltC,
    PrintByClick,
    PrintByAltP,
    Tab,
    Kinds
};
// How often each kind is drawn, out of the sum: lookups often enough to fill
// the log in about half the windows, Clear and withdrawals seldom enough that
// most lookups find a choice.
inline constexpr std::array<int, static_cast<std::size_t>(Act::Kinds)> kActWeights{
    20, // ClickItem
    14, // ListKeys
    3,  // CtrlClickItem
    3,  // ClickBlank
    20, // FindByClick
    20, // EnterKey
    20, // FindByAltF
    1,  // ClearByClick
    2,  // ClearByEscape
    1,  // ClearByAltC
    2,  // PrintByClick
    2,  // PrintByAltP
    3,  // Tab
};
extern const std::array<const char *, static_cast<std::size_t>(Act::Kinds)> kActNames;

class ActionGenerator {
public:
    explicit ActionGenerator(Model &model) : model_(model) {}

    void seed(std::uint64_t seed) { rng_.seed(seed); }
    // Every draw of the run comes from the one seeded stream, so that a seed replays it.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    void use(const WindowUnderUse &window) { window_ = &window; }
    QString act();

    std::array<long, static_cast<std::size_t>(Act::Kinds)> drawn{};

private:
    bool coin() { return pick(2) == 0; }
    template <std::size_t N>
    std::size_t pickWeighted(const std::array<int, N> &weights)
    {
        int sum = 0;
        for (int w : weights)
            sum += w;
        int roll = pick(sum);
        std::size_t i = 0;
        while (roll >= weights[i])
            roll -= weights[i++];
        return i;
    }

    QString actOnList(int stop);
    QString moveFocusTo(int stop);
    QString pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, const char *name);
    QString clickButton(int stop);
    QString clickItem(int stop, int row, bool ctrl);
    QString clickBlank(int stop, bool ctrl);

    Model &model_;
    const WindowUnderUse *window_ = nullptr;
    std::mt19937_64 rng_;
};

} // namespace quillmoor::randomuse
