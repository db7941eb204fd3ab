// Filled bands between two series: the area between a series and the first other visible series
// of the style its style extension names, blended over the plot under every series line.
#include "core/render/band_outline.h"
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/render/draw_context.h"
#include "core/render/graph_extension.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <utility>
#include <vector>

namespace kestrom {

namespace {

// The first visible series of style Style other than Self, or none.
const TFuncForGraph* BandPartner(const TListFuncs& Funcs, int Style, const TFuncForGraph& Self) {
    for (int i = 1; i <= Funcs.Count(); ++i) {
        const TFuncForGraph* series = Funcs.Items(i);
        if (series != &Self && series->Visible() && series->StyleIndex == Style)
            return series;
    }
    return nullptr;
}

} // namespace

void KeepColumnEnds(std::vector<TPoint>& Points) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < Points.size(); ++i) {
        const bool inner = i > 0 && i + 1 < Points.size() && Points[i - 1].X == Points[i].X &&
                           Points[i + 1].X == Points[i].X;
        if (!inner)
            Points[out++] = Points[i];
    }
    Points.resize(out);
}

namespace {

const TFuncStyleExtension* BandOf(const TGraphExtension* Extension, const TFuncForGraph& Series) {
    if (Extension == nullptr || !TFuncStyles::ValidIndex(Series.StyleIndex))
        return nullptr;
    const TFuncStyleExtension& style = Extension->Style(Series.StyleIndex);
    return style.BandTo != 0 ? &style : nullptr;
}

} // namespace

void DrawBands(TDrawContext& c) {
    for (int i = 1; i <= c.Funcs.Count(); ++i) {
        const TFuncForGraph& series = *c.Funcs.Items(i);
        const TFuncStyleExtension* band = BandOf(c.Extension, series);
        if (band == nullptr || !series.Visible() || series.Count() <= 0)
            continue;
        const TFuncForGraph* partner = BandPartner(c.Funcs, band->BandTo, series);
        if (partner == nullptr || partner->Count() <= 0)
            continue;
        // Along the series, then back along its partner: the outline of the area between them.
        std::vector<TPoint> outline;
        SeriesPixels(c, series, outline);
        std::vector<TPoint> back;
        SeriesPixels(c, *partner, back);
        outline.insert(outline.end(), back.rbegin(), back.rend());
        KeepColumnEnds(outline);
        c.Canvas.BlendPolygon(std::move(outline), band->BandColor, band->BandOpacity);
    }
}

bool DrawBandSample(TDrawContext& c, const TFuncForGraph& Series, const TRect& Box) {
    const TFuncStyleExtension* band = BandOf(c.Extension, Series);
    if (band == nullptr)
        return false;
    c.Canvas.BlendPolygon({{Box.Left, Box.Top},
                           {Box.Right, Box.Top},
                           {Box.Right, Box.Bottom},
                           {Box.Left, Box.Bottom}},
                          band->BandColor, band->BandOpacity);
    // Framed in the series' line colour, so a light band still shows its box.
    c.Canvas.Pen.Width = 1;
    c.Canvas.Pen.Style = TPenStyle::psSolid;
    c.Canvas.Brush.Style = TBrushStyle::bsClear;
    c.Canvas.Rectangle(Box.Left, Box.Top, Box.Right, Box.Bottom);
    return true;
}

} // namespace kestrom
