/*
 * Adds the set-up's series to a chart and finds them again after the user has edited the chart's
 * list. AddStyledSeries gives a new series the style entry numbered one past the series already
 * present and writes the look into that entry. TOwnedSeries::Add records each series' name, look,
 * entry and lineage. Find matches by lineage first, then adopts an unclaimed series bearing the
 * same name and keeps its lineage. Ensure re-adds a missing series, and AllInPlace goes through
 * Find, so it can adopt too.
 */
#include "calculator/charts/chart_series.h"

#include "core/chart/graph_state.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"

#include <array>
#include <memory>
#include <utility>

namespace kestrom {

namespace {

// A LineStyle or PointSize below 0 leaves that field of the entry as it was; the other four fields
// are always overwritten.
void WriteLook(TGraphState& Chart, std::uint8_t StyleIndex, const TSeriesLook& Look) {
    TFuncStyle& style = Chart.Environment.FuncStyles[StyleIndex];
    style.LineColor = Look.LineColor;
    style.PointColor = Look.PointColor;
    if (Look.LineStyle >= 0)
        style.LineStyle = static_cast<std::uint8_t>(Look.LineStyle);
    style.PointStyle = Look.PointStyle;
    style.LineWidth = Look.LineWidth;
    if (Look.PointSize >= 0) {
        style.PointHeight = static_cast<std::uint8_t>(Look.PointSize);
        style.PointWidth = static_cast<std::uint8_t>(Look.PointSize);
    }
}

} // namespace

TFuncForGraph* AddStyledSeries(TGraphState& Chart, const char* Name, const TSeriesLook& Look) {
    auto series = std::make_unique<TFuncForGraph>();
    series->Name = text::Utf8ToCp1251(Name);
    // Counted before Add, so with two series already present the new one takes entry 3.
    series->StyleIndex = static_cast<std::uint8_t>(Chart.Funcs.Count() + 1);
    TFuncForGraph* added = Chart.Funcs.Add(std::move(series));

    WriteLook(Chart, added->StyleIndex, Look);
    return added;
}

int TOwnedSeries::Add(const char* Name, const TSeriesLook& Look) {
    TFuncForGraph* added = AddStyledSeries(*FChart, Name, Look);
    FItems.push_back({added->Name, Look, added->StyleIndex, added->Lineage()});
    return Count() - 1;
}

// Stops two items from adopting the same series by name.
bool TOwnedSeries::Claimed(std::uint64_t Lineage, int Except) const {
    for (int i = 0; i < Count(); ++i)
        if (i != Except && FItems[static_cast<std::size_t>(i)].Lineage == Lineage)
            return true;
    return false;
}

TFuncForGraph* TOwnedSeries::Find(int Index) const {
    TItem& item = FItems.at(static_cast<std::size_t>(Index));
    const TListFuncs& funcs = FChart->Funcs;
    for (int i = 1; i <= funcs.Count(); ++i)
        if (funcs.Items(i)->Lineage() == item.Lineage)
            return funcs.Items(i);
    for (int i = 1; i <= funcs.Count(); ++i) {
        TFuncForGraph* series = funcs.Items(i);
        if (series->Name == item.Name && !Claimed(series->Lineage(), Index)) {
            item.Lineage = series->Lineage();
            return series;
        }
    }
    return nullptr;
}

TFuncForGraph& TOwnedSeries::Ensure(int Index) {
    if (TFuncForGraph* found = Find(Index))
        return *found;
    TItem& item = FItems[static_cast<std::size_t>(Index)];
    const TListFuncs& funcs = FChart->Funcs;
    std::array<bool, 101> used{};
    for (int i = 1; i <= funcs.Count(); ++i)
        if (funcs.Items(i)->StyleIndex <= 100)
            used[funcs.Items(i)->StyleIndex] = true;
    // The start-up entry is kept when it is free; otherwise the loop stops at the first free entry
    // from 1. Example: start-up entry 2 with entries 1 and 2 in use gives 3. When all of 1..100
    // are taken, the start-up entry is reused.
    std::uint8_t entry = item.StyleIndex;
    for (int k = 1; used[entry] && k <= 100; ++k)
        if (!used[static_cast<std::size_t>(k)])
            entry = static_cast<std::uint8_t>(k);
    auto series = std::make_unique<TFuncForGraph>();
    series->Name = item.Name;
    series->StyleIndex = entry;
    TFuncForGraph* added = FChart->Funcs.Add(std::move(series));
    WriteLook(*FChart, entry, item.Look);
    // Recorded so the next Find matches this series by lineage rather than by name.
    item.Lineage = added->Lineage();
    return *added;
}

bool TOwnedSeries::AllInPlace() const {
    for (int i = 0; i < Count(); ++i)
        if (!Find(i))
            return false;
    return true;
}

} // namespace kestrom
