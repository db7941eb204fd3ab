#pragma once
// The files one headless run writes, all or none. Every result is made in memory first; then each
// file is written beside its target, and only when every one of them is written and flushed are
// they put in place. A run that fails on one output therefore changes none of the others.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace kestrom::cli {

class TOutputFiles {
public:
    void Add(std::string FileName, std::vector<std::uint8_t> Bytes);
    void Add(std::string FileName, const std::string& Text);

    // Writes every file added, in the order added; throws EInOutError naming the file that failed.
    void Commit();

private:
    struct TOutput {
        std::string FileName;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<TOutput> FOutputs;
};

} // namespace kestrom::cli
