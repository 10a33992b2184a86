// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

class QAccessibleInterface;

namespace quillmoor {

class ListBox;

// The list and its items as assistive technologies see them, in place of Qt's
// own: one focused object, and no choice made through them while a box is open.
[[nodiscard]] QAccessibleInterface *listBoxAccessible(ListBox *list);

} // namespace quillmoor
