// The chart file's meaning, not only its survival. Every input gets the identifier and a correct
// checksum (as in the summed target), and a chart that loads must
// - save to bytes that load back and save again to the very same bytes;
// - once drawn, save, load, draw and save again to the same bytes (drawing writes its computed
//   values into the settings record, and they must survive the file);
// - export to text that parses back: one line per point number after the header, two fields per
//   series on every line, and every finite value read back as written.
#include "chart_target.h"

#include "core/chart/graph_state.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kestrom;
using TChart = fuzz::TChartParts;

[[noreturn]] void Violation(const char* What) {
    std::fprintf(stderr, "round trip violated: %s\n", What);
    std::abort();
}

void CheckExport(const TListFuncs& Funcs) {
    const std::string text = ChartDataText(Funcs, '.');
    std::size_t rows = 0;
    for (int s = 1; s <= Funcs.Count(); ++s)
        rows = std::max(rows, static_cast<std::size_t>(Funcs.Items(s)->Count()));
    const std::size_t fields = 2 * static_cast<std::size_t>(Funcs.Count());
    std::size_t line = 0, start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            Violation("a line without CR LF");
        const std::string_view row(text.data() + start, end - start);
        if (static_cast<std::size_t>(std::count(row.begin(), row.end(), ';')) != fields ||
            row.find_first_of("\r\n") != std::string_view::npos)
            Violation("a line with another number of fields");
        if (line > 0) {
            std::size_t at = 0;
            for (int s = 1; s <= Funcs.Count(); ++s) {
                const TFuncForGraph& series = *Funcs.Items(s);
                for (int k = 0; k < 2; ++k) {
                    const std::size_t semi = row.find(';', at);
                    const std::string_view field = row.substr(at, semi - at);
                    at = semi + 1;
                    if (static_cast<int>(line) > series.Count())
                        continue;
                    const double value = k == 0 ? series.GetX(static_cast<int>(line))
                                                : series.GetY(static_cast<int>(line));
                    double back = 0;
                    if (!std::isfinite(value))
                        continue;
                    if (!text::TryParseFloat(field, '.', back) ||
                        std::fabs(back - value) > 1e-14 * std::fabs(value))
                        Violation("a value that does not read back");
                }
            }
        }
        ++line;
        start = end + 2;
    }
    if (line != rows + 1)
        Violation("another number of lines than points");
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* Data, std::size_t Size, std::size_t MaxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* Data, std::size_t Size,
                                               std::size_t MaxSize, unsigned int) {
    const std::size_t size = LLVMFuzzerMutate(Data, Size, MaxSize);
    fuzz::SealChartBytes(Data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    std::vector<std::uint8_t> bytes(Data, Data + Size);
    fuzz::SealChartBytes(bytes.data(), bytes.size());
    TChart loaded;
    try {
        ReadChartBuffer(bytes.data(), bytes.size(), loaded.Params());
    } catch (const Exception&) {
        return 0;
    }
    const std::vector<std::uint8_t> saved = ChartToBytes(loaded.Params());
    TChart again;
    try {
        ReadChartBuffer(saved.data(), saved.size(), again.Params());
    } catch (const Exception&) {
        Violation("a saved chart does not load");
    }
    if (ChartToBytes(again.Params()) != saved)
        Violation("save(load(save)) differs from save");
    CheckExport(loaded.Funcs);

    // Drawn as the chart control draws (ranges from the series, then the picture), saved, loaded
    // into a fresh control and drawn again: the same bytes.
    TFixedTextMetrics metrics;
    std::vector<std::uint8_t> drawn;
    for (int pass = 0; pass < 2; ++pass) {
        TGraphState graph(metrics);
        const std::vector<std::uint8_t>& source = pass == 0 ? bytes : drawn;
        ReadChartBuffer(source.data(), source.size(), graph.DrawParams());
        graph.SetActive(true);
        try {
            graph.ControlResize(320, 200);
            graph.Redraw();
        } catch (const Exception&) {
            return 0; // the drawing's own floating-point errors
        }
        std::vector<std::uint8_t> saved = ChartToBytes(graph.DrawParams());
        if (pass == 1 && saved != drawn) {
            for (std::size_t i = 0; i < saved.size() && i < drawn.size(); ++i)
                if (saved[i] != drawn[i]) {
                    std::fprintf(stderr, "first difference at byte %zu of %zu\n", i, saved.size());
                    break;
                }
            Violation("draw, save, load, draw saves other bytes");
        }
        drawn = std::move(saved);
    }
    return 0;
}
