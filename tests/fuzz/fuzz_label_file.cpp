// The axis label file: its text split into the grid, the grid read into a label list with either
// decimal separator, and a chart drawn with those labels as the marks of both axes.
#include "core/errors.h"
#include "core/files/grid_file.h"
#include "core/files/label_file.h"
#include "core/render/custom_graph.h"
#include "core/render/metafile.h"
#include "core/render/text_metrics.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kestrom;
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    TGridCells cells(1, 1);
    try {
        cells = GridFromText(text);
    } catch (const Exception&) {
        return 0;
    }
    for (const char separator : {'.', ','}) {
        TLegendsAxis labels;
        try {
            GridToList(cells, separator, labels);
        } catch (const Exception&) {
            continue;
        }
        TListFuncs funcs;
        TFuncForGraph& series = *funcs.AddNew();
        for (int i = 0; i < 20; ++i)
            series.AddPoint(i - 10.0, (i % 5) * 2.0 - 3);
        TGraphEnvironment env = DefaultEnvironment();
        env.LabelMarksX = env.LabelMarksY = 1;
        env.ShowMarksX = env.ShowMarksY = env.ShowMarksYRight = 1;
        TCaptions captions;
        TFixedTextMetrics metrics;
        TCustomGraph graph(metrics);
        TMetafile picture(400, 300);
        try {
            graph.Draw(picture, {&funcs, &labels, &labels, &captions, &env});
        } catch (const Exception&) {
        }
    }
    return 0;
}
