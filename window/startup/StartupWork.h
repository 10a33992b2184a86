// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <functional>
#include <thread>

class QWidget;

namespace quillmoor {

// Reads the font configuration and the font caches on a thread of its own,
// for as long as the application takes to connect to the display: the first
// font the window uses would otherwise read them first. Call before the
// QApplication is made, and join it before the first font is used.
[[nodiscard]] std::jthread readFontConfigAhead();

// Runs `task` once `window` has first been painted and the events waiting
// then are handled: work that the user should not wait for at start.
void whenPaintedAndIdle(QWidget *window, std::function<void()> task);

// Runs `task` from the event loop once no key, click or wheel has reached the
// application for `quiet`: work that would delay an answer the user waits for.
// Needs the watch below; without an application object it does nothing.
void whenUserIsQuiet(std::chrono::milliseconds quiet, std::function<void()> task);

// Sees the application's input from now on, for whenUserIsQuiet: one event
// filter for the whole run (installWindowHooks() calls it). Again does nothing.
void watchForUserPauses();

// Longer than the gap between the keys of a word or the clicks of a choice.
inline constexpr std::chrono::milliseconds kUserPause{150};

} // namespace quillmoor
