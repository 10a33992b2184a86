// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string>

namespace quillmoor {

// The libcups exchanges of a print, each on its own connection, so that any
// thread may run them; none of them touches Qt.

// Sizes in hundredths of a millimetre, as the printing service gives them.
struct PaperSize {
    int width = 0;
    int length = 0;
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct DefaultPrinter {
    std::string error; // empty when found; otherwise the reason for the user
    std::string name;
    std::string uri;
    PaperSize paper; // the queue's default, or the user's regional paper
};

struct Submission {
    std::string error; // empty when the printer took the job
    int jobId = 0;
};

// How a Release-Job ended: only a refusal says the job was not started.
struct Release {
    enum class Outcome { Released, Refused, Lost };
    Outcome outcome = Outcome::Lost;
    std::string error; // for Refused: the reason for the user
};

// What the scheduler says of a job. Only Printed and NotPrinted are final.
enum class JobFate {
    Held,       // waiting for its release
    Printed,    // released: printing, printed or queued to print
    NotPrinted, // cancelled or aborted
    Unknown,    // no answer
};

// libcups tags each request with the message locale's name, and the scheduler
// refuses one with a modifier or none at all; settles it once, before any
// exchange, as the locale is the whole process's.
void settlePrintLanguage();
// What the first exchange alone would do otherwise and need not wait for: the
// print language settled, the user's name and language looked up once for the
// process. Connects to nothing.
void readyPrintService();

// Which requests may be sent again when their answer is lost:
//   Get-Job-Attributes, Get-Jobs and Cancel-Job change nothing, or nothing
//     more the second time: each is tried once more on a new connection (the
//     printer lookup would be too, but is asked again at each Print Summary);
//   Print-Job never: the scheduler may have made the job, and a second
//     request would print the page twice;
//   Release-Job not either: the first may have been carried out, and a second
//     is then refused; jobFate tells what became of the job instead.

DefaultPrinter findDefaultPrinter();
// The job is held until released, so that one the service takes late, after
// the user was told it does not answer, can be cancelled before it prints.
// Until it is released or cancelled it counts as held (cancelHeldJobs).
Submission sendHeldPdf(const DefaultPrinter &printer, const std::string &title, const std::string &pdf);
// A refused job is cancelled; a lost answer leaves the job as it is.
Release releaseJob(const DefaultPrinter &printer, int jobId);
JobFate jobFate(const DefaultPrinter &printer, int jobId);
// After a late or lost answer to Release-Job: Printed or NotPrinted when the
// scheduler tells, a job still held is cancelled first; Unknown otherwise.
JobFate settleJob(const DefaultPrinter &printer, int jobId);
void cancelJob(const DefaultPrinter &printer, int jobId);
// Cancels every job this process holds, any that a Print-Job still
// unanswered may have made, and on the queues it printed on any of the
// user's that were left held by a program that ended before the scheduler
// took them: run as the program ends, so that no job stays in the queue for
// nobody.
void cancelHeldJobs();

// "The printing service does not answer.", naming a server that is not local.
std::string noAnswerMessage();

} // namespace quillmoor
