// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The printer module as a shared library beside the program: its ELF headers
// are checked before dlopen maps it, and it is loaded by the descriptor it
// was checked through.
#include "loader/ModuleFile.h"
#include "loader/ModuleTexts.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The program's own ELF header, placed by the linker: the module must be of
// the same class, byte order and machine.
extern "C" const ElfW(Ehdr) __ehdr_start; // NOLINT(bugprone-reserved-identifier)

namespace quillmoor {

namespace {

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

class ElfModule {
public:
    ElfModule(const QString &cleanPath, std::string path)
        : path_(std::move(path)), localPath_(QFile::encodeName(cleanPath))
    {
    }

    ModuleEntries load() const;

private:
    std::string problemWith(int fd) const;
    // From errno, as the failed call left it.
    [[nodiscard]] std::string unreadable() const { return moduleUnreadable(path_, std::strerror(errno)); }
    [[nodiscard]] std::string damaged(const char *how) const { return moduleDamaged(path_, how); }
    [[nodiscard]] std::string notOurs(const char *how) const { return moduleNotOurs(path_, how); }

    std::string path_;     // as the messages name it
    QByteArray localPath_; // as the system takes it
};

// Reads no more than the headers: a file cut short would be mapped past its
// end by the loader, and touching that page ends the program with SIGBUS.
std::string ElfModule::problemWith(int fd) const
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

ModuleEntries ElfModule::load() const
{
    ModuleEntries module;
    const Fd file(open(localPath_.constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() == -1) {
        module.failure = errno == ENOENT ? moduleMissing(path_) : unreadable();
        return module;
    }
    if (module.failure = problemWith(file.get()); !module.failure.empty())
        return module;
    // The file checked is the one loaded, even if the path is replaced meanwhile.
    const Fd named(freshNumber(file.get()));
    std::string byFd = "/proc/self/fd/" + std::to_string(named.get());
    if (access(byFd.c_str(), F_OK) != 0)
        byFd = localPath_.toStdString();
    void *handle = dlopen(byFd.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::string why = dlerror();
        if (why.starts_with(byFd + ": "))
            why.erase(0, byFd.size() + 2);
        module.failure = moduleNotLoaded(path_, why);
        return module;
    }
    void *entry = dlsym(handle, kEntry);
    if (!entry) {
        dlclose(handle);
        module.failure = notOurs(kNoPrinterEntry);
        return module;
    }
    // Never closed: the targets it makes run its code.
    module.make = reinterpret_cast<MakePrinterTarget>(entry);
    module.ready = reinterpret_cast<ReadyPrinter>(dlsym(handle, kReadyEntry));
    return module;
}

} // namespace

std::string moduleDisplayPath(const QString &cleanPath) { return cleanPath.toStdString(); }

ModuleEntries loadModuleFile(const QString &cleanPath, const std::string &path)
{
    return ElfModule(cleanPath, path).load();
}

} // namespace quillmoor
