// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <functional>

namespace quillmoor {

enum class WaitOutcome {
    Answered,    // the work returned in time
    TimedOut,    // the limit passed first
    Interrupted, // the application began to quit
};

// Runs work on a thread of its own while the window's events go on, with a wait
// cursor, and gives up after limit. A service that does not answer can block
// the work for minutes, so it is never waited for on the window's thread. If
// the wait gave up, whenLate runs on that thread once work returns after all,
// and nothing of it reaches the caller.
WaitOutcome waitForService(std::function<void()> work, std::function<void()> whenLate, std::chrono::milliseconds limit);

// While one lives, on any thread, the user is answering the service (a
// password dialog): no wait gives up meanwhile, and each gets the time back.
class UserAnswering {
public:
    UserAnswering();
    ~UserAnswering();
    UserAnswering(const UserAnswering &) = delete;
    UserAnswering &operator=(const UserAnswering &) = delete;

private:
    std::chrono::steady_clock::time_point since_;
};

} // namespace quillmoor
