#pragma once
// Whole-file reading and writing for the system's own files. A save goes to a uniquely named
// temporary file beside the target, is flushed to disk and only then renamed over the target, so
// the target is either replaced whole or left exactly as it was, and no temporary file outlives a
// failure. These functions move raw bytes only; they know nothing of any file format.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "core/errors.h"

namespace kestrom {

// A file being written in place of Path, for writers that produce their bytes piece by piece:
// the bytes go to a temporary file beside the target and reach Path only on Commit. A replacer
// destroyed before Commit (an error, an exception) removes what it wrote and leaves Path as it
// was. Errors throw EInOutError with the messages of WriteFileReplacing below.
class TFileReplacer {
public:
    explicit TFileReplacer(std::filesystem::path Path);
    ~TFileReplacer();
    TFileReplacer(const TFileReplacer&) = delete;
    TFileReplacer& operator=(const TFileReplacer&) = delete;

    void Write(std::span<const std::uint8_t> Bytes);
    void Write(std::string_view Text);
    // Flushes the data to disk and puts the file in place of the target. Call once.
    void Commit();

    const std::filesystem::path& Target() const { return FPath; }

private:
    [[noreturn]] void Fail(const char* What);

    std::filesystem::path FPath;
    std::filesystem::path FTemp;
    int FFd = -1;
    bool FCommitted = false;
};

// Writes Bytes to Path, replacing a file already there. Throws EInOutError: "Не удалось создать
// файл" when the temporary file cannot be made, "Ошибка записи файла" when it cannot be written
// and flushed, "Не удалось записать файл" when it cannot replace the target (the target is a
// folder, say). Writing to a path that is a symbolic link replaces the link, not the file it
// points to.
void WriteFileReplacing(const std::filesystem::path& Path, std::span<const std::uint8_t> Bytes);
void WriteFileReplacing(const std::filesystem::path& Path, std::string_view Text);

inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

// The file's bytes from its start up to its end or MaxBytes, whichever comes first; the rest of
// a longer file is not read. Throws EInOutError: "Не удалось открыть файл" when it cannot be
// opened or is a folder, "Ошибка чтения файла" when reading fails.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& Path,
                                        std::size_t MaxBytes = kWholeFile);

} // namespace kestrom
