// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

namespace quillmoor {

// Whether an environment variable's value (getenv's, null where unset) says
// anything: an empty one counts as unset, as POSIX has it for the locale.
[[nodiscard]] constexpr bool isSet(const char *value) { return value != nullptr && *value != '\0'; }

} // namespace quillmoor
