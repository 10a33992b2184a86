// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/ProcessHooks.h"
#include "window/AccessibleFactory.h"
#include "window/StartupWork.h"

namespace quillmoor {

void installWindowHooks()
{
    installAccessibleFactory();
    watchForUserPauses();
}

} // namespace quillmoor
