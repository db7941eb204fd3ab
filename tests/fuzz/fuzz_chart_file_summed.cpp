// The chart file reader past its checksum: every mutated input gets the identifier and a correct
// checksum, so the counts, strings, labels, series and points behind them are what is tested, and
// every file read is drawn.
#include "chart_target.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* Data, std::size_t Size, std::size_t MaxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* Data, std::size_t Size,
                                               std::size_t MaxSize, unsigned int) {
    const std::size_t size = LLVMFuzzerMutate(Data, Size, MaxSize);
    kestrom::fuzz::SealChartBytes(Data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // Seeds and replayed inputs are fixed up here too; the mutator's output already is.
    std::vector<std::uint8_t> bytes(Data, Data + Size);
    kestrom::fuzz::SealChartBytes(bytes.data(), bytes.size());
    kestrom::fuzz::ReadAndDrawChart(bytes.data(), bytes.size());
    return 0;
}
