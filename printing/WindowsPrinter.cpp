// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/WindowsPrinter.h"

#include "printing/PageFont.h"
#include "printing/PrintMessages.h"
#include "printing/ServiceWait.h"
#include "report/PrintColumns.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWindow>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cwchar>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace quillmoor {

namespace {

const std::wstring kJobTitle = L"Quillmoor shipping summary";
// How long the program's end may wait for the spooler to cancel what it holds.
constexpr std::chrono::milliseconds kQuitLimit{2000};

struct Outcome {
    std::string error; // empty when the spooler took the job
    std::string printer;
    bool paused = false;
};

struct PrinterHandle {
    HANDLE handle = nullptr;
    explicit PrinterHandle(const std::wstring &name)
    {
        std::wstring copy = name;
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (OpenPrinterW(copy.data(), &handle, &access) == 0)
            handle = nullptr;
    }
    ~PrinterHandle()
    {
        if (handle != nullptr)
            ClosePrinter(handle);
    }
    PrinterHandle(const PrinterHandle &) = delete;
    PrinterHandle &operator=(const PrinterHandle &) = delete;
};

class WindowsSpooler : public Spooler {
public:
    std::vector<SpooledJob> jobs(const std::wstring &printer) override
    {
        std::vector<SpooledJob> found;
        const PrinterHandle opened(printer);
        if (opened.handle == nullptr)
            return found;
        DWORD needed = 0;
        DWORD returned = 0;
        constexpr DWORD kEveryJob = 0xFFFFFFFF;
        EnumJobsW(opened.handle, 0, kEveryJob, 1, nullptr, 0, &needed, &returned);
        if (needed == 0)
            return found;
        std::vector<BYTE> buffer(needed);
        if (EnumJobsW(opened.handle, 0, kEveryJob, 1, buffer.data(), needed, &needed, &returned) == 0)
            return found;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the spooler's own layout.
        const auto *listed = reinterpret_cast<const JOB_INFO_1W *>(buffer.data());
        for (DWORD i = 0; i < returned; ++i) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): an array of RETURNED.
            const JOB_INFO_1W &job = listed[i];
            found.push_back({job.JobId, job.pDocument != nullptr ? job.pDocument : L"",
                             job.pUserName != nullptr ? job.pUserName : L""});
        }
        return found;
    }
    bool cancel(const std::wstring &printer, unsigned long job) override
    {
        return control(printer, job, JOB_CONTROL_DELETE);
    }
    bool pause(const std::wstring &printer, unsigned long job) override
    {
        return control(printer, job, JOB_CONTROL_PAUSE);
    }
    bool resume(const std::wstring &printer, unsigned long job) override
    {
        return control(printer, job, JOB_CONTROL_RESUME);
    }
    [[nodiscard]] std::wstring user() const override
    {
        std::wstring name(256 + 1, L'\0');
        auto size = static_cast<DWORD>(name.size());
        if (GetUserNameW(name.data(), &size) == 0 || size == 0)
            return {};
        name.resize(size - 1);
        return name;
    }

private:
    static bool control(const std::wstring &printer, unsigned long job, DWORD command)
    {
        const PrinterHandle opened(printer);
        return opened.handle != nullptr && SetJobW(opened.handle, job, 0, nullptr, command) != 0;
    }
};

// The presses given up on, by printer: a document name stays until its job
// is found and cancelled, as the spooler may list it only later.
struct LateJobs {
    std::mutex mutex;
    std::shared_ptr<Spooler> spooler = std::make_shared<WindowsSpooler>();
    std::map<std::wstring, std::set<std::wstring>> documents;
};

LateJobs &lateJobs()
{
    static auto *jobs = new LateJobs;
    return *jobs;
}

std::shared_ptr<Spooler> spooler()
{
    LateJobs &late = lateJobs();
    const std::scoped_lock lock(late.mutex);
    return late.spooler;
}

bool sameUser(const std::wstring &one, const std::wstring &other)
{
    return !one.empty() && _wcsicmp(one.c_str(), other.c_str()) == 0;
}

// Tells the job of one press from every other, this user's and this
// program's included: the name it is spooled under.
std::wstring uniqueDocument(const std::wstring &user)
{
    static const std::wstring process =
        std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(std::time(nullptr));
    static std::atomic<int> press{0};
    return kJobTitle + L" - " + user + L" " + process + L"." + std::to_wstring(++press);
}

// The job of this press as the spooler lists it, if it does.
std::optional<unsigned long> jobNamed(Spooler &spooler, const std::wstring &printer, const std::wstring &document)
{
    const std::wstring user = spooler.user();
    const std::vector<SpooledJob> jobs = spooler.jobs(printer);
    const auto found = std::find_if(jobs.begin(), jobs.end(), [&](const SpooledJob &job) {
        return job.document == document && sameUser(job.user, user);
    });
    return found != jobs.end() ? std::optional(found->id) : std::nullopt;
}

// What the spooler says of the printer before a job is sent to it. Wine's
// spooler says neither of a CUPS queue that is stopped or refuses jobs: its
// Status stays 0 (dlls/winspool.drv keeps no state of the queues).
struct PrinterState {
    bool offline = false;
    bool paused = false;
};

PrinterState printerState(const std::wstring &name)
{
    PrinterState state;
    const PrinterHandle opened(name);
    if (opened.handle == nullptr)
        return state;
    DWORD needed = 0;
    GetPrinterW(opened.handle, 2, nullptr, 0, &needed);
    if (needed == 0)
        return state;
    std::vector<BYTE> buffer(needed);
    if (GetPrinterW(opened.handle, 2, buffer.data(), needed, &needed) == 0)
        return state;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the spooler's own layout.
    const auto *info = reinterpret_cast<const PRINTER_INFO_2W *>(buffer.data());
    state.offline =
        (info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) != 0 || (info->Status & PRINTER_STATUS_OFFLINE) != 0;
    state.paused = (info->Status & PRINTER_STATUS_PAUSED) != 0;
    return state;
}

std::string lastErrorText()
{
    const DWORD code = GetLastError();
    if (code == 0)
        return {};
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the API's own way to allocate.
        reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString why = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed() : QString();
    LocalFree(text);
    while (why.endsWith(u'.'))
        why.chop(1);
    return why.toStdString();
}

std::string refusedFor(std::string why)
{
    while (!why.empty() && why.back() == '.')
        why.pop_back();
    return jobRefused(why.empty() ? "." : ": " + why + ".");
}

std::string refused() { return refusedFor(lastErrorText()); }

// Qt's Windows engine only warns when EndDoc fails, and its end() succeeds
// all the same; the spooler's refusal (Wine's, of a queue that rejects jobs)
// is then known from that warning alone, with the system's reason in its
// parentheses. Set on the thread that ends a document, for that while.
thread_local std::optional<std::string> *tEndDocFailure = nullptr;
QtMessageHandler qtHandler = nullptr;

void noteEndDocFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QString kEndDocFailed = QStringLiteral("QWin32PrintEngine::end: EndDoc failed");
    if (tEndDocFailure != nullptr && message.startsWith(kEndDocFailed)) {
        QString why = message.mid(kEndDocFailed.size()).trimmed();
        if (why.startsWith(u'(') && why.endsWith(u')'))
            why = why.mid(1, why.size() - 2);
        *tEndDocFailure = why.toStdString();
    }
    if (qtHandler != nullptr)
        qtHandler(type, context, message);
}

// Ends the document, or says why the spooler did not take it.
std::optional<std::string> endDocument(QPainter &painter, QPrinter &printer)
{
    std::optional<std::string> failure;
    tEndDocFailure = &failure;
    SetLastError(0);
    const bool ended = painter.end();
    tEndDocFailure = nullptr;
    if (!ended || printer.printerState() == QPrinter::Error)
        return refused();
    if (failure)
        return refusedFor(*failure);
    return std::nullopt;
}

// Runs off the window's thread: QPrinter and QPainter on a printer are
// meant for any thread, and the fonts were made on the window's. givenUp is
// set once the press has told the user it does not answer.
Outcome printOnDefault(const std::vector<WindowsPrinter::Line> &lines, const std::atomic<bool> &givenUp)
{
    // Earlier presses' jobs go before this one is sent, wherever they went.
    WindowsPrinter::cancelLateJobs();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return {std::string(kNoDefaultPrinter), {}};
    const QString name = info.printerName();
    const std::wstring wide = name.toStdWString();
    const PrinterState state = printerState(wide);
    if (state.offline)
        return {printerOffline(name.toStdString()), {}};
    const std::shared_ptr<Spooler> queue = spooler();
    const std::wstring document = uniqueDocument(queue->user());
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QString::fromStdWString(document));
    printer.setFullPage(false);
    // The printer's own paper, with the page's margins or the printer's own
    // where those are wider.
    const QPageSize paper = info.defaultPageSize();
    const qreal margin = WindowsPrinter::kDocumentMarginMillimetres;
    printer.setPageLayout(QPageLayout(paper.isValid() ? paper : QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter));
    QPainter painter;
    if (givenUp)
        return {};
    SetLastError(0);
    if (!painter.begin(&printer))
        return {refused(), {}};
    // Held while it is spooled, so that a press given up on prints nothing.
    const std::optional<unsigned long> job = jobNamed(*queue, wide, document);
    const bool held = job && queue->pause(wide, *job);
    qreal y = 0;
    for (const WindowsPrinter::Line &line : lines) {
        painter.setFont(line.font);
        const QFontMetricsF metrics(line.font, &printer);
        if (y + metrics.height() > painter.viewport().height() && y > 0) {
            if (!printer.newPage()) {
                painter.end();
                return {refused(), {}};
            }
            y = 0;
        }
        painter.drawText(QPointF(0, y + metrics.ascent()), QString::fromStdString(line.text));
        y += metrics.lineSpacing();
    }
    // Not handed over at all when the press was given up on meanwhile.
    if (givenUp) {
        printer.abort();
        painter.end();
        if (job && !queue->cancel(wide, *job))
            WindowsPrinter::noteGivenUp(wide, document);
        return {};
    }
    if (std::optional<std::string> why = endDocument(painter, printer)) {
        if (job)
            queue->cancel(wide, *job);
        return {std::move(*why), {}};
    }
    if (givenUp) {
        WindowsPrinter::noteGivenUp(wide, document);
        return {};
    }
    if (held)
        queue->resume(wide, *job);
    return {{}, name.toStdString(), state.paused};
}

// A job still held as the program ends would stay in the queue for nobody,
// whether Exit or the close control ended it.
void cancelLateJobsAsTheProgramEnds()
{
    {
        LateJobs &late = lateJobs();
        const std::scoped_lock lock(late.mutex);
        if (late.documents.empty())
            return;
    }
    // The window goes at once; the spooler gets a moment more.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        window->hide();
    auto done = std::make_shared<std::promise<void>>();
    const std::future<void> cancelled = done->get_future();
    std::thread([done] {
        WindowsPrinter::cancelLateJobs();
        done->set_value();
    }).detach();
    cancelled.wait_for(kQuitLimit);
}

} // namespace

void WindowsPrinter::installProcessHooks()
{
    static const bool installed = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &cancelLateJobsAsTheProgramEnds);
        qtHandler = qInstallMessageHandler(noteEndDocFailure);
        return true;
    }();
    static_cast<void>(installed);
}

void WindowsPrinter::useSpooler(std::shared_ptr<Spooler> spooler)
{
    LateJobs &late = lateJobs();
    const std::scoped_lock lock(late.mutex);
    late.spooler = spooler ? std::move(spooler) : std::make_shared<WindowsSpooler>();
}

void WindowsPrinter::noteGivenUp(const std::wstring &printer, const std::wstring &document)
{
    LateJobs &late = lateJobs();
    const std::scoped_lock lock(late.mutex);
    late.documents[printer].insert(document);
}

void WindowsPrinter::cancelLateJobs()
{
    std::map<std::wstring, std::set<std::wstring>> documents;
    std::shared_ptr<Spooler> queue;
    {
        LateJobs &late = lateJobs();
        const std::scoped_lock lock(late.mutex);
        documents = late.documents;
        queue = late.spooler;
    }
    if (documents.empty())
        return;
    const std::wstring user = queue->user();
    // Only this user's jobs under this process's names: another user's or
    // another program's job in the same queue is never touched.
    std::map<std::wstring, std::set<std::wstring>> cancelled;
    for (const auto &[printer, names] : documents)
        for (const SpooledJob &job : queue->jobs(printer))
            if (names.count(job.document) > 0 && sameUser(job.user, user) && queue->cancel(printer, job.id))
                cancelled[printer].insert(job.document);
    LateJobs &late = lateJobs();
    const std::scoped_lock lock(late.mutex);
    for (const auto &[printer, names] : cancelled) {
        for (const std::wstring &name : names)
            late.documents[printer].erase(name);
        if (late.documents[printer].empty())
            late.documents.erase(printer);
    }
}

WindowsPrinter::WindowsPrinter() : font_(QGuiApplication::font()) { font_.setPointSize(kPagePointSize); }

void WindowsPrinter::printLine(std::initializer_list<std::string_view> items)
{
    lines_.push_back({layOutLine(items), font_});
}

void WindowsPrinter::setFontFace(std::string_view face) { font_ = pageFont(face); }

void WindowsPrinter::endDocument()
{
    // Shared: a print given up on goes on after this returns.
    auto outcome = std::make_shared<Outcome>();
    auto givenUp = std::make_shared<std::atomic<bool>>(false);
    const auto work = [lines = lines_, outcome, givenUp] { *outcome = printOnDefault(lines, *givenUp); };
    // Back late, the job it spooled is noted and held: cancelled at once.
    const auto whenLate = [] { cancelLateJobs(); };
    const WaitOutcome waited = waitForService(work, whenLate, kServiceLimit);
    lines_.clear();
    if (waited != WaitOutcome::Answered)
        *givenUp = true;
    if (waited == WaitOutcome::Interrupted)
        return;
    if (waited == WaitOutcome::TimedOut)
        throw PrintUncertain(noAnswer("The printing service"));
    if (!outcome->error.empty())
        throw PrintError(outcome->error);
    handedTo_ = outcome->paused ? outcome->printer + pausedNote({}) : outcome->printer;
}

std::optional<std::string> WindowsPrinter::handedTo() const { return handedTo_; }

} // namespace quillmoor
