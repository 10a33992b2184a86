// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

namespace quillmoor {

// What the window needs of the whole application, installed in one place:
// the accessible interfaces of its own and the watch for the user's pauses.
// main() calls it once the application object exists, and so does every
// test set-up that makes the window; calling it again does nothing.
void installWindowHooks();

} // namespace quillmoor
