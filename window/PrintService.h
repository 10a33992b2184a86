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

// libcups tags each request with the message locale's name, and the scheduler
// refuses one with a modifier or none at all; settles it once, before any
// exchange, as the locale is the whole process's.
void settlePrintLanguage();

DefaultPrinter findDefaultPrinter();
// The job is held until released, so that one the service takes late, after
// the user was told it does not answer, can be cancelled before it prints.
Submission sendHeldPdf(const DefaultPrinter &printer, const std::string &title, const std::string &pdf);
// Empty when the job was released; a job that could not be is cancelled.
std::string releaseJob(const DefaultPrinter &printer, int jobId);
void cancelJob(const DefaultPrinter &printer, int jobId);

// "The printing service does not answer.", naming a server that is not local.
std::string noAnswerMessage();

} // namespace quillmoor
