// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/startup/StartupWork.h"

namespace quillmoor {

// Windows keeps the installed fonts' list in its own font cache service,
// already read when the program starts: there is no configuration to read
// ahead, and no thread is started.
std::jthread readFontConfigAhead() { return {}; }

} // namespace quillmoor
