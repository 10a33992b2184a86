// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QTest>

// Qt 6.8's QTRY_* narrow their std::chrono timeout to int in the macro's own
// body; the warning is silenced for that one use and nowhere else.
#define QUILLMOOR_QTRY(...)                                                                                            \
    do {                                                                                                               \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wconversion\"") __VA_ARGS__;                 \
        _Pragma("GCC diagnostic pop")                                                                                  \
    } while (false)
