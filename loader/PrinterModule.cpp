// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "loader/PrinterModule.h"
#include "loader/ModuleFile.h"
#include "loader/ModuleTexts.h"
#include "report/UnavailablePrinter.h"

#include "window/startup/StartupWork.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace quillmoor {

namespace {

// Off by default; QT_LOGGING_RULES="quillmoor.printing.info=true" tells when
// the module is ready.
Q_LOGGING_CATEGORY(lcPrinting, "quillmoor.printing", QtWarningMsg)

// The first wait shows it, and the first use reads it from the cursor theme.
// Set and taken back at once: the pointer does not change.
void readyWaitCursor()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

struct PrinterModule::State {
    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State()
    {
        if (loader.joinable())
            loader.join();
    }

    QString cleanPath; // as the platform opens it
    std::string path;  // as the messages name it
    // Held through a load, so that a Print Summary waits for one under way.
    std::mutex mutex;
    MakePrinterTarget make = nullptr;
    ReadyPrinter ready = nullptr;
    std::string failure;
    std::thread loader;
    bool readied = false; // the window's thread alone

    // The entry once loaded, or null and why not.
    MakePrinterTarget loaded(std::string &why);
    void readyOnce();

private:
    void load();
};

void PrinterModule::State::load()
{
    if (make)
        return;
    ModuleEntries module = loadModuleFile(cleanPath, path);
    make = module.make;
    ready = module.ready;
    failure = std::move(module.failure);
}

MakePrinterTarget PrinterModule::State::loaded(std::string &why)
{
    const std::scoped_lock lock(mutex);
    load();
    why = failure;
    return make;
}

void PrinterModule::State::readyOnce()
{
    if (readied)
        return;
    ReadyPrinter readyModule = nullptr;
    {
        const std::scoped_lock lock(mutex);
        if (!make)
            return;
        readyModule = ready;
    }
    readied = true;
    // The window's thread does this, which takes milliseconds: not while the
    // user is typing or clicking, whose answers would wait for it.
    whenUserIsQuiet(kUserPause, [readyModule] {
        readyWaitCursor();
        // A piece of its own, so that a key pressed meanwhile is not kept
        // waiting for both.
        QTimer::singleShot(0, QCoreApplication::instance(), [readyModule] {
            if (readyModule)
                readyModule();
            qCInfo(lcPrinting, "the printing support is loaded and ready");
        });
    });
}

PrinterModule::PrinterModule(const QString &path) : state_(std::make_shared<State>())
{
    // Named as the user would find it: no "bin/.." in the middle.
    state_->cleanPath = QDir::cleanPath(path);
    state_->path = moduleDisplayPath(state_->cleanPath);
}

void PrinterModule::load()
{
    std::string why;
    if (state_->loaded(why))
        state_->readyOnce();
}

void PrinterModule::loadInBackground()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (state_->loader.joinable() || !application)
        return;
    // Off the window's thread: the module's start-up code, and that of libcups
    // and the libraries it brings, makes no Qt object and reads no font. What
    // the window's thread meets meanwhile that takes the loader's lock (a
    // plugin's dlopen, a thrown exception's unwinding) waits for this load
    // alone. Joined before the state goes, so the raw pointer outlives it.
    state_->loader = std::thread([state = state_.get(), weak = std::weak_ptr(state_), application] {
        std::string why;
        if (!state->loaded(why))
            return;
        const auto ready = [weak] {
            if (const std::shared_ptr<State> alive = weak.lock())
                alive->readyOnce();
        };
        QMetaObject::invokeMethod(application, ready, Qt::QueuedConnection);
    });
}

PrintTargetFactory PrinterModule::factory() const
{
    return [state = state_]() -> std::unique_ptr<PrintTarget> {
        std::string why;
        const MakePrinterTarget make = state->loaded(why);
        if (!make)
            return unavailablePrinter(why);
        try {
            if (std::unique_ptr<PrintTarget> target(make()); target)
                return target;
        } catch (const std::exception &error) {
            return unavailablePrinter(printingCouldNotStart(error.what()));
        }
        return unavailablePrinter(std::string(kPrintingCouldNotStart));
    };
}

} // namespace quillmoor
