// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/PrintService.h"

#include "printing/PrintMessages.h"

#include <cups/cups.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <langinfo.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace quillmoor {

namespace {

// libcups waits a minute for each answer; the press's deadline bounds it here.
constexpr int kConnectMilliseconds = 30000;
// How often a wait for the service looks at the press's deadline, in seconds.
constexpr double kDeadlineCheckSeconds = 0.2;
constexpr int kA4Width = 21000;
constexpr int kA4Length = 29700;
// Paper smaller or larger than this on a side is a mistake of the service's.
constexpr int kLeastPaperSide = 5000;
constexpr int kLargestPaperSide = 100000;
// Long enough for any sentence a printer means a person to read.
constexpr std::size_t kReadableLength = 300;
// A held job of this program older than this was left by a run that ended
// before the scheduler took it: no press waits this long for its release.
constexpr std::time_t kAbandonedAfter = 30;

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

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A host name as libcups and URIs write it, "[::1]" and "host:631" included.
bool isLocalHost(std::string host)
{
    if (!host.empty() && host.front() == '/')
        return true;
    if (!host.empty() && host.front() == '[') {
        host = host.substr(1, host.find(']') - 1);
    } else if (const auto colon = host.find(':'); colon != std::string::npos && colon == host.rfind(':')) {
        host.resize(colon);
    }
    host = lowered(host);
    return host == "localhost" || host == "localhost6" || host == "::1" || host.rfind("127.", 0) == 0;
}

bool isLocalServer(const char *server) { return isLocalHost(server); }

std::string serviceName()
{
    const char *server = cupsServer();
    return isLocalServer(server) ? std::string("The printing service")
                                 : "The printing service at " + std::string(server);
}

std::string unreachableMessage() { return isLocalServer(cupsServer()) ? notRunning() : unreachable(serviceName()); }

// --- Credentials ---

struct CredentialsState {
    std::mutex mutex;
    CredentialsAsker asker;
    std::optional<Credentials> known; // the last ones the service took
};

CredentialsState &credentials()
{
    static auto *state = new CredentialsState;
    return *state;
}

enum class Asked { Never, Given, Cancelled, Refused };

// This thread's exchange with a service that may ask for credentials.
struct CredentialsAsk {
    Asked asked = Asked::Never;
    int tries = 0;
    std::string password;
};
thread_local CredentialsAsk tCredentials;
// The deadline of this thread's exchange, which the user's answering extends.
thread_local const Deadline *tDeadline = nullptr;

// Stands in for libcups' own prompt, which would read the terminal: the
// credentials the service took last, then the user's, asked a few times at most.
const char *givePassword(const char * /*prompt*/, http_t * /*http*/, const char * /*method*/, const char * /*resource*/,
                         void * /*data*/)
{
    constexpr int kMostTries = 3;
    CredentialsAsk &asking = tCredentials;
    CredentialsState &state = credentials();
    std::optional<Credentials> known;
    CredentialsAsker asker;
    {
        const std::scoped_lock lock(state.mutex);
        known = state.known;
        asker = state.asker;
    }
    ++asking.tries;
    std::optional<Credentials> given;
    if (asking.tries == 1 && known) {
        given = known;
    } else if (!asker || asking.tries > kMostTries || !tDeadline || !tDeadline->mayAskUser) {
        asking.asked = asking.tries > 1 ? Asked::Refused : Asked::Never;
        return nullptr;
    } else {
        const auto asked = std::chrono::steady_clock::now();
        given = asker(serviceName(), known ? known->user : std::string(cupsUser()), asking.tries > 1);
        tDeadline->allowFor(std::chrono::steady_clock::now() - asked);
    }
    if (!given) {
        // Cancelled after credentials were turned down: they were wrong.
        asking.asked = asking.tries > 1 ? Asked::Refused : Asked::Cancelled;
        return nullptr;
    }
    asking.asked = Asked::Given;
    cupsSetUser(given->user.c_str());
    asking.password = given->password;
    const std::scoped_lock lock(state.mutex);
    state.known = given;
    return asking.password.c_str();
}

void forgetCredentials()
{
    CredentialsState &state = credentials();
    const std::scoped_lock lock(state.mutex);
    state.known.reset();
}

// --- One exchange ---

int keepWaiting(http_t * /*http*/, void *deadline) { return static_cast<const Deadline *>(deadline)->passed() ? 0 : 1; }

Http connectTo(const std::string &host, int port, const Deadline &deadline)
{
    if (deadline.passed())
        return nullptr;
    const auto limit = std::min<long long>(deadline.left().count(), kConnectMilliseconds);
    Http http(
        httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, static_cast<int>(limit), nullptr));
    if (http)
        httpSetTimeout(http.get(), kDeadlineCheckSeconds, keepWaiting, const_cast<Deadline *>(&deadline));
    return http;
}

// What came of one request: the service's IPP answer, or why there is none.
struct Reply {
    Ipp ipp;
    bool lost = false; // sent, but the answer cut, reset or past the deadline
    std::string error; // no answer: the reason for the user, empty when lost
};

struct Endpoint {
    std::string host;
    int port = 0;
};

// A redirect is followed once, and only to a scheduler on this computer.
std::optional<Endpoint> redirectTarget(http_t *http, std::string &resource, std::string &where)
{
    const char *location = httpGetField(http, HTTP_FIELD_LOCATION);
    where = location != nullptr && *location != '\0' ? readableText(location) : std::string("another address");
    char scheme[32];
    char user[256];
    char host[256];
    char path[1024];
    int port = 0;
    if (!location || httpSeparateURI(HTTP_URI_CODING_ALL, location, scheme, sizeof scheme, user, sizeof user, host,
                                     sizeof host, &port, path, sizeof path) < HTTP_URI_STATUS_OK)
        return std::nullopt;
    if (!isLocalHost(host))
        return std::nullopt;
    resource = path;
    return Endpoint{host, port};
}

std::string httpFailure(http_status_t status, http_t *http, std::string &resource, std::optional<Endpoint> &next)
{
    switch (status) {
    case HTTP_STATUS_UNAUTHORIZED:
    case HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED:
        switch (tCredentials.asked) {
        case Asked::Cancelled: return std::string(kCredentialsCancelled);
        case Asked::Refused:
        case Asked::Given: forgetCredentials(); return std::string(kCredentialsRefused);
        case Asked::Never: break;
        }
        return needsCredentials(serviceName());
    case HTTP_STATUS_FORBIDDEN: return forbidden(serviceName());
    default: break;
    }
    // 308, Permanent Redirect, has no name in libcups 2.4.
    constexpr int kPermanentRedirect = 308;
    if (status == HTTP_STATUS_MOVED_PERMANENTLY || status == HTTP_STATUS_FOUND || status == HTTP_STATUS_SEE_OTHER ||
        status == HTTP_STATUS_TEMPORARY_REDIRECT || static_cast<int>(status) == kPermanentRedirect) {
        std::string where;
        next = redirectTarget(http, resource, where);
        return redirected(serviceName(), where);
    }
    return httpAnswer(serviceName(), static_cast<int>(status), readableText(httpStatus(status)));
}

// One request on a connection of its own, the document after it if any. No
// loop: libcups' own would resend a redirected request without end.
Reply exchange(ipp_t *request, std::string resource, const std::string *document, const Deadline &deadline)
{
    Endpoint endpoint{cupsServer(), ippPort()};
    bool followed = false;
    tCredentials = {};
    tDeadline = &deadline;
    cupsSetPasswordCB2(givePassword, nullptr);
    constexpr int kMostSends = 4;
    for (;;) {
        const Http http = connectTo(endpoint.host, endpoint.port, deadline);
        if (!http)
            return {nullptr, false, deadline.passed() ? std::string() : unreachableMessage()};
        http_status_t status = HTTP_STATUS_ERROR;
        for (int sends = 1;; ++sends) {
            const size_t length = document ? CUPS_LENGTH_VARIABLE : ippLength(request);
            status = cupsSendRequest(http.get(), request, resource.c_str(), length);
            bool wrote = false;
            if (status == HTTP_STATUS_CONTINUE && document) {
                status = cupsWriteRequestData(http.get(), document->data(), document->size());
                wrote = true;
            }
            // OK: the service answered before the request was all sent, as it
            // may; a service that closed while the document was written may
            // have said why first (a password turned down takes it seconds).
            const bool answering =
                status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_OK || (wrote && status == HTTP_STATUS_ERROR);
            Ipp response(answering ? cupsGetResponse(http.get(), resource.c_str()) : nullptr);
            if (answering)
                status = httpGetStatus(http.get());
            if (response && !deadline.passed())
                return {std::move(response), false, {}};
            if (deadline.passed() || status == HTTP_STATUS_ERROR || status == HTTP_STATUS_OK ||
                status == HTTP_STATUS_CONTINUE || status == HTTP_STATUS_NONE)
                return {nullptr, true, {}};
            // libcups has asked for credentials already (givePassword); once
            // given, the request goes again with them, on this connection.
            const bool credentialsGiven = status == HTTP_STATUS_UNAUTHORIZED && tCredentials.asked == Asked::Given &&
                                          httpGetAuthString(http.get()) != nullptr;
            if (!credentialsGiven || sends == kMostSends)
                break;
            const auto limit = std::min<long long>(deadline.left().count(), kConnectMilliseconds);
            if (httpReconnect2(http.get(), static_cast<int>(limit), nullptr) != 0)
                return {nullptr, true, {}};
        }
        std::optional<Endpoint> next;
        std::string error = httpFailure(status, http.get(), resource, next);
        if (!next || followed)
            return {nullptr, false, error};
        followed = true;
        endpoint = *next;
    }
}

enum class Retry { Never, Once };

// A request that may be sent again (see PrintService.h) is, once, when its
// answer is lost and the deadline allows.
Reply ask(const std::function<Ipp()> &makeRequest, const std::string &resource, Retry retry, const Deadline &deadline)
{
    Reply reply;
    for (int attempt = 0; attempt < (retry == Retry::Once ? 2 : 1) && !deadline.passed(); ++attempt) {
        const Ipp request = makeRequest();
        reply = exchange(request.get(), resource, nullptr, deadline);
        if (!reply.lost)
            return reply;
    }
    if (!reply.ipp && reply.error.empty())
        reply.lost = true;
    return reply;
}

// --- What this process sent ---

// The jobs this process holds, and every queue it sent one to with the names
// it sent them under. Never destroyed: a late answer may come as the program ends.
struct HeldJobs {
    struct Queue {
        DefaultPrinter printer;
        std::string title;
        std::set<std::string> names;
    };
    std::mutex mutex;
    std::map<int, DefaultPrinter> held;
    std::map<std::string, Queue> queues;
    // By queue URI, the names whose Print-Job answer was lost and whose job
    // was not found yet, with when: the next press on the queue looks for them.
    std::map<std::string, std::map<std::string, std::time_t>> unsettled;
};

HeldJobs &heldJobs()
{
    // The first call builds the object, even when several threads arrive together; after that,
    // access to its members is guarded by its mutex.
    static auto *jobs = new HeldJobs;
    return *jobs;
}

// The title is the name up to the mark of the press.
const std::string kMarkSeparator = " - ";

void noteSending(const DefaultPrinter &printer, const std::string &jobName)
{
    HeldJobs &jobs = heldJobs();
    const std::scoped_lock lock(jobs.mutex);
    HeldJobs::Queue &queue = jobs.queues[printer.uri];
    queue.printer = printer;
    queue.title = jobName.substr(0, jobName.find(kMarkSeparator));
    queue.names.insert(jobName);
}

void noteAnswered(const DefaultPrinter &printer, int jobId)
{
    HeldJobs &jobs = heldJobs();
    const std::scoped_lock lock(jobs.mutex);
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

// --- Answers ---

// The scheduler's own words for a refusal, if it gave any.
std::string reasonIn(ipp_t *response)
{
    ipp_attribute_t *message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    const char *text = message ? ippGetString(message, 0, nullptr) : nullptr;
    return text ? readableText(text) : "";
}

// The successful IPP codes handled here end at IPP_STATUS_OK_EVENTS_COMPLETE; whatever lies above
// it counts as a refusal.
bool refused(ipp_t *response) { return ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE; }

// ": REASON" or ".", to follow a sentence without its full stop.
std::string reasonOf(ipp_t *response)
{
    const std::string reason = reasonIn(response);
    return reason.empty() ? "." : ": " + reason;
}

std::string textOf(ipp_t *response, const char *name)
{
    ipp_attribute_t *attr = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char *text = attr ? ippGetString(attr, 0, nullptr) : nullptr;
    return text ? text : "";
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

std::string localPrinterUri(const std::string &name)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.c_str());
    return uri;
}

// --- The user's own default ---

struct UsersChoice {
    std::string name;   // empty when the user's settings name none
    std::string source; // where it was made, in words for the user
};

// A "Default NAME" or "Default NAME/INSTANCE" line of an lpoptions file.
std::optional<std::string> defaultIn(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    std::optional<std::string> found;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string keyword;
        std::string name;
        if (words >> keyword >> name && lowered(keyword) == "default")
            found = name;
    }
    return found;
}

std::string withoutInstance(const std::string &name) { return name.substr(0, name.find('/')); }

// The order libcups reads them in: LPDEST, PRINTER (but not the old "lp"),
// the user's lpoptions, the system's.
UsersChoice usersChoice()
{
    for (const char *variable : {"LPDEST", "PRINTER"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0' &&
            !(std::strcmp(variable, "PRINTER") == 0 && std::strcmp(value, "lp") == 0))
            return UsersChoice{withoutInstance(value), std::string("the ") + variable + " setting"};
    }
    if (const char *home = std::getenv("HOME"); home != nullptr && *home != '\0')
        if (auto name = defaultIn(std::string(home) + "/.cups/lpoptions"))
            return UsersChoice{withoutInstance(*name), "~/.cups/lpoptions"};
    const char *root = std::getenv("CUPS_SERVERROOT");
    const std::string system = std::string(root != nullptr && *root != '\0' ? root : "/etc/cups") + "/lpoptions";
    if (auto name = defaultIn(system))
        return UsersChoice{withoutInstance(*name), system};
    return {};
}

// --- Paper ---

} // namespace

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

namespace {

PaperSize paperFrom(const cups_size_t &size)
{
    return {size.width, size.length, size.left, size.right, size.top, size.bottom};
}

// The queue's own default paper and every size it lists. cupsGetDestMediaDefault
// would not do: it starts from Letter whatever the queue's default is.
void readPaper(DefaultPrinter &printer, const Deadline &deadline)
{
    printer.paper = regionalPaper();
    // Only the job asks the user: a queue that wants credentials for its
    // sizes as well gets the credentials the service took before, or none.
    tCredentials = {};
    tDeadline = nullptr;
    cupsSetPasswordCB2(givePassword, nullptr);
    const Http http = connectTo(cupsServer(), ippPort(), deadline);
    cups_dest_t *dests = nullptr;
    const int count = cupsAddDest(printer.name.c_str(), nullptr, 0, &dests);
    if (!http || count != 1)
        return cupsFreeDests(count, dests);
    const std::unique_ptr<cups_dest_t, FreeDest> dest(dests);
    dest->num_options = cupsAddOption("printer-uri-supported", printer.uri.c_str(), dest->num_options, &dest->options);
    const std::unique_ptr<cups_dinfo_t, FreeDestInfo> info(cupsCopyDestInfo(http.get(), dest.get()));
    if (!info)
        return;
    const int sizes = cupsGetDestMediaCount(http.get(), dest.get(), info.get(), 0);
    for (int i = 0; i < sizes; ++i) {
        cups_size_t size{};
        if (cupsGetDestMediaByIndex(http.get(), dest.get(), info.get(), i, 0, &size) != 0)
            printer.papers.push_back(paperFrom(size));
    }
    ipp_attribute_t *media = cupsFindDestDefault(http.get(), dest.get(), info.get(), "media");
    const char *name = media ? ippGetString(media, 0, nullptr) : nullptr;
    cups_size_t size{};
    if (name && cupsGetDestMediaByName(http.get(), dest.get(), info.get(), name, 0, &size) != 0 && size.width > 0 &&
        size.length > 0)
        printer.paper = paperFrom(size);
}

// --- Jobs ---

Ipp newJobRequest(ipp_op_t operation, const std::string &uri)
{
    Ipp request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

Ipp newJobRequest(ipp_op_t operation, const DefaultPrinter &printer, int jobId)
{
    Ipp request = newJobRequest(operation, printer.uri);
    ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    return request;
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
std::vector<QueuedJob> unfinishedJobs(const DefaultPrinter &printer, const Deadline &deadline)
{
    const auto makeRequest = [&printer] {
        Ipp request = newJobRequest(IPP_OP_GET_JOBS, printer.uri);
        ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 1);
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        static const char *const wanted[] = {"job-id", "job-state", "job-name", "time-at-creation"};
        ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, wanted);
        return request;
    };
    const Reply reply = ask(makeRequest, resourceOf(printer.uri), Retry::Once, deadline);
    std::vector<QueuedJob> jobs;
    if (!reply.ipp || refused(reply.ipp.get()))
        return jobs;
    QueuedJob job;
    ipp_t *response = reply.ipp.get();
    for (ipp_attribute_t *attr = ippFirstAttribute(response); attr; attr = ippNextAttribute(response)) {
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
    if (job.id > 0)
        jobs.push_back(job);
    return jobs;
}

// This user's held jobs on the queue that nobody will release: those sent
// under one of this process's names, and those of the title left long
// enough ago that whoever sent them ended first, as when the scheduler took
// a job only after the program that sent it was gone.
void cancelStrayJobs(const HeldJobs::Queue &queue, const Deadline &deadline)
{
    const std::time_t now = std::time(nullptr);
    for (const QueuedJob &job : unfinishedJobs(queue.printer, deadline)) {
        const bool ours = queue.names.count(job.name) > 0;
        const bool abandoned = job.name.rfind(queue.title, 0) == 0 && job.created < now - kAbandonedAfter;
        if (job.state == IPP_JSTATE_HELD && (ours || abandoned))
            cancelJob(queue.printer, job.id, deadline);
    }
}

// Jobs this process made but cannot name by their ids: found by their names.
// Whatever is not found is left in names.
void cancelJobsNamed(const DefaultPrinter &printer, std::set<std::string> &names, const Deadline &deadline)
{
    if (names.empty() || deadline.passed())
        return;
    for (const QueuedJob &job : unfinishedJobs(printer, deadline))
        if (job.state == IPP_JSTATE_HELD && names.count(job.name) > 0) {
            cancelJob(printer, job.id, deadline);
            names.erase(job.name);
        }
}

void noteUnsettled(const DefaultPrinter &printer, const std::string &jobName)
{
    HeldJobs &jobs = heldJobs();
    const std::scoped_lock lock(jobs.mutex);
    jobs.unsettled[printer.uri][jobName] = std::time(nullptr);
}

// Earlier presses' jobs whose answers came too late for them: a job the
// scheduler took after all is cancelled before this press's goes, not only
// as the program ends. Looked for while one may still turn up.
void settleEarlierPresses(const DefaultPrinter &printer, const Deadline &deadline)
{
    std::set<std::string> names;
    {
        HeldJobs &jobs = heldJobs();
        const std::scoped_lock lock(jobs.mutex);
        auto &unsettled = jobs.unsettled[printer.uri];
        std::erase_if(unsettled,
                      [now = std::time(nullptr)](const auto &entry) { return entry.second < now - kAbandonedAfter; });
        for (const auto &[name, since] : unsettled)
            names.insert(name);
    }
    const std::set<std::string> looked = names;
    cancelJobsNamed(printer, names, deadline);
    HeldJobs &jobs = heldJobs();
    const std::scoped_lock lock(jobs.mutex);
    for (const std::string &name : looked)
        if (names.count(name) == 0)
            jobs.unsettled[printer.uri].erase(name);
}

Submission sendHeld(const DefaultPrinter &printer, const std::string &jobName, const std::string &pdf,
                    const Deadline &deadline, bool &mayHaveMade)
{
    Submission submission;
    Ipp request = newJobRequest(IPP_OP_PRINT_JOB, printer.uri);
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, jobName.c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    ippAddString(request.get(), IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-hold-until", nullptr, "indefinite");
    const Reply reply = exchange(request.get(), resourceOf(printer.uri), &pdf, deadline);
    // An answer that says why there is none (a refusal by HTTP) made no job.
    mayHaveMade = reply.lost;
    ipp_attribute_t *id = reply.ipp ? ippFindAttribute(reply.ipp.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    if (!reply.ipp) {
        submission.error = reply.error.empty() ? stoppedWhileSending(serviceName()) : reply.error;
    } else if (refused(reply.ipp.get())) {
        submission.error = jobRefused(reasonOf(reply.ipp.get()));
        if (!printer.accepting && !printer.stateMessage.empty())
            submission.error += " " + refusesJobs(printer.name, ": " + printer.stateMessage);
    } else if (id && ippGetInteger(id, 0) > 0) {
        submission.jobId = ippGetInteger(id, 0);
    } else {
        // An id of 0 or below names some other job to the scheduler.
        submission.error = noJobNamed(serviceName());
        mayHaveMade = true;
    }
    return submission;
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
    static_cast<void>(cupsUser());
    static_cast<void>(cupsLangDefault());
}

void setCredentialsAsker(CredentialsAsker asker)
{
    CredentialsState &state = credentials();
    const std::scoped_lock lock(state.mutex);
    state.asker = std::move(asker);
}

std::string uniqueJobName(const std::string &title)
{
    static const std::string process = std::to_string(getpid()) + "." + std::to_string(std::time(nullptr));
    static std::atomic<int> press{0};
    return title + kMarkSeparator + cupsUser() + " " + process + "." + std::to_string(++press);
}

DefaultPrinter findDefaultPrinter(const Deadline &deadline)
{
    DefaultPrinter printer;
    const UsersChoice choice = usersChoice();
    const bool chosen = !choice.name.empty();
    const auto makeRequest = [&choice, chosen] {
        Ipp request = chosen ? newJobRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, localPrinterUri(choice.name))
                             : Ipp(ippNewRequest(IPP_OP_CUPS_GET_DEFAULT));
        static const char *const wanted[] = {"printer-name", "printer-uri-supported", "printer-state",
                                             "printer-state-message", "printer-is-accepting-jobs"};
        ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr, wanted);
        return request;
    };
    const Reply reply = ask(makeRequest, "/", Retry::Never, deadline);
    if (!reply.ipp) {
        printer.error = reply.lost ? stoppedAnswering(serviceName()) : reply.error;
        return printer;
    }
    ipp_t *response = reply.ipp.get();
    if (ippGetStatusCode(response) == IPP_STATUS_ERROR_NOT_FOUND) {
        printer.error = chosen ? chosenPrinterMissing(choice.name, choice.source) : std::string(kNoDefaultPrinter);
        return printer;
    }
    if (refused(response)) {
        printer.error = noDefaultNamed(reasonOf(response));
        return printer;
    }
    printer.name = textOf(response, "printer-name");
    printer.uri = textOf(response, "printer-uri-supported");
    if (printer.name.empty()) {
        printer.error = chosen ? chosenPrinterMissing(choice.name, choice.source) : std::string(kNoDefaultPrinter);
        return printer;
    }
    if (printer.uri.empty())
        printer.uri = localPrinterUri(printer.name);
    ipp_attribute_t *state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    printer.paused = state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ipp_attribute_t *accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    printer.accepting = accepting == nullptr || ippGetBoolean(accepting, 0) != 0;
    printer.stateMessage = readableText(textOf(response, "printer-state-message"));
    readPaper(printer, deadline);
    return printer;
}

Submission sendHeldPdf(const DefaultPrinter &printer, const std::string &jobName, const std::string &pdf,
                       const Deadline &deadline)
{
    settleEarlierPresses(printer, deadline);
    noteSending(printer, jobName);
    bool mayHaveMade = false;
    Submission submission = sendHeld(printer, jobName, pdf, deadline, mayHaveMade);
    noteAnswered(printer, submission.jobId);
    // What the service made of a request whose answer is lost goes at once
    // while the press's time allows, else at the next press, and as the
    // program ends in any case.
    if (mayHaveMade) {
        std::set<std::string> names{jobName};
        cancelJobsNamed(printer, names, deadline);
        if (!names.empty())
            noteUnsettled(printer, jobName);
    }
    return submission;
}

Release releaseJob(const DefaultPrinter &printer, int jobId, const Deadline &deadline)
{
    if (jobId <= 0)
        return {Release::Outcome::Lost, {}};
    const Ipp request = newJobRequest(IPP_OP_RELEASE_JOB, printer, jobId);
    const Reply reply = exchange(request.get(), resourceOf(printer.uri), nullptr, deadline);
    Release released;
    if (!reply.ipp && reply.lost)
        released = {Release::Outcome::Lost, {}};
    else if (!reply.ipp)
        released = {Release::Outcome::Refused, reply.error};
    else if (refused(reply.ipp.get()))
        released = {Release::Outcome::Refused, releaseRefused(reasonOf(reply.ipp.get()))};
    else
        released = {Release::Outcome::Released, {}};
    if (released.outcome == Release::Outcome::Released)
        noteSettled(jobId);
    // A job that was not started stays held for nobody.
    if (released.outcome == Release::Outcome::Refused)
        cancelJob(printer, jobId, deadline);
    return released;
}

JobFate jobFate(const DefaultPrinter &printer, int jobId, const Deadline &deadline)
{
    if (jobId <= 0)
        return JobFate::Unknown;
    const auto makeRequest = [&printer, jobId] {
        Ipp request = newJobRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, jobId);
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
        return request;
    };
    const Reply reply = ask(makeRequest, resourceOf(printer.uri), Retry::Once, deadline);
    ipp_attribute_t *state =
        reply.ipp && !refused(reply.ipp.get()) ? ippFindAttribute(reply.ipp.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    const JobFate fate = state ? fateOf(ippGetInteger(state, 0)) : JobFate::Unknown;
    if (fate == JobFate::Printed || fate == JobFate::NotPrinted)
        noteSettled(jobId);
    return fate;
}

JobFate settleJob(const DefaultPrinter &printer, int jobId, const Deadline &deadline)
{
    JobFate fate = jobFate(printer, jobId, deadline);
    // Told it was not printed, the user may print again: a cancel makes sure
    // this one does not print after all once a printer is resumed.
    if (fate == JobFate::NotPrinted)
        cancelJob(printer, jobId, deadline);
    if (fate != JobFate::Held)
        return fate;
    // The release may still be on its way: whichever comes first decides.
    cancelJob(printer, jobId, deadline);
    fate = jobFate(printer, jobId, deadline);
    return fate == JobFate::Held ? JobFate::Unknown : fate;
}

void cancelJob(const DefaultPrinter &printer, int jobId, const Deadline &deadline)
{
    if (jobId <= 0)
        return;
    const auto makeRequest = [&printer, jobId] { return newJobRequest(IPP_OP_CANCEL_JOB, printer, jobId); };
    // Refused too when the job has ended already: either way it is held no more.
    if (ask(makeRequest, resourceOf(printer.uri), Retry::Once, deadline).ipp)
        noteSettled(jobId);
}

void cancelHeldJobs(const Deadline &deadline)
{
    HeldJobs &jobs = heldJobs();
    std::map<int, DefaultPrinter> held;
    std::map<std::string, HeldJobs::Queue> queues;
    {
        const std::scoped_lock lock(jobs.mutex);
        held = jobs.held;
        queues = jobs.queues;
    }
    for (const auto &[id, printer] : held)
        cancelJob(printer, id, deadline);
    for (const auto &[uri, queue] : queues)
        cancelStrayJobs(queue, deadline);
}

std::string noAnswerMessage() { return noAnswer(serviceName()); }

std::string readableText(const std::string &text)
{
    // Where the characters past the readable length begin, counted as code points.
    std::size_t limit = 0;
    for (std::size_t characters = 0; limit < text.size(); ++limit) {
        const bool starts = (static_cast<unsigned char>(text[limit]) & 0xC0) != 0x80;
        if (starts && characters++ == kReadableLength)
            break;
    }
    if (limit == text.size())
        return text;
    std::size_t cut = text.rfind(". ", limit - 1);
    if (cut != std::string::npos) {
        ++cut; // the sentences that fit, whole
    } else {
        cut = text.rfind(' ', limit - 1);
        if (cut == std::string::npos || cut < limit / 2)
            cut = limit;
    }
    return text.substr(0, cut) + "…";
}

bool paperFits(const PaperSize &paper, double lineWidth, double lineHeight, double margin)
{
    const auto sane = [](int side) { return side >= kLeastPaperSide && side <= kLargestPaperSide; };
    if (!sane(paper.width) || !sane(paper.length))
        return false;
    const auto side = [margin](int hundredths) { return std::max(margin, hundredths / 100.0); };
    const double across = paper.width / 100.0 - side(paper.left) - side(paper.right);
    const double down = paper.length / 100.0 - side(paper.top) - side(paper.bottom);
    return lineWidth <= across && lineHeight <= down;
}

} // namespace quillmoor
