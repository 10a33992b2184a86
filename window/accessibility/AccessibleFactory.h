// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

namespace quillmoor {

// What Qt's own accessible interfaces leave out or get wrong for the window
// and its message boxes: the window's frame role, a box's modal state and
// prompt, one focused object at a time, no choice made under an open box.
// Installing it again does nothing.
void installAccessibleFactory();

// The window is busy while this property of it is true; readers are told when it changes.
inline constexpr char kBusyProperty[] = "quillmoorBusy";

} // namespace quillmoor
