// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

class QWidget;

namespace quillmoor {

// Whether a control shows its text whole in its font and its fixed size:
// a caption with room to spare, a list's items each inside the list, with
// no scroll bar. Kinds without text fit.
[[nodiscard]] bool showsItsTextWhole(const QWidget *control);

} // namespace quillmoor
