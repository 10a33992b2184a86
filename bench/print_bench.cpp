// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// Print Summary of a full log (21 entries) through the real window and the
// real CupsPrinter, from the key press to the job handed to CUPS.
//
// Prints for real: run it only with CUPS_SERVER naming the socket of a
// private scheduler whose default queue is a raw one (bench/run.sh starts
// one). QUILLMOOR_BENCH_CUPS_SPOOL, that scheduler's spool folder, enables
// the baseline: the same document handed over by libcups alone.

#include "EventSpin.h"
#include "SideBySide.h"
#include "window/FrmMail.h"
#include "window/StartupWork.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cups/cups.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

using namespace quillmoor;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char *kDocName = "Quillmoor shipping summary";

double secondsBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Set once this process has printed or asked the scheduler anything.
bool cupsTouched = false;

struct NewestJob {
    int count = 0;
    int id = 0;
    time_t created = 0;
    std::string title;
};

NewestJob newestJob()
{
    cupsTouched = true;
    cups_job_t *jobs = nullptr;
    NewestJob newest;
    newest.count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < newest.count; ++i)
        if (jobs[i].id > newest.id) {
            newest.id = jobs[i].id;
            newest.created = jobs[i].creation_time;
            newest.title = jobs[i].title ? jobs[i].title : "";
        }
    cupsFreeJobs(newest.count, jobs);
    return newest;
}

// Answers any message box at once and keeps its text: a failed print must
// not block the run, and must be reported as a failure.
class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen += box->windowTitle() + ": " + box->text() + "\n";
                box->done(0);
            }
        });
        timer_.start(5);
    }
    QString seen;

private:
    QTimer timer_;
};

// The program's own window and printer module, started as the program starts
// them (the module loaded once the window has painted), with 21 lookups made
// by the Return key.
std::unique_ptr<FrmMail> windowWithFullLog()
{
    PrinterModule printing(QStringLiteral(QUILLMOOR_PRINTER_MODULE_PATH));
    chooseCurrencyNaming();
    auto window = std::make_unique<FrmMail>(printing.factory());
    window->show();
    whenPaintedAndIdle(window.get(), [printing]() mutable { printing.load(); });
    if (!spinUntil([&] { return window->isActiveWindow() && QApplication::focusWidget() != nullptr; }))
        return nullptr;
    auto *weights = window->findChild<QListWidget *>(QStringLiteral("lstWeight"));
    auto *zones = window->findChild<QListWidget *>(QStringLiteral("lstZone"));
    for (int i = 0; i < ShipmentLog::kCapacity; ++i) {
        weights->setCurrentRow(i % kWeightClassCount);
        zones->setCurrentRow((i / kWeightClassCount) % kZoneCount);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    settle();
    if (window->shipmentLog().count() != ShipmentLog::kCapacity)
        return nullptr;
    return window;
}

void press()
{
    cupsTouched = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
}

// Every press after the first in the process.
void BM_PrintSummaryPress(benchmark::State &state)
{
    auto window = windowWithFullLog();
    if (!window) {
        state.SkipWithError("the window did not come up with a full log");
        return;
    }
    MessageBoxCatcher catcher;
    press(); // the first, untimed: it meets the scheduler first
    if (!catcher.seen.isEmpty()) {
        state.SkipWithError(("printing failed: " + catcher.seen).toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        const NewestJob before = newestJob();
        const auto t0 = Clock::now();
        press();
        const auto t1 = Clock::now();
        state.SetIterationTime(secondsBetween(t0, t1));
        const NewestJob after = newestJob();
        if (!catcher.seen.isEmpty() || after.count != before.count + 1 || after.title != kDocName) {
            state.SkipWithError(("no job reached the scheduler: " + catcher.seen).toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_PrintSummaryPress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// The first press of the process: finds the printer and connects to the
// scheduler for the first time. Run it alone, in a fresh process; the
// scheduler is not asked anything before the press, so nothing is warm.
void BM_PrintSummaryFirstPress(benchmark::State &state)
{
    if (cupsTouched) {
        state.SkipWithError("not the first press of the process; run it alone");
        return;
    }
    auto window = windowWithFullLog();
    if (!window) {
        state.SkipWithError("the window did not come up with a full log");
        return;
    }
    MessageBoxCatcher catcher;
    for (auto _ : state) {
        const time_t wallBefore = std::time(nullptr);
        const auto t0 = Clock::now();
        press();
        const auto t1 = Clock::now();
        state.SetIterationTime(secondsBetween(t0, t1));
        const NewestJob after = newestJob();
        if (!catcher.seen.isEmpty() || after.title != kDocName || after.created < wallBefore) {
            state.SkipWithError(("no job reached the scheduler: " + catcher.seen).toStdString().c_str());
            break;
        }
    }
}
BENCHMARK(BM_PrintSummaryFirstPress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

std::string spoolFile(int jobId)
{
    const char *spool = std::getenv("QUILLMOOR_BENCH_CUPS_SPOOL");
    if (spool == nullptr || *spool == '\0')
        return {};
    char name[64];
    std::snprintf(name, sizeof name, "/d%05d-001", jobId);
    return std::string(spool) + name;
}

// Baseline: the very document the press made, handed to the same queue by
// libcups alone (cupsPrintFile), as Qt's engine does once the page is drawn.
void BM_BaselineSubmitSameDocument(benchmark::State &state)
{
    auto window = windowWithFullLog();
    MessageBoxCatcher catcher;
    if (!window) {
        state.SkipWithError("the window did not come up with a full log");
        return;
    }
    press();
    const NewestJob made = newestJob();
    const std::string file = spoolFile(made.id);
    struct stat info = {};
    if (file.empty() || ::stat(file.c_str(), &info) != 0 || !catcher.seen.isEmpty()) {
        state.SkipWithError("no spool file to hand over (set QUILLMOOR_BENCH_CUPS_SPOOL)");
        return;
    }
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) {
        state.SkipWithError("the scheduler has no default printer");
        return;
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int job = cupsPrintFile(dest->name, file.c_str(), kDocName, 0, nullptr);
        const auto t1 = Clock::now();
        state.SetIterationTime(secondsBetween(t0, t1));
        if (job <= 0) {
            state.SkipWithError(cupsLastErrorString());
            break;
        }
    }
    state.counters["document_bytes"] = static_cast<double>(info.st_size);
    cupsFreeDests(1, dest);
}
BENCHMARK(BM_BaselineSubmitSameDocument)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3);

bool privateScheduler()
{
    const char *server = std::getenv("CUPS_SERVER");
    struct stat info = {};
    return server != nullptr && server[0] == '/' && ::stat(server, &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // This prints for real; never on the machine's own printers.
    if (!privateScheduler()) {
        std::fprintf(stderr,
                     "bench_print: CUPS_SERVER must name a private scheduler's socket (bench/run.sh starts one)\n");
        return 2;
    }
    QApplication app(argc, argv);
    useWindowStyle();
    quillmoor::bench::CapturingReporter r;
    r.runSelected();

    std::printf("\nPrint figures (%s platform, raw queue on a private scheduler):\n",
                QGuiApplication::platformName().toUtf8().constData());
    quillmoor::bench::printSideBySide("Print Summary press, warm", {"", r.nanoseconds("BM_PrintSummaryPress")},
                                      {"same PDF by cupsPrintFile", r.nanoseconds("BM_BaselineSubmitSameDocument")},
                                      "ms", 1e6);
    quillmoor::bench::printFigure("Print Summary first press", {"", r.nanoseconds("BM_PrintSummaryFirstPress")}, "ms",
                                  1e6);
    return 0;
}
