/*
 * Adds a named, styled series to a chart for the calculator's chart set-ups, and checks whether a
 * series is still one of a chart's.
 */
#include "core/calc/chart_series.h"

#include "core/chart/graph_state.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"

#include <memory>
#include <utility>

namespace kestrom {

TFuncForGraph* AddStyledSeries(TGraphState& Chart, const char* Name, const TSeriesLook& Look) {
    auto series = std::make_unique<TFuncForGraph>(Chart.Funcs);
    series->Name = text::Utf8ToCp1251(Name);
    // Taken before Add, so with two series already in the chart the new one uses entry 3.
    series->StyleIndex = static_cast<std::uint8_t>(Chart.Funcs.Count() + 1);
    TFuncForGraph* added = Chart.Funcs.Add(std::move(series));

    TFuncStyle& style = Chart.Environment.FuncStyles[added->StyleIndex];
    style.LineColor = Look.LineColor;
    style.PointColor = Look.PointColor;
    // A negative LineStyle, such as -1, leaves the template's line style in the entry.
    if (Look.LineStyle >= 0)
        style.LineStyle = static_cast<std::uint8_t>(Look.LineStyle);
    style.PointStyle = Look.PointStyle;
    style.LineWidth = Look.LineWidth;
    // One size sets both height and width; a negative size keeps both from the template.
    if (Look.PointSize >= 0) {
        style.PointHeight = static_cast<std::uint8_t>(Look.PointSize);
        style.PointWidth = static_cast<std::uint8_t>(Look.PointSize);
    }
    return added;
}

bool ChartHoldsSeries(const TGraphState& Chart, const TFuncForGraph* Series, std::uint64_t Serial) {
    const TListFuncs& funcs = Chart.Funcs;
    for (int i = 1; i <= funcs.Count(); ++i)
        if (funcs.Items(i) == Series && funcs.Items(i)->Serial() == Serial)
            return true;
    return false;
}

} // namespace kestrom
