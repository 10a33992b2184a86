// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/ProcessHooks.h"
#include "window/accessibility/AccessibleFactory.h"
#include "window/startup/StartupWork.h"

namespace quillmoor {

void installWindowHooks()
{
    installAccessibleFactory();
    watchForUserPauses();
}

} // namespace quillmoor
