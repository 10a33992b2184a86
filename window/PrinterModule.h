// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "report/PrintTarget.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QLibrary;

namespace quillmoor {

// Makes the printer for one Print Summary.
using PrintTargetFactory = std::function<std::unique_ptr<PrintTarget>()>;

// The default-printer target lives in a module of its own, so that Qt's
// printing and libcups cost nothing while the window starts. Whoever starts
// the window names the module: the program its own, tests theirs or none, so
// that no test can reach a real printer by accident. If the module cannot be
// loaded, its targets say so when printing starts.
class PrinterModule {
public:
    explicit PrinterModule(const QString &path);

    // Loads it now rather than at the first Print Summary; connects to nothing.
    void load();
    // Loads it on first use and keeps it: the targets it makes run its code.
    [[nodiscard]] PrintTargetFactory factory() const;

private:
    std::shared_ptr<QLibrary> library_;
};

// A printer that fails as soon as printing starts, telling why.
std::unique_ptr<PrintTarget> unavailablePrinter(std::string why);

} // namespace quillmoor
