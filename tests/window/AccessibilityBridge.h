// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QWidget>

namespace quillmoor::testing {

// Qt sends accessibility updates only while its platform bridge is active,
// which a screen reader's first request makes it. What is missing here for
// that, or nothing; and the bridge started as a reader starts it, for `window`.
QString whyNoAccessibilityBridge();
bool startAccessibilityBridge(QWidget *window);

} // namespace quillmoor::testing
