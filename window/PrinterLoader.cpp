/*
 * Turns a module's path into a factory that looks up the module's entry function for each printer
 * wanted and takes ownership of what it returns. If the entry cannot be found, the factory gives a
 * printer that throws the reason as a PrintError at the first line printed or at the document's
 * end.
 */
#include "PrinterLoader.h"

#include <QLibrary>

#include <string>

namespace quillmoor {

namespace {

using MakePrinterTarget = PrintTarget *(*)();

class UnavailablePrinter : public PrintTarget {
public:
    explicit UnavailablePrinter(std::string why) : why_(std::move(why)) {}

    void printLine(std::initializer_list<std::string_view> /*items*/) override { fail(); }
    void setFontFace(std::string_view /*face*/) override {}
    void endDocument() override { fail(); }

private:
    [[noreturn]] void fail() const { throw PrintError(why_); }

    std::string why_;
};

} // namespace

PrintTargetFactory printerModule(const QString &path)
{
    // Loaded once and kept: the targets it makes run its code.
    auto module = std::make_shared<QLibrary>(path);
    return [module]() -> std::unique_ptr<PrintTarget> {
        // resolve() loads the library if needed, so making the factory alone loads nothing.
        const auto make = reinterpret_cast<MakePrinterTarget>(module->resolve("quillmoor_make_printer_target"));
        if (!make)
            return unavailablePrinter("Printing support could not be loaded: " + module->errorString().toStdString());
        return std::unique_ptr<PrintTarget>(make());
    };
}

std::unique_ptr<PrintTarget> unavailablePrinter(std::string why)
{
    return std::make_unique<UnavailablePrinter>(std::move(why));
}

} // namespace quillmoor
