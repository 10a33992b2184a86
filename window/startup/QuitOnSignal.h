// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

namespace quillmoor {

// SIGTERM, SIGHUP and SIGINT quit the application as Exit does, so that
// whatever runs as it quits (a held print job cancelled) runs for them too:
// the session's end sends SIGTERM. Call once the application object exists.
void quitOnSignals();

} // namespace quillmoor
