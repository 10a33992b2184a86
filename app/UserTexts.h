// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// Every sentence the program's start says to the user, in one place: the
// one line on standard error where no display can be reached.

inline constexpr std::string_view kNoDisplaySet = "no display is set (DISPLAY or WAYLAND_DISPLAY)";

// `tried` names the displays tried, "WAYLAND_DISPLAY=wayland-0, DISPLAY=:0".
inline std::string displayUnreachable(const std::string &tried)
{
    return "the display could not be reached (" + tried + ")";
}

// `why` is kNoDisplaySet or displayUnreachable().
inline std::string needsADesktop(const std::string &why)
{
    return QUILLMOOR_PROGRAM_NAME ": needs a graphical desktop session, but " + why + ".\n";
}

} // namespace quillmoor
