#pragma once
// TTradesCharts: the three charts of the trades page as the main window sets them up and fills
// them, on the windowless chart states, so that the window and the command line draw the very same
// charts. The first shows TWR against f over the fraction grid, the second the history's equity at
// the marked fractions against the trade number or, with dates, against the date (its marks then
// read as dates), the third the bounds of the drawdown probability of the next trades against f.
// The TWR and risk charts carry vertical markers at the optimal f, half of it, the drawdown-
// limited and the risk-limited f. It holds references only and neither reads inputs nor redraws.
//
// The computation runs apart from the charts as a job (TTradesJob); the charts take its figures
// only when it is over (FinishTrades), so a cancelled or failed job leaves them as they were.
#include "calculator/arithmetic/trade_reader.h"
#include "calculator/arithmetic/trades_risk.h"
#include "core/series/series_ref.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace kestrom {

class TGraphState;
class TFuncForGraph;
class TProgress;

// The result texts, one (name, value) a line, UTF-8.
using TTradesTexts = std::vector<std::pair<std::string, std::string>>;

// The message shown when no trade loses.
std::string NoLossMessage(double F, char Separator);

// One press of the trades page's button as a job: the figures, the risk of the next trades and
// the result texts. Run it once, on any thread, then hand it to FinishTrades.
class TTradesJob {
public:
    TTradesJob(TTradeHistory History, const TTradesInputs& Inputs, char Separator);
    // Throws what the computation throws; ECancelled when Progress asks to stop.
    void Run(TProgress* Progress);
    const TTradeHistory& History() const { return FHistory; }
    const TTradesInputs& Inputs() const { return FInputs; }
    const TTradesFigures& Figures() const { return FFigures; }
    const TTradesRisk& Risk() const { return FRisk; }
    const TTradesTexts& Texts() const { return FTexts; }
    bool Completed() const { return FCompleted; }

private:
    TTradeHistory FHistory;
    TTradesInputs FInputs;
    char FSeparator;
    bool FCompleted = false;
    TTradesFigures FFigures;
    TTradesRisk FRisk;
    TTradesTexts FTexts;
};

// Series and marker names as the charts show them (UTF-8).
inline constexpr std::array<const char*, 4> SeriesNamesTradeMarkers = {
    "Оптимальное f", "f/2", "f по просадке", "f по риску"};
inline constexpr const char* SeriesNameTradesTWR = "TWR";
inline constexpr const char* SeriesNameRiskLower = "Нижняя граница";
inline constexpr const char* SeriesNameRiskUpper = "Верхняя граница";

class TTradesCharts {
public:
    // Creates the series in the three charts, writes their styles, legends and captions. The
    // charts must have no series yet and must outlive this object.
    TTradesCharts(TGraphState& GraphTWR, TGraphState& GraphEquity, TGraphState& GraphRisk);
    TTradesCharts(const TTradesCharts&) = delete;
    TTradesCharts& operator=(const TTradesCharts&) = delete;

    TGraphState& GraphTWR() const { return *FGraphTWR; }
    TGraphState& GraphEquity() const { return *FGraphEquity; }
    TGraphState& GraphRisk() const { return *FGraphRisk; }
    // The series while their charts hold them (after set-up or FinishTrades); a series the user
    // deleted since is a caller's error (std::logic_error), never a dangling reference.
    TFuncForGraph& FuncTWR() const { return Held(FTWR); }
    // Equity at marker m's fraction (0 … 3 of SeriesNamesTradeMarkers).
    TFuncForGraph& FuncEquity(int m) const { return Held(FEquity.at(static_cast<std::size_t>(m))); }
    TFuncForGraph& FuncRiskLower() const { return Held(FLower); }
    TFuncForGraph& FuncRiskUpper() const { return Held(FUpper); }

    // After Run: Error is what Run threw, or null. An error is rethrown and changes nothing.
    // Otherwise the series are refilled from the job. Redraw the charts afterwards.
    void FinishTrades(TTradesJob& Job, std::exception_ptr Error);
    // Both steps at once, on this thread; returns the texts.
    TTradesTexts Evaluate(const TTradeHistory& History, const TTradesInputs& Inputs,
                          char Separator);

private:
    void SetUpTWR();
    void SetUpEquity();
    void SetUpRisk();
    static TFuncForGraph& Held(const TSeriesRef& Series);
    // Whether every series of the list is still in its chart.
    static bool InPlace(const std::vector<const TSeriesRef*>& Series);
    void Fill(const TTradesJob& Job);
    TGraphState* FGraphTWR;
    TGraphState* FGraphEquity;
    TGraphState* FGraphRisk;
    TSeriesRef FTWR;
    std::array<TSeriesRef, 4> FTWRMarkers;
    std::array<TSeriesRef, 4> FEquity;
    TSeriesRef FLower;
    TSeriesRef FUpper;
    std::array<TSeriesRef, 4> FRiskMarkers;
};

} // namespace kestrom
