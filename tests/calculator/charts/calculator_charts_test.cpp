#include "calculator/charts/calculator_charts.h"

#include "core/chart/graph_state.h"
#include "core/errors.h"
#include "core/memory_guard.h"
#include "core/progress.h"
#include "core/render/text_metrics.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace kestrom {
namespace {

class CalculatorChartsTest : public ::testing::Test {
protected:
    CalculatorChartsTest() {
        // Break the template where the set-up must not look, so a field it forgets shows.
        for (TGraphState* chart : {&TWR, &Distr, &Equity}) {
            chart->Environment.ShowLegends = false;
            chart->Environment.IntegerTicksX = false;
        }
    }

    TFixedTextMetrics Metrics;
    TGraphState TWR{Metrics};
    TGraphState Distr{Metrics};
    TGraphState Equity{Metrics};
    std::unique_ptr<TCalculatorCharts> Charts;

    // After the constructor's changes to the records.
    void SetUp() override { Charts = std::make_unique<TCalculatorCharts>(TWR, Distr, Equity); }

    static void Activate(TGraphState& Chart) {
        Chart.SetActive(true);
        Chart.ControlResize(600, 400);
    }
};

std::vector<double> Points(const TFuncForGraph& Series) {
    std::vector<double> xy;
    for (int i = 1; i <= Series.Count(); ++i) {
        xy.push_back(Series.GetX(i));
        xy.push_back(Series.GetY(i));
    }
    return xy;
}

std::exception_ptr RunJob(const std::function<void()>& Run) {
    try {
        Run();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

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
        TGraphState& chart = std::string(e.Chart) == "TWR"     ? TWR
                             : std::string(e.Chart) == "Distr" ? Distr
                                                               : Equity;
        TFuncForGraph* series = chart.Funcs.Items(e.Index);
        EXPECT_EQ(series->Name, text::Utf8ToCp1251(e.Name));
        EXPECT_EQ(series->StyleIndex, e.Index);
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
    EXPECT_EQ(std::memcmp(&third, &thirdDefault, sizeof third), 0);
}

TEST_F(CalculatorChartsTest, CalculateGivesTheTextsAndASymmetricFixedYRangeThatTheRedrawShows) {
    Activate(TWR);
    const TCalcOutcome outcome = Charts->Calculate(TCalcInputs{}, '.');
    EXPECT_EQ(outcome.ExpectationText, "0.50");
    EXPECT_EQ(outcome.BestFText, "0.25");
    EXPECT_EQ(outcome.LossFText, "0.50");

    EXPECT_EQ(Charts->FuncTWR().Count(), 1000);
    EXPECT_EQ(Charts->FuncGrowth().Count(), 709);
    // The growth keeps its values, on the right axis.
    EXPECT_FALSE(Charts->FuncGrowth().HasYRemap());
    EXPECT_TRUE(TWR.Extension.Style(Charts->FuncGrowth().StyleIndex).RightAxis);

    const TGraphEnvironment& env = TWR.Environment;
    EXPECT_FALSE(env.AutoScaleY);
    EXPECT_TRUE(env.AutoScaleX);
    EXPECT_NEAR(env.RangeMaxY.Get(), 10.54507, 1e-5);
    EXPECT_EQ(env.RangeMinY.Get(), -env.RangeMaxY.Get());

    TWR.Redraw();
    EXPECT_EQ(env.ViewMaxY.Get(), env.RangeMaxY.Get());
    EXPECT_EQ(env.ViewMinY.Get(), -env.RangeMaxY.Get());
    EXPECT_EQ(env.ViewMinX.Get(), 0.0);
    EXPECT_NEAR(env.ViewMaxX.Get(), 1.0, 1e-12);
    // The highest growth stands level with the highest TWR, the lowest with the lowest.
    const TGraphScale& scale = TWR.Renderer.GetScale();
    ASSERT_TRUE(scale.HasY2);
    EXPECT_EQ(scale.AxisY2().ToPixel(Charts->FuncGrowth().MaxY()),
              scale.AxisY().ToPixel(Charts->FuncTWR().MaxY()));
    EXPECT_EQ(scale.AxisY2().ToPixel(Charts->FuncGrowth().MinY()),
              scale.AxisY().ToPixel(Charts->FuncTWR().MinY()));
}

TEST_F(CalculatorChartsTest, CalculateAgainReplacesThePointsAndUsesTheSeparator) {
    Charts->Calculate(TCalcInputs{}, '.');
    // A chart without the right axis, as one from an older chart file, remaps the growth.
    TWR.Extension.Style(Charts->FuncGrowth().StyleIndex).RightAxis = false;
    TCalcInputs inputs;
    inputs.P = 30.0;
    const TCalcOutcome outcome = Charts->Calculate(inputs, ',');
    EXPECT_EQ(outcome.ExpectationText, "-0,10");
    EXPECT_EQ(outcome.BestFText, "0,00");
    EXPECT_EQ(outcome.LossFText, "0,00");
    EXPECT_EQ(Charts->FuncTWR().Count(), 1000);
    EXPECT_EQ(Charts->FuncGrowth().Count(), 187);
    ASSERT_EQ(Charts->FuncExpect().Count(), 1);
    EXPECT_NEAR(Charts->FuncExpect().GetX(1), -0.1, 1e-15);
    // The growth values from the floor up to 0 are drawn from -10 up to 0 on the TWR scale.
    EXPECT_EQ(Charts->FuncGrowth().DstLo(), -10.0);
    EXPECT_EQ(Charts->FuncGrowth().DstHi(), 0.0);
}

struct StepCase {
    bool AutoScaleX;
    double RangeMinX, RangeMaxX;
    double Step;
};

TEST_F(CalculatorChartsTest, DistributionStepComesFromTheDistributionChartsXSettings) {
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
        Charts->Calculate(TCalcInputs{}, '.');
        const TFuncForGraph& distr = Charts->FuncDistr();
        // (L, 50), then the columns from L in steps, then (W, 50) and (W + step, 0).
        ASSERT_GE(distr.Count(), 5);
        EXPECT_EQ(distr.GetX(1), -1.0);
        EXPECT_EQ(distr.GetY(1), 50.0);
        EXPECT_EQ(distr.GetX(2), -1.0);
        EXPECT_NEAR(distr.GetX(3) - distr.GetX(2), c.Step, 1e-12);
        EXPECT_NEAR(distr.GetX(distr.Count()) - distr.GetX(distr.Count() - 1), c.Step, 1e-12);
    }
}

// A failed run changes no chart: neither its settings nor, at a later redraw, its points.
TEST_F(CalculatorChartsTest, AnOverflowChangesNoChart) {
    Charts->Calculate({2, -1, 50, 40}, '.');
    const std::vector<double> twr = Points(Charts->FuncTWR());
    const std::vector<double> growth = Points(Charts->FuncGrowth());
    const std::vector<double> distr = Points(Charts->FuncDistr());
    const TGraphEnvironment before = TWR.Environment;
    TCalcInputs inputs;
    inputs.W = 1e300;
    EXPECT_THROW(Charts->Calculate(inputs, '.'), EOverflow);
    EXPECT_TRUE(TWR.Environment == before);
    EXPECT_EQ(Points(Charts->FuncTWR()), twr);
    EXPECT_EQ(Points(Charts->FuncGrowth()), growth);
    EXPECT_EQ(Points(Charts->FuncDistr()), distr);

    Charts->SimulateEquity({2, -1, 50, 40}, 0.5, false, 3);
    const std::vector<double> equity = Points(Charts->FuncEquity());
    TEquityJob job({2, -1, 90, 100000}, 0.5, false, 3);
    const std::exception_ptr error = RunJob([&] { job.Run(nullptr); });
    ASSERT_TRUE(error);
    EXPECT_THROW(Charts->FinishEquity(job, error), EMathError);
    EXPECT_EQ(Points(Charts->FuncEquity()), equity);
}

TEST_F(CalculatorChartsTest, EquityIsSimulatedAfreshAndConvertedToLnAndBack) {
    TCalcInputs inputs;
    inputs.N = 25;
    Charts->SimulateEquity(inputs, 0.5, false, 7);
    const double final = Charts->SimulateEquity(inputs, 0.5, false, 7);
    TFuncForGraph& equity = Charts->FuncEquity();
    ASSERT_EQ(equity.Count(), 26);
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
    Charts->SimulateEquity(inputs, 1.0, false, 1);
    EXPECT_EQ(Charts->FuncEquity().GetY(2), 0.0);
    try {
        Charts->ConvertEquity(true);
        FAIL() << "no error";
    } catch (const EZeroDivide& e) {
        EXPECT_STREQ(e.what(), "Floating point division by zero");
    }
}

} // namespace
} // namespace kestrom

namespace kestrom {
namespace {

// The window runs the same work as jobs on a worker thread: the charts must end up exactly as the
// direct calls leave them, and a stopped job must leave them exactly as they were.
TEST_F(CalculatorChartsTest, JobsGiveTheResultsOfTheDirectCalls) {
    TCalcInputs inputs;
    inputs.N = 300;
    const TCalcOutcome direct = Charts->Calculate(inputs, '.');
    const std::vector<double> twr = Points(Charts->FuncTWR());
    const std::vector<double> growth = Points(Charts->FuncGrowth());
    const std::vector<double> distr = Points(Charts->FuncDistr());
    const double directFinal = Charts->SimulateEquity(inputs, 0.3, false, 11);
    const std::vector<double> equity = Points(Charts->FuncEquity());
    const TGraphEnvironment envTWR = TWR.Environment;

    Charts->Calculate(TCalcInputs{}, '.'); // something else in between
    TProgress progress;
    const std::unique_ptr<TCalculationJob> job = Charts->NewCalculation(inputs, '.');
    job->Run(&progress);
    const TCalcOutcome outcome = Charts->FinishCalculation(*job, nullptr);
    EXPECT_EQ(outcome.BestFText, direct.BestFText);
    EXPECT_EQ(Points(Charts->FuncTWR()), twr);
    EXPECT_EQ(Points(Charts->FuncGrowth()), growth) << "with the same remap";
    EXPECT_EQ(Points(Charts->FuncDistr()), distr);
    EXPECT_EQ(std::memcmp(&TWR.Environment, &envTWR, sizeof envTWR), 0);

    TFuncForGraph* before = &Charts->FuncEquity();
    before->SetVisible(false);
    TEquityJob equityJob(inputs, 0.3, false, 11);
    equityJob.Run(&progress);
    EXPECT_EQ(Charts->FinishEquity(equityJob, nullptr), directFinal);
    EXPECT_EQ(Points(Charts->FuncEquity()), equity);
    // The job's series took the place of the chart's, with its name, style and visibility.
    ASSERT_EQ(Equity.Funcs.Count(), 1);
    EXPECT_EQ(Equity.Funcs.Items(1), &Charts->FuncEquity());
    EXPECT_EQ(text::Cp1251ToUtf8(Charts->FuncEquity().Name), "Эквити");
    EXPECT_EQ(Charts->FuncEquity().StyleIndex, 1);
    EXPECT_FALSE(Charts->FuncEquity().Visible());
}

TEST_F(CalculatorChartsTest, AStoppedOrRefusedJobChangesNothing) {
    TCalcInputs inputs;
    Charts->Calculate(inputs, '.');
    Charts->SimulateEquity(inputs, 0.5, false, 3);
    const std::vector<double> twr = Points(Charts->FuncTWR());
    const std::vector<double> equity = Points(Charts->FuncEquity());
    const TGraphEnvironment envTWR = TWR.Environment;

    // Stopped in the middle of one long pass of the sweep (2e9 trades decaying slowly), not
    // only between passes.
    TCalcInputs slow;
    slow.W = 1.0;
    slow.N = 2000000000;
    TProgress progress;
    const std::unique_ptr<TCalculationJob> job = Charts->NewCalculation(slow, '.');
    std::thread stopper([&progress] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        progress.Cancel();
    });
    const std::exception_ptr stopped = RunJob([&] { job->Run(&progress); });
    stopper.join();
    ASSERT_TRUE(stopped);
    EXPECT_THROW(std::rethrow_exception(stopped), ECancelled);
    EXPECT_THROW(Charts->FinishCalculation(*job, stopped), ECancelled);
    EXPECT_EQ(Points(Charts->FuncTWR()), twr);
    EXPECT_EQ(std::memcmp(&TWR.Environment, &envTWR, sizeof envTWR), 0);

    // A simulation stops at its next look at the progress.
    TProgress cancelled;
    cancelled.Cancel();
    TCalcInputs many;
    many.N = 200000;
    TEquityJob equityJob(many, 0.5, false, 3);
    const std::exception_ptr error = RunJob([&] { equityJob.Run(&cancelled); });
    EXPECT_THROW(Charts->FinishEquity(equityJob, error), ECancelled);
    EXPECT_EQ(Points(Charts->FuncEquity()), equity);

    // More points than a chart can count: refused before anything is allocated or changed.
    TCalcInputs huge;
    huge.N = 2147483647;
    EXPECT_THROW(Charts->CheckEquity(huge), EMemoryGuard);
    EXPECT_THROW(Charts->SimulateEquity(huge, 0.5, false, 3), EMemoryGuard);
    EXPECT_EQ(Points(Charts->FuncEquity()), equity);
}

// The settings dialog hands back copies of the series: the window's series are still known in
// them, even when a copy takes a freed series' address.
TEST_F(CalculatorChartsTest, SeriesAreKnownAgainInTheDialogsCopies) {
    TListFuncs copy;
    copy.Assign(TWR.Funcs);
    TWR.Funcs.Assign(copy);
    EXPECT_TRUE(Charts->SeriesInPlace());
    EXPECT_EQ(&Charts->FuncTWR(), TWR.Funcs.Items(1));
    EXPECT_EQ(&Charts->FuncGrowth(), TWR.Funcs.Items(2));
    Equity.Funcs.Delete(1);
    EXPECT_FALSE(Charts->SeriesInPlace());
}

// The buttons refill the points of their own series and leave the rest as the user made it on the
// settings dialog (here: its copies) or by loading a chart file.
TEST_F(CalculatorChartsTest, TheButtonsRefillPointsAndKeepTheUsersEdits) {
    const TCalcInputs inputs{2, -1, 50, 10};
    const std::string renamed = text::Utf8ToCp1251("Рост");
    struct TEdit {
        const char* What;
        std::function<void()> Edit;
        std::function<void()> Check;
    };
    const std::vector<TEdit> edits = {
        {"renamed, restyled and hidden",
         [&] {
             TWR.Funcs.Items(2)->Name = renamed;
             TWR.Funcs.Items(2)->SetVisible(false);
             TWR.Environment.FuncStyles[2].LineWidth = 7;
             TWR.Environment.FuncStyles[1].LineColor = 0x00FF00;
         },
         [&] {
             ASSERT_EQ(TWR.Funcs.Count(), 2);
             EXPECT_EQ(&Charts->FuncGrowth(), TWR.Funcs.Items(2));
             EXPECT_EQ(Charts->FuncGrowth().Name, renamed);
             EXPECT_FALSE(Charts->FuncGrowth().Visible());
             EXPECT_EQ(TWR.Environment.FuncStyles[2].LineWidth, 7);
             EXPECT_EQ(static_cast<std::uint32_t>(TWR.Environment.FuncStyles[1].LineColor),
                       0x00FF00u);
             EXPECT_GT(Charts->FuncGrowth().Count(), 0);
         }},
        {"a series added and typed in",
         [&] {
             TFuncForGraph* added = TWR.Funcs.AddNew();
             added->Name = "mine";
             added->StyleIndex = 3;
             added->AddPoint(0.5, 4);
         },
         [&] {
             ASSERT_EQ(TWR.Funcs.Count(), 3);
             EXPECT_EQ(TWR.Funcs.Items(3)->Name, "mine");
             EXPECT_EQ(Points(*TWR.Funcs.Items(3)), (std::vector<double>{0.5, 4}));
         }},
        {"a series deleted comes back with its start-up look",
         [&] {
             TWR.Environment.FuncStyles[1].LineWidth = 9;
             TWR.Funcs.Items(2)->StyleIndex = 1; // the growth series takes entry 1 ...
             TWR.Funcs.Delete(1);                // ... and TWR goes
         },
         [&] {
             ASSERT_EQ(TWR.Funcs.Count(), 2);
             EXPECT_EQ(&Charts->FuncTWR(), TWR.Funcs.Items(2));
             EXPECT_EQ(Charts->FuncTWR().Name, "TWR");
             EXPECT_EQ(Charts->FuncTWR().StyleIndex, 2); // entry 1 is taken now
             EXPECT_EQ(TWR.Environment.FuncStyles[2].LineWidth, 3);
             EXPECT_EQ(TWR.Environment.FuncStyles[1].LineWidth, 9);
             EXPECT_EQ(Charts->FuncTWR().Count(), 1000);
         }},
        {"a chart file: series by their names",
         [&] {
             TWR.Funcs.Clear();
             TFuncForGraph* growth = TWR.Funcs.AddNew();
             growth->Name = text::Utf8ToCp1251("МОП");
             growth->StyleIndex = 1;
             growth->SetVisible(false);
             TFuncForGraph* other = TWR.Funcs.AddNew();
             other->Name = "other";
             other->StyleIndex = 2;
             other->AddPoint(1, 2);
         },
         [&] {
             ASSERT_EQ(TWR.Funcs.Count(), 3);
             EXPECT_EQ(&Charts->FuncGrowth(), TWR.Funcs.Items(1));
             EXPECT_FALSE(Charts->FuncGrowth().Visible());
             EXPECT_GT(Charts->FuncGrowth().Count(), 0);
             EXPECT_EQ(Points(*TWR.Funcs.Items(2)), (std::vector<double>{1, 2}));
             EXPECT_EQ(&Charts->FuncTWR(), TWR.Funcs.Items(3));
             EXPECT_EQ(Charts->FuncTWR().StyleIndex, 3);
         }},
    };
    for (const TEdit& e : edits) {
        SCOPED_TRACE(e.What);
        Charts.reset();
        TWR.Funcs.Clear();
        Distr.Funcs.Clear();
        Equity.Funcs.Clear();
        Charts = std::make_unique<TCalculatorCharts>(TWR, Distr, Equity);
        Charts->Calculate(inputs, '.');
        e.Edit();
        // Through the dialog's copies, as OK hands them back.
        TListFuncs copy;
        copy.Assign(TWR.Funcs);
        TWR.Funcs.Assign(copy);
        Charts->Calculate(inputs, '.');
        e.Check();
    }
}

// The equity chart's series is replaced by each simulation's own, in its place and with its look.
TEST_F(CalculatorChartsTest, ASimulationKeepsTheEquitySeriesLookAndPlace) {
    const TCalcInputs inputs{2, -1, 50, 10};
    TFuncForGraph* first = Equity.Funcs.AddNew();
    first->Name = "mine";
    Equity.Funcs.Exchange(1, 2);
    Charts->FuncEquity().SetVisible(false);
    Charts->FuncEquity().Name = "renamed";
    Charts->SimulateEquity(inputs, 0.25, false, 1);
    TEquityJob job(inputs, 0.25, false, 1);
    job.Run(nullptr);
    Charts->FinishEquity(job, nullptr);
    ASSERT_EQ(Equity.Funcs.Count(), 2);
    EXPECT_EQ(Equity.Funcs.Items(2), &Charts->FuncEquity());
    EXPECT_EQ(Charts->FuncEquity().Name, "renamed");
    EXPECT_FALSE(Charts->FuncEquity().Visible());
    EXPECT_EQ(Charts->FuncEquity().Count(), 11);
    EXPECT_EQ(Equity.Funcs.Items(1)->Name, "mine");
}

} // namespace
} // namespace kestrom
