// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

// What the start's checks need of the system: one source file per platform.
namespace quillmoor {

// Makes closed standard streams safe before anything else is opened; false
// when stderr had to stay closed and nothing may be written to it.
bool fillClosedStandardStreams();

// Which display the start tried to reach, for the words of a failed start.
std::string displayTried();

} // namespace quillmoor
