// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

namespace quillmoor {

// Whether the command line names a style (-style NAME, -style=NAME, or with
// two dashes); read before QApplication takes the option out of argv.
[[nodiscard]] bool namesStyle(int argc, const char *const *argv);

// A style named on the command line or in QT_STYLE_OVERRIDE stays, and so
// does one a platform theme names (qt6ct's choice), unless that is Windows:
// Qt falls back to Windows where nothing names a style, so it cannot be told
// from no choice, and becomes Fusion like that. Call once the application
// object exists, before the window is made.
void useWindowStyle(bool namedOnCommandLine = false);

} // namespace quillmoor
