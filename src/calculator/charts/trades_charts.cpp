/*
 * Runs the trades page's computation as a job and writes its results into three chart states.
 * TTradesJob::Run checks the inputs, computes the history figures and then the risk of the next
 * trades, and builds the result texts; FCompleted is set only when all of that succeeds.
 * TTradesCharts adds its series once through AddRef and keeps TSeriesRef handles to them.
 * FinishTrades rethrows a job's error, refuses a job that did not complete, rebuilds any chart
 * whose series are no longer all present, and only then calls Fill, which rewrites every point.
 * Fill switches a chart to ln TWR when its values pass kLnPlotLimit and places the four markers at
 * the risk result's AtF fractions.
 */
#include "calculator/charts/trades_charts.h"

#include "calculator/arithmetic/optimal_f.h"
#include "calculator/arithmetic/terminal_wealth.h"
#include "calculator/charts/chart_series.h"
#include "core/chart/graph_state.h"
#include "core/progress.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace kestrom {

namespace {

// A series added to Chart with its look, referred to as long as the chart holds it.
TSeriesRef AddRef(TGraphState& Chart, const char* Name, const TSeriesLook& Look) {
    return TSeriesRef(Chart.Funcs, AddStyledSeries(Chart, Name, Look));
}

constexpr std::uint32_t kHalf = 0x804000;    // dark blue
constexpr std::uint32_t kLimited = 0x00A000; // green
constexpr std::uint32_t kRisk = 0x0000C0;    // dark red
constexpr std::uint32_t kLower = 0x0080E0;   // orange

// Marker looks in SeriesNamesTradeMarkers order, shared by the TWR and risk charts; the f/2 and
// risk-limited markers are dashed and dotted so they stand apart from the solid optimal and
// drawdown-limited lines.
constexpr std::array<TSeriesLook, 4> kMarkerLooks = {{
    {ColorBlack, ColorBlack, pseSolid, pstNone, 2, -1},
    {kHalf, kHalf, pseDash, pstNone, 1, -1},
    {kLimited, kLimited, pseSolid, pstNone, 2, -1},
    {kRisk, kRisk, pseDot, pstNone, 1, -1},
}};
// Same colours and widths as kMarkerLooks, but all solid, so each equity curve matches the colour
// of its marker on the other two charts.
constexpr std::array<TSeriesLook, 4> kEquityLooks = {{
    {ColorBlack, ColorBlack, pseSolid, pstNone, 2, -1},
    {kHalf, kHalf, pseSolid, pstNone, 1, -1},
    {kLimited, kLimited, pseSolid, pstNone, 2, -1},
    {kRisk, kRisk, pseSolid, pstNone, 1, -1},
}};

// ln of a value beyond this is drawn as ln: the value itself would not fit a double.
constexpr double kLnPlotLimit = 700.0;

// Index selects both the caption text and its show flag. The text is converted from UTF-8 because
// the chart holds its captions in Windows-1251.
void SetCaption(TGraphState& Chart, int Index, const std::string& Text) {
    Chart.Captions[static_cast<std::size_t>(Index)] = text::Utf8ToCp1251(Text);
    Chart.Environment.ShowCaptions[Index] = 1;
}

// Clearing first makes each fill replace the marker rather than append to it; the two points draw
// a vertical line at F.
void Vertical(TFuncForGraph& Marker, double F, double Low, double High) {
    Marker.Clear();
    Marker.AddPoint(F, Low);
    Marker.AddPoint(F, High);
}

std::string Fixed(double V, int Decimals, char Separator) {
    return text::FormatFixed(V, Decimals, Separator);
}

// Fraction to percent with two decimals, e.g. 0.1234 becomes "12.34" with '.' as the separator.
std::string Percent(double V, char Separator) {
    return Fixed(100.0 * V, 2, Separator);
}

std::string BoundsText(const TBounds& B, char Separator) {
    return Percent(B.Lower, Separator) + " … " + Percent(B.Upper, Separator);
}

// A TWR from its logarithm, in the exponent form beyond a double.
std::string TWRText(double Ln, char Separator) {
    // ln TWR of -inf is a TWR of exactly 0, shown as 0.0000.
    if (std::isinf(Ln) && Ln < 0)
        return Fixed(0.0, 4, Separator);
    // Below the limit, exp(Ln) still fits a double and is printed plainly.
    if (Ln < kLnPlotLimit)
        return Fixed(std::exp(Ln), 4, Separator);
    // Splits the decimal exponent from the mantissa, e.g. Ln = 1000 gives 1000 / ln 10 ≈ 434.29,
    // exponent 434, mantissa 10^0.29 ≈ 1.97, so "1.97E434".
    const double exponent = std::floor(Ln / std::log(10.0));
    return Fixed(std::pow(10.0, Ln / std::log(10.0) - exponent), 2, Separator) + "E" +
           Fixed(exponent, 0, Separator);
}

// The lines appear in this order; the warning line is added only when no trade loses.
TTradesTexts MakeTexts(const TTradesJob& Job, char S) {
    const TTradesFigures& g = Job.Figures();
    const TTradeFigures& f = g.Figures;
    const TTradesRisk& r = Job.Risk();
    TTradesTexts t;
    t.emplace_back("Сделок", std::to_string(f.Count));
    if (!f.HasLoss)
        t.emplace_back("Внимание", NoLossMessage(f.F, S));
    t.emplace_back("Оптимальное f", Fixed(f.OptimalF, 6, S));
    t.emplace_back("f расчёта", Fixed(f.F, 6, S));
    t.emplace_back("TWR", TWRText(f.LnTWR, S));
    t.emplace_back("G", Fixed(f.G, 6, S));
    t.emplace_back("G − 1 за сделку, %", Fixed(100.0 * (f.G - 1.0), 4, S));
    t.emplace_back("f$", Fixed(f.FDollar, 2, S));
    t.emplace_back("Средняя геом. сделка", Fixed(f.GeometricTrade, 4, S));
    t.emplace_back("Средняя сделка", Fixed(f.MeanTrade, 4, S));
    t.emplace_back("Крупнейший выигрыш", Fixed(f.LargestWin, 2, S));
    t.emplace_back("Крупнейший убыток", Fixed(f.LargestLoss, 2, S));
    t.emplace_back("f по просадке", Fixed(g.LimitedF, 6, S));
    // Drawdown depth and longest time under water at the optimal, half and drawdown-limited f, in
    // that order.
    const std::array<std::pair<const char*, const THistoryDrawdown*>, 3> at = {
        {{"f", &g.AtOptimal}, {"f/2", &g.AtHalf}, {"f по просадке", &g.AtLimited}}};
    for (const auto& [name, d] : at) {
        t.emplace_back(std::string("Просадка при ") + name + ", %", Percent(d->Deepest, S));
        t.emplace_back(std::string("Под водой при ") + name + ", сделок",
                       std::to_string(d->LongestUnderWater));
    }
    t.emplace_back("Сделок вперёд", std::to_string(r.Future));
    t.emplace_back("f по риску", Fixed(r.RiskLimitedF, 4, S));
    // These names follow the order of r.DrawdownAt, which matches the four markers.
    static const std::array<const char*, 4> names = {"f", "f/2", "f по просадке", "f по риску"};
    for (std::size_t i = 0; i < names.size(); ++i)
        t.emplace_back(std::string("Вер-ть просадки при ") + names[i] + ", %",
                       BoundsText(r.DrawdownAt[i], S));
    t.emplace_back("Монте-Карло при f, %", Percent(r.MonteCarlo.Probability, S) + " ± " +
                                               Percent(r.MonteCarlo.HalfWidth, S));
    static const std::array<const char*, 5> levels = {"5", "25", "50", "75", "95"};
    for (std::size_t q = 0; q < levels.size(); ++q) {
        // Only Quantiles[0] is read here; each level is shown as its lower … upper bound.
        const TBounds& b = r.Quantiles[0].LnTWR[q];
        t.emplace_back(std::string("TWR при f, ") + levels[q] + " %",
                       TWRText(b.Lower, S) + " … " + TWRText(b.Upper, S));
    }
    return t;
}

// Whole days between date marks: at most about six marks over Span days.
double DateStep(double Span) {
    // Takes the first step giving at most six marks, e.g. Span 100: 100/14 ≈ 7.1 is too many,
    // 100/30 ≈ 3.3 fits, so 30.
    for (const double step :
         {1.0, 2.0, 7.0, 14.0, 30.0, 61.0, 91.0, 182.0, 365.0, 730.0, 1826.0, 3652.0, 7305.0})
        if (Span / step <= 6.0)
            return step;
    // Past the table, a multiple of 3652 is used, e.g. Span 50000 gives ceil(50000/6/3652) = 3, so
    // 10956.
    return std::ceil(Span / 6.0 / 3652.0) * 3652.0;
}

} // namespace

std::string NoLossMessage(double F, char Separator) {
    return "Убыточных сделок нет: TWR растёт с f до самой 1, максимума ниже 1 нет. Цифры при f = " +
           text::FormatFixed(F, 2, Separator);
}

TTradesJob::TTradesJob(TTradeHistory History, const TTradesInputs& Inputs, char Separator)
    : FHistory(std::move(History)), FInputs(Inputs), FSeparator(Separator) {}

// The inputs are checked before any work, so bad inputs throw without computing anything.
void TTradesJob::Run(TProgress* Progress) {
    CheckTradesInputs(FInputs);
    if (FHistory.Profits.empty())
        throw ETradeRead("Сделки не загружены");
    // The figures are quick; the risk of the next trades takes the rest of the time.
    if (Progress)
        Progress->SetPart(0.0, 0.1);
    // The figures run without progress, so a cancel request is seen only after they finish.
    FFigures = RunTradesFigures(FHistory.Profits, FInputs, nullptr);
    if (Progress) {
        Progress->CheckCancel();
        Progress->SetPart(0.1, 0.9);
    }
    FRisk = RunTradesRisk(FHistory.Profits, FFigures, FInputs, Progress);
    // Resets the progress part to the whole bar for whatever reports next.
    if (Progress)
        Progress->SetPart(0.0, 1.0);
    FTexts = MakeTexts(*this, FSeparator);
    // Set last, so any throw above leaves it false and FinishTrades rejects the job.
    FCompleted = true;
}

TTradesCharts::TTradesCharts(TGraphState& GraphTWR, TGraphState& GraphEquity,
                             TGraphState& GraphRisk)
    : FGraphTWR(&GraphTWR), FGraphEquity(&GraphEquity), FGraphRisk(&GraphRisk) {
    SetUpTWR();
    SetUpEquity();
    SetUpRisk();
}

void TTradesCharts::SetUpTWR() {
    TGraphState& chart = *FGraphTWR;
    // Width 3 makes the TWR curve heavier than the markers drawn over it.
    FTWR = AddRef(chart, SeriesNameTradesTWR, {ColorBlack, ColorBlack, pseSolid, pstNone, 3, -1});
    for (std::size_t m = 0; m < 4; ++m)
        FTWRMarkers[m] = AddRef(chart, SeriesNamesTradeMarkers[m], kMarkerLooks[m]);
    chart.Environment.ShowLegends = true;
    SetCaption(chart, kCaptionBottom1, "f");
    SetCaption(chart, kCaptionTop1, "TWR истории сделок");
    SetCaption(chart, kCaptionLeft, "TWR");
}

void TTradesCharts::SetUpEquity() {
    TGraphState& chart = *FGraphEquity;
    for (std::size_t m = 0; m < 4; ++m)
        FEquity[m] = AddRef(chart, SeriesNamesTradeMarkers[m], kEquityLooks[m]);
    chart.Environment.ShowLegends = true;
    chart.Environment.IntegerTicksX = true;
    SetCaption(chart, kCaptionTop1, "Эквити истории при отмеченных f");
    SetCaption(chart, kCaptionBottom1, "Сделка");
    SetCaption(chart, kCaptionLeft, "TWR");
}

void TTradesCharts::SetUpRisk() {
    TGraphState& chart = *FGraphRisk;
    FLower = AddRef(chart, SeriesNameRiskLower, {kLower, kLower, pseSolid, pstNone, 2, -1});
    FUpper = AddRef(chart, SeriesNameRiskUpper, {kRisk, kRisk, pseSolid, pstNone, 2, -1});
    for (std::size_t m = 0; m < 4; ++m)
        FRiskMarkers[m] = AddRef(chart, SeriesNamesTradeMarkers[m], kMarkerLooks[m]);
    chart.Environment.ShowLegends = true;
    SetCaption(chart, kCaptionBottom1, "f");
    SetCaption(chart, kCaptionTop1, "Вероятность просадки в следующих сделках");
    SetCaption(chart, kCaptionLeft, "%");
    // The risk chart is in percent from 0 to 100, so its Y ticks are fixed at multiples of 10 from
    // 0.
    chart.Environment.AutoTicksY = false;
    chart.Environment.TickStartY.Set(0.0);
    chart.Environment.TickStepY.Set(10.0);
}

// Turns a series the user removed into a std::logic_error instead of a null dereference.
TFuncForGraph& TTradesCharts::Held(const TSeriesRef& Series) {
    TFuncForGraph* held = Series.Get();
    if (!held)
        throw std::logic_error("TTradesCharts: the series is no longer in its chart");
    return *held;
}

bool TTradesCharts::InPlace(const std::vector<const TSeriesRef*>& Series) {
    for (const TSeriesRef* s : Series)
        if (!*s)
            return false;
    return true;
}

// The checks come first, so a failed or cancelled job leaves every chart untouched.
void TTradesCharts::FinishTrades(TTradesJob& Job, std::exception_ptr Error) {
    if (Error)
        std::rethrow_exception(Error);
    if (!Job.Completed())
        throw ECancelled();
    const auto& m = FTWRMarkers;
    // A chart missing any of its series is cleared and set up again, which also drops any series
    // the user added and resets styles. A chart whose series are all present keeps the user's
    // changes. Fill needs every series present because Held throws otherwise.
    if (!InPlace({&FTWR, &m[0], &m[1], &m[2], &m[3]})) {
        FGraphTWR->Funcs.Clear();
        SetUpTWR();
    }
    const auto& e = FEquity;
    if (!InPlace({&e[0], &e[1], &e[2], &e[3]})) {
        FGraphEquity->Funcs.Clear();
        SetUpEquity();
    }
    const auto& r = FRiskMarkers;
    if (!InPlace({&FLower, &FUpper, &r[0], &r[1], &r[2], &r[3]})) {
        FGraphRisk->Funcs.Clear();
        SetUpRisk();
    }
    Fill(Job);
}

TTradesTexts TTradesCharts::Evaluate(const TTradeHistory& History, const TTradesInputs& Inputs,
                                     char Separator) {
    // The job copies History, since its constructor takes the history by value.
    TTradesJob job(History, Inputs, Separator);
    job.Run(nullptr);
    FinishTrades(job, nullptr);
    return job.Texts();
}

void TTradesCharts::Fill(const TTradesJob& Job) {
    const TTradesFigures& g = Job.Figures();
    const TTradesRisk& r = Job.Risk();
    // The four fractions, in marker order: optimal, half, drawdown-limited, risk-limited.
    const std::array<double, 4> at = r.AtF;

    // TWR over the grid; ln TWR where the TWR would not fit a double.
    const auto& grid = FractionGrid();
    const double top = *std::max_element(g.LnTWR.begin(), g.LnTWR.end());
    // Plotting switches to ln TWR when the largest TWR would overflow exp.
    const bool lnTWR = top > kLnPlotLimit;
    TFuncForGraph& twr = Held(FTWR);
    twr.Clear();
    twr.Reserve(static_cast<int>(grid.size()));
    // In ln mode the extent starts empty and comes from the points alone; in plain mode it always
    // includes 0.
    double high = lnTWR ? -std::numeric_limits<double>::infinity() : 0.0;
    double low = lnTWR ? std::numeric_limits<double>::infinity() : 0.0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double ln = g.LnTWR[i];
        // In ln mode a -inf (a TWR of 0) cannot be drawn and is skipped; in plain mode exp(-inf)
        // plots as 0.
        if (lnTWR && !std::isfinite(ln))
            continue;
        const double y = lnTWR ? ln : std::exp(ln);
        twr.AddPoint(grid[i], y);
        high = std::max(high, y);
        low = std::min(low, y);
    }
    // A flat extent, e.g. every TWR 0 with low = high = 0, still gives the markers a height, here
    // 0 … 1.
    if (!(high > low))
        high = low + 1.0;
    for (std::size_t m = 0; m < 4; ++m)
        Vertical(Held(FTWRMarkers[m]), at[m], low, high);
    FGraphTWR->Captions[kCaptionLeft] = text::Utf8ToCp1251(lnTWR ? "ln TWR" : "TWR");

    // The equity at the marked fractions.
    const TScaledTrades scaled = ScaleTrades(Job.History().Profits);
    std::array<std::vector<double>, 4> equity;
    double extreme = 0.0;
    // One extreme is taken over all four curves so that they share a single scale, either ln or
    // plain.
    for (std::size_t m = 0; m < 4; ++m) {
        equity[m] = LnEquity(scaled.X, at[m]);
        for (const double e : equity[m])
            if (std::isfinite(e))
                extreme = std::max(extreme, std::fabs(e));
    }
    const bool lnEquity = extreme > kLnPlotLimit;
    const std::vector<double>& dates = Job.History().Dates;
    const bool byDate = !dates.empty();
    for (std::size_t m = 0; m < 4; ++m) {
        TFuncForGraph& s = Held(FEquity[m]);
        s.Clear();
        s.Reserve(static_cast<int>(equity[m].size()));
        for (std::size_t i = 0; i < equity[m].size(); ++i) {
            const double e = equity[m][i];
            if (lnEquity && !std::isfinite(e))
                continue;
            // With dates the start is drawn at the first trade's date.
            const double x = byDate ? dates[i == 0 ? 0 : i - 1] : static_cast<double>(i);
            s.AddPoint(x, lnEquity ? e : std::exp(e));
        }
    }
    TGraphState& eq = *FGraphEquity;
    eq.Captions[kCaptionLeft] = text::Utf8ToCp1251(lnEquity ? "ln TWR" : "TWR");
    eq.Captions[kCaptionBottom1] = text::Utf8ToCp1251(byDate ? "Дата" : "Сделка");
    // Cleared on every fill so that date marks from an earlier history do not remain when the new
    // one has no dates.
    eq.LegendsX.Clear();
    eq.Environment.LabelMarksX = byDate;
    eq.Environment.IntegerTicksX = !byDate;
    if (byDate) {
        const double first = *std::min_element(dates.begin(), dates.end());
        const double last = *std::max_element(dates.begin(), dates.end());
        const double step = DateStep(std::max(1.0, last - first));
        // Marks fall on multiples of step within the dates, e.g. first 45000 and last 45100 give
        // step 30 and marks at 45030, 45060 and 45090.
        for (double day = std::ceil(first / step) * step; day <= last; day += step)
            eq.LegendsX.Add(text::Utf8ToCp1251(TradeDateText(day)), day);
        // When no multiple of step falls within the range, one mark is placed at the first date.
        if (eq.LegendsX.Count() == 0)
            eq.LegendsX.Add(text::Utf8ToCp1251(TradeDateText(first)), std::floor(first));
    }

    // The bounds of the drawdown probability.
    TFuncForGraph& lower = Held(FLower);
    TFuncForGraph& upper = Held(FUpper);
    lower.Clear();
    upper.Clear();
    // Both bounds are stored as fractions and plotted in percent, matching the chart's 0 … 100
    // ticks.
    for (std::size_t i = 0; i < r.F.size(); ++i) {
        lower.AddPoint(r.F[i], 100.0 * r.Drawdown[i].Lower);
        upper.AddPoint(r.F[i], 100.0 * r.Drawdown[i].Upper);
    }
    // On this chart the markers span the full percent range, 0 to 100.
    for (std::size_t m = 0; m < 4; ++m)
        Vertical(Held(FRiskMarkers[m]), at[m], 0.0, 100.0);
}

} // namespace kestrom
