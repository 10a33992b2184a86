// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/startup/StartupWork.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace quillmoor {

std::jthread readFontConfigAhead()
{
    // Fontconfig guards its configuration itself, and Qt reads it through
    // the same calls: whichever comes second finds it read.
    try {
        return std::jthread([] { FcInit(); });
    } catch (const std::system_error &) {
        return {}; // no thread to spare: the first font reads it, as without
    }
}

} // namespace quillmoor
