// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/startup/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace quillmoor {

namespace {

// The handler may only write; the event loop reads and quits.
std::array<int, 2> signalPipe{-1, -1};

void onSignal(int /*number*/)
{
    // The byte's value carries nothing; its arrival alone wakes the notifier.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[0], &byte, 1);
}

void quitOnce()
{
    char byte = 0;
    // Takes the byte out, or the notifier would keep firing on a socket still readable.
    [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], &byte, 1);
    QCoreApplication::quit();
}

} // namespace

void quitOnSignals()
{
    // On failure no handler is installed, and the signals keep the disposition they had.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe.data()) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, &quitOnce);
    // Handlers go in last, so that a signal finds both the sockets open and the notifier
    // connected. SA_RESTART resumes restartable system calls instead of failing them with EINTR.
    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        sigaction(number, &action, nullptr);
}

} // namespace quillmoor
