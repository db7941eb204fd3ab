// The chart file reader on raw bytes: mostly refused by the identifier and the checksum.
#include "chart_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    kestrom::fuzz::ReadAndDrawChart(Data, Size);
    return 0;
}
