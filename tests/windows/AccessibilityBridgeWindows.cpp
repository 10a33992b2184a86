// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/AccessibilityBridge.h"

#include <QAccessible>
#include <QTest>

#include <windows.h>

namespace quillmoor::testing {

// Qt's UI Automation bridge needs nothing but the window.
QString whyNoAccessibilityBridge() { return {}; }

// What a UI Automation client sends a window first: the request for its root
// element (UiaRootObjectId). Qt's bridge becomes active on it.
bool startAccessibilityBridge(QWidget *window)
{
    constexpr LPARAM kUiaRootObjectId = -25;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a window's id is its handle.
    SendMessageW(reinterpret_cast<HWND>(window->winId()), WM_GETOBJECT, 0, kUiaRootObjectId);
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000);
}

} // namespace quillmoor::testing
