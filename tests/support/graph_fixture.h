#pragma once
// A chart's inputs for renderer tests: default settings, no series, no labels, empty captions,
// fixed text metrics (7 pixels a byte; heights by font size, so X and Y marks can differ).
// The record is packed: compare its int32 fields as copies (std::int32_t{Env.FrameLeft}), never
// by binding a reference to them.
#include "core/render/custom_graph.h"
#include "core/render/graph_environment.h"
#include "core/render/metafile.h"
#include "core/render/text_metrics.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

namespace kestrom::testing_support {

// Every byte 7 pixels wide; every text (the empty one too) Size + 8 pixels tall, so the default
// 8-point fonts measure 16.
class TSizedTextMetrics : public TTextMetrics {
public:
    std::int32_t TextWidth(const TFontRec&, std::string_view text) const override {
        return static_cast<std::int32_t>(text.size()) * 7;
    }
    std::int32_t TextHeight(const TFontRec& font, std::string_view) const override {
        return font.Size + 8;
    }
};

struct TGraphFixture {
    TListFuncs Funcs;
    TLegendsAxis LegendsX;
    TLegendsAxis LegendsY;
    TCaptions Captions;
    TGraphEnvironment Env = DefaultEnvironment();
    TSizedTextMetrics Metrics;
    TCustomGraph Graph{Metrics};
    TMetafile Picture{936, 515};

    TDrawParams Params() { return {&Funcs, &LegendsX, &LegendsY, &Captions, &Env}; }
    void Prepare() { Graph.Prepare(Picture, Params()); }
    void Draw() { Graph.Draw(Picture, Params()); }

    void SetWindowX(double lo, double hi) {
        Env.ViewMinX.Set(lo);
        Env.ViewMaxX.Set(hi);
    }
    void SetWindowY(double lo, double hi) {
        Env.ViewMinY.Set(lo);
        Env.ViewMaxY.Set(hi);
    }
    void HideCaptions() {
        for (auto& shown : Env.ShowCaptions)
            shown = 0;
    }
    // A visible series with the given points, bounds computed.
    void AddSeries(std::initializer_list<TFuncPoint> points, std::uint8_t style = 1) {
        TFuncForGraph* s = Funcs.AddNew();
        s->StyleIndex = style;
        for (const TFuncPoint& p : points)
            s->AddPoint(p.X, p.Y);
        Funcs.RecalcBounds();
    }
};

} // namespace kestrom::testing_support
