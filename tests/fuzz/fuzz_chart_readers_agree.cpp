// The two chart readers on one input: the file reader (which streams a regular file piece by
// piece) and the block reader must agree on every input - both refuse it with the same message,
// or both read the same chart. Inputs get the identifier and a correct checksum half of the time,
// so both the early refusals and the reading behind the checksum are compared.
#include "chart_target.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace kestrom;
using TChart = fuzz::TChartParts;

// What a reader made of the input: its message, or its warning and the chart saved again.
std::string Outcome(TChart& Chart, const std::function<std::string()>& Read) {
    std::string warning;
    try {
        warning = Read();
    } catch (const EChartFileIO& e) {
        return std::string("io: ") + e.what();
    } catch (const Exception& e) {
        return std::string("refused: ") + e.what();
    }
    const std::vector<std::uint8_t> bytes = ChartToBytes(Chart.Params());
    return warning + std::string(bytes.begin(), bytes.end());
}

void Compare(const std::vector<std::uint8_t>& Bytes) {
    static const std::string path =
        "/tmp/kestrom-fuzz-readers-" + std::to_string(::getpid()) + ".ctg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Bytes.data()),
                  static_cast<std::streamsize>(Bytes.size()));
    }
    TChart block, file;
    const std::string fromBlock =
        Outcome(block, [&] { return ReadChartBuffer(Bytes.data(), Bytes.size(), block.Params()); });
    const std::string fromFile =
        Outcome(file, [&] { return LoadChartFromFile(path, file.Params()); });
    std::remove(path.c_str());
    // The block reader has no size limit of its own below the file's.
    if (fromBlock != fromFile &&
        !(Bytes.size() < ChartIdSize && fromFile.rfind("refused", 0) == 0)) {
        std::fprintf(stderr, "readers differ:\n block: %.200s\n file: %.200s\n", fromBlock.c_str(),
                     fromFile.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::uint8_t> bytes(Data, Data + Size);
    Compare(bytes);
    fuzz::SealChartBytes(bytes.data(), bytes.size());
    Compare(bytes);
    return 0;
}
