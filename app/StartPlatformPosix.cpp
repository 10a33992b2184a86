// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "app/StartPlatform.h"
#include "app/UserTexts.h"
#include "money/EnvironmentValue.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace quillmoor {

namespace {

// Whether Qt was told to try only the other platform.
bool excluded(const char *platform)
{
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    return isSet(chosen) && std::string(chosen).find(platform) == std::string::npos;
}

} // namespace

std::string displayTried()
{
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX11 = isSet(x11) && !excluded("xcb");
    const bool hasWayland = isSet(wayland) && !excluded("wayland");
    if (!hasX11 && !hasWayland)
        return std::string(kNoDisplaySet);
    std::string tried;
    if (hasWayland)
        tried += std::string("WAYLAND_DISPLAY=") + wayland + (hasX11 ? ", " : "");
    if (hasX11)
        tried += std::string("DISPLAY=") + x11;
    return displayUnreachable(tried);
}

// Started with one of fds 0-2 closed (`2>&-`, some su, sudo and ssh set-ups),
// the next file opened takes that number: with stderr closed, the X
// connection would, and every warning would be written into it. So each one
// closed is opened on /dev/null before anything else is opened.
bool fillClosedStandardStreams()
{
    bool stderrIsSafe = true;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened == -1) {
            stderrIsSafe = stderrIsSafe && fd != 2;
        } else if (opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    return stderrIsSafe;
}

} // namespace quillmoor
