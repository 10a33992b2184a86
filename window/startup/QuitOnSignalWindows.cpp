// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// Windows has no signals to quit on. The session's end reaches the window as
// WM_ENDSESSION, which Qt's Windows platform answers by quitting the
// application itself; what remains is a console the program was started
// from, whose Ctrl+C, Ctrl+Break and close button call this handler.
#include "window/startup/QuitOnSignal.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

namespace quillmoor {

namespace {

// Runs on a thread of the system's: the quit is posted to the event loop.
BOOL WINAPI onConsoleControl(DWORD /*event*/)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
    return TRUE;
}

} // namespace

void quitOnSignals() { SetConsoleCtrlHandler(&onConsoleControl, TRUE); }

} // namespace quillmoor
