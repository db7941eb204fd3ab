#pragma once
// What the chart file targets do with one input: read it as a chart file and, when it is one, draw
// it as the window would. Damaged files must end in the reader's own errors; nothing else may
// happen (the sanitizers watch memory and undefined behaviour, libFuzzer crashes and hangs).
#include "core/chart/chart_file.h"
#include "core/errors.h"
#include "core/render/custom_graph.h"
#include "core/render/graph_extension.h"
#include "core/render/metafile.h"
#include "core/render/text_metrics.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kestrom::fuzz {

// The parts a chart file fills, owned together.
struct TChartParts {
    TListFuncs Funcs;
    TLegendsAxis LegendsX, LegendsY;
    TCaptions Captions;
    TGraphEnvironment Env = DefaultEnvironment();
    TGraphExtension Extension;
    TDrawParams Params() { return {&Funcs, &LegendsX, &LegendsY, &Captions, &Env, &Extension}; }
};

// Gives the bytes the chart file's identifier and a correct checksum, so what lies behind them is
// what gets tested.
inline void SealChartBytes(std::uint8_t* Data, std::size_t Size) {
    static constexpr std::uint8_t kId[ChartIdSize] = {9,   'D', 'A', 'T', 'A',
                                                      'G', 'R', 'A', 'P', 'H'};
    if (Size < ChartIdSize + ChartChecksumSize)
        return;
    std::memcpy(Data, kId, sizeof kId);
    const std::size_t summed = Size - ChartChecksumSize;
    const std::uint32_t sum = ChartChecksum(Data, summed);
    for (int i = 0; i < 4; ++i)
        Data[summed + i] = static_cast<std::uint8_t>(sum >> (8 * i));
}

inline void ReadAndDrawChart(const std::uint8_t* Data, std::size_t Size) {
    TListFuncs funcs;
    TLegendsAxis legendsX, legendsY;
    TCaptions captions;
    TGraphEnvironment env = DefaultEnvironment();
    TGraphExtension extension;
    const TDrawParams chart{&funcs, &legendsX, &legendsY, &captions, &env, &extension};
    try {
        ReadChartBuffer(Data, Size, chart);
    } catch (const Exception&) {
        return; // a damaged file, refused
    }
    TFixedTextMetrics metrics;
    TCustomGraph graph(metrics);
    TMetafile picture(936, 515);
    try {
        graph.Draw(picture, chart);
    } catch (const Exception&) {
        // The drawing's own floating-point errors, as the window reports them.
    }
}

} // namespace kestrom::fuzz
