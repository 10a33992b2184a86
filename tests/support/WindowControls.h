// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QWidget>

namespace quillmoor::testing {

// A control of the window by its object name; a missing one stops the test
// program, as every later step on it would crash anyway.
template <typename T>
T *control(const QWidget *window, const char *name)
{
    auto *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace quillmoor::testing
