#include "core/files/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrom {

namespace {

// Names tried before a save gives up; a clash needs another file with the same random name.
constexpr int kTempNameAttempts = 16;
constexpr std::size_t kReadChunk = 16384;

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
    // Closes now and reports whether the system accepted it; an interrupted close still closes.
    bool Close() {
        const int fd = FFd;
        FFd = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int FFd;
};

// A name beside the target that no user file is likely to have, different for each save.
std::filesystem::path TempPathFor(const std::filesystem::path& Path) {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".~%016llx", static_cast<unsigned long long>(generator()));
    std::filesystem::path temp = Path;
    temp += suffix;
    return temp;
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

// A file system that cannot flush (EINVAL) has nothing to flush.
bool Flush(int Fd) {
    return ::fsync(Fd) == 0 || errno == EINVAL;
}

// Makes the rename itself survive a crash. The new file is already in place, so a failure here
// is not reported.
void FlushFolderOf(const std::filesystem::path& Path) {
    std::filesystem::path folder = Path.parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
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

} // namespace

TFileReplacer::TFileReplacer(std::filesystem::path Path) : FPath(std::move(Path)) {
    for (int attempt = 1; FFd < 0; ++attempt) {
        FTemp = TempPathFor(FPath);
        FFd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FFd < 0 && (errno != EEXIST || attempt == kTempNameAttempts)) {
            const std::error_code error = LastError();
            throw EInOutError("Не удалось создать файл " + Quoted(FPath), error);
        }
    }
}

TFileReplacer::~TFileReplacer() {
    if (FFd >= 0)
        ::close(FFd);
    if (!FCommitted)
        ::unlink(FTemp.c_str());
}

void TFileReplacer::Fail(const char* What) {
    const std::error_code error = LastError();
    throw EInOutError(What + Quoted(FPath), error);
}

void TFileReplacer::Write(std::span<const std::uint8_t> Bytes) {
    if (FFd < 0 || FCommitted)
        throw EInOutError("Ошибка записи файла " + Quoted(FPath));
    if (!WriteAll(FFd, Bytes.data(), Bytes.size()))
        Fail("Ошибка записи файла ");
}

void TFileReplacer::Write(std::string_view Text) {
    Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(Text.data()),
                                        Text.size()));
}

void TFileReplacer::Commit() {
    if (FFd < 0 || FCommitted)
        throw EInOutError("Ошибка записи файла " + Quoted(FPath));
    TFileDescriptor file(FFd);
    FFd = -1;
    std::error_code error;
    if (!Flush(file.Get()))
        error = LastError();
    if (!file.Close() && !error)
        error = LastError();
    if (error)
        throw EInOutError("Ошибка записи файла " + Quoted(FPath), error);
    if (::rename(FTemp.c_str(), FPath.c_str()) != 0)
        Fail("Не удалось записать файл ");
    FCommitted = true;
    FlushFolderOf(FPath);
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

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& Path, std::size_t MaxBytes) {
    const std::string cannotOpen = "Не удалось открыть файл " + Quoted(Path);
    const std::string cannotRead = "Ошибка чтения файла " + Quoted(Path);
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        ThrowLastError(cannotOpen);
    TFileDescriptor file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        ThrowLastError(cannotOpen);
    if (S_ISDIR(status.st_mode))
        throw EInOutError(cannotOpen, std::make_error_code(std::errc::is_a_directory));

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
