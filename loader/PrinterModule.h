// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "report/PrintTarget.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace quillmoor {

// The default-printer target lives in a module of its own, so that Qt's
// printing and libcups cost nothing while the window starts. Whoever starts
// the window names the module: the program its own, tests theirs or none, so
// that no test can reach a real printer by accident. The file is checked
// before it is loaded, so that a damaged one is reported, not mapped; a module
// that could not be loaded is tried again at the next Print Summary, and until
// then its targets say why when printing starts.
//
// It is loaded after start, once a lookup has given Print Summary something
// to print, so that start-up maps no libcups and a user who never prints
// never holds it; and loaded before the first Print Summary, with what only
// a first print would do done then too, so that the first press does not
// pause for it.
class PrinterModule {
public:
    explicit PrinterModule(const QString &path);

    // Loads it now rather than at the first Print Summary, then readies what
    // only a first print would do (see quillmoor_ready_printer); connects to
    // nothing.
    void load();
    // The same, with the loading on a thread of its own so that the window's
    // events go on meanwhile (mapping libcups and running its start-up code
    // takes milliseconds); the readying follows on the calling thread, from
    // its event loop. A Print Summary pressed meanwhile waits for the load,
    // which runs once.
    void loadInBackground();
    // Loads it on first use and keeps it: the targets it makes run its code.
    [[nodiscard]] PrintTargetFactory factory() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace quillmoor
