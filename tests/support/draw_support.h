#pragma once
// Helpers for reading what the renderer drew: a chart with a fixed plot area and fixed text
// metrics, the drawing operations with the pen and brush each was drawn with, and the pixels that
// straight MoveTo/LineTo lines paint under the end-point rule.
#include "core/render/canvas_wmf.h"
#include "core/render/custom_graph.h"
#include "core/render/draw_params.h"
#include "core/render/graph_environment.h"
#include "core/render/graph_extension.h"
#include "core/render/metafile.h"
#include "core/render/text_metrics.h"
#include "core/series/func_for_graph.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <set>
#include <utility>
#include <variant>
#include <vector>

namespace kestrom::drawtest {

// One drawing operation with the state it was drawn in.
struct TDrawn {
    TMfRecord Rec;
    TMfPen Pen;
    TMfBrush Brush;
    TColorRef Back = 0x00FFFFFF;
    TPoint From; // current position before a LineTo

    template <class R> const R* As() const { return std::get_if<R>(&Rec); }
};

// The operations of records [first, end), with state tracked from the start of the picture.
inline std::vector<TDrawn> Operations(const std::vector<TMfRecord>& records,
                                      std::size_t first = 0) {
    std::vector<TDrawn> out;
    TMfPen pen;
    TMfBrush brush;
    TColorRef back = 0x00FFFFFF;
    TPoint pos;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TMfRecord& r = records[i];
        if (const auto* p = std::get_if<TMfPen>(&r)) {
            pen = *p;
        } else if (const auto* b = std::get_if<TMfBrush>(&r)) {
            brush = *b;
        } else if (const auto* c = std::get_if<TMfBackColor>(&r)) {
            back = c->Color;
        } else if (const auto* m = std::get_if<TMfMoveTo>(&r)) {
            pos = m->P;
        } else {
            if (i >= first)
                out.push_back(TDrawn{r, pen, brush, back, pos});
            if (const auto* l = std::get_if<TMfLineTo>(&r))
                pos = l->P;
        }
    }
    return out;
}

// Index of the first record of kind R (records.size() when there is none).
template <class R> std::size_t FirstOf(const std::vector<TMfRecord>& records) {
    for (std::size_t i = 0; i < records.size(); ++i)
        if (std::holds_alternative<R>(records[i]))
            return i;
    return records.size();
}

template <class R> std::vector<TDrawn> OfKind(const std::vector<TDrawn>& ops) {
    std::vector<TDrawn> out;
    for (const TDrawn& op : ops)
        if (op.As<R>())
            out.push_back(op);
    return out;
}

using TPixels = std::set<std::pair<int, int>>;

// Pixels of the LineTo operations, each from its start up to but not including its end point.
// Only horizontal, vertical and 45-degree lines are expected here.
inline TPixels LinePixels(const std::vector<TDrawn>& ops) {
    TPixels out;
    for (const TDrawn& op : ops) {
        const auto* l = op.As<TMfLineTo>();
        if (!l)
            continue;
        const int dx = l->P.X - op.From.X;
        const int dy = l->P.Y - op.From.Y;
        EXPECT_TRUE(dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) << "not a straight line";
        const int sx = (dx > 0) - (dx < 0);
        const int sy = (dy > 0) - (dy < 0);
        const int n = std::max(std::abs(dx), std::abs(dy));
        for (int k = 0; k < n; ++k)
            out.insert({op.From.X + k * sx, op.From.Y + k * sy});
    }
    return out;
}

inline TPixels Segment(int x1, int y1, int x2, int y2) {
    TPixels out;
    const int sx = (x2 > x1) - (x2 < x1);
    const int sy = (y2 > y1) - (y2 < y1);
    for (int x = x1, y = y1;; x += sx, y += sy) {
        out.insert({x, y});
        if (x == x2 && y == y2)
            break;
    }
    return out;
}

inline TPixels Union(std::initializer_list<TPixels> parts) {
    TPixels out;
    for (const TPixels& p : parts)
        out.insert(p.begin(), p.end());
    return out;
}

// A chart with everything switched off but the plot: plot interior at columns 50 .. 251 and rows
// 40 .. 141, so with the windows X 0 .. 199 and Y 0 .. 99 the mapping is one pixel per unit:
// x -> 51 + x, y -> 41 + (99 - y).
class TChart {
public:
    TFixedTextMetrics Metrics{7, 16};
    TListFuncs Funcs;
    TLegendsAxis LegendsX;
    TLegendsAxis LegendsY;
    TCaptions Captions;
    TGraphEnvironment Env = DefaultEnvironment();
    TGraphExtension Ext; // at its defaults the pictures are those without one
    TMetafile Picture{400, 300};
    TCustomGraph Graph;

    // Text sizes of 7 x 16 pixels per character unless other metrics are given.
    explicit TChart(const TTextMetrics* metrics = nullptr) : Graph(metrics ? *metrics : Metrics) {
        for (auto& shown : Env.ShowCaptions)
            shown = 0;
        Env.ShowLegends = 0;
        Env.ShowMarksX = 0;
        Env.ShowMarksY = 0;
        Env.ShowMarksYRight = 0;
        Env.ShowGridX = 0;
        Env.ShowGridY = 0;
        Env.ShowZeroLines = 0;
        Env.AutoPlotPos = 0;
        Env.FrameLeft = 50;
        Env.FrameTop = 40;
        Env.FrameWidth = 202;
        Env.FrameHeight = 102;
        SetWindow(0, 199, 0, 99);
    }

    void SetWindow(double minX, double maxX, double minY, double maxY) {
        Env.ViewMinX.Set(minX);
        Env.ViewMaxX.Set(maxX);
        Env.ViewMinY.Set(minY);
        Env.ViewMaxY.Set(maxY);
    }

    TFuncForGraph& AddSeries(std::uint8_t styleIndex,
                             std::initializer_list<std::pair<double, double>> points,
                             const char* name = "s") {
        TFuncForGraph& s = *Funcs.AddNew();
        s.StyleIndex = styleIndex;
        s.Name = name;
        for (const auto& [x, y] : points)
            s.AddPoint(x, y);
        return s;
    }

    TFuncStyle& Style(int index) { return Env.FuncStyles[index]; }

    // The settings beyond the record the drawing takes: Ext unless a test points elsewhere.
    TGraphExtension* Extension = &Ext;

    TDrawParams Params() {
        return TDrawParams{&Funcs, &LegendsX, &LegendsY, &Captions, &Env, Extension};
    }

    // As the chart control does before drawing: the combined bounds are read, so their flags are
    // current.
    void Draw() {
        Funcs.MinX();
        Funcs.MinY();
        Graph.Draw(Picture, Params());
    }

    // The tick lists and layout of the same drawing (Draw releases its tick lists).
    void Prepare() {
        TMetafile scratch(Picture.Width(), Picture.Height());
        Funcs.MinX();
        Funcs.MinY();
        Graph.Prepare(scratch, Params());
    }

    const std::vector<TMfRecord>& Records() const { return Picture.Records(); }

    // What DrawSeries drew: everything after the clip to the plot area.
    std::vector<TDrawn> SeriesOps() const {
        const std::size_t clip = FirstOf<TMfClipRect>(Records());
        return Operations(Records(), clip == Records().size() ? clip : clip + 1);
    }
    // What DrawFrame drew: everything before that clip.
    std::vector<TDrawn> FrameOps() const {
        std::vector<TDrawn> out;
        for (const TDrawn& op : Operations(Records())) {
            if (op.As<TMfClipRect>())
                break;
            out.push_back(op);
        }
        return out;
    }
};

} // namespace kestrom::drawtest
