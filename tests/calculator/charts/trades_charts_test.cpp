#include "calculator/charts/trades_charts.h"
#include "core/chart/graph_state.h"
#include "core/progress.h"
#include "core/render/text_metrics.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kestrom {
namespace {

class TradesChartsTest : public ::testing::Test {
protected:
    TTradeHistory Nine() const {
        TTradeHistory h;
        h.Profits = {9, 18, 7, 1, 10, -5, -3, -17, -7};
        return h;
    }
    TTradesInputs Inputs() const {
        TTradesInputs in;
        in.Future = 8;
        in.RiskGridSize = 20;
        in.MonteCarloPaths = 500;
        return in;
    }
    TFixedTextMetrics Metrics;
    TGraphState TWR{Metrics}, Equity{Metrics}, Risk{Metrics};
    TTradesCharts Charts{TWR, Equity, Risk};
};

TEST_F(TradesChartsTest, FilledFromTheJobWithMarkersAtTheFractions) {
    const TTradesTexts texts = Charts.Evaluate(Nine(), Inputs(), ',');
    EXPECT_EQ(texts[1].first, "Оптимальное f");
    EXPECT_EQ(texts[1].second, "0,236708");
    ASSERT_EQ(TWR.Funcs.Count(), 5);
    EXPECT_EQ(Charts.FuncTWR().Count(), 1000);
    // The optimal f's marker stands at the curve's top.
    const TFuncForGraph& marker = *TWR.Funcs.Items(2);
    EXPECT_EQ(marker.Name, text::Utf8ToCp1251("Оптимальное f"));
    EXPECT_NEAR(marker.GetX(1), 0.2367, 5e-5);
    EXPECT_NEAR(marker.GetY(2), Charts.FuncTWR().MaxY(), 1e-12);
    // The equity at the optimal f ends at the TWR.
    const TFuncForGraph& equity = Charts.FuncEquity(0);
    ASSERT_EQ(equity.Count(), 10);
    EXPECT_NEAR(equity.GetY(10), 1.0957, 5e-5);
    EXPECT_EQ(Equity.LegendsX.Count(), 0); // no dates: trade numbers
    EXPECT_EQ(Charts.FuncRiskLower().Count(), 20);
    for (int i = 1; i <= 20; ++i)
        EXPECT_LE(Charts.FuncRiskLower().GetY(i), Charts.FuncRiskUpper().GetY(i));
}

TEST_F(TradesChartsTest, FailedOrStoppedJobsChangeNothingAndReplacedSeriesAreSetUpAnew) {
    Charts.Evaluate(Nine(), Inputs(), '.');
    const double top = Charts.FuncTWR().MaxY();
    TTradesJob never(Nine(), Inputs(), '.');
    EXPECT_THROW(Charts.FinishTrades(never, nullptr), ECancelled);
    TTradeHistory empty;
    TTradesJob failing(empty, Inputs(), '.');
    std::exception_ptr error;
    try {
        failing.Run(nullptr);
    } catch (...) {
        error = std::current_exception();
    }
    EXPECT_THROW(Charts.FinishTrades(failing, error), ETradeRead);
    EXPECT_EQ(Charts.FuncTWR().MaxY(), top);

    // A chart file loaded into the risk chart replaced its series.
    Risk.Funcs.Clear();
    TTradeHistory dated = Nine();
    for (int i = 0; i < 9; ++i)
        dated.Dates.push_back(19724 + 30 * i);
    TTradesJob job(dated, Inputs(), '.');
    job.Run(nullptr);
    Charts.FinishTrades(job, nullptr);
    ASSERT_EQ(Risk.Funcs.Count(), 6);
    EXPECT_EQ(Risk.Funcs.Items(1)->Count(), 20);
    ASSERT_GT(Equity.LegendsX.Count(), 0);
    EXPECT_EQ(Equity.LegendsX.GetText(1).size(), 10u); // dd.mm.yyyy
    EXPECT_EQ(Charts.FuncEquity(0).GetX(1), 19724);
}

// A series the user deleted, even when a new one took its place and perhaps its address, is never
// read or filled: the chart is set up anew when the next result comes, and until then asking for
// the series is refused rather than reading freed memory.
TEST_F(TradesChartsTest, ADeletedSeriesIsNeverTakenForTheOneInItsPlace) {
    Charts.Evaluate(Nine(), Inputs(), '.');
    TWR.Funcs.Delete(1);
    TFuncForGraph* newcomer = TWR.Funcs.AddNew();
    newcomer->AddPoint(7, 7);
    EXPECT_THROW(Charts.FuncTWR(), std::logic_error);
    EXPECT_EQ(newcomer->Count(), 1);

    Charts.Evaluate(Nine(), Inputs(), '.');
    ASSERT_EQ(TWR.Funcs.Count(), 5);
    EXPECT_EQ(TWR.Funcs.Items(1), &Charts.FuncTWR());
    EXPECT_EQ(Charts.FuncTWR().Count(), 1000);
}

} // namespace
} // namespace kestrom
