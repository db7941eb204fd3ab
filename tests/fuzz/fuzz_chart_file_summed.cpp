// The chart file reader past its checksum: every mutated input gets the identifier and a correct
// checksum, so the counts, strings, labels, series and points behind them are what is tested, and
// every file read is drawn.
#include "chart_target.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void FixUp(std::uint8_t* Data, std::size_t Size) {
    static constexpr std::uint8_t kId[kestrom::ChartIdSize] = {9,   'D', 'A', 'T', 'A',
                                                               'G', 'R', 'A', 'P', 'H'};
    if (Size < kestrom::ChartIdSize + kestrom::ChartChecksumSize)
        return;
    std::memcpy(Data, kId, sizeof kId);
    const std::size_t summed = Size - kestrom::ChartChecksumSize;
    const std::uint32_t sum = kestrom::ChartChecksum(Data, summed);
    for (int i = 0; i < 4; ++i)
        Data[summed + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* Data, std::size_t Size, std::size_t MaxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* Data, std::size_t Size,
                                               std::size_t MaxSize, unsigned int) {
    const std::size_t size = LLVMFuzzerMutate(Data, Size, MaxSize);
    FixUp(Data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // Seeds and replayed inputs are fixed up here too; the mutator's output already is.
    std::vector<std::uint8_t> bytes(Data, Data + Size);
    FixUp(bytes.data(), bytes.size());
    kestrom::fuzz::ReadAndDrawChart(bytes.data(), bytes.size());
    return 0;
}
