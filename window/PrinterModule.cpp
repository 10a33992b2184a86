#include "PrinterModule.h"

#include <QEvent>
#include <QLibrary>
#include <QTimer>
#include <QWidget>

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

// Waits for the window's first paint, then hands the task to the event loop.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, std::function<void()> task) : QObject(window), task_(std::move(task))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(task_));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> task_;
};

} // namespace

PrinterModule::PrinterModule(const QString &path) : library_(std::make_shared<QLibrary>(path)) {}

void PrinterModule::load() { library_->load(); }

PrintTargetFactory PrinterModule::factory() const
{
    return [library = library_]() -> std::unique_ptr<PrintTarget> {
        const auto make = reinterpret_cast<MakePrinterTarget>(library->resolve("quillmoor_make_printer_target"));
        if (!make)
            return unavailablePrinter("Printing support could not be loaded: " + library->errorString().toStdString());
        return std::unique_ptr<PrintTarget>(make());
    };
}

void whenPaintedAndIdle(QWidget *window, std::function<void()> task) { new FirstPaintWatch(window, std::move(task)); }

std::unique_ptr<PrintTarget> unavailablePrinter(std::string why)
{
    return std::make_unique<UnavailablePrinter>(std::move(why));
}

} // namespace quillmoor
