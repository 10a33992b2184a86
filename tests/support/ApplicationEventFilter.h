// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QCoreApplication>
#include <QObject>

namespace quillmoor::testing {

// Sees every event of the application while it lives; a subclass says what
// it does with them in eventFilter().
class ApplicationEventFilter : public QObject {
public:
    ApplicationEventFilter() { QCoreApplication::instance()->installEventFilter(this); }
    ~ApplicationEventFilter() override { QCoreApplication::instance()->removeEventFilter(this); }
    ApplicationEventFilter(const ApplicationEventFilter &) = delete;
    ApplicationEventFilter &operator=(const ApplicationEventFilter &) = delete;
};

} // namespace quillmoor::testing
