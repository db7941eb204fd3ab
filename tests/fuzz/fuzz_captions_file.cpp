// The captions file: its text split into the ten captions, each cut to what a chart stores, and
// a chart drawn with all ten shown.
#include "core/errors.h"
#include "core/files/captions_file.h"
#include "core/render/custom_graph.h"
#include "core/render/metafile.h"
#include "core/render/text_metrics.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kestrom;
    TCaptions captions =
        CaptionsFromText(std::string_view(reinterpret_cast<const char*>(Data), Size));
    for (std::string& caption : captions)
        caption = StoredCaption(caption);
    TListFuncs funcs;
    TFuncForGraph& series = *funcs.AddNew();
    series.AddPoint(0, 0);
    series.AddPoint(1, 1);
    TLegendsAxis legendsX, legendsY;
    TGraphEnvironment env = DefaultEnvironment();
    for (auto& shown : env.ShowCaptions)
        shown = 1;
    TFixedTextMetrics metrics;
    TCustomGraph graph(metrics);
    TMetafile picture(400, 300);
    try {
        graph.Draw(picture, {&funcs, &legendsX, &legendsY, &captions, &env});
    } catch (const Exception&) {
    }
    return 0;
}
