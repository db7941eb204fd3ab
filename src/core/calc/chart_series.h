#pragma once
// How the calculator's chart set-ups (TCalculatorCharts, TRiskCharts) add a series to a chart:
// named, with the style entry after those of the series already there, and the look the window
// gives it written into that entry. Internal to the set-ups.
#include <cstdint>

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

// Whether Series, with the serial number it had when put in place, is still one of Chart's.
// Only series found in the list are read: Series may be dangling.
bool ChartHoldsSeries(const TGraphState& Chart, const TFuncForGraph* Series, std::uint64_t Serial);

} // namespace kestrom
