// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "loader/PrinterModule.h"
#include "loader/ModuleTexts.h"
#include "report/UnavailablePrinter.h"

#include "window/startup/StartupWork.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <link.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The program's own ELF header, placed by the linker: the module must be of
// the same class, byte order and machine.
extern "C" const ElfW(Ehdr) __ehdr_start; // NOLINT(bugprone-reserved-identifier)

namespace quillmoor {

namespace {

// Off by default; QT_LOGGING_RULES="quillmoor.printing.info=true" tells when
// the module is ready.
Q_LOGGING_CATEGORY(lcPrinting, "quillmoor.printing", QtWarningMsg)

using MakePrinterTarget = PrintTarget *(*)();
using ReadyPrinter = void (*)();

constexpr const char *kEntry = "quillmoor_make_printer_target";
// Optional: what only a first print would do, run on the window's thread.
constexpr const char *kReadyEntry = "quillmoor_ready_printer";

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (fd_ != -1)
            close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

bool readAt(int fd, void *into, std::size_t size, off_t offset)
{
    return pread(fd, into, size, offset) == static_cast<ssize_t>(size);
}

// Whether [offset, offset + count * size) lies inside a file of fileSize bytes.
bool inside(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t fileSize)
{
    return offset <= fileSize && (size == 0 || count <= (fileSize - offset) / size);
}

// The first wait shows it, and the first use reads it from the cursor theme.
// Set and taken back at once: the pointer does not change.
void readyWaitCursor()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QGuiApplication::restoreOverrideCursor();
}

// The loader knows a library by the name it was opened by, and hands a later
// load of that name the library loaded first: one left loaded without its
// entry would then stand for the whole module put in place after it. So each
// load names its file by a descriptor number no load has used before.
int freshNumber(int fd)
{
    static std::mutex mutex;
    static int lowest = 64;
    const std::scoped_lock lock(mutex);
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, lowest);
    if (copy == -1)
        return -1;
    lowest = copy + 1;
    return copy;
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

    std::string path;     // as the messages name it
    QByteArray localPath; // as the system takes it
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
    std::string problemWith(int fd) const;
    // From errno, as the failed call left it.
    [[nodiscard]] std::string unreadable() const { return moduleUnreadable(path, std::strerror(errno)); }
    [[nodiscard]] std::string damaged(const char *how) const { return moduleDamaged(path, how); }
    [[nodiscard]] std::string notOurs(const char *how) const { return moduleNotOurs(path, how); }
};

// Reads no more than the headers: a file cut short would be mapped past its
// end by the loader, and touching that page ends the program with SIGBUS.
std::string PrinterModule::State::problemWith(int fd) const
{
    struct stat status = {};
    if (fstat(fd, &status) != 0)
        return unreadable();
    if (!S_ISREG(status.st_mode))
        return notOurs(kNotAFile);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size == 0)
        return damaged(kEmpty);
    static constexpr unsigned char kMagic[] = {ELFMAG0, ELFMAG1, ELFMAG2, ELFMAG3};
    unsigned char ident[EI_NIDENT] = {};
    const std::size_t identSize = std::min<std::uint64_t>(size, EI_NIDENT);
    if (!readAt(fd, ident, identSize, 0))
        return unreadable();
    if (std::memcmp(ident, kMagic, std::min<std::size_t>(identSize, SELFMAG)) != 0)
        return damaged(kNotAProgramLibrary);
    ElfW(Ehdr) header{};
    if (size < sizeof header || !readAt(fd, &header, sizeof header, 0))
        return damaged(kCutShort);
    if (header.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS] ||
        header.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA] || header.e_machine != __ehdr_start.e_machine)
        return notOurs(kOtherComputer);
    if (header.e_type != ET_DYN)
        return notOurs(kNotASharedLibrary);
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0)
        return damaged(kContentsUnreadable);
    if (!inside(header.e_phoff, header.e_phnum, header.e_phentsize, size) ||
        (header.e_shoff != 0 && !inside(header.e_shoff, header.e_shnum, header.e_shentsize, size)))
        return damaged(kCutShort);
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), static_cast<off_t>(header.e_phoff)))
        return damaged(kCutShort);
    bool dynamic = false;
    for (const ElfW(Phdr) & segment : segments) {
        dynamic = dynamic || segment.p_type == PT_DYNAMIC;
        if (segment.p_type == PT_LOAD && !inside(segment.p_offset, 1, segment.p_filesz, size))
            return damaged(kCutShort);
    }
    if (!dynamic)
        return notOurs(kNotASharedLibrary);
    return {};
}

void PrinterModule::State::load()
{
    if (make)
        return;
    const Fd file(open(localPath.constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() == -1) {
        failure = errno == ENOENT ? moduleMissing(path) : unreadable();
        return;
    }
    if (failure = problemWith(file.get()); !failure.empty())
        return;
    // The file checked is the one loaded, even if the path is replaced meanwhile.
    const Fd named(freshNumber(file.get()));
    std::string byFd = "/proc/self/fd/" + std::to_string(named.get());
    if (access(byFd.c_str(), F_OK) != 0)
        byFd = localPath.toStdString();
    void *handle = dlopen(byFd.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::string why = dlerror();
        if (why.starts_with(byFd + ": "))
            why.erase(0, byFd.size() + 2);
        failure = moduleNotLoaded(path, why);
        return;
    }
    void *entry = dlsym(handle, kEntry);
    if (!entry) {
        dlclose(handle);
        failure = notOurs(kNoPrinterEntry);
        return;
    }
    // Never closed: the targets it makes run its code.
    make = reinterpret_cast<MakePrinterTarget>(entry);
    ready = reinterpret_cast<ReadyPrinter>(dlsym(handle, kReadyEntry));
    failure.clear();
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
    const QString clean = QDir::cleanPath(path);
    state_->path = clean.toStdString();
    state_->localPath = QFile::encodeName(clean);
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
