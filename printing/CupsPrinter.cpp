// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "printing/CupsPrinter.h"

#include "money/CurrencyFormat.h"
#include "printing/PageFont.h"
#include "printing/ServiceWait.h"
#include "report/PrintColumns.h"
#include "report/SummaryReport.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>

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
    std::thread([done] {
        cancelHeldJobs();
        done->set_value();
    }).detach();
    cancelled.wait_for(kQuitLimit);
}

} // namespace

CupsPrinter::CupsPrinter() : font_(QGuiApplication::font())
{
    settlePrintLanguage();
    static const bool cancelsAtTheEnd =
        static_cast<bool>(QObject::connect(qApp, &QCoreApplication::aboutToQuit, &cancelHeldJobsAsTheProgramEnds));
    static_cast<void>(cancelsAtTheEnd);
    font_.setPointSize(kPagePointSize);
}

CupsPrinter::~CupsPrinter() { discardJob(); }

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

void CupsPrinter::beginJob()
{
    // Shared: a lookup given up on may still finish after this returns.
    auto found = std::make_shared<DefaultPrinter>();
    const WaitOutcome outcome = waitForService([found] { *found = findDefaultPrinter(); }, {}, kServiceLimit);
    if (outcome == WaitOutcome::Interrupted) {
        dropped_ = true;
        return;
    }
    if (outcome == WaitOutcome::TimedOut)
        throw PrintError(noAnswerMessage());
    if (!found->error.empty())
        throw PrintError(found->error);
    printer_ = std::move(*found);
    startPage();
}

void CupsPrinter::startPage()
{
    pdf_.setData(QByteArray());
    pdf_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&pdf_);
    writer_->setResolution(kResolution);
    writer_->setTitle(QString::fromStdString(kJobTitle));
    writer_->setPageLayout(QPageLayout(pageSizeOf(printer_.paper), QPageLayout::Portrait, marginsFor(printer_.paper),
                                       QPageLayout::Millimeter));
    if (!painter_.begin(writer_.get())) {
        writer_.reset();
        throw PrintError("The print job could not be started.");
    }
    painter_.setFont(font_);
    y_ = 0;
}

void CupsPrinter::discardJob()
{
    if (painter_.isActive())
        painter_.end();
    writer_.reset();
    pdf_.close();
}

void CupsPrinter::printLine(std::initializer_list<std::string_view> items)
{
    if (!painter_.isActive() && !dropped_)
        beginJob();
    if (dropped_)
        return;
    const QFontMetricsF metrics(painter_.font(), writer_.get());
    if (y_ + metrics.height() > painter_.viewport().height() && y_ > 0) {
        writer_->newPage();
        y_ = 0;
    }
    painter_.drawText(QPointF(0, y_ + metrics.ascent()), QString::fromStdString(layOutLine(items)));
    y_ += metrics.lineSpacing();
}

void CupsPrinter::setFontFace(std::string_view face)
{
    font_ = pageFont(face);
    if (painter_.isActive())
        painter_.setFont(font_);
}

void CupsPrinter::endDocument()
{
    if (!painter_.isActive() && !dropped_)
        beginJob();
    if (dropped_)
        return;
    const bool ended = painter_.end();
    writer_.reset();
    pdf_.close();
    if (!ended)
        throw PrintError("The print job could not be finished.");
    submit();
}

void CupsPrinter::submit()
{
    // Shared: an exchange given up on may still finish after this returns,
    // and a job the service takes then must not print after all.
    auto sent = std::make_shared<Submission>();
    const auto send = [printer = printer_, pdf = pdf_.data().toStdString(), sent] {
        *sent = sendHeldPdf(printer, kJobTitle, pdf);
    };
    const auto cancelSent = [printer = printer_, sent] {
        if (sent->jobId > 0)
            cancelJob(printer, sent->jobId);
    };
    if (answered(waitForService(send, cancelSent, kServiceLimit), *sent))
        release(sent->jobId);
}

void CupsPrinter::release(int jobId)
{
    // A late answer is left alone: settle asks what became of the job.
    auto released = std::make_shared<Release>();
    const auto release = [printer = printer_, jobId, released] { *released = releaseJob(printer, jobId); };
    const WaitOutcome outcome = waitForService(release, {}, kServiceLimit);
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
    auto fate = std::make_shared<JobFate>(JobFate::Unknown);
    const auto ask = [printer = printer_, jobId, fate] { *fate = settleJob(printer, jobId); };
    const WaitOutcome outcome = waitForService(ask, {}, kServiceLimit);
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
    return printer_.name;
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
