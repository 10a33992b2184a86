// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

namespace quillmoor {

// Whether the command line names a style (-style NAME, -style=NAME, or with
// two dashes); read before QApplication takes the option out of argv.
[[nodiscard]] bool namesStyle(int argc, const char *const *argv);

// The style the user chose stays: on the command line, in QT_STYLE_OVERRIDE
// or through the platform theme (qt6ct's choice). Where nothing chose one,
// Fusion; call once the application object exists, before the window is made.
void useWindowStyle(bool namedOnCommandLine = false);

} // namespace quillmoor
