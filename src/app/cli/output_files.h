#pragma once
// The files one headless run writes, all or none. Every result is made in memory first; then each
// file is written beside its target and flushed, then what goes straight to its reader (standard
// output for the name "-", a device, a FIFO) is written, and only when all of that succeeded are
// the files put in place. A run that fails on one output therefore replaces none of the files.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace kestrom::cli {

// The file name that stands for standard output.
inline constexpr const char* StandardOutputName = "-";

class TOutputFiles {
public:
    void Add(std::string FileName, std::vector<std::uint8_t> Bytes);
    void Add(std::string FileName, const std::string& Text);

    // Writes every output added, "-" to Out; throws EInOutError naming the file that failed, and
    // EStandardOutput when standard output cannot take the bytes.
    void Commit(std::ostream& Out);

private:
    struct TOutput {
        std::string FileName;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<TOutput> FOutputs;
};

} // namespace kestrom::cli
