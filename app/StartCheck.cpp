// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "app/StartCheck.h"
#include "app/UserTexts.h"
#include "money/EnvironmentValue.h"

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quillmoor {

namespace {

// Qt's messages while the application starts are held back until it has.
QtMessageHandler qtHandler = nullptr;

// The context's texts are Qt's own literals, which last as long as the program.
struct HeldMessage {
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};
std::vector<HeldMessage> heldBack;

// Started with one of fds 0-2 closed (`2>&-`, some su, sudo and ssh set-ups),
// the next file opened takes that number: with stderr closed, the X
// connection would, and every warning would be written into it. So each one
// closed is opened on /dev/null before anything else is opened.
// False when fd 2 had to stay closed: nothing is written to it then.
bool stderrIsSafe = true;

void fillClosedStandardFds()
{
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
}

void dropped(QtMsgType /*type*/, const QMessageLogContext & /*context*/, const QString & /*message*/) {}

// Whether Qt was told to try only the other platform.
bool excluded(const char *platform)
{
    const char *chosen = std::getenv("QT_QPA_PLATFORM");
    return isSet(chosen) && std::string(chosen).find(platform) == std::string::npos;
}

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

void whileStarting(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        heldBack.push_back({type, context.file, context.line, context.function, context.category, message});
        return;
    }
    const std::string line = needsADesktop(displayTried());
    if (stderrIsSafe) {
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    // Not abort(): no core file, and the status says "failed", not "crashed".
    _exit(1);
}

} // namespace

void checkStart()
{
    fillClosedStandardFds();
    qtHandler = qInstallMessageHandler(whileStarting);
}

void startChecked()
{
    if (!stderrIsSafe) {
        qInstallMessageHandler(dropped);
        heldBack.clear();
        return;
    }
    qInstallMessageHandler(qtHandler);
    for (const HeldMessage &held : std::exchange(heldBack, {}))
        qtHandler(held.type, QMessageLogContext(held.file, held.line, held.function, held.category), held.text);
}

} // namespace quillmoor
