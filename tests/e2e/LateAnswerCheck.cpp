// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// Drives the real printer target against the private scheduler whose pid is
// in QUILLMOOR_CUPSD_PID, stopping it with SIGSTOP between the first line and
// the end of the document. The end must fail at the program's own limit with
// the plain message; once the scheduler goes on, the job it took late must
// stay held, never printed, and be cancelled as the program ends. Prints the
// job's id and exits 0 when all holds; run by late-answer.sh.
#include "printing/CupsPrinter.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cups/cups.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using quillmoor::CupsPrinter;
using quillmoor::PrintError;

namespace {

int fail(const char *what, const char *detail = "")
{
    std::fprintf(stderr, "FAIL: %s %s\n", what, detail);
    return 1;
}

// The newest job's id and state, or 0 when there is none.
std::pair<int, ipp_jstate_t> newestJob()
{
    cups_job_t *jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::pair<int, ipp_jstate_t> newest{0, IPP_JSTATE_PENDING};
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > newest.first)
            newest = {jobs[i].id, jobs[i].state};
    cupsFreeJobs(count, jobs);
    return newest;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const char *pidText = std::getenv("QUILLMOOR_CUPSD_PID");
    if (!pidText)
        return fail("QUILLMOOR_CUPSD_PID is not set");
    const auto cupsd = static_cast<pid_t>(std::atoi(pidText));

    CupsPrinter::installProcessHooks();
    CupsPrinter target;
    // The first line finds the printer while the scheduler runs; a busy
    // machine may make that exchange miss the limit, which is not what is checked.
    for (int tries = 1;; ++tries) {
        try {
            target.printLine({"late", "answer"});
            break;
        } catch (const PrintError &error) {
            if (std::string(error.what()) != "The printing service does not answer." || tries == 5)
                return fail("the running scheduler did not answer:", error.what());
            std::fprintf(stderr, "the running scheduler did not answer in time, again\n");
        }
    }
    if (kill(cupsd, SIGSTOP) != 0)
        return fail("the scheduler could not be stopped");
    QElapsedTimer clock;
    clock.start();
    try {
        target.endDocument();
        kill(cupsd, SIGCONT);
        return fail("the job was handed over to a stopped scheduler");
    } catch (const PrintError &error) {
        kill(cupsd, SIGCONT);
        if (std::string(error.what()) != "The printing service does not answer.")
            return fail("the message is:", error.what());
    }
    // The message tells whose limit ended the wait: libcups itself waits a
    // minute and then fails the sending, so no upper bound on the machine's
    // speed is needed; giving up early is a fault on any machine.
    const qint64 waited = clock.elapsed();
    std::fprintf(stderr, "gave up after %lld ms\n", static_cast<long long>(waited));
    if (waited < CupsPrinter::kServiceLimit.count())
        return fail("gave up before the limit");

    // The late job shows up held; it must not be released, and the program's
    // end, which it reaches here as the window's Exit would, cancels it.
    int held = 0;
    for (int tries = 0; tries < 1200 && held == 0; ++tries) {
        const auto [id, state] = newestJob();
        if (id > 0 && state != IPP_JSTATE_HELD)
            return fail("the late job was not left held");
        held = id;
        if (held == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (held == 0)
        return fail("the scheduler did not make the late job within 60 s");
    quillmoor::cancelHeldJobs(quillmoor::Deadline(std::chrono::seconds(10)));
    const auto [id, state] = newestJob();
    std::printf("%d\n", id);
    return id == held && state == IPP_JSTATE_CANCELED ? 0 : fail("the late job was not cancelled at the end");
}
