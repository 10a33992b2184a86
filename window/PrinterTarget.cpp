#include "PrinterTarget.h"

#include "PageFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>

#include <cups/cups.h>

#include <clocale>
#include <string>

namespace quillmoor {

namespace {

// libcups tags every request with the message locale's name, modifier and
// all ("de-de@euro" under de_DE@euro), and the scheduler refuses that tag.
// Under "C" libcups reads LC_ALL, LC_MESSAGES and LANG instead, which may name
// a locale that is not installed (de_XX@euro) or be no name at all, and is
// refused just the same. While libcups is at work the message locale goes
// without its modifier, and "C" becomes "C.UTF-8", for which libcups leaves
// the environment alone.
class CupsLanguage {
public:
    CupsLanguage()
    {
        const char *current = std::setlocale(LC_MESSAGES, nullptr);
        saved_ = current ? current : "";
        const bool readsEnvironment = saved_ == "C" || saved_ == "POSIX";
        const auto at = saved_.find('@');
        if (!readsEnvironment && at == std::string::npos)
            return;
        changed_ = (!readsEnvironment && std::setlocale(LC_MESSAGES, saved_.substr(0, at).c_str()) != nullptr) ||
                   std::setlocale(LC_MESSAGES, "C.UTF-8") != nullptr;
    }
    ~CupsLanguage()
    {
        if (changed_)
            std::setlocale(LC_MESSAGES, saved_.c_str());
    }
    CupsLanguage(const CupsLanguage &) = delete;
    CupsLanguage &operator=(const CupsLanguage &) = delete;

private:
    std::string saved_;
    bool changed_ = false;
};

// cupsGetNamedDest says "not found" whatever went wrong, even when it reached
// no scheduler at all; asking the scheduler for its default itself tells why.
[[noreturn]] void throwWhyThereIsNoDefault()
{
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    const ipp_status_t status = cupsLastError();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        throw PrintError("The printing service is not running, so there is no printer to print on.");
    if (status == IPP_STATUS_ERROR_NOT_FOUND || status <= IPP_STATUS_OK_EVENTS_COMPLETE)
        throw PrintError("No default printer is set up. Choose a default printer in the system's printer "
                         "settings and try again.");
    throw PrintError(std::string("The printing service did not name a default printer: ") + cupsLastErrorString());
}

std::string defaultPrinterName()
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        throwWhyThereIsNoDefault();
    std::string name = dest->name;
    cupsFreeDests(1, dest);
    return name;
}

} // namespace

PrinterTarget::PrinterTarget() : font_(QGuiApplication::font()) { font_.setPointSize(kPagePointSize); }

PrinterTarget::~PrinterTarget() { discardJob(); }

void PrinterTarget::beginJob()
{
    const CupsLanguage language;
    const std::string name = defaultPrinterName();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(QString::fromStdString(name));
    printer->setDocName(QStringLiteral("Quillmoor shipping summary"));
    // Qt quietly turns an unknown printer into PDF output; never write a file instead.
    if (printer->outputFormat() != QPrinter::NativeFormat || !printer->outputFileName().isEmpty() ||
        printer->printerName() != QString::fromStdString(name) || !printer->isValid())
        throw PrintError("The default printer \"" + name + "\" cannot be used for printing.");
    printer_ = std::move(printer);
    if (!painter_.begin(printer_.get())) {
        printer_.reset();
        throw PrintError("The printer \"" + name + "\" could not start the print job.");
    }
    painter_.setFont(font_);
    y_ = 0;
}

void PrinterTarget::discardJob()
{
    if (painter_.isActive()) {
        const CupsLanguage language;
        printer_->abort();
        painter_.end();
    }
    printer_.reset();
}

void PrinterTarget::printLine(std::initializer_list<std::string_view> items)
{
    if (!painter_.isActive())
        beginJob();
    const QFontMetricsF metrics(painter_.font(), printer_.get());
    if (y_ + metrics.height() > painter_.viewport().height() && y_ > 0) {
        printer_->newPage();
        y_ = 0;
    }
    painter_.drawText(QPointF(0, y_ + metrics.ascent()), QString::fromStdString(layOutLine(items)));
    y_ += metrics.lineSpacing();
}

void PrinterTarget::setFontFace(std::string_view face)
{
    font_ = pageFont(face);
    if (painter_.isActive())
        painter_.setFont(font_);
}

void PrinterTarget::endDocument()
{
    if (!painter_.isActive())
        beginJob();
    const CupsLanguage language;
    const bool ended = painter_.end();
    printer_.reset();
    if (!ended)
        throw PrintError("The print job could not be finished.");
    // Qt's CUPS engine ignores a refused submission; libcups keeps the answer.
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        throw PrintError(std::string("The printer did not accept the job: ") + cupsLastErrorString());
}

} // namespace quillmoor
