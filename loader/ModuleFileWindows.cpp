// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The printer module as a DLL beside the program: its PE headers are checked
// before the system loader maps it, and the file stays open without write
// or delete sharing from the check to the load, so the file checked is the
// one loaded.
#include "loader/ModuleFile.h"
#include "loader/ModuleTexts.h"

#include <QDir>

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillmoor {

namespace {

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

bool readAt(HANDLE file, void *into, DWORD size, std::uint64_t offset)
{
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    return ReadFile(file, into, size, &read, &at) != 0 && read == size;
}

// The system's words for the last error, without the line end it ends with.
std::string lastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the API's own way to allocate.
        reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString why = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed()
                             : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    // Some of the system's texts name the file by a placeholder.
    why.replace(QStringLiteral("%1"), QStringLiteral("the file"));
    while (why.endsWith(u'.'))
        why.chop(1);
    return why.toStdString();
}

class DllModule {
public:
    DllModule(const QString &cleanPath, std::string path)
        : path_(std::move(path)), nativePath_(QDir::toNativeSeparators(cleanPath).toStdWString())
    {
    }

    ModuleEntries load() const;

private:
    std::string problemWith(HANDLE file) const;
    [[nodiscard]] std::string unreadable() const { return moduleUnreadable(path_, lastErrorText()); }
    [[nodiscard]] std::string damaged(const char *how) const { return moduleDamaged(path_, how); }
    [[nodiscard]] std::string notOurs(const char *how) const { return moduleNotOurs(path_, how); }

    std::string path_;        // as the messages name it
    std::wstring nativePath_; // as the system takes it
};

// Reads no more than the headers and checks that every section the loader
// would map lies inside the file.
std::string DllModule::problemWith(HANDLE file) const
{
    LARGE_INTEGER fileSize = {};
    if (GetFileSizeEx(file, &fileSize) == 0)
        return unreadable();
    const auto size = static_cast<std::uint64_t>(fileSize.QuadPart);
    if (size == 0)
        return damaged(kEmpty);
    IMAGE_DOS_HEADER dos = {};
    if (size < 2 || !readAt(file, &dos, static_cast<DWORD>(std::min<std::uint64_t>(size, sizeof dos)), 0) ||
        dos.e_magic != IMAGE_DOS_SIGNATURE)
        return damaged(kNotAProgramLibrary);
    if (size < sizeof dos)
        return damaged(kCutShort);
    const auto headerAt = static_cast<std::uint64_t>(static_cast<DWORD>(dos.e_lfanew));
    IMAGE_NT_HEADERS64 headers = {};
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
    const std::uint64_t sectionsAt =
        headerAt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + headers.FileHeader.SizeOfOptionalHeader;
    const std::uint64_t count = headers.FileHeader.NumberOfSections;
    if (count == 0 || sectionsAt > size || (size - sectionsAt) / sizeof(IMAGE_SECTION_HEADER) < count)
        return damaged(kCutShort);
    std::vector<IMAGE_SECTION_HEADER> sections(count);
    if (!readAt(file, sections.data(), static_cast<DWORD>(count * sizeof(IMAGE_SECTION_HEADER)), sectionsAt))
        return damaged(kCutShort);
    const auto cut = [size](const IMAGE_SECTION_HEADER &section) {
        return section.PointerToRawData > size || size - section.PointerToRawData < section.SizeOfRawData;
    };
    if (std::any_of(sections.begin(), sections.end(), cut))
        return damaged(kCutShort);
    return {};
}

ModuleEntries DllModule::load() const
{
    ModuleEntries module;
    // No writing, renaming or deleting by anyone while it is open.
    const File file(CreateFileW(nativePath_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        module.failure =
            code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? moduleMissing(path_) : unreadable();
        return module;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        module.failure = notOurs(kNotAFile);
        return module;
    }
    if (module.failure = problemWith(file.get()); !module.failure.empty())
        return module;
    // The libraries it needs are looked for in its own folder first.
    HMODULE handle = LoadLibraryExW(nativePath_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!handle) {
        module.failure = moduleNotLoaded(path_, lastErrorText());
        return module;
    }
    FARPROC entry = GetProcAddress(handle, kEntry);
    if (!entry) {
        FreeLibrary(handle);
        module.failure = notOurs(kNoPrinterEntry);
        return module;
    }
    // Never freed: the targets it makes run its code. Through the generic
    // function type, as GetProcAddress's own says nothing of the entry's.
    module.make =
        reinterpret_cast<MakePrinterTarget>(reinterpret_cast<void (*)()>(entry)); // NOLINT(*-reinterpret-cast)
    module.ready = reinterpret_cast<ReadyPrinter>(                                // NOLINT(*-reinterpret-cast)
        reinterpret_cast<void (*)()>(GetProcAddress(handle, kReadyEntry)));       // NOLINT(*-reinterpret-cast)
    return module;
}

} // namespace

std::string moduleDisplayPath(const QString &cleanPath) { return QDir::toNativeSeparators(cleanPath).toStdString(); }

ModuleEntries loadModuleFile(const QString &cleanPath, const std::string &path)
{
    return DllModule(cleanPath, path).load();
}

} // namespace quillmoor
