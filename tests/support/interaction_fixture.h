#pragma once
// A drawn chart's mapping and plot area, made by hand so pixel and world values are round:
// X window 0 .. 100 on columns 11 .. 211, Y window -50 .. 50 on rows 21 .. 221, two pixels a unit.
#include "core/render/custom_graph.h"

namespace kestrom::testing_support {

inline TGraphScale HandScale() {
    TGraphScale s;
    s.AxisMinX = 0.0;
    s.AxisMaxX = 100.0;
    s.AxisMinY = -50.0;
    s.AxisMaxY = 50.0;
    s.ScaleX = 2.0; // (InnerWidth - 1) / 100
    s.ScaleY = 2.0;
    s.OriginX = 11;
    s.OriginY = 21;
    s.XFixedNotation = true;
    s.YFixedNotation = true;
    return s;
}

inline TGraphLayout HandLayout() {
    TGraphLayout l;
    l.CanvasWidth = 260;
    l.CanvasHeight = 250;
    l.PlotLeft = 10;
    l.PlotTop = 20;
    l.PlotWidth = 203;
    l.PlotHeight = 203;
    l.InnerWidth = 201;
    l.InnerHeight = 201;
    l.PlotValid = true;
    return l;
}

// Pixel of a world point of HandScale.
constexpr std::int32_t ColumnOf(double x) {
    return static_cast<std::int32_t>(11 + 2 * x);
}
constexpr std::int32_t RowOf(double y) {
    return static_cast<std::int32_t>(21 + 2 * (50 - y));
}

} // namespace kestrom::testing_support
