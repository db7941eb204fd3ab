/*
 * Checks that TCalculatorCharts, built over three chart states, sets up its five series and their
 * style entries, fills them from Calculate and SimulateEquity, and converts the equity series to
 * logarithms and back. The fixture builds the three TGraphState objects on one fixed text metrics
 * object and spoils two template fields in its constructor. Only then, in SetUp, does it create
 * the charts object, so any value the tests find there was put in place by TCalculatorCharts.
 * Calculate returns its numbers as texts with the separator passed in and refills the series in
 * place on every call. A call that throws is expected to leave the TWR chart's settings as they
 * were.
 */
#include "core/calc/calculator_charts.h"

#include "core/chart/graph_state.h"
#include "core/errors.h"
#include "core/render/text_metrics.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace kestrom {
namespace {

class CalculatorChartsTest : public ::testing::Test {
protected:
    CalculatorChartsTest() {
        // Break the template where the set-up must not look, so a field it forgets shows.
        for (TGraphState* chart : {&TWR, &Distr, &Equity}) {
            chart->Environment.ShowLegends = false;
            // IntegerTicksX stays off for TWR and Distr, so a true value on the equity chart can
            // only come from the charts object.
            chart->Environment.IntegerTicksX = false;
        }
    }

    // Declared before the charts, so it is built first and destroyed last: all three states hold
    // it for their whole life.
    TFixedTextMetrics Metrics;
    TGraphState TWR{Metrics};
    TGraphState Distr{Metrics};
    TGraphState Equity{Metrics};
    // Declared last, so it is destroyed first, before the three chart states it works on.
    std::unique_ptr<TCalculatorCharts> Charts;

    // After the constructor's changes to the records.
    void SetUp() override { Charts = std::make_unique<TCalculatorCharts>(TWR, Distr, Equity); }

    // Makes the chart active and gives it a 600 by 400 control size; the test that calls Redraw
    // uses a chart prepared this way.
    static void Activate(TGraphState& Chart) {
        Chart.SetActive(true);
        Chart.ControlResize(600, 400);
    }
};

// One row per series: the chart by name, its 1-based position in that chart's list, its UTF-8
// name, and the style entry expected in the slot of the same number.
struct ExpectedSeries {
    const char* Chart;
    int Index;
    const char* Name;
    std::uint32_t LineColor, PointColor;
    int LineStyle, PointStyle, LineWidth, PointHeight, PointWidth;
};

TEST_F(CalculatorChartsTest, CreatesTheFiveSeriesWithTheirStyleEntries) {
    const std::vector<ExpectedSeries> expected = {
        {"TWR", 1, "TWR", 0x000000, 0x000000, pseSolid, pstNone, 3, 3, 3},
        {"TWR", 2, "МОП", 0x0000FF, 0x0000FF, pseSolid, pstNone, 3, 3, 3},
        {"Distr", 1, "Распределение", 0x000000, 0x0000FF, pseSolid, pstColumns, 2, 3, 3},
        {"Distr", 2, "МатОжидание", 0x000000, 0x000000, pseClear, pstTriangleUp, 3, 10, 10},
        {"Equity", 1, "Эквити", 0x000000, 0x0000FF, pseSolid, pstNone, 4, 3, 3},
    };
    for (const ExpectedSeries& e : expected) {
        SCOPED_TRACE(e.Name);
        // Chooses the chart by the row's name; any name other than TWR or Distr means the equity
        // chart.
        TGraphState& chart = std::string(e.Chart) == "TWR"     ? TWR
                             : std::string(e.Chart) == "Distr" ? Distr
                                                               : Equity;
        TFuncForGraph* series = chart.Funcs.Items(e.Index);
        // Series names are held as CP1251 bytes, so the UTF-8 literal is converted before
        // comparing.
        EXPECT_EQ(series->Name, text::Utf8ToCp1251(e.Name));
        // The style slot equals the series' position, so series n of a chart draws with
        // FuncStyles[n].
        EXPECT_EQ(series->StyleIndex, e.Index);
        // Setting up adds no points; only Calculate and SimulateEquity fill the series.
        EXPECT_EQ(series->Count(), 0);
        // A copy: the record is packed, its colours must not be bound by reference.
        const TFuncStyle style = chart.Environment.FuncStyles[e.Index];
        const std::uint32_t lineColor = style.LineColor;
        const std::uint32_t pointColor = style.PointColor;
        EXPECT_EQ(lineColor, e.LineColor);
        EXPECT_EQ(pointColor, e.PointColor);
        EXPECT_EQ(style.LineStyle, e.LineStyle);
        EXPECT_EQ(style.PointStyle, e.PointStyle);
        EXPECT_EQ(style.LineWidth, e.LineWidth);
        EXPECT_EQ(style.PointHeight, e.PointHeight);
        EXPECT_EQ(style.PointWidth, e.PointWidth);
        EXPECT_EQ(style.ShowInLegend, 1);
    }
    EXPECT_EQ(TWR.Funcs.Count(), 2);
    EXPECT_EQ(Distr.Funcs.Count(), 2);
    EXPECT_EQ(Equity.Funcs.Count(), 1);
    // The accessors return references into the charts' own lists, so equal addresses show, for
    // example, that FuncGrowth is the second series of the TWR chart.
    EXPECT_EQ(&Charts->FuncGrowth(), TWR.Funcs.Items(2));
    EXPECT_EQ(&Charts->FuncExpect(), Distr.Funcs.Items(2));
    EXPECT_EQ(&Charts->FuncEquity(), Equity.Funcs.Items(1));

    EXPECT_TRUE(TWR.Environment.ShowLegends && Distr.Environment.ShowLegends &&
                Equity.Environment.ShowLegends);
    EXPECT_FALSE(TWR.Environment.IntegerTicksX);
    EXPECT_FALSE(Distr.Environment.IntegerTicksX);
    EXPECT_TRUE(Equity.Environment.IntegerTicksX);
    // Entries beyond the series keep the template's.
    const TFuncStyle third = TWR.Environment.FuncStyles[3];
    const TFuncStyle thirdDefault = DefaultEnvironment().FuncStyles[3];
    // The whole record is compared byte for byte, so every field of the third entry must still
    // equal the template's.
    EXPECT_EQ(std::memcmp(&third, &thirdDefault, sizeof third), 0);
}

TEST_F(CalculatorChartsTest, CalculateGivesTheTextsAndASymmetricFixedYRangeThatTheRedrawShows) {
    Activate(TWR);
    // With default inputs and '.' the texts read 0.50, 0.25 and 0.50.
    const TCalcOutcome outcome = Charts->Calculate(TCalcInputs{}, '.');
    EXPECT_EQ(outcome.ExpectationText, "0.50");
    EXPECT_EQ(outcome.BestFText, "0.25");
    EXPECT_EQ(outcome.LossFText, "0.50");

    EXPECT_EQ(Charts->FuncTWR().Count(), 1000);
    // Only 709 of the 1000 TWR points get a growth value.
    EXPECT_EQ(Charts->FuncGrowth().Count(), 709);
    // Growth 0 at the lowest TWR, the highest growth at the highest TWR.
    EXPECT_EQ(Charts->FuncGrowth().DstLo(), Charts->FuncTWR().MinY());
    EXPECT_EQ(Charts->FuncGrowth().DstHi(), Charts->FuncTWR().MaxY());

    const TGraphEnvironment& env = TWR.Environment;
    // The Y scale is fixed and symmetric around 0, with RangeMaxY set to about 10.545 and
    // RangeMinY to its exact negative, while X stays automatic.
    EXPECT_FALSE(env.AutoScaleY);
    EXPECT_TRUE(env.AutoScaleX);
    EXPECT_NEAR(env.RangeMaxY.Get(), 10.54507, 1e-5);
    EXPECT_EQ(env.RangeMinY.Get(), -env.RangeMaxY.Get());

    // The redraw copies the fixed Y range into the view and fits X automatically to 0 to 1.
    TWR.Redraw();
    EXPECT_EQ(env.ViewMaxY.Get(), env.RangeMaxY.Get());
    EXPECT_EQ(env.ViewMinY.Get(), -env.RangeMaxY.Get());
    EXPECT_EQ(env.ViewMinX.Get(), 0.0);
    EXPECT_NEAR(env.ViewMaxX.Get(), 1.0, 1e-12);
}

TEST_F(CalculatorChartsTest, CalculateAgainReplacesThePointsAndUsesTheSeparator) {
    // A first calculation fills the series; the second must replace the points, which is why the
    // TWR series still holds 1000 and not 2000.
    Charts->Calculate(TCalcInputs{}, '.');
    TCalcInputs inputs;
    inputs.P = 30.0;
    // The ',' separator appears in all three texts, and with P at 30 the best fraction is 0,00.
    const TCalcOutcome outcome = Charts->Calculate(inputs, ',');
    EXPECT_EQ(outcome.ExpectationText, "-0,10");
    EXPECT_EQ(outcome.BestFText, "0,00");
    EXPECT_EQ(outcome.LossFText, "0,00");
    EXPECT_EQ(Charts->FuncTWR().Count(), 1000);
    EXPECT_EQ(Charts->FuncGrowth().Count(), 187);
    // The expectation series holds a single point whose X is the expectation, -0.1.
    ASSERT_EQ(Charts->FuncExpect().Count(), 1);
    EXPECT_NEAR(Charts->FuncExpect().GetX(1), -0.1, 1e-15);
    // The growth values from the floor up to 0 are drawn from -10 up to 0.
    EXPECT_EQ(Charts->FuncGrowth().DstLo(), -10.0);
    EXPECT_EQ(Charts->FuncGrowth().DstHi(), 0.0);
}

// Distribution chart X settings and the step width between columns they should produce.
struct StepCase {
    bool AutoScaleX;
    double RangeMinX, RangeMaxX;
    double Step;
};

TEST_F(CalculatorChartsTest, DistributionStepComesFromTheDistributionChartsXSettings) {
    // With default inputs the first X is L = -1, and the automatic step 0.03 means W - L = 3; a
    // fixed range 0 to 10 gives 10 / 100 = 0.1 and -2 to 4 gives 6 / 100 = 0.06.
    const std::vector<StepCase> cases = {
        {true, 0.0, 10.0, 0.03},  // automatic: (W - L) / 100
        {false, 0.0, 10.0, 0.1},  // fixed: a hundredth of the range
        {false, -2.0, 4.0, 0.06}, //
        {false, 5.0, 5.0, 0.03},  // empty range: falls back
        {false, 10.0, 0.0, 0.03}, // reversed range: falls back
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.RangeMaxX);
        Distr.Environment.AutoScaleX = c.AutoScaleX;
        Distr.Environment.RangeMinX.Set(c.RangeMinX);
        Distr.Environment.RangeMaxX.Set(c.RangeMaxX);
        // The step is read from the distribution chart's settings at each Calculate, so every case
        // recalculates after changing them.
        Charts->Calculate(TCalcInputs{}, '.');
        const TFuncForGraph& distr = Charts->FuncDistr();
        // (L, 50), then the columns from L in steps, then (W, 50) and (W + step, 0).
        ASSERT_GE(distr.Count(), 5);
        EXPECT_EQ(distr.GetX(1), -1.0);
        EXPECT_EQ(distr.GetY(1), 50.0);
        EXPECT_EQ(distr.GetX(2), -1.0);
        // The gap between the first two column X values is the step.
        EXPECT_NEAR(distr.GetX(3) - distr.GetX(2), c.Step, 1e-12);
        // The last gap is from (W, 50) to the closing point (W + step, 0), so it is the step as
        // well.
        EXPECT_NEAR(distr.GetX(distr.Count()) - distr.GetX(distr.Count() - 1), c.Step, 1e-12);
    }
}

TEST_F(CalculatorChartsTest, AnOverflowLeavesTheTWRChartSettingsAsTheyWere) {
    // A range other than the default, so an unchanged environment shows the Y range was not
    // overwritten before the throw.
    TWR.Environment.RangeMinY.Set(-3.0);
    TWR.Environment.RangeMaxY.Set(7.0);
    const TGraphEnvironment before = TWR.Environment;
    TCalcInputs inputs;
    // A W of 1e300 makes the TWR values overflow, and Calculate throws EOverflow.
    inputs.W = 1e300;
    EXPECT_THROW(Charts->Calculate(inputs, '.'), EOverflow);
    EXPECT_TRUE(TWR.Environment == before);
    // The points appended before the overflow stay.
    EXPECT_GT(Charts->FuncTWR().Count(), 0);
    EXPECT_LT(Charts->FuncTWR().Count(), 1000);
}

TEST_F(CalculatorChartsTest, EquityIsSimulatedAfreshAndConvertedToLnAndBack) {
    TCalcInputs inputs;
    inputs.N = 25;
    // The same seed twice: the second run must replace the first run's points, leaving N + 1 = 26
    // of them.
    Charts->SimulateEquity(inputs, 0.5, false, 7);
    const double final = Charts->SimulateEquity(inputs, 0.5, false, 7);
    TFuncForGraph& equity = Charts->FuncEquity();
    ASSERT_EQ(equity.Count(), 26);
    // The run starts at (0, 100); each of the 25 trades adds one point.
    EXPECT_EQ(equity.GetX(1), 0.0);
    EXPECT_EQ(equity.GetY(1), 100.0);
    EXPECT_EQ(equity.GetY(26), final);
    std::vector<double> plain;
    for (int i = 1; i <= equity.Count(); ++i)
        plain.push_back(equity.GetY(i));

    Charts->ConvertEquity(true);
    EXPECT_DOUBLE_EQ(equity.GetY(1), std::log(100.0));
    // The cached bounds follow the converted values.
    EXPECT_NEAR(equity.MaxY(), std::log(*std::max_element(plain.begin(), plain.end())), 1e-12);
    // Converting back restores each value to within a relative 1e-9 of the plain run.
    Charts->ConvertEquity(false);
    for (int i = 1; i <= equity.Count(); ++i)
        EXPECT_NEAR(equity.GetY(i), plain[static_cast<std::size_t>(i - 1)], 1e-9 * plain[i - 1]);

    // In ln mode the simulation writes logarithms directly, from the same outcomes.
    Charts->SimulateEquity(inputs, 0.5, true, 7);
    ASSERT_EQ(equity.Count(), 26);
    EXPECT_NEAR(equity.GetY(26), std::log(final), 1e-12);
}

TEST_F(CalculatorChartsTest, AZeroCapitalStopsTheLnConversionWithTheRuntimesMessage) {
    TCalcInputs inputs;
    inputs.N = 10;
    inputs.P = 0.0; // every trade loses
    // A fraction of 1.0 stakes the whole capital, so the first losing trade leaves 0.
    Charts->SimulateEquity(inputs, 1.0, false, 1);
    EXPECT_EQ(Charts->FuncEquity().GetY(2), 0.0);
    // A try and catch rather than EXPECT_THROW, so the exception's message can be checked too.
    try {
        Charts->ConvertEquity(true);
        FAIL() << "no error";
    } catch (const EZeroDivide& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
}

} // namespace
} // namespace kestrom
