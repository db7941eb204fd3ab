#pragma once
// The files one headless run writes, all or none. Every result is made first, in memory or, for a
// large one, as a writer that hands out its pieces as it makes them; then each file is written
// beside its target and flushed, then what goes straight to its reader (standard
// output for the name "-", a device, a FIFO) is written, and only when all of that succeeded are
// the files put in place. A run that fails on one output therefore replaces none of the files.
// Each file's data is flushed to disk, once; the folders are left to the system's next commit,
// as a crash before it leaves the old files whole.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace kestrom::cli {

// The file name that stands for standard output.
inline constexpr const char* StandardOutputName = "-";

class TOutputFiles {
public:
    using TPieceWriter = std::function<void(const std::uint8_t* Data, std::size_t Size)>;
    // Called once, when the output is written, with where its pieces go.
    using TProducer = std::function<void(const TPieceWriter& Write)>;

    void Add(std::string FileName, std::vector<std::uint8_t> Bytes);
    void Add(std::string FileName, const std::string& Text);
    void AddStreamed(std::string FileName, TProducer Producer);

    // Writes every output added, "-" to Out; throws EInOutError naming the file that failed, and
    // EStandardOutput when standard output cannot take the bytes.
    void Commit(std::ostream& Out);

private:
    struct TOutput {
        std::string FileName;
        TProducer Producer;
    };
    std::vector<TOutput> FOutputs;
};

} // namespace kestrom::cli
