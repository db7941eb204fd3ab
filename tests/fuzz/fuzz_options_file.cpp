// The options file reader, raw and with its checksum made right, then a chart drawn with the
// settings it read, those of its extension block too.
#include "core/errors.h"
#include "core/files/options_file.h"
#include "core/render/custom_graph.h"
#include "core/render/metafile.h"
#include "core/render/text_metrics.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace {

// Loads Bytes as an options file and draws a 50-point series under the environment and extension
// it yields. A file the reader refuses ends the call before drawing, and an Exception thrown while
// drawing is caught.
void ReadAndDraw(std::span<const std::uint8_t> Bytes) {
    using namespace kestrom;
    TGraphEnvironment env;
    TGraphExtension extension;
    try {
        TOptionsContent content = ReadOptionsBytes(Bytes);
        env = content.Environment;
        extension = std::move(content.Extension);
    } catch (const Exception&) {
        return;
    }
    TListFuncs funcs;
    TFuncForGraph& series = *funcs.AddNew();
    for (int i = 0; i < 50; ++i)
        series.AddPoint(i * 0.5 - 3, (i % 7) * 1.5 - 4);
    TLegendsAxis legendsX, legendsY;
    legendsX.Add("a", 1.0);
    legendsX.Add("b", 2.0);
    TCaptions captions;
    captions[0] = "top";
    TFixedTextMetrics metrics;
    TCustomGraph graph(metrics);
    TMetafile picture(400, 300);
    try {
        graph.Draw(picture, {&funcs, &legendsX, &legendsY, &captions, &env, &extension});
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    ReadAndDraw({Data, Size});
    if (Size >= kestrom::kOptionsFileSize) {
        std::vector<std::uint8_t> fixed(Data, Data + Size);
        // The environment decoded from the bytes after the first ten is written back out as an
        // image. Its first ten bytes and its tail from kOptionsSumOffset overwrite the copy's, so
        // the header and sum agree with the fuzzed fields between them. Bytes past the image stay
        // as given and reach the extension reader.
        const kestrom::TOptionsImage image =
            kestrom::OptionsToImage(kestrom::EnvironmentFromBytes(fixed.data() + 10));
        std::copy(image.begin(), image.begin() + 10, fixed.begin());
        std::copy(image.begin() + kestrom::kOptionsSumOffset, image.end(),
                  fixed.begin() + kestrom::kOptionsSumOffset);
        ReadAndDraw(fixed);
    }
    return 0;
}
