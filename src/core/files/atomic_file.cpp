#include "core/files/atomic_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kestrom {

namespace {

// Names tried before a save gives up; a clash needs another file with the same random name.
constexpr int kTempNameAttempts = 16;
constexpr std::size_t kReadChunk = 16384;
// Links followed when looking for a link to an open descriptor, as the system itself stops.
constexpr int kMaxLinkHops = 40;
// ".~" and 16 hexadecimal digits after the target's name.
constexpr std::size_t kTempSuffixSize = 18;

const char* const kCannotCreate = "Не удалось создать файл ";
const char* const kCannotWrite = "Ошибка записи файла ";
const char* const kCannotReplace = "Не удалось записать файл ";

std::string Quoted(const std::filesystem::path& Path) {
    return "\"" + Path.string() + "\"";
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Message must be built beforehand: building it could disturb errno.
[[noreturn]] void ThrowLastError(const std::string& Message) {
    const std::error_code error = LastError();
    throw EInOutError(Message, error);
}

// Reasons of our own for targets and sources that the system would take but a save must not.
enum class TFileKindReason {
    NotRegular = 1,   // a reader of regular files only met something else
    DanglingLink,     // a link that leads to nothing
    BlockDevice,      // a disk or partition
    SystemFolder,     // no file is made in /dev or /proc
    ClosedDescriptor, // /dev/stdout and the like with the stream closed or read-only
};

class TFileKindCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "kestrom.file"; }
    std::string message(int Code) const override {
        switch (static_cast<TFileKindReason>(Code)) {
        case TFileKindReason::DanglingLink:
            return "ссылка ведёт к несуществующему файлу";
        case TFileKindReason::BlockDevice:
            return "это блочное устройство, в него не записывают";
        case TFileKindReason::SystemFolder:
            return "в системной папке записывают только в существующее устройство или канал";
        case TFileKindReason::ClosedDescriptor:
            return "поток закрыт или не открыт для записи";
        case TFileKindReason::NotRegular:
            break;
        }
        return "это устройство или канал, а не файл";
    }
};

std::error_code FileKindError(TFileKindReason Reason) {
    static const TFileKindCategory category;
    return {static_cast<int>(Reason), category};
}

// Closes the descriptor when it goes out of scope, unless closed by hand first.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int Fd) : FFd(Fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    int Get() const { return FFd; }

private:
    int FFd;
};

// Closes and reports whether the system accepted it; an interrupted close still closes.
bool CloseChecked(int& Fd) {
    const int fd = Fd;
    Fd = -1;
    return ::close(fd) == 0 || errno == EINTR;
}

// A name beside the target that no user file is likely to have, different for each save, and no
// longer than the folder allows: the target's name is cut (at a character boundary) to make room.
std::string TempNameFor(const std::string& Name, long NameMax) {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    const std::size_t room =
        NameMax > static_cast<long>(kTempSuffixSize) ? NameMax - kTempSuffixSize : 0;
    std::size_t keep = std::min(Name.size(), room);
    while (keep > 0 && keep < Name.size() &&
           (static_cast<unsigned char>(Name[keep]) & 0xC0) == 0x80)
        --keep; // not inside a UTF-8 sequence
    char suffix[kTempSuffixSize + 1];
    std::snprintf(suffix, sizeof suffix, ".~%016llx", static_cast<unsigned long long>(generator()));
    return Name.substr(0, keep) + suffix;
}

bool WriteAll(int Fd, const std::uint8_t* Data, std::size_t Size) {
    while (Size > 0) {
        const ssize_t written = ::write(Fd, Data, Size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data += written;
        Size -= static_cast<std::size_t>(written);
    }
    return true;
}

// What cannot be flushed (a pipe, a terminal, a file system without it) has nothing to flush.
bool FlushData(int Fd) {
    return ::fsync(Fd) == 0 || errno == EINVAL || errno == EROFS;
}

bool OnProcFileSystem(const std::filesystem::path& Folder) {
    struct statfs fs {};
    return ::statfs(Folder.empty() ? "." : Folder.c_str(), &fs) == 0 &&
           fs.f_type == PROC_SUPER_MAGIC;
}

// The folder a path names, with every link in it resolved; empty when it cannot be resolved.
std::filesystem::path RealFolder(const std::filesystem::path& Path) {
    std::error_code error;
    std::filesystem::path folder =
        std::filesystem::canonical(Path.parent_path().empty() ? "." : Path.parent_path(), error);
    return error ? std::filesystem::path() : folder;
}

// Whether Folder is, or lies in, the system's device or process folder: no file is created or
// replaced there, only its devices and channels are written.
bool IsSystemFolder(const std::filesystem::path& Folder) {
    for (const char* system : {"/dev", "/proc"}) {
        const std::string root = system;
        const std::string folder = Folder.string();
        if (folder == root || folder.compare(0, root.size() + 1, root + "/") == 0)
            return true;
    }
    return !Folder.empty() && OnProcFileSystem(Folder);
}

// The number N of a link /proc/<this process>/fd/N, or -1 when Link names no descriptor of this
// process.
int OwnDescriptorNumber(const std::filesystem::path& Link) {
    const std::filesystem::path folder = RealFolder(Link);
    std::error_code error;
    const std::filesystem::path own = std::filesystem::canonical("/proc/self/fd", error);
    if (error || folder != own)
        return -1;
    const std::string name = Link.filename().string();
    if (name.empty() || name.size() > 9 ||
        name.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(name);
}
// Reads into Block until it is full or the file ends; returns the bytes read, -1 on an error.
ssize_t ReadSome(int Fd, std::uint8_t* Block, std::size_t Size) {
    std::size_t used = 0;
    while (used < Size) {
        const ssize_t got = ::read(Fd, Block + used, Size - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(used);
}

// The named temporaries that exist at this moment, so that an exit the process sees (std::exit,
// a return from main with the save still open elsewhere, SIGINT, SIGTERM, SIGHUP, SIGQUIT) removes
// them too. A signal handler may read a slot at any time: its name is written before the slot is
// marked used, and the slot is marked free before the name is touched again.
struct TTemporarySlot {
    std::atomic<bool> Claimed{false};
    std::atomic<bool> Used{false};
    int Dir = -1;
    char Name[NAME_MAX + 1] = {};
};
constexpr int kTemporarySlots = 64;
TTemporarySlot TemporarySlots[kTemporarySlots];

class TTemporaryRegistry {
public:
    static int Track(int Dir, const std::string& Name) noexcept {
        InstallOnce();
        for (int k = 0; k < kSlots; ++k) {
            bool expected = false;
            if (!Slots[k].Claimed.compare_exchange_strong(expected, true))
                continue;
            const std::size_t n = std::min(Name.size(), std::size_t{NAME_MAX});
            std::memcpy(Slots[k].Name, Name.data(), n);
            Slots[k].Name[n] = '\0';
            Slots[k].Dir = Dir;
            Slots[k].Used.store(true, std::memory_order_release);
            return k;
        }
        return -1; // more saves at once than slots: this one is cleaned by its owner alone
    }
    static void Untrack(int Slot) noexcept {
        if (Slot < 0)
            return;
        Slots[Slot].Used.store(false, std::memory_order_release);
        Slots[Slot].Claimed.store(false, std::memory_order_release);
    }

private:
    static constexpr int kSlots = kTemporarySlots;
    static inline TTemporarySlot* const Slots = TemporarySlots;

    static void RemoveAll() noexcept {
        for (int k = 0; k < kSlots; ++k)
            if (Slots[k].Used.load(std::memory_order_acquire))
                ::unlinkat(Slots[k].Dir, Slots[k].Name, 0);
    }
    static void OnSignal(int Signal) {
        RemoveAll();
        ::signal(Signal, SIG_DFL);
        ::raise(Signal);
    }
    // Handlers only where the program has none of its own: the default was to end anyway.
    static void InstallOnce() noexcept {
        static const bool installed = [] {
            std::atexit(RemoveAll);
            for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
                struct sigaction old {};
                if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL &&
                    (old.sa_flags & SA_SIGINFO) == 0) {
                    struct sigaction handler {};
                    handler.sa_handler = OnSignal;
                    sigemptyset(&handler.sa_mask);
                    ::sigaction(signal, &handler, nullptr);
                }
            }
            return true;
        }();
        (void)installed;
    }
};

std::string DescriptorPath(int Fd) {
    return "/proc/self/fd/" + std::to_string(Fd);
}

} // namespace

std::error_code NotRegularFileError() {
    return FileKindError(TFileKindReason::NotRegular);
}

TFileReplacer::TFileReplacer(std::filesystem::path Path) : FPath(std::move(Path)) {
    try {
        Open();
    } catch (...) {
        Release();
        throw;
    }
}

void TFileReplacer::Open() {
    // The links are followed one by one: the file is saved beside the file they lead to, and
    // they stay links. A link that leads nowhere is refused rather than replaced by a file.
    std::filesystem::path current = FPath;
    for (int hop = 0;; ++hop) {
        if (hop > kMaxLinkHops)
            Refuse(std::make_error_code(std::errc::too_many_symbolic_link_levels));
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0) {
            if (hop > 0 && (errno == ENOENT || errno == ENOTDIR))
                Refuse(FileKindError(TFileKindReason::DanglingLink));
            if (errno != ENOENT)
                Fail(kCannotCreate);
            break; // a new file
        }
        if (!S_ISLNK(link.st_mode))
            break;
        if (OnProcFileSystem(current.parent_path()) && RealFolder(current).filename() == "fd") {
            OpenDescriptorLink(current);
            return;
        }
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error)
            Refuse(error);
        if (next.is_absolute()) {
            current = next;
        } else {
            const std::filesystem::path folder = RealFolder(current);
            if (folder.empty())
                Refuse(FileKindError(TFileKindReason::DanglingLink));
            current = folder / next;
        }
    }

    struct stat status {};
    const bool exists = ::stat(current.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        throw EInOutError(kCannotReplace + Quoted(FPath),
                          std::make_error_code(std::errc::is_a_directory));
    if (exists && S_ISBLK(status.st_mode))
        Refuse(FileKindError(TFileKindReason::BlockDevice));
    if (exists && !S_ISREG(status.st_mode)) {
        OpenInPlace(current, false);
        return;
    }
    if (IsSystemFolder(RealFolder(current)))
        Refuse(FileKindError(TFileKindReason::SystemFolder));
    OpenBeside(current);
}

void TFileReplacer::OpenDescriptorLink(const std::filesystem::path& Link) {
    // A closed standard stream, or one open for reading only, takes nothing: writing there
    // would reach whatever the process opened under its number since.
    const int own = OwnDescriptorNumber(Link);
    if (own >= 0) {
        const int flags = ::fcntl(own, F_GETFL);
        if (flags < 0 || (flags & O_PATH) != 0 || (flags & O_ACCMODE) == O_RDONLY)
            Refuse(FileKindError(TFileKindReason::ClosedDescriptor));
    }
    struct stat status {};
    if (::stat(Link.c_str(), &status) != 0) {
        if (errno == ENOENT)
            Refuse(FileKindError(TFileKindReason::ClosedDescriptor));
        Fail(kCannotCreate);
    }
    if (S_ISDIR(status.st_mode))
        throw EInOutError(kCannotReplace + Quoted(FPath),
                          std::make_error_code(std::errc::is_a_directory));
    if (S_ISBLK(status.st_mode))
        Refuse(FileKindError(TFileKindReason::BlockDevice));
    // The descriptor's file as the shell opened it: "> file" has emptied it already and
    // ">> file" wants the bytes after what is there.
    OpenInPlace(Link, S_ISREG(status.st_mode));
}

void TFileReplacer::Refuse(std::error_code Reason) {
    throw EInOutError(kCannotCreate + Quoted(FPath), Reason);
}

void TFileReplacer::OpenInPlace(const std::filesystem::path& Path, bool Append) {
    FInPlace = true;
    FFd = ::open(Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (Append ? O_APPEND : 0));
    if (FFd < 0)
        Fail(kCannotCreate);
    // The node may have been swapped between the look and the open: a disk is never written.
    struct stat status {};
    if (::fstat(FFd, &status) == 0 && S_ISBLK(status.st_mode))
        Refuse(FileKindError(TFileKindReason::BlockDevice));
}

void TFileReplacer::OpenBeside(const std::filesystem::path& Path) {
    FName = Path.filename().string();
    std::filesystem::path folder = Path.parent_path();
    if (folder.empty())
        folder = ".";
    if (FName.empty() || FName == "." || FName == "..")
        throw EInOutError(kCannotCreate + Quoted(FPath),
                          std::make_error_code(std::errc::is_a_directory));
    // Every later step works on the folder opened here, whatever happens to its path meanwhile.
    FDir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FDirSyncable = FDir >= 0;
    if (FDir < 0 && errno == EACCES)
        FDir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (FDir < 0)
        Fail(kCannotCreate);

    struct stat target {};
    FTargetFound = ::fstatat(FDir, FName.c_str(), &target, 0) == 0 && S_ISREG(target.st_mode);
    // A replacement is private until it has the target's mode; a new file gets the usual mode.
    const mode_t createMode = FTargetFound ? 0600 : 0666;

    // An unnamed file vanishes with the process, so an interrupted save leaves nothing. Linking it
    // in goes through /proc; without it, or where the file system has no unnamed files, the file
    // is created under a fresh name, exclusively and never through a link.
    struct stat proc {};
    if (::stat("/proc/self/fd", &proc) == 0) {
        FFd = ::openat(FDir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, createMode);
        if (FFd >= 0)
            FUnnamed = true;
        else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            Fail(kCannotCreate);
    }
    if (!FUnnamed) {
        const long nameMax = ::fpathconf(FDir, _PC_NAME_MAX);
        for (int attempt = 1; FFd < 0; ++attempt) {
            FTempName = TempNameFor(FName, nameMax > 0 ? nameMax : NAME_MAX);
            FFd = ::openat(FDir, FTempName.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
            if (FFd < 0 && (errno != EEXIST || attempt == kTempNameAttempts)) {
                FTempName.clear();
                Fail(kCannotCreate);
            }
        }
        FTempSlot = TTemporaryRegistry::Track(FDir, FTempName);
    }

    if (FTargetFound) {
        // Owner first: changing it clears the set-id bits, which only an owner may keep anyway.
        mode_t mode = target.st_mode & 07777;
        if (::fchown(FFd, target.st_uid, target.st_gid) != 0)
            mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
        ::fchmod(FFd, mode);
    }
}

TFileReplacer::~TFileReplacer() {
    Release();
}

void TFileReplacer::Release() noexcept {
    if (FFd >= 0)
        ::close(FFd);
    if (!FTempName.empty() && FDir >= 0)
        ::unlinkat(FDir, FTempName.c_str(), 0);
    TTemporaryRegistry::Untrack(FTempSlot);
    FTempSlot = -1;
    if (FDir >= 0)
        ::close(FDir);
    FFd = FDir = -1;
    FTempName.clear();
}

void TFileReplacer::Fail(const char* What) {
    const std::error_code error = LastError();
    throw EInOutError(What + Quoted(FPath), error);
}

void TFileReplacer::Write(std::span<const std::uint8_t> Bytes) {
    if (FFd < 0 || FCommitted)
        throw EInOutError(kCannotWrite + Quoted(FPath));
    FFlushed = false;
    if (!WriteAll(FFd, Bytes.data(), Bytes.size()))
        Fail(kCannotWrite);
}

void TFileReplacer::Write(std::string_view Text) {
    Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(Text.data()),
                                        Text.size()));
}

void TFileReplacer::Flush() {
    if (FFd < 0 || FCommitted)
        throw EInOutError(kCannotWrite + Quoted(FPath));
    if (!FlushData(FFd))
        Fail(kCannotWrite);
    FFlushed = true;
}

void TFileReplacer::Commit() {
    Commit(TFolderFlush::Flush);
}

void TFileReplacer::Commit(TFolderFlush Folder) {
    if (!FFlushed)
        Flush();
    if (FInPlace) {
        if (!CloseChecked(FFd))
            Fail(kCannotWrite);
        FCommitted = true;
        return;
    }
    if (FUnnamed) {
        LinkIntoPlace();
        // The data is on disk already; closing the linked file has nothing left to report.
        ::close(FFd);
        FFd = -1;
    } else {
        if (!CloseChecked(FFd))
            Fail(kCannotWrite);
        if (::renameat(FDir, FTempName.c_str(), FDir, FName.c_str()) != 0)
            Fail(kCannotReplace);
        TTemporaryRegistry::Untrack(FTempSlot);
        FTempSlot = -1;
        FTempName.clear();
    }
    FCommitted = true;
    // Makes the new name itself survive a crash. The file is in place already, so a failure here
    // is not reported.
    if (FDirSyncable && Folder == TFolderFlush::Flush)
        ::fsync(FDir);
}

void TFileReplacer::LinkIntoPlace() {
    const std::string source = DescriptorPath(FFd);
    // Where nothing was, the file appears under the target's name in one step.
    if (!FTargetFound) {
        if (::linkat(AT_FDCWD, source.c_str(), FDir, FName.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return;
        if (errno != EEXIST)
            Fail(kCannotReplace);
    }
    // A name cannot be linked over another, so the file gets a fresh name first and is renamed
    // over the target; only that moment leaves a name to clean up.
    const long nameMax = ::fpathconf(FDir, _PC_NAME_MAX);
    for (int attempt = 1;; ++attempt) {
        FTempName = TempNameFor(FName, nameMax > 0 ? nameMax : NAME_MAX);
        if (::linkat(AT_FDCWD, source.c_str(), FDir, FTempName.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            FTempSlot = TTemporaryRegistry::Track(FDir, FTempName);
            break;
        }
        if (errno != EEXIST || attempt == kTempNameAttempts) {
            FTempName.clear();
            Fail(kCannotReplace);
        }
    }
    if (::renameat(FDir, FTempName.c_str(), FDir, FName.c_str()) != 0)
        Fail(kCannotReplace); // the destructor removes the fresh name
    TTemporaryRegistry::Untrack(FTempSlot);
    FTempSlot = -1;
    FTempName.clear();
}

void WriteFileReplacing(const std::filesystem::path& Path, std::span<const std::uint8_t> Bytes) {
    TFileReplacer file(Path);
    file.Write(Bytes);
    file.Commit();
}

void WriteFileReplacing(const std::filesystem::path& Path, std::string_view Text) {
    WriteFileReplacing(Path, std::span<const std::uint8_t>(
                                 reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()));
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& Path, std::size_t MaxBytes,
                                        TReadSource Source) {
    const std::string cannotOpen = "Не удалось открыть файл " + Quoted(Path);
    const std::string cannotRead = "Ошибка чтения файла " + Quoted(Path);
    // Opening a FIFO waits for a writer; a reader of regular files only must not wait at all.
    const int nonBlocking = Source == TReadSource::RegularFileOnly ? O_NONBLOCK : 0;
    const int fd = ::open(Path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | nonBlocking);
    if (fd < 0)
        ThrowLastError(cannotOpen);
    TFileDescriptor file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        ThrowLastError(cannotOpen);
    if (S_ISDIR(status.st_mode))
        throw EInOutError(cannotOpen, std::make_error_code(std::errc::is_a_directory));
    if (Source == TReadSource::RegularFileOnly && !S_ISREG(status.st_mode))
        throw EInOutError(cannotOpen, NotRegularFileError());

    // A regular file is read in one block of the size it reports; whatever else is read in
    // chunks, which also catches a file that grew meanwhile.
    std::size_t expected = 0;
    if (S_ISREG(status.st_mode) && status.st_size > 0)
        expected = std::min(static_cast<std::size_t>(status.st_size), MaxBytes);
    std::vector<std::uint8_t> bytes(expected);
    const ssize_t got = ReadSome(fd, bytes.data(), bytes.size());
    if (got < 0)
        ThrowLastError(cannotRead);
    bytes.resize(static_cast<std::size_t>(got));
    if (bytes.size() < expected)
        return bytes;

    std::uint8_t chunk[kReadChunk];
    while (bytes.size() < MaxBytes) {
        const ssize_t more = ReadSome(fd, chunk, std::min(sizeof chunk, MaxBytes - bytes.size()));
        if (more < 0)
            ThrowLastError(cannotRead);
        if (more == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + more);
    }
    return bytes;
}

} // namespace kestrom
