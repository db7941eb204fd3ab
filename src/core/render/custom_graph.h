#pragma once
// TCustomGraph: the renderer of one chart. Draw turns a chart's series, axis labels, captions and
// settings record into a picture in a TMetafile: it works out the world window and notation, lays
// out captions, mark strips, legend box and plot area, builds the tick lists, then draws the frame
// and the series. It is not a widget and knows nothing of mouse events; the chart control keeps
// one renderer, calls Draw for every redraw and afterwards reads the mapping and the plot area to
// turn mouse pixels into values. Text sizes come from the TTextMetrics given at construction (Qt
// metrics in the gui, a fixed fake in tests), so layouts are exact and reproducible.
//
// Draw builds a drawing context (draw_context.h: the inputs, read only, the canvas and what the
// drawing computes) and runs the steps as free functions on it; the values computed for the
// settings record are written back in one step at the end.
//
// Source files: custom_graph.cpp (Draw), custom_graph_scale.cpp (window, mapping, decimals, mark
// sizes, tick lists), custom_graph_layout.cpp (layout), custom_graph_frame.cpp (frame, captions,
// legend, ticks, grid, mark texts, zero lines), custom_graph_series.cpp (series, markers,
// columns). The pattern strips of patterned grid lines come from MakePatternBitmap, a free
// function in pattern_bitmap.h. The per-point column colour handler is the series' own
// TFuncForGraph::OnPointColor.
#include "core/render/axis.h"
#include "core/render/draw_params.h"
#include "core/render/graph_environment.h"
#include "core/render/metafile.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

class TCanvasWMF;
class TMetafile;
class TTextMetrics;
class TFuncForGraph;
class TLegendsAxis;

// Longest mark text of a tick, in bytes.
constexpr std::size_t MaxTickText = 40;

// One tick of an axis: where it sits and what it says.
struct TTickMark {
    std::string Text;      // Windows-1251, at most MaxTickText bytes
    std::int32_t Pos = 0;  // pixel column (X ticks) or row (Y ticks)
    bool NearEdge = false; // within 4 pixels of either end of the axis: text only, no mark or grid
    bool Minor = false;    // a minor tick of a logarithmic axis: a short mark, no grid line

    friend bool operator==(const TTickMark&, const TTickMark&) = default;
};
using TTickList = std::vector<TTickMark>;

// A rectangle of the layout in pixels, fields in the order Top, Left, Width, Height.
struct TArea {
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    std::int32_t Right() const { return Left + Width; }  // first column outside
    std::int32_t Bottom() const { return Top + Height; } // first row outside
    friend bool operator==(const TArea&, const TArea&) = default;
};

// Pixel positions are clamped into this range before truncation, whatever the canvas size, so
// far-away values still give drawable coordinates.
constexpr std::int32_t PixelClampLow = -1000;
constexpr std::int32_t PixelClampHigh = 2000;

// The world <-> pixel mapping of one axis: a plain value that can be copied and kept.
// Not reversed (X): Min falls on pixel Origin, larger values to the right. Reversed (Y): Max falls
// on pixel Origin, larger values higher on the screen. Arithmetic is done in extended precision,
// as the pixel rules were always computed; pixel results are clamped and truncated toward zero.
// A logarithmic axis maps the decimal logarithm of the values (Scale is then pixels per decade);
// its non-positive values, which it cannot show, fall beyond the low end's clamp.
struct TAxisScale {
    double Min = 0.0;
    double Max = 0.0;
    double Scale = 0.0; // pixels per world unit (per decade on a logarithmic axis)
    std::int32_t Origin = 0;
    bool Reversed = false;
    bool Log = false;

    std::int32_t ToPixel(double v) const {
        long double p;
        if (Log) {
            if (!(v > 0))
                return Reversed ? PixelClampHigh : PixelClampLow;
            p = Reversed ? (std::log10(static_cast<long double>(Max)) -
                            std::log10(static_cast<long double>(v))) *
                                   Scale +
                               Origin
                         : (std::log10(static_cast<long double>(v)) -
                            std::log10(static_cast<long double>(Min))) *
                                   Scale +
                               Origin;
        } else {
            p = Reversed ? (static_cast<long double>(Max) - v) * Scale + Origin
                         : (static_cast<long double>(v) - Min) * Scale + Origin;
        }
        if (!(p >= PixelClampLow)) // NaN included
            p = PixelClampLow;
        if (p > PixelClampHigh)
            p = PixelClampHigh;
        return static_cast<std::int32_t>(p);
    }
    // Unclamped inverse. A zero scale (no drawing yet, or a plot one pixel wide) throws the
    // runtime's division error instead of producing an infinity.
    double ToWorld(std::int32_t px) const;
};

// Everything the layout computes, in pixels. The plot area's interior spans columns
// PlotLeft .. PlotLeft + PlotWidth - 1 and rows PlotTop .. PlotTop + PlotHeight - 1; its frame lies
// one pixel outside. InnerWidth/InnerHeight are the plot interior less one pixel on each side; the
// matching origins are OriginX/OriginY of TGraphScale.
struct TGraphLayout {
    std::int32_t CanvasWidth = 0;
    std::int32_t CanvasHeight = 0;
    std::int32_t TopMargin = 0;   // height of the top caption block
    std::int32_t LeftMargin = 0;  // width of the left caption strip
    std::int32_t AvailWidth = 0;  // between the left and right caption strips
    std::int32_t AvailHeight = 0; // between the top and bottom caption blocks
    std::int32_t PlotTop = 0;
    std::int32_t PlotLeft = 0;
    std::int32_t PlotWidth = 0;
    std::int32_t PlotHeight = 0;
    std::int32_t InnerWidth = 0;  // PlotWidth - 2
    std::int32_t InnerHeight = 0; // PlotHeight - 2
    // Largest horizontal and vertical extents of the mark texts of each axis.
    std::int32_t XMarkWidth = 0;
    std::int32_t XMarkHeight = 0;
    std::int32_t YMarkWidth = 0;
    std::int32_t YMarkHeight = 0;
    std::int32_t Y2MarkWidth = 0;  // the right axis' mark texts, when it is shown
    std::int32_t Y2TitleWidth = 0; // the right axis' turned title and its gap; 0 without one
    TArea XMarksArea;              // X mark texts below the plot
    TArea YLeftArea;               // Y mark texts left of the plot
    TArea YRightArea;              // Y mark texts right of the plot
    TArea LegendArea;              // legend box
    bool PlotValid = false;        // InnerWidth > 20 and InnerHeight > 20

    friend bool operator==(const TGraphLayout&, const TGraphLayout&) = default;
};

// The world window of a drawing, its notation and its mapping to pixels. Valid from the scale step
// of one drawing until the start of the next; all zero before the first drawing.
struct TGraphScale {
    double AxisMinX = 0.0;
    double AxisMaxX = 0.0;
    double AxisMinY = 0.0;
    double AxisMaxY = 0.0;
    double ScaleX = 0.0; // pixels per world unit
    double ScaleY = 0.0;
    std::int32_t OriginX = 0;    // PlotLeft + 1: the column of AxisMinX
    std::int32_t OriginY = 0;    // PlotTop + 1: the row of AxisMaxY
    bool XFixedNotation = false; // fixed notation (true) or mantissa-exponent notation (false)
    bool YFixedNotation = false;
    bool LogX = false; // logarithmic axes, from the chart's extension
    bool LogY = false;
    // The right Y axis, shown while a visible series with data is scaled on it. It has no window
    // of its own: it shows the window of the left axis mapped through the straight line (in
    // decades where an axis is logarithmic) that takes the left series' automatic window onto the
    // right series' one, so every zoom, pan and scroll of Y moves both alike.
    bool HasY2 = false;
    double AxisMinY2 = 0.0;
    double AxisMaxY2 = 0.0;
    double ScaleY2 = 0.0;
    bool Y2FixedNotation = false;
    bool LogY2 = false;
    std::uint8_t Y2Decimals = 0; // of its mark texts, always automatic

    // The mapping of one axis; Y runs downwards (reversed).
    TAxisScale Axis(TAxisId Id) const {
        return Id == TAxisId::X ? TAxisScale{AxisMinX, AxisMaxX, ScaleX, OriginX, false, LogX}
                                : TAxisScale{AxisMinY, AxisMaxY, ScaleY, OriginY, true, LogY};
    }
    bool FixedNotation(TAxisId Id) const {
        return Id == TAxisId::X ? XFixedNotation : YFixedNotation;
    }
    TAxisScale AxisX() const { return Axis(TAxisId::X); }
    TAxisScale AxisY() const { return Axis(TAxisId::Y); }
    // The right axis' mapping; on the rows of the left one.
    TAxisScale AxisY2() const {
        return TAxisScale{AxisMinY2, AxisMaxY2, ScaleY2, OriginY, true, LogY2};
    }

    std::int32_t WorldToPixelX(double X) const { return AxisX().ToPixel(X); }
    std::int32_t WorldToPixelY(double Y) const { return AxisY().ToPixel(Y); }
    double PixelToWorldX(std::int32_t Px) const { return AxisX().ToWorld(Px); }
    double PixelToWorldY(std::int32_t Py) const { return AxisY().ToWorld(Py); }
};

// ---- Tick sources ----
// Pure functions from an axis mapping and text sizes to a tick list; the renderer only picks the
// source and stores the list. Texts come from FormatAxisNumber with the given decimals, notation
// and decimal separator.
struct TAxisNumberFormat {
    std::uint8_t Decimals = 0;
    bool Fixed = true;
    char Separator = '.';
};

// Evenly spaced ticks from Min to Max, both ends included: n = InnerLength div (2 * MarkSize) + 1
// ticks (at least 2; 2 when MarkSize is 0; at most 4096, far more than the clamped pixel range can
// show), each text followed by one space. Step receives the world step between ticks, computed
// and used in extended precision - the precision of the record field it is written to - unless
// StepIsDouble rounds it to a double first (the Y axis).
TTickList AutoTicks(const TAxisScale& axis, std::int32_t innerLength, std::int32_t markSize,
                    const TAxisNumberFormat& format, long double& step, bool StepIsDouble = false);

// X ticks on whole numbers, every k-th number so that mark texts of markWidth pixels do not
// crowd; texts without a trailing space.
TTickList WholeNumberTicks(const TAxisScale& axis, std::int32_t markWidth,
                           const TAxisNumberFormat& format);

// Ticks at start + i * step inside the window, never below start, at most maxCount. A step that is
// not above 0 gives no ticks. trailingSpace adds one space to each text (Y ticks).
// Start and step are the record's extended values.
TTickList GivenTicks(const TAxisScale& axis, long double start, long double step, int maxCount,
                     const TAxisNumberFormat& format, bool trailingSpace);
constexpr int MaxGivenTicksX = AxisTraits(TAxisId::X).MaxGivenTicks;
constexpr int MaxGivenTicksY = AxisTraits(TAxisId::Y).MaxGivenTicks;

// Ticks at the labels start, start + step, ... (1-based label numbers) whose values lie inside the
// window, in walking order, with the label texts. A step below 1 counts as 1.
TTickList LabelTicks(const TAxisScale& axis, const TLegendsAxis& labels, std::int32_t start,
                     std::int32_t step);

// The smallest label step k >= 1 for which k label spacings cover markWorldSize world units; the
// spacing is that of the first two labels (1 when not above 0). 1 for fewer than two labels.
std::int32_t ThinLabelStep(const TLegendsAxis& labels, double markWorldSize);

// Marks the ticks within 4 pixels of the pixel of either end of the window.
void SetNearEdgeFlags(TTickList& ticks, const TAxisScale& axis);

// The values a drawing computes for the settings record: the automatic decimals, the automatic
// tick start and step, the label start and step, the plot frame and the legend box's angle. They
// start as the record holds them; a drawing changes what its settings make automatic, and only
// a drawing that succeeds writes them back, all in one step.
struct TDrawResults {
    std::array<std::uint8_t, 2> Decimals{}; // by AxisIndex
    std::array<TExtended, 2> TickStart{};
    std::array<TExtended, 2> TickStep{};
    std::array<std::int32_t, 2> LabelStart{};
    std::array<std::int32_t, 2> LabelStep{};
    std::int32_t FrameLeft = 0;
    std::int32_t FrameTop = 0;
    std::int32_t FrameWidth = 0;
    std::int32_t FrameHeight = 0;
    std::int32_t LegendAngle = 0; // the angle of FontLegends

    // The values as Env holds them.
    static TDrawResults Of(const TGraphEnvironment& Env);
    // Writes every value into Env; values unchanged since Of leave their bytes as they were.
    void ApplyTo(TGraphEnvironment& Env) const;
};

class TCustomGraph {
public:
    explicit TCustomGraph(const TTextMetrics& Metrics);
    ~TCustomGraph();
    TCustomGraph(const TCustomGraph&) = delete;
    TCustomGraph& operator=(const TCustomGraph&) = delete;

    // Draws the whole chart into Metafile, whose size is the picture size. Writes the computed
    // values (TDrawResults) back into Params.Environment when the drawing succeeded; a drawing
    // that throws leaves the record as it was. The canvas exists only during the call; the tick
    // lists are released at its end, the mapping and layout stay until the next drawing.
    void Draw(TMetafile& Metafile, const TDrawParams& Params);

    // The numeric side and the layout of a drawing without drawing anything: window, notation,
    // layout, scale and tick lists, with the same write-backs as Draw. The tick lists stay until
    // the next drawing. For callers that need the mapping or the layout without a picture.
    void Prepare(TMetafile& Metafile, const TDrawParams& Params);

    // Decimal separator of axis numbers (the user's locale in the gui); '.' by default.
    void SetDecimalSeparator(char Separator) { DecimalSeparator = Separator; }
    char GetDecimalSeparator() const { return DecimalSeparator; }

    // Mapping of the last drawing (see TGraphScale).
    std::int32_t WorldToPixelX(double X) const { return Scale.WorldToPixelX(X); }
    std::int32_t WorldToPixelY(double Y) const { return Scale.WorldToPixelY(Y); }
    double PixelToWorldX(std::int32_t Px) const { return Scale.PixelToWorldX(Px); }
    double PixelToWorldY(std::int32_t Py) const { return Scale.PixelToWorldY(Py); }

    const TGraphScale& GetScale() const { return Scale; }
    const TGraphLayout& GetLayout() const { return Layout; }
    bool PlotValid() const { return Layout.PlotValid; }
    // Tick lists: filled during a drawing (and kept after Prepare), empty otherwise.
    const TTickList& GetTicks(TAxisId Axis) const { return Ticks[AxisIndex(Axis)]; }
    std::int32_t TickCount(TAxisId Axis) const {
        return static_cast<std::int32_t>(GetTicks(Axis).size());
    }
    // The right axis' ticks, while GetScale().HasY2.
    const TTickList& GetTicksY2() const { return TicksY2; }

    // Series samples shared with the legend box and the series dialogs. DrawPointMarker draws the
    // marker of Style centred on (X, Y) with the pen and brush the caller has set;
    // DrawStyledMarker sets pen width 1, solid, colour LineColor and brush colour PointColor first;
    // DrawColumnSymbol draws the three-bar sample of the column style.
    static void DrawPointMarker(TCanvasWMF& Canvas, std::int32_t X, std::int32_t Y,
                                const TFuncStyle& Style);
    static void DrawStyledMarker(TCanvasWMF& Canvas, std::int32_t X, std::int32_t Y,
                                 const TFuncStyle& Style);
    static void DrawColumnSymbol(TCanvasWMF& Canvas, std::int32_t X, std::int32_t Y,
                                 const TFuncStyle& Style);

    // A series is listed in the legend box when it is visible and its style entry says so. A
    // style index outside 1..100 (a series whose creator never set it) is not listed, rather than
    // failing the whole drawing.
    static bool ListedInLegend(const TFuncForGraph& Series, const TGraphEnvironment& Env);

    // The annotation whose text box holds pixel (X, Y) in the last drawing, as an index into the
    // extension's Annotations (the one drawn last when boxes overlap); -1 for none.
    int AnnotationAt(std::int32_t X, std::int32_t Y) const;

private:
    // The whole sequence: the numeric side and, for a picture, the frame and the series.
    void Run(TMetafile& Metafile, const TDrawParams& Params, bool Picture);
    void ClearTicks() {
        for (TTickList& t : Ticks)
            t.clear();
        TicksY2.clear();
    }

    const TTextMetrics* Metrics;
    char DecimalSeparator = '.';
    TGraphScale Scale;
    TGraphLayout Layout;
    std::array<TTickList, 2> Ticks;     // by AxisIndex
    TTickList TicksY2;                  // the right axis' ticks
    std::vector<TRect> AnnotationBoxes; // of the last drawing, in the extension's order
};

} // namespace kestrom
