/*
 * Checks the risk charts, which draw on one chart five ln TWR quantile bands against f and on the
 * other the drawdown and loss probabilities in percent; both charts carry the same four vertical f
 * markers. Construction must create the named, styled series with legends and captions. Evaluate
 * must fill them with exactly RunRisk's numbers and set a symmetric Y range rounded up to whole
 * ticks. FitToSize must adapt ticks and legend font to the pixel size while keeping the user's own
 * settings. A failed or cancelled job must change nothing, and a new estimate must refill points
 * while keeping the user's edits to series and captions.
 */
#include "calculator/charts/risk_charts.h"

#include "core/chart/graph_state.h"
#include "core/progress.h"
#include "core/render/text_metrics.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <string>
#include <tuple>
#include <vector>

namespace kestrom {
namespace {

class RiskChartsTest : public ::testing::Test {
protected:
    // Legends are switched off before SetUp builds the charts object, so the later check that they
    // are on shows that the constructor turned them on.
    RiskChartsTest() {
        for (TGraphState* chart : {&TWR, &DD})
            chart->Environment.ShowLegends = false;
    }
    void SetUp() override { Charts = std::make_unique<TRiskCharts>(TWR, DD); }

    static TRiskInputs Defaults() { return {}; }

    TFixedTextMetrics Metrics;
    TGraphState TWR{Metrics};
    TGraphState DD{Metrics};
    std::unique_ptr<TRiskCharts> Charts;
};

// Series points are numbered from 1.
std::vector<double> Ys(const TFuncForGraph& Series) {
    std::vector<double> y;
    for (int i = 1; i <= Series.Count(); ++i)
        y.push_back(Series.GetY(i));
    return y;
}

TEST_F(RiskChartsTest, CreatesTheBandsTheProbabilitiesAndTheMarkersWithLegendsAndCaptions) {
    // The TWR chart holds the 5 bands and 4 markers; the drawdown chart holds its 2 probabilities
    // and the same 4 markers.
    ASSERT_EQ(TWR.Funcs.Count(), 9);
    ASSERT_EQ(DD.Funcs.Count(), 6);
    const std::vector<std::string> twrNames = {
        "5%", "25%", "Медиана", "75%", "95%", "Оптимальное F", "F/2", "F/4", "Предельное F"};
    const std::vector<std::string> ddNames = {"Просадка", "Убыток", "Оптимальное F",
                                              "F/2",      "F/4",    "Предельное F"};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(TWR.Funcs.Items(i)->Name, text::Utf8ToCp1251(twrNames[i - 1]));
        EXPECT_EQ(TWR.Funcs.Items(i)->StyleIndex, i);
    }
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(DD.Funcs.Items(i)->Name, text::Utf8ToCp1251(ddNames[i - 1]));
        EXPECT_EQ(DD.Funcs.Items(i)->StyleIndex, i);
    }
    // The median is drawn heavier than the bands around it.
    EXPECT_GT(TWR.Environment.FuncStyles[3].LineWidth, TWR.Environment.FuncStyles[2].LineWidth);
    EXPECT_GT(TWR.Environment.FuncStyles[2].LineWidth, TWR.Environment.FuncStyles[1].LineWidth);
    EXPECT_EQ(TWR.Environment.FuncStyles[7].LineStyle, pseDash);
    EXPECT_EQ(TWR.Environment.FuncStyles[8].LineStyle, pseDot);
    for (TGraphState* chart : {&TWR, &DD}) {
        EXPECT_TRUE(chart->Environment.ShowLegends);
        EXPECT_TRUE(chart->Environment.ShowCaptions[kCaptionTop1]);
        EXPECT_TRUE(chart->Environment.ShowCaptions[kCaptionLeft]);
    }
    EXPECT_EQ(TWR.Captions[kCaptionLeft], "ln TWR");
    // Captions left empty take no room from the plot.
    for (TGraphState* chart : {&TWR, &DD})
        for (int k = 0; k < kCaptionCount; ++k)
            EXPECT_EQ(chart->Environment.ShowCaptions[k] != 0, !chart->Captions[k].empty()) << k;
    // Marker index 3 on chart 1 is the last of the four markers on the drawdown chart, its sixth
    // series.
    EXPECT_EQ(&Charts->FuncMarker(1, 3), DD.Funcs.Items(6));
    EXPECT_TRUE(Charts->SeriesInPlace());
}

TEST_F(RiskChartsTest, EvaluateFillsTheCurvesTheMarkersAndASymmetricYRange) {
    const TRiskTexts texts = Charts->Evaluate(Defaults(), '.');
    EXPECT_EQ(texts.MedianTWR, "10.55");

    const TRiskResult result = RunRisk(Defaults());
    for (int level = 0; level < 5; ++level) {
        const TFuncForGraph& band = Charts->FuncQuantile(level);
        // The bands hold one point per sweep pass; point 251 is grid entry 250, because series
        // count from 1 and the grid from 0.
        ASSERT_EQ(band.Count(), SweepPasses);
        EXPECT_EQ(band.GetX(251), FractionGrid()[250]);
        EXPECT_EQ(band.GetY(251),
                  result.Terminal[250].LnQuantiles[static_cast<std::size_t>(level)]);
    }
    ASSERT_EQ(Charts->FuncDrawdownRisk().Count(), SweepPasses);
    // The probabilities are drawn in percent: 100 times RunRisk's fraction, point 300 matching
    // entry 299.
    EXPECT_EQ(Charts->FuncDrawdownRisk().GetY(300), 100.0 * result.Drawdown[299].Value);
    EXPECT_EQ(Charts->FuncLossRisk().GetY(300), 100.0 * result.Terminal[299].LossProbability);

    // Symmetric about 0, the highest band (7.08…) rounded up to whole ticks of 2.
    const TGraphEnvironment& env = TWR.Environment;
    EXPECT_NEAR(Charts->FuncQuantile(4).MaxY(), 7.08, 0.01);
    // The top band's 7.08 rounded up to a multiple of the tick step 2 gives 8.
    const double top = 8.0;
    EXPECT_FALSE(env.AutoScaleY);
    EXPECT_EQ(env.RangeMaxY.Get(), top);
    EXPECT_EQ(env.RangeMinY.Get(), -top);
    EXPECT_FALSE(env.AutoTicksY);
    EXPECT_EQ(env.TickStartY.Get(), -top);
    EXPECT_EQ(env.TickStepY.Get(), 2.0);
    EXPECT_FALSE(DD.Environment.AutoTicksY);
    EXPECT_EQ(DD.Environment.TickStepY.Get(), 10.0);
    // The markers stand at the optimal f, its half, its quarter and the drawdown-limited f.
    const std::vector<double> at = {result.OptimalF, result.OptimalF / 2.0, result.OptimalF / 4.0,
                                    result.DrawdownLimit.F};
    for (int m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        for (int chart = 0; chart < 2; ++chart) {
            const TFuncForGraph& marker = Charts->FuncMarker(chart, m);
            ASSERT_EQ(marker.Count(), 2);
            EXPECT_EQ(marker.GetX(1), at[static_cast<std::size_t>(m)]);
            EXPECT_EQ(marker.GetX(2), at[static_cast<std::size_t>(m)]);
        }
        // On the TWR chart each marker spans the Y range; on the drawdown chart it spans 0 to 100
        // %.
        EXPECT_EQ(Ys(Charts->FuncMarker(0, m)), (std::vector<double>{-top, top}));
        EXPECT_EQ(Ys(Charts->FuncMarker(1, m)), (std::vector<double>{0.0, 100.0}));
    }
    for (TGraphState* chart : {&TWR, &DD}) {
        chart->SetActive(true);
        chart->ControlResize(600, 400);
        chart->Redraw();
        EXPECT_FALSE(chart->Metafile().Records().empty());
    }
    EXPECT_EQ(env.ViewMaxY.Get(), top);

    // The fan is shaded: 5-95 % first, 25-75 % over it, each from its upper quantile along the
    // series and back along the lower one; the probabilities have no band.
    std::vector<TMfBlendPolygon> bands = TWR.Metafile().RecordsOf<TMfBlendPolygon>();
    // Four shaded polygons are expected: the two legend boxes, then the two bands.
    ASSERT_EQ(bands.size(), 4u);
    bands.erase(bands.begin(), bands.begin() + 2); // the legend's two boxes come first
    const TGraphScale& scale = TWR.Renderer.GetScale();
    // The wide band (levels 4 and 0) is drawn before the narrow one (3 and 1), so its polygon
    // starts at the upper quantile's first point and ends at the lower one's first point.
    for (const auto& [band, upper, lower] : {std::tuple{bands[0], 4, 0}, {bands[1], 3, 1}}) {
        const TFuncForGraph& hi = Charts->FuncQuantile(upper);
        const TFuncForGraph& lo = Charts->FuncQuantile(lower);
        EXPECT_EQ(band.Points.front(),
                  (TPoint{scale.WorldToPixelX(hi.GetX(1)), scale.WorldToPixelY(hi.GetY(1))}));
        EXPECT_EQ(band.Points.back(),
                  (TPoint{scale.WorldToPixelX(lo.GetX(1)), scale.WorldToPixelY(lo.GetY(1))}));
        // Alpha strictly between 0 and 255 leaves the bands part transparent, so the narrow band
        // shows over the wide one.
        EXPECT_GT(band.Alpha, 0);
        EXPECT_LT(band.Alpha, 255);
    }
    EXPECT_TRUE(DD.Metafile().RecordsOf<TMfBlendPolygon>().empty());
}

TEST_F(RiskChartsTest, FittedToTheirSizeTheChartsTakeTicksAndALegendFontThatFit) {
    Charts->Evaluate(Defaults(), '.');
    // Until fitted, the fixed look the command line draws.
    EXPECT_EQ(TWR.Environment.TickStepY.Get(), 2.0);
    EXPECT_EQ(TWR.Environment.FontLegends.Size, 10);
    struct TCase {
        int Width, Height;
        double TWRStep, TWRTop, DDStep;
        std::int32_t Legend;
    };
    // Before a drawing the sizes are estimated; a 200 pixel high chart has room for 3 ticks.
    for (const TCase& c : std::vector<TCase>{{1200, 800, 2.0, 8.0, 10.0, 10},
                                             {400, 200, 10.0, 10.0, 50.0, 7},
                                             {480, 300, 5.0, 10.0, 20.0, 8},
                                             {1200, 800, 2.0, 8.0, 10.0, 10}}) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        Charts->FitToSize(0, c.Width, c.Height);
        Charts->FitToSize(1, c.Width, c.Height);
        EXPECT_EQ(TWR.Environment.TickStepY.Get(), c.TWRStep);
        // For example, at 400 × 200 the step of 10 rounds 7.08 up to 10, so the range and the tick
        // start become ±10.
        EXPECT_EQ(TWR.Environment.RangeMaxY.Get(), c.TWRTop);
        EXPECT_EQ(TWR.Environment.TickStartY.Get(), -c.TWRTop);
        EXPECT_EQ(DD.Environment.TickStepY.Get(), c.DDStep);
        EXPECT_EQ(TWR.Environment.FontLegends.Size, c.Legend);
        EXPECT_EQ(DD.Environment.FontLegends.Size, c.Legend);
        // The markers span the range.
        EXPECT_EQ(Ys(Charts->FuncMarker(0, 0)), (std::vector<double>{-c.TWRTop, c.TWRTop}));
    }
    // A new estimate keeps to the size known.
    Charts->FitToSize(0, 400, 200);
    // A new estimate keeps the 400 × 200 size fitted last instead of returning to the fixed look.
    Charts->Evaluate(Defaults(), '.');
    EXPECT_EQ(TWR.Environment.TickStepY.Get(), 10.0);

    // What the user set on the settings dialog stays.
    TWR.Environment.FontLegends.Size = 12;
    DD.Environment.TickStepY.Set(5.0);
    TWR.Environment.RangeMaxY.Set(3.0);
    // With the user's legend size, drawdown step and TWR range set, fitting leaves them as they
    // are; the TWR step stays at 10, the value from the 400 × 200 fit.
    Charts->FitToSize(0, 1200, 800);
    Charts->FitToSize(1, 1200, 800);
    EXPECT_EQ(TWR.Environment.FontLegends.Size, 12);
    EXPECT_EQ(DD.Environment.TickStepY.Get(), 5.0);
    EXPECT_EQ(TWR.Environment.RangeMaxY.Get(), 3.0);
    EXPECT_EQ(TWR.Environment.TickStepY.Get(), 10.0);
}

TEST_F(RiskChartsTest, RuinedRunsLeaveTheBandAndAFailedJobChangesNothing) {
    TRiskInputs ruinous;
    ruinous.Trade.L = -2.0; // from f = ½ on a loss takes everything
    Charts->Evaluate(ruinous, '.');
    // Runs that are ruined from f = ½ on drop their points, so band 0 ends at or before f = 0.5
    // with fewer points than half the passes plus one, while the drawdown series keeps every pass.
    EXPECT_LT(Charts->FuncQuantile(0).Count(), SweepPasses / 2 + 1);
    EXPECT_LE(Charts->FuncQuantile(0).MaxX(), 0.5);
    EXPECT_EQ(Charts->FuncDrawdownRisk().Count(), SweepPasses);

    const std::vector<double> band = Ys(Charts->FuncQuantile(2));
    const double range = TWR.Environment.RangeMaxY.Get();
    TRiskInputs wrong;
    // A drawdown limit of 0 is wrong input: whatever Run throws is handed to FinishRisk, which
    // raises ERiskInput.
    wrong.DrawdownPercent = 0.0;
    const std::unique_ptr<TRiskJob> job = Charts->NewRisk(wrong, '.');
    std::exception_ptr error;
    try {
        job->Run(nullptr);
    } catch (...) {
        error = std::current_exception();
    }
    EXPECT_THROW(Charts->FinishRisk(*job, error), ERiskInput);
    TProgress stop;
    stop.Cancel();
    const std::unique_ptr<TRiskJob> stopped = Charts->NewRisk(Defaults(), '.');
    // A progress cancelled beforehand stops Run at once, and FinishRisk of that unfinished job
    // still raises ECancelled even with no error passed.
    EXPECT_THROW(stopped->Run(&stop), ECancelled);
    EXPECT_THROW(Charts->FinishRisk(*stopped, nullptr), ECancelled);
    EXPECT_EQ(Ys(Charts->FuncQuantile(2)), band);
    EXPECT_EQ(TWR.Environment.RangeMaxY.Get(), range);
}

TEST_F(RiskChartsTest, ARunThatNeverGainsTakesItsRangeFromTheMedianOfSmallFractions) {
    TRiskInputs poor;
    poor.Trade.P = 2.0; // even the 95 % band loses from the first f on
    Charts->Evaluate(poor, '.');
    // Every band's highest value is 0, so the range must come from the median instead.
    EXPECT_EQ(Charts->FuncQuantile(4).MaxY(), 0.0);
    // The median at f = 0.099…: ln(1.198) + 39·ln(0.9009) = −3.89, rounded up to whole ticks.
    EXPECT_EQ(TWR.Environment.RangeMaxY.Get(), 4.0);
    // A range of 4 takes ticks of 1.
    EXPECT_EQ(TWR.Environment.TickStepY.Get(), 1.0);
}

TEST_F(RiskChartsTest, SeriesReplacedInAChartAreNoticed) {
    // With the drawdown chart's series gone, the charts object no longer finds its own series.
    DD.Funcs.Clear();
    EXPECT_FALSE(Charts->SeriesInPlace());
}

// The next estimate refills the series' points and keeps what the user made of the charts: a
// chart file's captions, the dialog's copies, a series deleted comes back.
TEST_F(RiskChartsTest, AnEstimateRefillsThePointsAndKeepsTheUsersEdits) {
    Charts->Evaluate(Defaults(), '.');
    // The median's address is kept to show that re-evaluating reuses the same series object.
    TFuncForGraph* median = &Charts->FuncQuantile(MedianQuantile);
    TListFuncs copy;
    copy.Assign(DD.Funcs);
    // The copy round trip stands for the settings dialog; then the drawdown series is hidden, the
    // loss series deleted and a caption set as a chart file would.
    DD.Funcs.Assign(copy);
    DD.Funcs.Items(1)->SetVisible(false);
    DD.Funcs.Delete(2);
    DD.Captions[kCaptionTop1] = "loaded";
    EXPECT_FALSE(Charts->SeriesInPlace());

    // Evaluate re-adds the deleted loss series at the end with its start-up style entry 2, refills
    // all series, and keeps the hidden drawdown series and the loaded caption.
    Charts->Evaluate(Defaults(), '.');
    EXPECT_TRUE(Charts->SeriesInPlace());
    EXPECT_EQ(&Charts->FuncQuantile(MedianQuantile), median);
    ASSERT_EQ(DD.Funcs.Count(), 6);
    EXPECT_EQ(DD.Funcs.Items(1), &Charts->FuncDrawdownRisk());
    EXPECT_FALSE(Charts->FuncDrawdownRisk().Visible());
    EXPECT_EQ(Charts->FuncDrawdownRisk().Count(), SweepPasses);
    EXPECT_EQ(DD.Funcs.Items(6), &Charts->FuncLossRisk());
    EXPECT_EQ(Charts->FuncLossRisk().StyleIndex, 2);
    EXPECT_EQ(Charts->FuncLossRisk().Count(), SweepPasses);
    EXPECT_EQ(DD.Captions[kCaptionTop1], "loaded");
}

} // namespace
} // namespace kestrom
