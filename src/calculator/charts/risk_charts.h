#pragma once
// TRiskCharts: the two charts of the risk page as the main window sets them up and fills them, on
// the windowless chart states, so that the window and the command line draw the very same charts
// (as TCalculatorCharts does for the other three). The first shows the quantile bands of ln TWR
// against f (5, 25, 50, 75 and 95 %, the median heavier), the second the probability of the
// drawdown and of a loss against f, in %. Both carry vertical markers at the optimal F, at ½ and
// ¼ of it and at the limit f, and show their legend. It holds references only: the charts own
// their series, and the caller owns the charts. It neither reads inputs nor redraws.
//
// The computation runs apart from the charts as a job (TRiskJob) on any thread while the charts
// stay shown; the charts take its figures only when it is over (FinishRisk), so a cancelled or
// failed job leaves them exactly as they were.
#include "calculator/arithmetic/risk.h"
#include "calculator/charts/chart_series.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>

namespace kestrom {

class TGraphState;
class TFuncForGraph;
class TProgress;

// One press of the risk page's button as a job: RunRisk and the result texts. Run it once, on any
// thread, then hand it to FinishRisk.
class TRiskJob {
public:
    TRiskJob(const TRiskInputs& Inputs, char Separator);
    // Throws what RunRisk throws; ECancelled when Progress asks to stop.
    void Run(TProgress* Progress);
    const TRiskResult& Result() const { return FResult; }
    const TRiskTexts& Texts() const { return FTexts; }

private:
    friend class TRiskCharts;
    TRiskInputs FInputs;
    char FSeparator;
    bool FCompleted = false;
    TRiskResult FResult;
    TRiskTexts FTexts;
};

// Series names as the charts show them (UTF-8 here; the series hold them in Windows-1251).
inline constexpr std::array<const char*, 5> SeriesNamesQuantiles = {"5%", "25%", "Медиана", "75%",
                                                                    "95%"};
inline constexpr const char* SeriesNameDrawdownRisk = "Просадка";
inline constexpr const char* SeriesNameLossRisk = "Убыток";
// The markers, in this order on both charts.
inline constexpr std::array<const char*, 4> SeriesNamesMarkers = {"Оптимальное F", "F/2", "F/4",
                                                                  "Предельное F"};

class TRiskCharts {
public:
    // Creates the series in the two charts (quantiles or probabilities first, then the four
    // markers, each taking the next style entry), writes their styles, the legend and the
    // captions. The charts must have no series yet and must outlive this object.
    TRiskCharts(TGraphState& GraphRiskTWR, TGraphState& GraphRiskDD);

    TRiskCharts(const TRiskCharts&) = delete;
    TRiskCharts& operator=(const TRiskCharts&) = delete;

    TGraphState& GraphRiskTWR() const { return *FGraphTWR; }
    TGraphState& GraphRiskDD() const { return *FGraphDD; }
    // The series as their charts hold them now; one the user deleted is added again with its
    // start-up look (TOwnedSeries). Level 0 … 4 of QuantileLevels.
    TFuncForGraph& FuncQuantile(int Level) const { return FTWRSeries.Ensure(Level); }
    TFuncForGraph& FuncDrawdownRisk() const { return FDDSeries.Ensure(0); }
    TFuncForGraph& FuncLossRisk() const { return FDDSeries.Ensure(1); }
    // Marker 0 … 3 of SeriesNamesMarkers on the TWR chart (Chart 0) or the probability chart (1).
    TFuncForGraph& FuncMarker(int Chart, int Marker) const {
        return Chart == 0 ? FTWRSeries.Ensure(5 + Marker) : FDDSeries.Ensure(2 + Marker);
    }

    // Whether the series above are all in their charts. FinishRisk refills their points and
    // leaves the rest as the user made it, as TCalculatorCharts does.
    bool SeriesInPlace() const;

    std::unique_ptr<TRiskJob> NewRisk(const TRiskInputs& Inputs, char Separator) const;
    // After Run: Error is what Run threw, or null. An error is rethrown and changes nothing.
    // Otherwise the series are refilled from the result, the TWR chart's Y range becomes
    // symmetric about 0 up to the highest 95 % quantile with automatic Y scaling off, and the
    // job's result is returned. Redraw both charts afterwards.
    const TRiskResult& FinishRisk(TRiskJob& Job, std::exception_ptr Error);
    // Both steps at once, on this thread.
    TRiskTexts Evaluate(const TRiskInputs& Inputs, char Separator);

    // Fits a chart to the size it is about to be drawn at (Chart 0 the TWR chart, 1 the
    // probability chart; Width and Height of its image): as many Y ticks as leave room between
    // their texts, the TWR range rounded up to them, and a legend font that keeps the legend
    // within about a fifth of the width and within the plot's height (10 points down to 7).
    // Ticks or a legend font the user changed on the settings dialog stay as the user made them.
    // Until it is first called the charts keep their fixed look (as the command line draws them).
    // Redraw the chart afterwards.
    void FitToSize(int Chart, int Width, int Height);

    // The legend fonts this chooses from, largest first.
    static constexpr std::array<std::int32_t, 4> LegendSizes = {10, 9, 8, 7};

private:
    struct TFit {
        int Width = 0; // 0: no size known yet
        int Height = 0;
        double TickStep = 0.0;        // the Y tick step written last (0: none yet)
        double Range = 0.0;           // the TWR chart's Y range written last: -Range … Range
        std::int32_t LegendSize = 10; // the legend font size written last
    };
    TGraphState& Chart(int Index) const { return Index == 0 ? *FGraphTWR : *FGraphDD; }
    void Fill(const TRiskResult& Result);
    // The Y ticks (and the TWR chart's range) for the fill and the size known; unless Force,
    // only where they are still as this object wrote them.
    void FitTicks(int Chart, bool Force);
    void FitLegend(int Chart);
    // Tick intervals of the Y axis that fit the chart's plot; 10 when no size is known.
    int MaxTickParts(int Chart) const;
    // Each chart's part of the constructor: its series added with their look, its settings.
    void SetUpTWR();
    void SetUpDD();
    TGraphState* FGraphTWR;
    TGraphState* FGraphDD;
    mutable TOwnedSeries FTWRSeries; // the quantiles, then the markers
    mutable TOwnedSeries FDDSeries;  // the drawdown and the loss, then the markers
    // The TWR chart's Y extent of the last fill before rounding (0: no fill yet).
    double FTWRTop = 0.0;
    std::array<TFit, 2> FFit;
};

} // namespace kestrom
