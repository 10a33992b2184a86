// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "AccessibilityBridge.h"

#include <QAccessible>
#include <QTest>

namespace quillmoor::testing {

// The AT-SPI bridge needs a session bus with the accessibility stack on it.
QString whyNoAccessibilityBridge()
{
    return qEnvironmentVariableIsSet("QUILLMOOR_ACCESSIBILITY_BUS")
               ? QString()
               : QStringLiteral("needs an accessibility bus: run under tests/support/with-atspi.sh");
}

// tests/support/with-atspi.sh has Qt's bridge started with the application.
bool startAccessibilityBridge(QWidget * /*window*/)
{
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
}

} // namespace quillmoor::testing
