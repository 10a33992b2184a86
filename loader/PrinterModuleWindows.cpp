// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The printer module as a DLL beside the program: its PE headers are checked
// before the system loader maps it, and the file stays open without write
// or delete sharing from the check to the load, so the file checked is the
// one loaded.
#include "loader/ModuleTexts.h"
#include "loader/PrinterModule.h"
#include "report/UnavailablePrinter.h"

#include "window/startup/StartupWork.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillmoor {

namespace {

// The warning threshold keeps the info line in readyOnce() silent unless a logging rule turns it
// on.
Q_LOGGING_CATEGORY(lcPrinting, "quillmoor.printing", QtWarningMsg)

using MakePrinterTarget = PrintTarget *(*)();
using ReadyPrinter = void (*)();

// Looked up by exact name in the DLL's export table. A module without this one is refused.
constexpr const char *kEntry = "quillmoor_make_printer_target";
// Optional: a module that lacks it still loads, and readyOnce() skips the call.
constexpr const char *kReadyEntry = "quillmoor_ready_printer";

// Owns one handle and closes it on every return path. Copying is deleted because two owners would
// close the same handle twice.
class File {
public:
    explicit File(HANDLE handle) : handle_(handle) {}
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    ~File()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    [[nodiscard]] HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Fills the whole buffer from an absolute offset or fails; a short read at the end of the file
// counts as failure.
bool readAt(HANDLE file, void *into, DWORD size, std::uint64_t offset)
{
    OVERLAPPED at = {};
    // The 64-bit offset travels as two halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    return ReadFile(file, into, size, &read, &at) != 0 && read == size;
}

// The system's words for the last error, without the line end it ends with.
std::string lastErrorText()
{
    // Taken first, since later system calls may overwrite the thread's last error.
    const DWORD code = GetLastError();
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the API's own way to allocate.
        reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // With no system text for the code, the length is 0 and the number stands in, as in "error
    // 1234". The pointer is then still null, which LocalFree accepts.
    QString why = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed()
                             : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    // Some of the system's texts name the file by a placeholder.
    why.replace(QStringLiteral("%1"), QStringLiteral("the file"));
    // The message templates add their own full stop, so "Access is denied." must lose its one.
    while (why.endsWith(u'.'))
        why.chop(1);
    return why.toStdString();
}

void readyWaitCursor()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

// Shared by the PrinterModule and every factory it hands out. The paths are set once in the
// constructor; make, ready and failure change only under the mutex.
struct PrinterModule::State {
    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    // The loader thread works through a raw pointer to this object, so it must finish before the
    // members go. Destruction therefore waits for a load under way.
    ~State()
    {
        if (loader.joinable())
            loader.join();
    }

    std::string path;        // as the messages name it
    std::wstring nativePath; // as the system takes it
    // Held for a whole load, so a second caller waits and then finds make already set.
    std::mutex mutex;
    MakePrinterTarget make = nullptr;
    ReadyPrinter ready = nullptr;
    // Why the latest attempt failed; empty once make is set.
    std::string failure;
    std::thread loader;
    bool readied = false; // the window's thread alone

    MakePrinterTarget loaded(std::string &why);
    void readyOnce();

private:
    void load();
    std::string problemWith(HANDLE file) const;
    // Reads the thread's last error, so call it straight after the call that failed.
    [[nodiscard]] std::string unreadable() const { return moduleUnreadable(path, lastErrorText()); }
    [[nodiscard]] std::string damaged(const char *how) const { return moduleDamaged(path, how); }
    [[nodiscard]] std::string notOurs(const char *how) const { return moduleNotOurs(path, how); }
};

// Reads no more than the headers and checks that every section the loader
// would map lies inside the file.
std::string PrinterModule::State::problemWith(HANDLE file) const
{
    LARGE_INTEGER fileSize = {};
    if (GetFileSizeEx(file, &fileSize) == 0)
        return unreadable();
    const auto size = static_cast<std::uint64_t>(fileSize.QuadPart);
    if (size == 0)
        return damaged(kEmpty);
    IMAGE_DOS_HEADER dos = {};
    // A file shorter than the DOS header is still read as far as it goes, so its first two bytes
    // decide the message: 40 bytes starting with the signature are cut short, 40 bytes of text are
    // no library.
    if (size < 2 || !readAt(file, &dos, static_cast<DWORD>(std::min<std::uint64_t>(size, sizeof dos)), 0) ||
        dos.e_magic != IMAGE_DOS_SIGNATURE)
        return damaged(kNotAProgramLibrary);
    if (size < sizeof dos)
        return damaged(kCutShort);
    // The field is signed; going through DWORD stops sign extension, so -1 becomes 4294967295 and
    // meets the range check below as a plain large offset.
    const auto headerAt = static_cast<std::uint64_t>(static_cast<DWORD>(dos.e_lfanew));
    IMAGE_NT_HEADERS64 headers = {};
    // The first test keeps the unsigned subtraction from wrapping. With size 1000 and headerAt
    // 900, 100 bytes remain, fewer than the 264 the headers need.
    if (headerAt > size || size - headerAt < sizeof headers || !readAt(file, &headers, sizeof headers, headerAt))
        return damaged(kCutShort);
    if (headers.Signature != IMAGE_NT_SIGNATURE)
        return damaged(kNotAProgramLibrary);
    // The program's own image, as mapped: the module must be built for the same machine.
    const auto *image = reinterpret_cast<const char *>(GetModuleHandleW(nullptr)); // NOLINT(*-reinterpret-cast)
    const auto *ownDos = reinterpret_cast<const IMAGE_DOS_HEADER *>(image);        // NOLINT(*-reinterpret-cast)
    const auto *own =
        reinterpret_cast<const IMAGE_NT_HEADERS64 *>(image + ownDos->e_lfanew); // NOLINT(*-reinterpret-cast)
    if (headers.FileHeader.Machine != own->FileHeader.Machine ||
        headers.OptionalHeader.Magic != own->OptionalHeader.Magic)
        return notOurs(kOtherComputer);
    if ((headers.FileHeader.Characteristics & IMAGE_FILE_DLL) == 0)
        return notOurs(kNotASharedLibrary);
    // The section table follows the optional header, whose length the file itself states. With
    // headers at 128 and an optional header of 240 bytes, it starts at 128 + 24 + 240 = 392.
    const std::uint64_t sectionsAt =
        headerAt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + headers.FileHeader.SizeOfOptionalHeader;
    const std::uint64_t count = headers.FileHeader.NumberOfSections;
    // Counts the whole 40-byte entries that fit: size 500 and sectionsAt 392 leave 108 bytes, room
    // for 2, so a count of 3 is cut short.
    if (count == 0 || sectionsAt > size || (size - sectionsAt) / sizeof(IMAGE_SECTION_HEADER) < count)
        return damaged(kCutShort);
    std::vector<IMAGE_SECTION_HEADER> sections(count);
    if (!readAt(file, sections.data(), static_cast<DWORD>(count * sizeof(IMAGE_SECTION_HEADER)), sectionsAt))
        return damaged(kCutShort);
    const auto cut = [size](const IMAGE_SECTION_HEADER &section) {
        // In a 4096-byte file, a section at 4000 with 200 bytes of data has only 96 left and is
        // cut. One with no raw data at offset 0 passes.
        return section.PointerToRawData > size || size - section.PointerToRawData < section.SizeOfRawData;
    };
    if (std::any_of(sections.begin(), sections.end(), cut))
        return damaged(kCutShort);
    return {};
}

// Call with the mutex held. Success is kept for good, while a failure leaves make null, so the
// next call tries again from the start.
void PrinterModule::State::load()
{
    if (make)
        return;
    // No writing, renaming or deleting by anyone while it is open.
    const File file(CreateFileW(nativePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        failure = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? moduleMissing(path) : unreadable();
        return;
    }
    // CreateFileW also opens devices and pipes, for which the size and offset checks mean nothing.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        failure = notOurs(kNotAFile);
        return;
    }
    if (failure = problemWith(file.get()); !failure.empty())
        return;
    // The libraries it needs are looked for in its own folder first.
    HMODULE handle = LoadLibraryExW(nativePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!handle) {
        failure = moduleNotLoaded(path, lastErrorText());
        return;
    }
    FARPROC entry = GetProcAddress(handle, kEntry);
    if (!entry) {
        // No pointer into the module has been handed out yet, so it can be unloaded here.
        FreeLibrary(handle);
        failure = notOurs(kNoPrinterEntry);
        return;
    }
    // Never freed: the targets it makes run its code. Through the generic
    // function type, as GetProcAddress's own says nothing of the entry's.
    make = reinterpret_cast<MakePrinterTarget>(reinterpret_cast<void (*)()>(entry)); // NOLINT(*-reinterpret-cast)
    ready = reinterpret_cast<ReadyPrinter>(                                          // NOLINT(*-reinterpret-cast)
        reinterpret_cast<void (*)()>(GetProcAddress(handle, kReadyEntry)));          // NOLINT(*-reinterpret-cast)
    failure.clear();
}

MakePrinterTarget PrinterModule::State::loaded(std::string &why)
{
    const std::scoped_lock lock(mutex);
    load();
    // Copied under the lock, because another thread's retry may rewrite failure.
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
        // Returns without setting readied, so a call after a later successful load still does the
        // work.
        if (!make)
            return;
        readyModule = ready;
    }
    // Set before the work is queued, so a second call during the wait does not queue it twice.
    readied = true;
    // Captures only the function pointer, not the State, so the work may run after the State is
    // gone; the module stays mapped.
    whenUserIsQuiet(kUserPause, [readyModule] {
        readyWaitCursor();
        QTimer::singleShot(0, QCoreApplication::instance(), [readyModule] {
            if (readyModule)
                readyModule();
            qCInfo(lcPrinting, "the printing support is loaded and ready");
        });
    });
}

PrinterModule::PrinterModule(const QString &path) : state_(std::make_shared<State>())
{
    // "C:/App/bin/../m.dll" becomes "C:/App/m.dll" here, and the separators turn to backslashes
    // below.
    const QString clean = QDir::cleanPath(path);
    state_->path = QDir::toNativeSeparators(clean).toStdString();
    state_->nativePath = QDir::toNativeSeparators(clean).toStdWString();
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
    // A finished thread stays joinable until joined, so this starts at most one background load,
    // even if that one failed. Without an application there is no event loop to post to.
    if (state_->loader.joinable() || !application)
        return;
    // The thread holds no shared pointer: releasing the last one there would make the destructor
    // join its own thread.
    state_->loader = std::thread([state = state_.get(), weak = std::weak_ptr(state_), application] {
        std::string why;
        if (!state->loaded(why))
            return;
        // The posted call may run after the State has gone, hence the weak pointer.
        const auto ready = [weak] {
            if (const std::shared_ptr<State> alive = weak.lock())
                alive->readyOnce();
        };
        QMetaObject::invokeMethod(application, ready, Qt::QueuedConnection);
    });
}

PrintTargetFactory PrinterModule::factory() const
{
    // The captured shared pointer keeps the State alive even when the factory outlives its
    // PrinterModule.
    return [state = state_]() -> std::unique_ptr<PrintTarget> {
        std::string why;
        const MakePrinterTarget make = state->loaded(why);
        if (!make)
            return unavailablePrinter(why);
        try {
            // The raw pointer is owned at once; a null one falls through to the general message
            // below.
            if (std::unique_ptr<PrintTarget> target(make()); target)
                return target;
        } catch (const std::exception &error) {
            return unavailablePrinter(printingCouldNotStart(error.what()));
        }
        return unavailablePrinter(std::string(kPrintingCouldNotStart));
    };
}

} // namespace quillmoor
