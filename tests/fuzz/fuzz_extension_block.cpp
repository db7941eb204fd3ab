// The extension block behind a sound chart and behind a sound options record, with the sums made
// right so that what its fields hold is what gets tested; the chart is then drawn with it.
#include "chart_target.h"
#include "core/files/options_file.h"

#include <vector>

namespace {

std::vector<std::uint8_t> SmallChart() {
    kestrom::fuzz::TChartParts parts;
    for (int s = 1; s <= 3; ++s) {
        kestrom::TFuncForGraph& series = *parts.Funcs.AddNew();
        series.StyleIndex = static_cast<std::uint8_t>(s);
        for (int i = 0; i < 20; ++i)
            series.AddPoint(i, (i % 5) * s - 3.0);
    }
    return kestrom::ChartToBytes(parts.Params());
}

// Puts the sum of everything before the last four bytes into them.
void SealTail(std::vector<std::uint8_t>& Bytes, std::size_t Known) {
    if (Bytes.size() < Known + 4)
        return;
    const std::uint32_t sum = kestrom::ChartChecksum(Bytes.data(), Bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        Bytes[Bytes.size() - 4 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const std::vector<std::uint8_t> chart = SmallChart();
    std::vector<std::uint8_t> bytes = chart;
    bytes.insert(bytes.end(), Data, Data + Size);
    SealTail(bytes, chart.size());
    kestrom::fuzz::ReadAndDrawChart(bytes.data(), bytes.size());

    const kestrom::TOptionsImage image = kestrom::OptionsToImage(kestrom::DefaultEnvironment());
    std::vector<std::uint8_t> options(image.begin(), image.end());
    options.insert(options.end(), Data, Data + Size);
    SealTail(options, image.size());
    try {
        (void)kestrom::ReadOptionsBytes(options);
    } catch (const kestrom::Exception&) {
    }
    return 0;
}
