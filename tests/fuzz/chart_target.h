#pragma once
// What the chart file targets do with one input: read it as a chart file and, when it is one, draw
// it as the window would. Damaged files must end in the reader's own errors; nothing else may
// happen (the sanitizers watch memory and undefined behaviour, libFuzzer crashes and hangs).
#include "core/chart/chart_file.h"
#include "core/errors.h"
#include "core/render/custom_graph.h"
#include "core/render/metafile.h"
#include "core/render/text_metrics.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <cstddef>
#include <cstdint>

namespace kestrom::fuzz {

inline void ReadAndDrawChart(const std::uint8_t* Data, std::size_t Size) {
    TListFuncs funcs;
    TLegendsAxis legendsX, legendsY;
    TCaptions captions;
    TGraphEnvironment env = DefaultEnvironment();
    const TDrawParams chart{&funcs, &legendsX, &legendsY, &captions, &env};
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
