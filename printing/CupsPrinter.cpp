// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/CupsPrinter.h"

#include "money/CurrencyFormat.h"
#include "printing/PageFont.h"
#include "printing/PrintMessages.h"
#include "printing/ServiceWait.h"
#include "report/PrintColumns.h"
#include "report/SummaryReport.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>

#include <QPointer>
#include <QStringList>
#include <QWindow>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace quillmoor {

namespace {

constexpr int kResolution = 1200;
// How long the program's end may wait for the scheduler to cancel what it holds.
constexpr std::chrono::milliseconds kQuitLimit{2000};
const std::string kJobTitle = "Quillmoor shipping summary";

// The queue's default paper if the page fits it; else the user's regional
// paper where the queue has it; else the largest the queue has that fits.
std::optional<PaperSize> paperFor(const DefaultPrinter &printer, double width, double height)
{
    const auto fits = [width, height](const PaperSize &paper) {
        return paperFits(paper, width, height, CupsPrinter::kDocumentMarginMillimetres);
    };
    if (fits(printer.paper))
        return printer.paper;
    const PaperSize regional = regionalPaper();
    constexpr int kSameSize = 100; // a millimetre, in hundredths
    const auto isRegional = [&regional](const PaperSize &paper) {
        return std::abs(paper.width - regional.width) <= kSameSize &&
               std::abs(paper.length - regional.length) <= kSameSize;
    };
    if (printer.papers.empty() && fits(regional))
        return regional;
    const auto listed = std::find_if(printer.papers.begin(), printer.papers.end(), isRegional);
    if (listed != printer.papers.end() && fits(*listed))
        return *listed;
    std::optional<PaperSize> largest;
    for (const PaperSize &paper : printer.papers)
        if (fits(paper) && (!largest || static_cast<long long>(paper.width) * paper.length >
                                            static_cast<long long>(largest->width) * largest->length))
            largest = paper;
    return largest;
}

QPageSize pageSizeOf(const PaperSize &paper)
{
    return QPageSize(QSizeF(paper.width / 100.0, paper.length / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

QMarginsF marginsFor(const PaperSize &paper)
{
    const auto side = [](int hundredths) {
        return std::max(CupsPrinter::kDocumentMarginMillimetres, hundredths / 100.0);
    };
    return {side(paper.left), side(paper.top), side(paper.right), side(paper.bottom)};
}

// A job still held as the program ends would stay in the queue for nobody,
// whether Exit, the close control or a signal ended it.
void cancelHeldJobsAsTheProgramEnds()
{
    // The window goes at once; the scheduler gets a moment more.
    for (QWindow *window : QGuiApplication::topLevelWindows())
        window->hide();
    auto done = std::make_shared<std::promise<void>>();
    const std::future<void> cancelled = done->get_future();
    // The thread gives up with the wait, so none is left waiting on a service.
    auto deadline = std::make_shared<Deadline>(kQuitLimit);
    deadline->mayAskUser = false; // the window is gone
    std::thread([done, deadline] {
        cancelHeldJobs(*deadline);
        done->set_value();
    }).detach();
    cancelled.wait_for(kQuitLimit);
}

} // namespace

void CupsPrinter::installProcessHooks()
{
    static const bool installed = [] {
        settlePrintLanguage();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &cancelHeldJobsAsTheProgramEnds);
        return true;
    }();
    static_cast<void>(installed);
}

CupsPrinter::CupsPrinter() : font_(QGuiApplication::font()) { font_.setPointSize(kPagePointSize); }

CupsPrinter::~CupsPrinter()
{
    discardJob();
    if (deadline_)
        deadline_->giveUp();
}

void CupsPrinter::readyFirstPrint()
{
    readyPrintService();
    // A page that is thrown away, in the page's two fonts and with the
    // characters its lines are made of, the locale's money text among them,
    // so that the first summary finds the fonts' files read and their glyphs
    // at the page's resolution.
    QString printable = QString::fromStdString(formatCurrency(Currency::fromUnits(1234567)));
    for (char16_t code = u' '; code <= u'~'; ++code)
        printable.append(QChar(code));
    QBuffer discarded;
    discarded.open(QIODevice::WriteOnly);
    QPdfWriter writer(&discarded);
    writer.setResolution(kResolution);
    QPainter painter(&writer);
    QFont first = QGuiApplication::font();
    first.setPointSize(kPagePointSize);
    for (const QFont &font : {first, pageFont(kSummaryFontFace)}) {
        painter.setFont(font);
        painter.drawText(QPointF(0, QFontMetricsF(font, &writer).height()), printable);
    }
}

std::chrono::milliseconds CupsPrinter::limit() const { return std::min(kServiceLimit, deadline_->left()); }

void CupsPrinter::askCredentialsOfTheWindow()
{
    // The name the window's credentials dialog goes by.
    const QPointer<QObject> dialog =
        qApp->findChild<QObject *>(QStringLiteral("quillmoorCredentials"), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        setCredentialsAsker({});
        return;
    }
    setCredentialsAsker([dialog](const std::string &service, const std::string &user,
                                 bool again) -> std::optional<Credentials> {
        const UserAnswering answering;
        QStringList answer;
        // From a worker thread, which waits; the window's thread runs the dialog.
        if (dialog.isNull() || !QMetaObject::invokeMethod(
                                   dialog.data(), "ask", Qt::BlockingQueuedConnection,
                                   Q_RETURN_ARG(QStringList, answer), Q_ARG(QString, QString::fromStdString(service)),
                                   Q_ARG(QString, QString::fromStdString(user)), Q_ARG(bool, again)))
            return std::nullopt;
        if (answer.size() != 2)
            return std::nullopt;
        return Credentials{answer.at(0).toStdString(), answer.at(1).toStdString()};
    });
}

void CupsPrinter::beginJob()
{
    begun_ = true;
    deadline_ = std::make_shared<Deadline>(kPressLimit);
    // Shared: a lookup given up on may still finish after this returns.
    auto found = std::make_shared<DefaultPrinter>();
    const WaitOutcome outcome =
        waitForService([found, deadline = deadline_] { *found = findDefaultPrinter(*deadline); }, {}, limit());
    if (outcome == WaitOutcome::Interrupted) {
        dropped_ = true;
        return;
    }
    if (outcome == WaitOutcome::TimedOut || !found->error.empty()) {
        deadline_->giveUp();
        throw PrintError(outcome == WaitOutcome::TimedOut ? noAnswerMessage() : found->error);
    }
    printer_ = std::move(*found);
}

void CupsPrinter::startPage(const PaperSize &paper)
{
    pdf_.setData(QByteArray());
    pdf_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&pdf_);
    writer_->setResolution(kResolution);
    writer_->setTitle(QString::fromStdString(kJobTitle));
    writer_->setPageLayout(
        QPageLayout(pageSizeOf(paper), QPageLayout::Portrait, marginsFor(paper), QPageLayout::Millimeter));
    if (!painter_.begin(writer_.get())) {
        writer_.reset();
        throw PrintError(std::string(kJobNotStarted));
    }
    y_ = 0;
}

void CupsPrinter::discardJob()
{
    if (painter_.isActive())
        painter_.end();
    writer_.reset();
    pdf_.close();
    lines_.clear();
}

void CupsPrinter::printLine(std::initializer_list<std::string_view> items)
{
    if (!begun_)
        beginJob();
    if (dropped_)
        return;
    lines_.push_back({font_, QString::fromStdString(layOutLine(items))});
}

void CupsPrinter::setFontFace(std::string_view face) { font_ = pageFont(face); }

// Every line whole on the paper: the paper is chosen by the widest.
void CupsPrinter::drawPage()
{
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    QPdfWriter measure(&scratch);
    measure.setResolution(kResolution);
    constexpr double kMillimetresPerInch = 25.4;
    double widest = 0;
    double tallest = 0;
    for (const Line &line : lines_) {
        const QFontMetricsF metrics(line.font, &measure);
        widest = std::max(widest, metrics.horizontalAdvance(line.text));
        tallest = std::max(tallest, metrics.height());
    }
    const std::optional<PaperSize> paper =
        paperFor(printer_, widest * kMillimetresPerInch / kResolution, tallest * kMillimetresPerInch / kResolution);
    if (!paper)
        throw PrintError(std::string(kPaperTooSmall));
    startPage(*paper);
    for (const Line &line : lines_) {
        painter_.setFont(line.font);
        const QFontMetricsF metrics(line.font, writer_.get());
        if (y_ + metrics.height() > painter_.viewport().height() && y_ > 0) {
            writer_->newPage();
            y_ = 0;
        }
        painter_.drawText(QPointF(0, y_ + metrics.ascent()), line.text);
        y_ += metrics.lineSpacing();
    }
    lines_.clear();
}

void CupsPrinter::endDocument()
{
    if (!begun_)
        beginJob();
    if (dropped_)
        return;
    try {
        drawPage();
        const bool ended = painter_.end();
        writer_.reset();
        pdf_.close();
        if (!ended)
            throw PrintError(std::string(kJobNotFinished));
        submit();
    } catch (const PrintError &) {
        // Told now: nothing of this press goes on.
        deadline_->giveUp();
        throw;
    }
    deadline_->giveUp();
}

void CupsPrinter::submit()
{
    // Shared: an exchange given up on may still finish after this returns,
    // and a job the service takes then must not print after all.
    auto sent = std::make_shared<Submission>();
    const auto send = [printer = printer_, pdf = pdf_.data().toStdString(), sent, deadline = deadline_] {
        *sent = sendHeldPdf(printer, uniqueJobName(kJobTitle), pdf, *deadline);
    };
    const auto cancelSent = [printer = printer_, sent] {
        Deadline cleanup(kQuitLimit);
        cleanup.mayAskUser = false; // the user was told already
        cancelJob(printer, sent->jobId, cleanup);
    };
    if (answered(waitForService(send, cancelSent, limit()), *sent))
        release(sent->jobId);
}

void CupsPrinter::release(int jobId)
{
    // A late answer is left alone: settle asks what became of the job.
    auto released = std::make_shared<Release>();
    const auto release = [printer = printer_, jobId, released, deadline = deadline_] {
        *released = releaseJob(printer, jobId, *deadline);
    };
    const WaitOutcome outcome = waitForService(release, {}, limit());
    if (outcome == WaitOutcome::Interrupted)
        return;
    if (outcome == WaitOutcome::Answered && released->outcome == Release::Outcome::Released) {
        handedOver_ = true;
        return;
    }
    if (outcome == WaitOutcome::Answered && released->outcome == Release::Outcome::Refused)
        throw PrintError(released->error);
    settle(jobId);
}

// The job may be printing: never say it was not unless the scheduler says so.
void CupsPrinter::settle(int jobId)
{
    if (deadline_->passed())
        throw PrintUncertain(noAnswerMessage());
    auto fate = std::make_shared<JobFate>(JobFate::Unknown);
    const auto ask = [printer = printer_, jobId, fate, deadline = deadline_] {
        *fate = settleJob(printer, jobId, *deadline);
    };
    const WaitOutcome outcome = waitForService(ask, {}, limit());
    if (outcome == WaitOutcome::Interrupted)
        return;
    const JobFate known = outcome == WaitOutcome::Answered ? *fate : JobFate::Unknown;
    if (known == JobFate::NotPrinted)
        throw PrintError(noAnswerMessage());
    if (known != JobFate::Printed)
        throw PrintUncertain(noAnswerMessage());
    handedOver_ = true;
}

std::optional<std::string> CupsPrinter::handedTo() const
{
    if (!handedOver_)
        return std::nullopt;
    // The report names the printer; what it will do with the page follows.
    return printer_.paused ? printer_.name + pausedNote(printer_.stateMessage) : printer_.name;
}

bool CupsPrinter::answered(WaitOutcome outcome, const Submission &submission)
{
    if (outcome == WaitOutcome::Interrupted)
        return false;
    if (outcome == WaitOutcome::TimedOut)
        throw PrintError(noAnswerMessage());
    if (!submission.error.empty())
        throw PrintError(submission.error);
    return true;
}

} // namespace quillmoor
