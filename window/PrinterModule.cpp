// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/PrinterModule.h"

#include <QLibrary>

#include <string>

namespace quillmoor {

namespace {

using MakePrinterTarget = PrintTarget *(*)();

// setFontFace() is accepted silently, so a document fails at its first line or, when it has none,
// at endDocument().
class UnavailablePrinter : public PrintTarget {
public:
    explicit UnavailablePrinter(std::string why) : why_(std::move(why)) {}

    void printLine(std::initializer_list<std::string_view> /*items*/) override { fail(); }
    void setFontFace(std::string_view /*face*/) override {}
    void endDocument() override { fail(); }
    std::optional<std::string> handedTo() const override { return std::nullopt; }

private:
    [[noreturn]] void fail() const { throw PrintError(why_); }

    std::string why_;
};

} // namespace

PrinterModule::PrinterModule(const QString &path) : library_(std::make_shared<QLibrary>(path)) {}

// The result is dropped here, because resolve() in factory() tries again and a failure is reported
// then.
void PrinterModule::load() { library_->load(); }

PrintTargetFactory PrinterModule::factory() const
{
    // The shared library object is captured rather than this, so the factory may outlive the
    // PrinterModule.
    return [library = library_]() -> std::unique_ptr<PrintTarget> {
        // resolve() loads the library if load() has not, and yields null both when loading fails
        // and when the symbol is missing.
        const auto make = reinterpret_cast<MakePrinterTarget>(library->resolve("quillmoor_make_printer_target"));
        if (!make)
            return unavailablePrinter("Printing support could not be loaded: " + library->errorString().toStdString());
        return std::unique_ptr<PrintTarget>(make());
    };
}

std::unique_ptr<PrintTarget> unavailablePrinter(std::string why)
{
    return std::make_unique<UnavailablePrinter>(std::move(why));
}

} // namespace quillmoor
