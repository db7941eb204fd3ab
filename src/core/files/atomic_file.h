#pragma once
// Whole-file reading and writing for everything the system saves: chart, export, options, label
// and captions files and pictures. A save is written into a new file in the target's folder - an
// unnamed one where the file system allows, else one created exclusively under a fresh name,
// never through a symbolic link - flushed to disk, given the mode (and, where the process may, the
// owner) of the file it replaces, and only then put in place of the target, and the folder is
// flushed too unless the caller defers that. The target is therefore either replaced whole or
// left byte for byte as it was, and an interrupted save leaves at most a moment's temporary name
// behind (a kill -9 on a system without /proc may leave that temporary, "NAME.~" and 16
// hexadecimal digits, beside the target).
// A target that is a symbolic link is followed: the file it leads to is replaced and the link
// stays a link. A link that leads nowhere, a disk (block device), and any file in /dev or /proc
// that is not an existing device or channel are refused, and nothing is created or replaced
// there. A target that exists and is a character device, a FIFO, a socket or a link to one cannot
// be replaced: it is written in place, and so is a link to an open descriptor (/dev/stdout),
// unless that descriptor of this process is closed or open for reading only. These functions
// move raw bytes only; they know nothing of any file format.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/errors.h"

namespace kestrom {

// A file being written in place of Path, for writers that produce their bytes piece by piece:
// the bytes reach Path only on Commit. A replacer destroyed before Commit (an error, an exception)
// leaves Path as it was and nothing beside it. A target that is written in place (see above) gets
// the bytes as they are written. Errors throw EInOutError with the messages of WriteFileReplacing
// below, always naming Path.
class TFileReplacer {
public:
    explicit TFileReplacer(std::filesystem::path Path);
    ~TFileReplacer();
    TFileReplacer(const TFileReplacer&) = delete;
    TFileReplacer& operator=(const TFileReplacer&) = delete;

    void Write(std::span<const std::uint8_t> Bytes);
    void Write(std::string_view Text);
    // Flushes what was written to disk now; Commit does it too. A writer of several files flushes
    // them all before committing any, so the commits that follow can hardly fail.
    void Flush();
    // What Commit does after the file is in place. Flush: the folder is flushed too, so that the
    // new name itself survives a crash from that moment on. Deferred: the system writes the name
    // with its next commit, seconds later; a crash before that leaves the old file whole in place
    // (or no file where there was none), never a part of the new one.
    enum class TFolderFlush { Flush, Deferred };
    // Flushes the data to disk and puts the file in place of the target. Call once.
    void Commit(TFolderFlush Folder);
    void Commit(); // the folder flushed too

    const std::filesystem::path& Target() const { return FPath; }
    // The target is a device, FIFO or socket: the bytes go straight to it.
    bool WritesInPlace() const { return FInPlace; }

private:
    [[noreturn]] void Fail(const char* What);
    [[noreturn]] void Refuse(std::error_code Reason);
    void Open();
    void Release() noexcept;
    void OpenDescriptorLink(const std::filesystem::path& Link);
    void OpenInPlace(const std::filesystem::path& Path, bool Append);
    void OpenBeside(const std::filesystem::path& Path);
    void LinkIntoPlace();

    std::filesystem::path FPath;
    std::string FName;     // the target's name in its folder
    std::string FTempName; // a named temporary in the folder; empty while there is none
    int FTempSlot = -1;    // its entry among the temporaries removed at exit, or -1
    int FDir = -1;         // the target's folder
    bool FDirSyncable = false;
    int FFd = -1;
    bool FInPlace = false;
    bool FUnnamed = false;     // an O_TMPFILE file, linked in on Commit
    bool FTargetFound = false; // a regular file was there when the save started
    bool FFlushed = false;
    bool FCommitted = false;
};

// Writes Bytes to Path, replacing a file already there. Throws EInOutError: "Не удалось создать
// файл" when the new file cannot be made (or a device cannot be opened), "Ошибка записи файла"
// when it cannot be written and flushed, "Не удалось записать файл" when it cannot replace the
// target (the target is a folder, say). A refused target (see above) gives "Не удалось создать
// файл" with the reason. Every message names Path as the caller gave it.
void WriteFileReplacing(const std::filesystem::path& Path, std::span<const std::uint8_t> Bytes);
void WriteFileReplacing(const std::filesystem::path& Path, std::string_view Text);

inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

// What a reader accepts. The window reads regular files only: a FIFO or a device would block it
// or never end. The headless program reads whatever it is given, as cat does.
enum class TReadSource { AnyFile, RegularFileOnly };

// The reason given when a reader that takes regular files only meets another kind of file.
std::error_code NotRegularFileError();

// The file's bytes from its start up to its end or MaxBytes, whichever comes first; the rest of
// a longer file is not read. Throws EInOutError: "Не удалось открыть файл" when it cannot be
// opened, is a folder, or (with RegularFileOnly) is not a regular file, with NotRegularFileError
// as the reason; "Ошибка чтения файла" when reading fails.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& Path,
                                        std::size_t MaxBytes = kWholeFile,
                                        TReadSource Source = TReadSource::AnyFile);

} // namespace kestrom
