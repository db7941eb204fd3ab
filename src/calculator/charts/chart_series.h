#pragma once
// How the calculator's chart set-ups (TCalculatorCharts, TRiskCharts) add a series to a chart:
// named, with the style entry after those of the series already there, and the look the window
// gives it written into that entry. Internal to the set-ups.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

class TFuncForGraph;
class TGraphState;

// What the window writes into a series' style entry; the other fields keep the template's.
struct TSeriesLook {
    std::uint32_t LineColor;
    std::uint32_t PointColor;
    int LineStyle; // -1: the template's
    std::uint8_t PointStyle;
    std::uint8_t LineWidth;
    int PointSize; // height and width; -1: the template's
};

// Colours as the settings record holds them, 0x00BBGGRR.
inline constexpr std::uint32_t ColorBlack = 0x000000;
inline constexpr std::uint32_t ColorRed = 0x0000FF;

// The series takes the entry after those of the series already in the chart, so a chart's first
// series uses entry 1 and its second entry 2, whatever the entries hold. Name is UTF-8.
TFuncForGraph* AddStyledSeries(TGraphState& Chart, const char* Name, const TSeriesLook& Look);

// The series a set-up fills in one chart. The buttons refill their points and leave the rest to
// the user: a series keeps the name, style and visibility the user gave it, series the user added
// stay, and one the user deleted comes back with its start-up look when it is next filled.
//
// A series is found again through its lineage, which the settings dialog's copies keep; a series
// from a chart file (no lineage of ours) is taken for ours when it bears our start-up name. Only
// series found in the chart's list are read, so a freed series is never touched.
class TOwnedSeries {
public:
    explicit TOwnedSeries(TGraphState& Chart) : FChart(&Chart) {}

    // Adds a series with its start-up look (AddStyledSeries); returns its number here, from 0.
    int Add(const char* Name, const TSeriesLook& Look);
    int Count() const { return static_cast<int>(FItems.size()); }

    // Series Index as the chart holds it now, or null when the user deleted it.
    TFuncForGraph* Find(int Index) const;
    // The same, but a deleted series is added again with its start-up look (its start-up style
    // entry, or the first entry no series of the chart uses when that one is taken).
    TFuncForGraph& Ensure(int Index);
    // Whether every series is in the chart.
    bool AllInPlace() const;

private:
    struct TItem {
        std::string Name; // Windows-1251
        TSeriesLook Look;
        std::uint8_t StyleIndex;
        std::uint64_t Lineage;
    };
    bool Claimed(std::uint64_t Lineage, int Except) const;

    TGraphState* FChart;
    mutable std::vector<TItem> FItems; // a series adopted by name passes its lineage on
};

} // namespace kestrom
