// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/PrintService.h"

#include <cups/cups.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <langinfo.h>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace quillmoor {

namespace {

// libcups waits a minute for each answer; the window's wait is bounded apart.
constexpr int kConnectMilliseconds = 30000;
// libcups gives paper sizes in hundredths of a millimetre, so A4 at 210 by 297 mm is 21000 by
// 29700.
constexpr int kA4Width = 21000;
constexpr int kA4Length = 29700;

struct CloseHttp {
    void operator()(http_t *http) const { httpClose(http); }
};
struct DeleteIpp {
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
struct FreeDest {
    // cupsFreeDests frees a whole array; a destination from cupsGetNamedDest counts as an array of
    // one.
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};
struct FreeDestInfo {
    void operator()(cups_dinfo_t *info) const { cupsFreeDestInfo(info); }
};
using Http = std::unique_ptr<http_t, CloseHttp>;
using Ipp = std::unique_ptr<ipp_t, DeleteIpp>;

bool isLocalServer(const char *server)
{
    // A leading slash marks the path of a domain socket, which can only lead to this machine.
    return server[0] == '/' || std::strcmp(server, "localhost") == 0 || std::strcmp(server, "127.0.0.1") == 0 ||
           std::strcmp(server, "::1") == 0;
}

std::string serviceName()
{
    const char *server = cupsServer();
    return isLocalServer(server) ? std::string("The printing service")
                                 : "The printing service at " + std::string(server);
}

std::string unreachableMessage()
{
    const char *server = cupsServer();
    if (isLocalServer(server))
        return "The printing service is not running, so there is no printer to print on.";
    return serviceName() + " cannot be reached, so there is no printer to print on.";
}

Http connectToService()
{
    return Http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMilliseconds, nullptr));
}

enum class Retry { Never, Once };

// One request on a connection of its own; a request that may be sent again
// (see PrintService.h) is, once, when its answer is lost.
Ipp ask(const std::function<Ipp()> &makeRequest, const std::string &resource, Retry retry)
{
    // A failed connection uses up an attempt just as a lost answer does, so Retry::Once never
    // connects more than twice.
    const int attempts = retry == Retry::Once ? 2 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const Http http = connectToService();
        if (!http)
            continue;
        // cupsDoRequest frees the request it is given, hence release() here and a freshly built
        // request for each attempt. A refusal is an answer too: it is returned to the caller and
        // not sent again.
        Ipp response(cupsDoRequest(http.get(), makeRequest().release(), resource.c_str()));
        if (response)
            return response;
    }
    return nullptr;
}

// The jobs this process holds, and the Print-Jobs not answered yet that may
// have made one. Never destroyed: a late answer may come as the program ends.
struct HeldJobs {
    // Used in two ways: in `sending`, `since` is when the Print-Job went out; in `queues` it is
    // stored as 0, and only the copy made by cancelHeldJobs gets a time filled in.
    struct Sending {
        DefaultPrinter printer;
        std::string title;
        std::time_t since = 0;
    };
    std::mutex mutex;
    std::map<int, DefaultPrinter> held;
    std::map<int, Sending> sending;
    int nextSending = 0;
    // Every queue printed on, by its URI, with the title of the jobs sent there.
    std::map<std::string, Sending> queues;
};

HeldJobs &heldJobs()
{
    // The first call builds the object, even when several threads arrive together; after that,
    // access to its members is guarded by its mutex.
    static auto *jobs = new HeldJobs;
    return *jobs;
}

int noteSending(const DefaultPrinter &printer, const std::string &title)
{
    HeldJobs &jobs = heldJobs();
    const std::scoped_lock lock(jobs.mutex);
    // Tokens start at 1 and stand in for the job id, which is unknown until the scheduler answers.
    // The entry has to exist before the request goes out, or a quit in between would not know of
    // the job.
    jobs.sending[++jobs.nextSending] = {printer, title, std::time(nullptr)};
    jobs.queues[printer.uri] = {printer, title, 0};
    return jobs.nextSending;
}

void noteAnswered(int sending, const DefaultPrinter &printer, int jobId)
{
    HeldJobs &jobs = heldJobs();
    const std::scoped_lock lock(jobs.mutex);
    // Both changes happen under one lock, so cancelHeldJobs finds an accepted job either as
    // unanswered or as held, never in neither map. A jobId of 0 means no job is known, and then
    // only the token goes.
    jobs.sending.erase(sending);
    if (jobId > 0)
        jobs.held[jobId] = printer;
}

void noteSettled(int jobId)
{
    HeldJobs &jobs = heldJobs();
    const std::scoped_lock lock(jobs.mutex);
    // Erasing an id that is no longer there does nothing, so a job may be reported settled more
    // than once.
    jobs.held.erase(jobId);
}

// The scheduler's own words for a refusal, if it gave any.
std::string reasonIn(ipp_t *response)
{
    ipp_attribute_t *message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    const char *text = message ? ippGetString(message, 0, nullptr) : nullptr;
    return text ? text : "";
}

// The successful IPP codes handled here end at IPP_STATUS_OK_EVENTS_COMPLETE; whatever lies above
// it counts as a refusal.
bool refused(ipp_t *response) { return ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE; }

std::string withReason(const std::string &sentence, ipp_t *response)
{
    const std::string reason = reasonIn(response);
    return reason.empty() ? sentence + "." : sentence + ": " + reason;
}

// cupsGetNamedDest says "not found" whatever went wrong; the scheduler's
// answer about its default tells why.
std::string whyThereIsNoDefault(http_t *http)
{
    const Ipp response(cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    if (!response)
        return serviceName() + " stopped answering.";
    const ipp_status_t status = ippGetStatusCode(response.get());
    // An answer without an error also ends here: cupsGetNamedDest has already come back empty, so
    // the user is still told to choose a default.
    if (status == IPP_STATUS_ERROR_NOT_FOUND || !refused(response.get()))
        return "No default printer is set up. Choose a default printer in the system's printer settings and try "
               "again.";
    return withReason("The printing service did not name a default printer", response.get());
}

std::string printerUri(const cups_dest_t *dest)
{
    if (const char *uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options))
        return uri;
    char uri[HTTP_MAX_URI];
    // Builds the URI from the queue's name when the destination carries none. HTTP_URI_CODING_ALL
    // escapes characters a URI cannot hold, such as a blank in the name.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     dest->name);
    return uri;
}

std::string resourceOf(const std::string &uri)
{
    char scheme[32];
    char user[256];
    char host[256];
    char resource[1024];
    int port = 0;
    // Only the resource path is used, but the call fills in the other parts as well. Statuses
    // below HTTP_URI_STATUS_OK are errors, and the request then goes to the root path.
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri.c_str(), scheme, sizeof scheme, user, sizeof user, host, sizeof host,
                        &port, resource, sizeof resource) < HTTP_URI_STATUS_OK)
        return "/";
    return resource;
}

// The paper the desktop's own print dialogs offer first where the printer
// names none: the user's LC_PAPER (A4 for de_DE, Letter for en_US).
PaperSize regionalPaper()
{
    // glibc hands these numbers, in millimetres, back as the pointer itself.
    const auto millimetres = [](nl_item item) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(item)));
    };
    const int width = millimetres(_NL_PAPER_WIDTH);
    const int length = millimetres(_NL_PAPER_HEIGHT);
    if (width <= 0 || length <= 0)
        return {kA4Width, kA4Length};
    // From millimetres to hundredths: 210 by 297 becomes 21000 by 29700. The locale knows nothing
    // of margins, so none are given.
    return {width * 100, length * 100};
}

// The queue's own default paper. cupsGetDestMediaDefault would not do: it
// starts from Letter whatever the queue's default is.
PaperSize paperOf(http_t *http, cups_dest_t *dest)
{
    // Must outlive `media` and `name`, which point into the data it owns.
    const std::unique_ptr<cups_dinfo_t, FreeDestInfo> info(cupsCopyDestInfo(http, dest));
    ipp_attribute_t *media = info ? cupsFindDestDefault(http, dest, info.get(), "media") : nullptr;
    const char *name = media ? ippGetString(media, 0, nullptr) : nullptr;
    cups_size_t size{};
    // The tests run in this order for a reason: without `info` there is no `name`, so the size
    // lookup is never reached with a null `info`.
    if (!name || cupsGetDestMediaByName(http, dest, info.get(), name, 0, &size) == 0 || size.width <= 0 ||
        size.length <= 0)
        return regionalPaper();
    return {size.width, size.length, size.left, size.right, size.top, size.bottom};
}

Ipp newJobRequest(ipp_op_t operation, const DefaultPrinter &printer)
{
    Ipp request(ippNewRequest(operation));
    // IPP wants the charset and language first and the target URI after them; ippNewRequest has
    // already put in the first two. Callers append their own attributes behind these.
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer.uri.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

Submission sendHeld(http_t *http, const DefaultPrinter &printer, const std::string &title, const std::string &pdf)
{
    Submission submission;
    Ipp request = newJobRequest(IPP_OP_PRINT_JOB, printer);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    // Keeps the job from printing until a Release-Job arrives. It is a job attribute, so it
    // follows the operation attributes: IPP sends each group in one piece.
    ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-hold-until", nullptr, "indefinite");
    const std::string resource = resourceOf(printer.uri);
    // Unlike cupsDoRequest, cupsSendRequest leaves the request with its caller, hence get().
    // HTTP_STATUS_CONTINUE means the scheduler is ready for the document, which then follows in
    // chunks.
    http_status_t status = cupsSendRequest(http, request.get(), resource.c_str(), CUPS_LENGTH_VARIABLE);
    if (status == HTTP_STATUS_CONTINUE)
        status = cupsWriteRequestData(http, pdf.data(), pdf.size());
    // An answer is read only if the whole PDF went out; a failure at either step leaves the
    // response null and is reported as a service that stopped answering.
    const Ipp response(status == HTTP_STATUS_CONTINUE ? cupsGetResponse(http, resource.c_str()) : nullptr);
    if (!response)
        submission.error = serviceName() + " stopped answering while the job was sent.";
    else if (refused(response.get()))
        submission.error = withReason("The printer did not accept the job", response.get());
    else if (ipp_attribute_t *id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER))
        submission.jobId = ippGetInteger(id, 0);
    else
        submission.error = serviceName() + " did not say which job it made.";
    return submission;
}

Ipp newJobRequest(ipp_op_t operation, const DefaultPrinter &printer, int jobId)
{
    Ipp request = newJobRequest(operation, printer);
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    return request;
}

Release release(http_t *http, const DefaultPrinter &printer, int jobId)
{
    // Sent once, on the caller's connection. With no answer the outcome is Lost rather than
    // Refused, because the scheduler may have started the job all the same.
    const Ipp response(cupsDoRequest(http, newJobRequest(IPP_OP_RELEASE_JOB, printer, jobId).release(),
                                     resourceOf(printer.uri).c_str()));
    if (!response)
        return {Release::Outcome::Lost, {}};
    if (refused(response.get()))
        return {Release::Outcome::Refused, withReason("The printer did not start the job", response.get())};
    return {Release::Outcome::Released, {}};
}

JobFate fateOf(int state)
{
    switch (state) {
    case IPP_JSTATE_HELD: return JobFate::Held;
    // Printed here means no longer held and not ended without printing: a job that waits, is being
    // processed or is stopped at the printer counts as well as a completed one.
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_STOPPED:
    case IPP_JSTATE_COMPLETED: return JobFate::Printed;
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED: return JobFate::NotPrinted;
    default: return JobFate::Unknown;
    }
}

struct QueuedJob {
    int id = 0;
    int state = 0;
    std::string name;
    std::time_t created = 0;
};

// This user's jobs on the printer that have not ended.
std::vector<QueuedJob> unfinishedJobs(const DefaultPrinter &printer)
{
    const auto makeRequest = [&printer] {
        Ipp request = newJobRequest(IPP_OP_GET_JOBS, printer);
        // Limits the list to the user named in requesting-user-name, which newJobRequest has set.
        ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 1);
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        static const char *const wanted[] = {"job-id", "job-state", "job-name", "time-at-creation"};
        // The 4 is the length of `wanted` and has to change with it.
        ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
        return request;
    };
    const Ipp response = ask(makeRequest, resourceOf(printer.uri), Retry::Once);
    std::vector<QueuedJob> jobs;
    if (!response || refused(response.get()))
        return jobs;
    QueuedJob job;
    // The response is one flat list with a nameless separator between groups. The operation
    // attributes come first and set no job-id, so the separator after them adds nothing; jobs 7
    // and 8 then arrive as 7's attributes, a separator and 8's attributes.
    for (ipp_attribute_t *attr = ippFirstAttribute(response.get()); attr; attr = ippNextAttribute(response.get())) {
        const char *name = ippGetName(attr);
        if (!name) { // between two jobs
            if (job.id > 0)
                jobs.push_back(job);
            job = {};
        } else if (std::strcmp(name, "job-id") == 0) {
            job.id = ippGetInteger(attr, 0);
        } else if (std::strcmp(name, "job-state") == 0) {
            job.state = ippGetInteger(attr, 0);
        } else if (std::strcmp(name, "job-name") == 0) {
            const char *text = ippGetString(attr, 0, nullptr);
            job.name = text ? text : "";
        } else if (std::strcmp(name, "time-at-creation") == 0) {
            job.created = ippGetInteger(attr, 0);
        }
    }
    // No separator follows the last job, so it is added here.
    if (job.id > 0)
        jobs.push_back(job);
    return jobs;
}

// This user's held jobs of the title on the queue that nobody will release:
// made since a Print-Job still unanswered was sent (unanswered.since, 0 for
// none), or long enough ago that whoever sent them has released or cancelled
// them unless it ended first, as when the scheduler took a job only after the
// program that sent it was gone.
void cancelStrayJobs(const HeldJobs::Sending &queue, std::time_t unansweredSince)
{
    constexpr std::time_t kClockLeeway = 2;
    constexpr std::time_t kAbandonedAfter = 30;
    const std::time_t now = std::time(nullptr);
    for (const QueuedJob &job : unfinishedJobs(queue.printer)) {
        // With an unanswered send at 1000, a held job created at 998 or later matches; with 0 this
        // test is off and only age counts.
        const bool unanswered = unansweredSince > 0 && job.created >= unansweredSince - kClockLeeway;
        // At a time of 1031 a job created at 1000 is abandoned, one created at 1001 not yet.
        const bool abandoned = job.created < now - kAbandonedAfter;
        // State and title must both fit, so the user's other jobs, held or not, are left alone.
        if (job.state == IPP_JSTATE_HELD && job.name == queue.title && (unanswered || abandoned))
            cancelJob(queue.printer, job.id);
    }
}

} // namespace

void settlePrintLanguage()
{
    // A static's initialiser runs once, so later calls change nothing: setlocale affects the whole
    // process and must not run while other threads use the locale.
    static const bool settled = [] {
        const char *current = std::setlocale(LC_MESSAGES, nullptr);
        const std::string name = current ? current : "";
        // Under "C" libcups reads LC_ALL, LC_MESSAGES and LANG instead, which may
        // name a locale that is not installed; for "C.UTF-8" it reads nothing.
        if (name == "C" || name == "POSIX")
            return std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr;
        // Drops a modifier: "de_DE.UTF-8@euro" is tried as "de_DE.UTF-8", and "C.UTF-8" is the
        // last resort if that is not installed.
        const auto at = name.find('@');
        if (at == std::string::npos)
            return true;
        return std::setlocale(LC_MESSAGES, name.substr(0, at).c_str()) != nullptr ||
               std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr;
    }();
    static_cast<void>(settled);
}

void readyPrintService()
{
    // Has to come before cupsLangDefault, which picks its language from the locale set here.
    settlePrintLanguage();
    static_cast<void>(cupsUser());
    static_cast<void>(cupsLangDefault());
}

DefaultPrinter findDefaultPrinter()
{
    DefaultPrinter printer;
    const Http http = connectToService();
    if (!http) {
        printer.error = unreachableMessage();
        return printer;
    }
    // A null name asks for the default destination, which takes in the user's own choice as well
    // as the scheduler's.
    const std::unique_ptr<cups_dest_t, FreeDest> dest(cupsGetNamedDest(http.get(), nullptr, nullptr));
    if (!dest) {
        printer.error = whyThereIsNoDefault(http.get());
        return printer;
    }
    printer.name = dest->name;
    printer.uri = printerUri(dest.get());
    printer.paper = paperOf(http.get(), dest.get());
    return printer;
}

Submission sendHeldPdf(const DefaultPrinter &printer, const std::string &title, const std::string &pdf)
{
    const Http http = connectToService();
    if (!http)
        return {unreachableMessage(), 0};
    // Noted only once a connection exists, since without one no job can have been made. The
    // Print-Job itself is never repeated: a second one could leave a second held job.
    const int sending = noteSending(printer, title);
    Submission submission = sendHeld(http.get(), printer, title, pdf);
    noteAnswered(sending, printer, submission.jobId);
    return submission;
}

Release releaseJob(const DefaultPrinter &printer, int jobId)
{
    const Http http = connectToService();
    // Without a connection nothing was sent, so the job surely did not start and Refused is right.
    // A Lost outcome neither settles nor cancels the job; settleJob can find out what became of
    // it.
    Release released =
        http ? release(http.get(), printer, jobId) : Release{Release::Outcome::Refused, unreachableMessage()};
    if (released.outcome == Release::Outcome::Released)
        noteSettled(jobId);
    // A job that was not started stays held for nobody.
    if (released.outcome == Release::Outcome::Refused)
        cancelJob(printer, jobId);
    return released;
}

JobFate jobFate(const DefaultPrinter &printer, int jobId)
{
    const auto makeRequest = [&printer, jobId] {
        Ipp request = newJobRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, jobId);
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
        return request;
    };
    const Ipp response = ask(makeRequest, resourceOf(printer.uri), Retry::Once);
    ipp_attribute_t *state =
        response && !refused(response.get()) ? ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    const JobFate fate = state ? fateOf(ippGetInteger(state, 0)) : JobFate::Unknown;
    // A held or unknown job stays on record, so that cancelHeldJobs can still cancel it.
    if (fate == JobFate::Printed || fate == JobFate::NotPrinted)
        noteSettled(jobId);
    return fate;
}

JobFate settleJob(const DefaultPrinter &printer, int jobId)
{
    JobFate fate = jobFate(printer, jobId);
    if (fate != JobFate::Held)
        return fate;
    // The release may still be on its way: whichever comes first decides.
    cancelJob(printer, jobId);
    // Asked again because the cancel may have lost the race: a cancelled job now reads NotPrinted,
    // one that was released and finished first reads Printed.
    fate = jobFate(printer, jobId);
    return fate == JobFate::Held ? JobFate::Unknown : fate;
}

void cancelJob(const DefaultPrinter &printer, int jobId)
{
    // Repeating a cancel does no harm, as the job can end only once. If both attempts go
    // unanswered, the job stays on record.
    const auto makeRequest = [&printer, jobId] { return newJobRequest(IPP_OP_CANCEL_JOB, printer, jobId); };
    // Refused too when the job has ended already: either way it is held no more.
    if (ask(makeRequest, resourceOf(printer.uri), Retry::Once))
        noteSettled(jobId);
}

void cancelHeldJobs()
{
    HeldJobs &jobs = heldJobs();
    std::map<int, DefaultPrinter> held;
    std::map<std::string, HeldJobs::Sending> queues;
    {
        // Works on copies, because cancelJob takes the same mutex through noteSettled and would
        // deadlock, and because the lock should not be held while the network is waited for.
        const std::scoped_lock lock(jobs.mutex);
        held = jobs.held;
        queues = jobs.queues;
        for (const auto &[token, unanswered] : jobs.sending) {
            std::time_t &since = queues[unanswered.printer.uri].since;
            // Keeps the earliest unanswered send for each queue: sends at 1005 and 1000 give 1000,
            // so jobs from both fall within the range cancelStrayJobs checks.
            since = since == 0 ? unanswered.since : std::min(since, unanswered.since);
        }
    }
    for (const auto &[id, printer] : held)
        cancelJob(printer, id);
    // Runs after the known jobs are cancelled and looks for those whose id never reached this
    // process. Queues with nothing unanswered pass 0 and are searched for abandoned jobs only.
    for (const auto &[uri, queue] : queues)
        cancelStrayJobs(queue, queue.since);
}

std::string noAnswerMessage() { return serviceName() + " does not answer."; }

} // namespace quillmoor
