// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

class QAccessibleInterface;

namespace quillmoor {

class ListBox;

// The list and its items as assistive technologies see them, in place of Qt's
// own: one focused object, and no choice made through them while a box is open.
[[nodiscard]] QAccessibleInterface *listBoxAccessible(ListBox *list);

// Deletes the list's interface and its items, if it has any: the list calls
// it from its own destructor, so that none of them outlives the list whole.
void endListBoxAccessible(const ListBox *list);

// Gives the list's item at row a new interface, which readers take for a new
// object; the old one is deleted.
void renewListBoxItem(const ListBox *list, int row);

} // namespace quillmoor
