// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// One Print Summary's time, from the press to what the user is told: every
// exchange for it gives up by then, whatever the service does, and so does
// whatever is still waiting once the user has been told (giveUp).
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds budget)
        : end_((std::chrono::steady_clock::now() + budget).time_since_epoch().count())
    {
    }
    [[nodiscard]] std::chrono::milliseconds left() const
    {
        if (givenUp_)
            return std::chrono::milliseconds(0);
        const auto end = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(end_.load()));
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        return std::max(std::chrono::milliseconds(0), rest);
    }
    [[nodiscard]] bool passed() const { return left().count() == 0; }
    void giveUp() { givenUp_ = true; }
    // The time the user spent answering the service is not the service's.
    void allowFor(std::chrono::steady_clock::duration answering) const { end_ += answering.count(); }
    // Whether the user may be asked on the press's behalf: not as the program ends.
    bool mayAskUser = true;

private:
    // Mutable: the user's time is given back through any reference.
    mutable std::atomic<std::chrono::steady_clock::rep> end_;
    std::atomic<bool> givenUp_{false};
};

struct Credentials {
    std::string user;
    std::string password;
};
// Asks the user for a user name and password for SERVICE, starting from USER;
// none when they cancelled. Called on a worker thread, which waits for it.
using CredentialsAsker =
    std::function<std::optional<Credentials>(const std::string &service, const std::string &user, bool again)>;
// Set once by the program before the first print; without one, a service that
// asks for credentials is told there are none. libcups never asks on a terminal.
void setCredentialsAsker(CredentialsAsker asker);

struct DefaultPrinter {
    std::string error; // empty when found; otherwise the reason for the user
    std::string name;
    std::string uri;
    PaperSize paper;               // the queue's default, or the user's regional paper
    std::vector<PaperSize> papers; // every size the queue offers
    bool paused = false;
    bool accepting = true;
    std::string stateMessage; // why it is paused or refuses jobs, in the printer's words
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
// What the first exchange alone would do otherwise and need not wait for:
// the user's name and language looked up once for the process, after
// settlePrintLanguage(). Connects to nothing.
void readyPrintService();

// Tells the job of one press from every other, this user's and this
// program's included: the name it is sent under.
std::string uniqueJobName(const std::string &title);

// Which requests may be sent again when their answer is lost:
//   Get-Job-Attributes, Get-Jobs and Cancel-Job change nothing, or nothing
//     more the second time: each is tried once more on a new connection
//     while the press's deadline lasts (the printer lookup would be too, but
//     is asked again at each Print Summary);
//   Print-Job never: the scheduler may have made the job, and a second
//     request would print the page twice;
//   Release-Job not either: the first may have been carried out, and a second
//     is then refused; jobFate tells what became of the job instead.

// The user's own default (LPDEST, PRINTER, lpoptions) when it names one,
// else the service's.
DefaultPrinter findDefaultPrinter(const Deadline &deadline);
// The job is held until released, so that one the service takes late, after
// the user was told it does not answer, can be cancelled before it prints.
// It is sent under jobName (uniqueJobName), by which a job whose id was lost
// or never given is found and cancelled, at once and again as the program
// ends. Until released or cancelled it counts as held (cancelHeldJobs).
Submission sendHeldPdf(const DefaultPrinter &printer, const std::string &jobName, const std::string &pdf,
                       const Deadline &deadline);
// A refused job is cancelled; a lost answer leaves the job as it is.
Release releaseJob(const DefaultPrinter &printer, int jobId, const Deadline &deadline);
JobFate jobFate(const DefaultPrinter &printer, int jobId, const Deadline &deadline);
// After a late or lost answer to Release-Job: Printed or NotPrinted when the
// scheduler tells, a job still held is cancelled first; Unknown otherwise.
JobFate settleJob(const DefaultPrinter &printer, int jobId, const Deadline &deadline);
// Only ever for a job-id the service gave this program: 0 and below name
// other jobs to the scheduler, so they are never sent.
void cancelJob(const DefaultPrinter &printer, int jobId, const Deadline &deadline);
// Cancels every job this process holds and every held job sent under one of
// its names, and on the queues it printed on any of the user's that were
// left held by a program that ended before the scheduler took them: run as
// the program ends, so that no job stays in the queue for nobody.
void cancelHeldJobs(const Deadline &deadline);

// "The printing service does not answer.", naming a server that is not local.
std::string noAnswerMessage();
// The service's words made readable in a message box: cut to a length a user
// reads, at a sentence's end where one comes early enough, ending with "…".
std::string readableText(const std::string &text);
// The paper the desktop's own print dialogs offer first where the printer
// names none: the user's LC_PAPER (A4 for de_DE, Letter for en_US).
PaperSize regionalPaper();
// The summary's page fits paper this size when its widest line, in
// millimetres, fits between the margins; sizes no paper has never fit.
bool paperFits(const PaperSize &paper, double lineWidth, double lineHeight, double margin);

} // namespace quillmoor
