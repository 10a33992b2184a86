#include "PrinterLoader.h"

#include <QCoreApplication>
#include <QLibrary>

#include <string>

namespace quillmoor {

namespace {

using MakePrinterTarget = PrintTarget *(*)();

// Reports the missing module as the print failure it is.
class UnavailablePrinter : public PrintTarget {
public:
    explicit UnavailablePrinter(std::string why) : why_(std::move(why)) {}

    void printLine(std::initializer_list<std::string_view> /*items*/) override { fail(); }
    void setFontFace(std::string_view /*face*/) override {}
    void endDocument() override { fail(); }

private:
    [[noreturn]] void fail() const { throw PrintError("Printing support could not be loaded: " + why_); }

    std::string why_;
};

// Next to the program, where the build and the installation both put it;
// never a path from the environment.
QString modulePath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/" QUILLMOOR_PRINTER_MODULE); }

} // namespace

std::unique_ptr<PrintTarget> makeDefaultPrinterTarget()
{
    // Loaded once and kept: targets made by it must outlive nothing of it.
    static QLibrary module(modulePath());
    const auto make = reinterpret_cast<MakePrinterTarget>(module.resolve("quillmoor_make_printer_target"));
    if (!make)
        return std::make_unique<UnavailablePrinter>(module.errorString().toStdString());
    return std::unique_ptr<PrintTarget>(make());
}

} // namespace quillmoor
