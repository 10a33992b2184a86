// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "app/StartPlatform.h"

namespace quillmoor {

// A Windows program started from Explorer has no standard streams at all,
// and the C runtime's writes to a missing one fail without harm. Nor can a
// file opened later take a standard stream's place: those are handles of
// the process's own, not the lowest free number.
bool fillClosedStandardStreams() { return true; }

// Every Windows session has its desktop: a start that fails there fails
// for another reason than a missing display.
std::string displayTried() { return "the Windows desktop could not be reached"; }

} // namespace quillmoor
