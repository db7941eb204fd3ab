// kestrom-cli risk and the risk charts of plot, run as a user runs them, with the JSON results
// checked against every one of the 2^N runs.
#include "core/chart/chart_file.h"
#include "core/chart/graph_state.h"
#include "core/render/text_metrics.h"
#include "core/text/cp1251.h"
#include "core/text/number_text.h"

#include "support/cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using kestrom::cli_test::RunCli;
using kestrom::cli_test::TRun;

// Every run of N trades: its probability, its final capital and whether it fell Depth % below
// its running peak (or to zero or below) on the way.
struct TRunOutcome {
    double Weight;
    double Capital;
    bool Caught;
};

// Each value of run from 0 to 2^N - 1 is one sequence of trades, where bit t set means trade t
// wins. Because of the 32-bit shift, N must stay below 32; N = 12 gives 4096 runs. Weight
// multiplies p or 1 - p, so the weights of all runs sum to 1. Capital multiplies 1 + f*W or 1 +
// f*L.
std::vector<TRunOutcome> AllRuns(double W, double L, double p, int N, double f, double Depth) {
    std::vector<TRunOutcome> runs;
    for (std::uint32_t run = 0; run < (std::uint32_t{1} << N); ++run) {
        TRunOutcome r{1.0, 1.0, false};
        // The peak starts at the opening capital of 1, so a fall from the start counts as well as
        // a fall after gains.
        double peak = 1.0;
        for (int t = 0; t < N; ++t) {
            const bool win = (run >> t) & 1U;
            r.Weight *= win ? p : 1.0 - p;
            r.Capital *= 1.0 + f * (win ? W : L);
            // The peak is raised before the test, so a winning trade can only be caught if capital
            // is at or below zero. For example, with W = 2, L = -1, f = 0.1 and Depth 30, a win
            // gives 1.2, which sets the peak. A loss then gives 1.08, still above the mark of
            // 0.84.
            peak = std::max(peak, r.Capital);
            // Once set, Caught is never cleared, so a run that recovers later still counts as
            // caught.
            if (r.Capital <= 0.0 || r.Capital <= peak * (1.0 - Depth / 100.0))
                r.Caught = true;
        }
        runs.push_back(r);
    }
    return runs;
}

// Adds the weights of caught runs; since all weights together sum to 1, this is the probability of
// being caught.
double CaughtProbability(const std::vector<TRunOutcome>& Runs) {
    double sum = 0.0;
    for (const TRunOutcome& r : Runs)
        sum += r.Caught ? r.Weight : 0.0;
    return sum;
}

// Checks the default text output, then checks the JSON curve for 12 trades at p = 0.45 against
// full enumeration with W = 2 and L = -1, to 1e-12.
TEST(RiskCliTest, ResultTextsAndJsonThatAllRunsConfirm) {
    const TRun Plain = RunCli("risk");
    EXPECT_EQ(Plain.Code, 0);
    EXPECT_EQ(Plain.Out, "Предельное F: 0.07\nМедиана TWR: 10.55\nВер-ть просадки, %: 97.70\n"
                         "Вер-ть убытка, %: 13.41\n");

    const int N = 12;
    const TRun Run = RunCli("risk --trades 12 --prob 45 --drawdown 30 --alpha 10 --json");
    ASSERT_EQ(Run.Code, 0) << Run.Out;
    const nlohmann::json J = nlohmann::json::parse(Run.Out);
    const double p = 0.45;
    const auto& curve = J["curve"];
    ASSERT_EQ(curve["f"].size(), 1000u);
    // The sampled indices include 0 and 999, the two ends of the 1000-point curve.
    for (const int i : {0, 37, 150, 250, 333, 480, 700, 999}) {
        SCOPED_TRACE(i);
        const double f = curve["f"][i];
        const std::vector<TRunOutcome> runs = AllRuns(2, -1, p, N, f, 30);
        EXPECT_NEAR(curve["drawdown_probability"][i].get<double>(), CaughtProbability(runs), 1e-12);
        double loss = 0.0;
        for (const TRunOutcome& r : runs)
            loss += r.Capital < 1.0 ? r.Weight : 0.0;
        EXPECT_NEAR(curve["loss_probability"][i].get<double>(), loss, 1e-12);
        // The median and the 5 % point of the final capitals.
        std::vector<std::pair<double, double>> sorted;
        for (const TRunOutcome& r : runs)
            sorted.emplace_back(r.Capital, r.Weight);
        // Pairs sort by capital first, so cumulative weights run from the lowest final capital
        // upward.
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [key, level] : {std::pair{"twr_q05", 0.05}, std::pair{"twr_q50", 0.5}}) {
            // If rounding keeps the sum just short of the level, the fallback is the largest
            // capital.
            double sum = 0.0, quantile = sorted.back().first;
            for (const auto& [capital, weight] : sorted) {
                sum += weight;
                // The 1e-12 slack lets a sum that lands a hair under 0.5 still reach the median.
                // For example, if the two lowest capitals weigh 0.03 and 0.025, the 5 % point is
                // the second one, since 0.055 ≥ 0.05.
                if (sum >= level - 1e-12) {
                    quantile = capital;
                    break;
                }
            }
            // The tolerance scales with the quantile, because final capitals can be far above 1.
            EXPECT_NEAR(curve[key][i].get<double>(), quantile, 1e-12 * quantile) << key;
        }
    }
    // The limit f keeps the limit; a millionth more breaks it.
    const double limit = J["limit_f"]["drawdown"]["f"];
    // With --alpha 10 the limit is 0.10. The reported f must satisfy it, and f + 1e-6 must not, so
    // the limit is the largest such f to within a millionth.
    EXPECT_LE(CaughtProbability(AllRuns(2, -1, p, N, limit, 30)), 0.10);
    EXPECT_GT(CaughtProbability(AllRuns(2, -1, p, N, limit + 1e-6, 30)), 0.10);
    EXPECT_NEAR(J["limit_f"]["drawdown"]["probability"].get<double>(),
                CaughtProbability(AllRuns(2, -1, p, N, limit, 30)), 1e-12);
    // ½ and ¼ of the optimal F with their probabilities.
    const double best = J["optimal_f"];
    ASSERT_EQ(J["at"].size(), 3u);
    EXPECT_EQ(J["at"][1]["name"], "half");
    // This is exact equality: the half entry must be best / 2 itself, not a value recomputed near
    // it.
    EXPECT_EQ(J["at"][1]["f"].get<double>(), best / 2.0);
    EXPECT_NEAR(J["at"][2]["drawdown_probability"].get<double>(),
                CaughtProbability(AllRuns(2, -1, p, N, best / 4.0, 30)), 1e-12);
    // Rounded down: the text never shows more than the limit.
    EXPECT_EQ(J["texts"]["limit_f"],
              kestrom::text::FormatFixed(std::floor(limit * 100.0 + 1e-9) / 100.0, 2, '.'));
}

// --only computes one part and prints just its figures, the same as in the whole result; a
// drawdown curve too long to wait for is then not computed at all.
TEST(RiskCliTest, OnlyOnePartGivesThatPartsFiguresAsTheWholeDoes) {
    // 30 trades give 2^30 runs, so here the parts are only compared with the whole result, not
    // enumerated.
    const std::string Args = "risk --trades 30 --prob 45 --drawdown 30 --json";
    const TRun Whole = RunCli(Args);
    ASSERT_EQ(Whole.Code, 0) << Whole.Out;
    const nlohmann::json All = nlohmann::json::parse(Whole.Out);
    const std::vector<std::pair<std::string, std::vector<std::string>>> Parts = {
        {"quantiles", {"twr_q05", "ln_twr_q50", "twr_q95"}},
        {"drawdown", {"drawdown_probability", "drawdown_error_bound"}},
        {"loss", {"loss_probability"}},
    };
    const std::vector<std::string> Every = {
        "twr_q05",         "ln_twr_q50", "twr_q95", "drawdown_probability", "drawdown_error_bound",
        "loss_probability"};
    for (const auto& [Part, Keys] : Parts) {
        SCOPED_TRACE(Part);
        const TRun Run = RunCli(Args + " --only " + Part);
        ASSERT_EQ(Run.Code, 0) << Run.Out;
        const nlohmann::json J = nlohmann::json::parse(Run.Out);
        EXPECT_EQ(J["optimal_f"], All["optimal_f"]);
        // Each curve key must be present exactly when it belongs to the requested part, and equal
        // the whole run's value when present.
        for (const std::string& Key : Every) {
            const bool Wanted = std::find(Keys.begin(), Keys.end(), Key) != Keys.end();
            EXPECT_EQ(J["curve"].contains(Key), Wanted) << Key;
            if (Wanted) {
                EXPECT_EQ(J["curve"][Key], All["curve"][Key]) << Key;
            }
        }
        EXPECT_EQ(J["limit_f"].contains("drawdown"), Part == "drawdown");
        EXPECT_EQ(J["limit_f"].contains("loss"), Part == "loss");
        // Any limit a part does report must match the whole result's limit of the same name.
        for (const auto& [Name, Value] : J["limit_f"].items())
            EXPECT_EQ(Value, All["limit_f"][Name]);
    }
    // Each part prints exactly its own lines of the default output checked in the first test.
    EXPECT_EQ(RunCli("risk --only quantiles").Out, "Медиана TWR: 10.55\n");
    EXPECT_EQ(RunCli("risk --only drawdown").Out,
              "Предельное F: 0.07\nВер-ть просадки, %: 97.70\n");
    EXPECT_EQ(RunCli("risk --only loss").Out, "Вер-ть убытка, %: 13.41\n");
    // Quantiles of a million trades come at once, with no drawdown curve behind them.
    const TRun Long = RunCli("risk --trades 1000000 --only quantiles");
    EXPECT_EQ(Long.Code, 0) << Long.Out;
    // Exit code 2 marks a bad command line. Failures while running, such as the memory error
    // below, give 1.
    const TRun Bad = RunCli("risk --only median");
    EXPECT_EQ(Bad.Code, 2);
    EXPECT_NE(Bad.Out.find("--only takes quantiles, drawdown or loss"), std::string::npos)
        << Bad.Out;
}

TEST(RiskCliTest, InputsOutOfRangeAreABadCommandLine) {
    // Each case pairs the arguments with a substring that the error output must contain.
    for (const auto& [Args, Message] : std::vector<std::pair<std::string, std::string>>{
             {"--drawdown 0",
              "option '--drawdown': Просадка должна быть больше 0 и не больше 100 %"},
             {"--alpha 120", "Риск должен быть от 0 до 100 %"},
             {"--prob -5", "option '--prob' must be from 0 to 100, not '-5'"},
             {"--drawdown 5x", "'5x' is not a valid floating point value"},
         }) {
        const TRun R = RunCli("risk " + Args);
        EXPECT_EQ(R.Code, 2) << Args;
        EXPECT_NE(R.Out.find(Message), std::string::npos) << R.Out;
    }
    // The count passes parsing but fails when run, so the exit code is 1, not 2.
    const TRun Huge = RunCli("risk --trades 2000000000");
    EXPECT_EQ(Huge.Code, 1);
    EXPECT_NE(Huge.Out.find("Недостаточно памяти"), std::string::npos) << Huge.Out;
}

TEST(RiskCliTest, PlotDrawsBothRiskChartsAndKeepsThemAsChartFiles) {
    // The process id in the folder name keeps test processes running at the same time apart.
    const fs::path Dir =
        fs::temp_directory_path() / ("kestrom-risk-cli-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    for (const auto& [Tab, First] :
         {std::pair{"risk-twr", "5%"}, std::pair{"risk-dd", "Просадка"}}) {
        SCOPED_TRACE(Tab);
        const std::string Png = (Dir / (std::string(Tab) + ".png")).string();
        const std::string Ctg = (Dir / (std::string(Tab) + ".ctg")).string();
        const TRun R = RunCli(std::string("plot --tab ") + Tab + " --drawdown 40 --size 640x400 " +
                              "--save-chart " + Ctg + " --out " + Png);
        ASSERT_EQ(R.Code, 0) << R.Out;
        EXPECT_NE(R.Out.find("Предельное F: "), std::string::npos) << R.Out;
        EXPECT_EQ(QImage(QString::fromStdString(Png)).size(), QSize(640, 400));
        kestrom::TFixedTextMetrics Metrics;
        kestrom::TGraphState Chart(Metrics);
        // The saved chart is read back into a TGraphState that uses fixed text metrics. Function
        // names are compared in CP1251, the form Utf8ToCp1251 gives.
        kestrom::LoadChartFromFile(Ctg, Chart.DrawParams());
        ASSERT_GE(Chart.Funcs.Count(), 6);
        // Items is indexed from 1 here. The first function's name and its 1000 points tell which
        // chart was saved.
        EXPECT_EQ(Chart.Funcs.Items(1)->Name, kestrom::text::Utf8ToCp1251(First));
        EXPECT_EQ(Chart.Funcs.Items(1)->Count(), 1000);
    }
    // A bare risk is not a tab name; the error lists every accepted tab.
    const TRun Bad = RunCli("plot --tab risk --out " + (Dir / "x.png").string());
    EXPECT_EQ(Bad.Code, 2);
    EXPECT_NE(Bad.Out.find("--tab must be twr, distr, equity, risk-twr, risk-dd, trades-twr, "
                           "trades-equity or trades-risk, not 'risk'"),
              std::string::npos)
        << Bad.Out;
    fs::remove_all(Dir);
}

} // namespace
