// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// A printer module for the tests: its target writes what it prints, one
// operation a line, to the file QUILLMOOR_TEST_PRINTOUT names. Built without
// QUILLMOOR_WITH_ENTRY it is a library of the right kind without the entry.
// Built with QUILLMOOR_SLOW_LOAD its start-up code notes each load in the file
// QUILLMOOR_TEST_LOADS names and then waits until the file
// QUILLMOOR_TEST_LOAD_GATE exists (10 s at most), as a slow library would; its
// readying entry notes the thread it ran on.
#include "report/PrintTarget.h"

#include <QCoreApplication>
#include <QThread>
#include <QtGlobal>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

class FilePrinter : public quillmoor::PrintTarget {
public:
    void printLine(std::initializer_list<std::string_view> items) override
    {
        std::string line = "line:";
        for (std::string_view item : items)
            line.append(item).append("|");
        write(line);
    }
    void setFontFace(std::string_view /*face*/) override {}
    void endDocument() override
    {
        write("end");
        ended_ = true;
    }
    [[nodiscard]] std::optional<std::string> handedTo() const override
    {
        return ended_ ? std::optional<std::string>("file") : std::nullopt;
    }

private:
    bool ended_ = false;

    static void write(const std::string &operation)
    {
        const char *path = std::getenv("QUILLMOOR_TEST_PRINTOUT");
        if (path == nullptr)
            throw quillmoor::PrintError("QUILLMOOR_TEST_PRINTOUT is not set.");
        std::ofstream(path, std::ios::app) << operation << '\n';
    }
};

#ifdef QUILLMOOR_SLOW_LOAD
void noteLoad(const std::string &what)
{
    if (const char *path = std::getenv("QUILLMOOR_TEST_LOADS"))
        std::ofstream(path, std::ios::app) << what << '\n';
}

bool gateOpen()
{
    const char *gate = std::getenv("QUILLMOOR_TEST_LOAD_GATE");
    return gate == nullptr || std::ifstream(gate).good();
}

[[maybe_unused]] const bool slowStart = [] {
    noteLoad("loading");
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!gateOpen() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    noteLoad("loaded");
    return true;
}();
#endif

} // namespace

#ifdef QUILLMOOR_SLOW_LOAD
extern "C" Q_DECL_EXPORT void quillmoor_ready_printer()
{
    const bool onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    noteLoad(onMain ? "ready on the main thread" : "ready on another thread");
}
#endif

#ifdef QUILLMOOR_WITH_ENTRY
extern "C" Q_DECL_EXPORT quillmoor::PrintTarget *quillmoor_make_printer_target() { return new FilePrinter(); }
#else
extern "C" Q_DECL_EXPORT quillmoor::PrintTarget *some_other_entry() { return new FilePrinter(); }
#endif
