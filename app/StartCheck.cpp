// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "app/StartCheck.h"
#include "app/UserTexts.h"

#include "app/StartPlatform.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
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

// False when stderr had to stay closed: nothing is written to it then.
bool stderrIsSafe = true;

void dropped(QtMsgType /*type*/, const QMessageLogContext & /*context*/, const QString & /*message*/) {}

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
    std::_Exit(1);
}

} // namespace

void checkStart()
{
    stderrIsSafe = fillClosedStandardStreams();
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
