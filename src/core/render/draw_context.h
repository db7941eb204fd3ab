#pragma once
// TDrawContext: what one drawing works on, handed to the free functions of the drawing sequence
// instead of hidden members. The inputs (record, series, labels, captions) are only read; the
// canvas, the mapping, the layout and the tick lists are the drawing's own; the values computed
// for the settings record go into TDrawResults, which TCustomGraph writes back in one step once
// the whole drawing has succeeded. Private to the renderer.
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kestrom {

struct TGraphExtension;

struct TDrawContext {
    const TGraphEnvironment& Env;
    const TGraphExtension* Extension; // none: defaults
    TListFuncs& Funcs;
    const TLegendsAxis& LegendsX;
    const TLegendsAxis& LegendsY;
    const TCaptions& Captions;
    char Separator;
    TCanvasWMF& Canvas;
    TGraphScale& Scale;
    TGraphLayout& Layout;
    std::array<TTickList, 2>& Ticks; // by AxisIndex
    TTickList& TicksY2;              // the right axis', while Scale.HasY2
    TDrawResults& Results;
    std::vector<TRect>& AnnotationBoxes; // the annotations' text boxes, in the extension's order
};

// ---- the sequence (custom_graph_scale.cpp, custom_graph_layout.cpp) ----
// Window and notation, layout, scale and tick lists.
void PrepareScale(TDrawContext& c);
void ComputeLayout(TDrawContext& c);
void MeasureMarks(TDrawContext& c);
void ClearTicks(TDrawContext& c);
// The axis needs its tick list: for marks, the grid, or (Y) the marks on the right.
bool TicksShown(const TGraphEnvironment& Env, TAxisId Axis);
// How much longer than its usual 2 x B - 8 pixels the sample lines of the legend are drawn so
// that a dashed line shows a dash, a gap and the next dash; 0 when every listed pattern shows
// within the usual sample (B: the legend font's text height).
std::int32_t LegendSampleExtra(const TDrawContext& c, std::int32_t B);

// ---- drawing (custom_graph_frame.cpp, custom_graph_series.cpp) ----
void DrawFrame(TDrawContext& c);
void DrawSeries(TDrawContext& c);

// ---- bands and annotations (custom_graph_bands.cpp, custom_graph_annotations.cpp) ----
// The Y mapping of a series: the right axis' for a series on it, the left one's otherwise.
TAxisScale SeriesAxisY(const TDrawContext& c, const TFuncForGraph& Series);

// The pixels of a series' points in order, as its line maps them, repeats dropped.
void SeriesPixels(const TDrawContext& c, const TFuncForGraph& Series, std::vector<TPoint>& Out);
// The bands the extension asks for, under every series line.
void DrawBands(TDrawContext& c);
// A band's legend sample, a filled box in Box, when the style of Series draws a band; false
// (nothing drawn) otherwise.
bool DrawBandSample(TDrawContext& c, const TFuncForGraph& Series, const TRect& Box);
// The extension's annotations, over the series.
void DrawAnnotations(TDrawContext& c);

} // namespace kestrom
