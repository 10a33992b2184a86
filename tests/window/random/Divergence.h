// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

// The comparison of the window with the model after each action: the first
// thing that differs, told as what was expected and what the window has.

#include "UseModel.h"
#include "WindowUnderUse.h"

#include "support/MessageBoxAnswerer.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillmoor::randomuse {

// The boxes the window showed and the pages it printed since the last look.
struct Output {
    std::vector<testing::SeenMessage> boxes;
    std::vector<Page> pages;
};

// Each is empty where the window agrees with the model.
QString outputDivergence(const Output &shown, const std::optional<Message> &message, const std::optional<Page> &page,
                         const QWidget *window);
QString windowDivergence(const Model &model, const WindowUnderUse &controls);

} // namespace quillmoor::randomuse
