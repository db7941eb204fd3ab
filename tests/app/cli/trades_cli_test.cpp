// kestrom-cli trades and the trades charts of plot, run as a user runs them.
#include "core/chart/chart_file.h"
#include "core/chart/graph_state.h"
#include "core/render/text_metrics.h"
#include "core/text/cp1251.h"

#include "support/cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using kestrom::cli_test::RunCli;
using kestrom::cli_test::TRun;

// Each test gets a fresh temporary folder named by process id; TearDown removes it with all the
// files Write made.
class TradesCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() / ("kestrom-trades-cli-" + std::to_string(::getpid()));
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Write(const std::string& Name, const std::string& Text) {
        const fs::path path = Dir / Name;
        // Binary mode writes each "\n" unchanged. The temporary stream is flushed and closed at
        // the end of this statement, before the path is returned.
        std::ofstream(path, std::ios::binary) << Text;
        return path.string();
    }
    fs::path Dir;
};

// ln TWR of the nine trades at f, straight from the definition.
double LnTWR(double f) {
    // Sums ln(1 + f*t/17) over the nine trades. 17 is the size of the largest loss, so at f = 1
    // that term would be ln 0.
    double s = 0;
    for (const double t : {9, 18, 7, 1, 10, -5, -3, -17, -7})
        s += std::log(1 + f * t / 17);
    return s;
}

TEST_F(TradesCliTest, NineTradesFromAFileAndFromStandardInput) {
    const std::string file = Write("nine.txt", "9\n18\n7\n1\n10\n-5\n-3\n-17\n-7\n");
    // The same file is read once by path and once as standard input through "-", and both must
    // give the same results.
    for (const std::string& args :
         {"trades " + file + " --future 8 --json", "trades - --future 8 --json < " + file}) {
        SCOPED_TRACE(args);
        const TRun r = RunCli(args);
        ASSERT_EQ(r.Code, 0) << r.Out;
        const auto j = nlohmann::json::parse(r.Out);
        const double f = j["optimal_f"];
        // The slope of ln TWR changes sign within 1e-9 of f.
        EXPECT_GT(LnTWR(f), LnTWR(f - 1e-6));
        EXPECT_GT(LnTWR(f), LnTWR(f + 1e-6));
        // The rise over [f - 2e-9, f - 1e-9] may not be negative beyond rounding, so the slope is
        // still non-negative just below f.
        EXPECT_GT(LnTWR(f - 1e-9) - LnTWR(f - 2e-9), -1e-15);
        EXPECT_NEAR(f, 0.2367, 5e-5);
        EXPECT_NEAR(j["twr"].get<double>(), std::exp(LnTWR(f)), 1e-13);
        EXPECT_NEAR(j["g"].get<double>(), 1.0102, 5e-5);
        EXPECT_EQ(j["trades"], 9);
        EXPECT_EQ(j["twr_curve"]["f"].size(), 1000u);
        EXPECT_EQ(j["risk_curve"]["f"].size(), 100u);
        // For every reported fraction, the drawdown bounds must be ordered and no more than 0.005
        // apart.
        for (const auto& at : j["at"]) {
            EXPECT_LE(at["drawdown_probability"]["lower"].get<double>(),
                      at["drawdown_probability"]["upper"].get<double>());
            EXPECT_LE(at["drawdown_probability"]["upper"].get<double>() -
                          at["drawdown_probability"]["lower"].get<double>(),
                      0.005);
        }
        // The texts show the same numbers.
        EXPECT_EQ(j["texts"]["Оптимальное f"], std::string(std::to_string(f)).substr(0, 8));
    }
    const TRun plain = RunCli("trades " + file + " --future 8");
    ASSERT_EQ(plain.Code, 0) << plain.Out;
    EXPECT_NE(plain.Out.find("Оптимальное f: 0.2367"), std::string::npos) << plain.Out;
}

TEST_F(TradesCliTest, BadHistoriesAndInputsAreRefusedClearly) {
    // The error counts the header as row 1, so "x1" on the second data row is row 3, column 2.
    const std::string bad = Write("bad.csv", "Date;Profit\n02.01.2024;1\n03.01.2024;x1\n");
    const TRun r = RunCli("trades " + bad);
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Out.find("Строка 3, столбец 2: «x1» — не число"), std::string::npos) << r.Out;
    const std::string good = Write("good.csv", "1\n-1\n2\n");
    // Bad option values and a missing file argument exit with 2; a history file that does not
    // exist exits with 1.
    EXPECT_EQ(RunCli("trades " + good + " --drawdown 0").Code, 2);
    EXPECT_EQ(RunCli("trades " + good + " --future 0").Code, 2);
    EXPECT_EQ(RunCli("trades").Code, 2);
    EXPECT_EQ(RunCli("trades " + (Dir / "missing.csv").string()).Code, 1);

    // With no losing trade, has_loss is false, f echoes the given --fraction of 0.3, and the
    // message says so.
    const std::string wins = Write("wins.csv", "Profit\n1\n2\n");
    const TRun w = RunCli("trades " + wins + " --fraction 0.3 --json");
    ASSERT_EQ(w.Code, 0) << w.Out;
    const auto j = nlohmann::json::parse(w.Out);
    EXPECT_FALSE(j["has_loss"].get<bool>());
    EXPECT_EQ(j["f"], 0.3);
    EXPECT_NE(j["message"].get<std::string>().find("Убыточных сделок нет"), std::string::npos);
}

TEST_F(TradesCliTest, PlotDrawsTheThreeTradesCharts) {
    const std::string file =
        Write("dated.csv", "Дата;Прибыль\n02.01.2024;9\n03.01.2024;18\n04.01.2024;-5\n"
                           "05.01.2024;-17\n08.01.2024;7\n09.01.2024;-3\n");
    // Each tab comes with the expected name of its first function and its point count. For
    // trades-equity that count is 7, one more than the six trades.
    for (const auto& [tab, first, points] :
         {std::tuple{"trades-twr", "TWR", 1000}, std::tuple{"trades-equity", "Оптимальное f", 7},
          std::tuple{"trades-risk", "Нижняя граница", 100}}) {
        SCOPED_TRACE(tab);
        const std::string png = (Dir / (std::string(tab) + ".png")).string();
        const std::string ctg = (Dir / (std::string(tab) + ".ctg")).string();
        const TRun r = RunCli(std::string("plot --tab ") + tab + " --trades " + file +
                              " --future 10 --size 640x400 --save-chart " + ctg + " --out " + png);
        ASSERT_EQ(r.Code, 0) << r.Out;
        EXPECT_NE(r.Out.find("Оптимальное f: "), std::string::npos) << r.Out;
        EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(640, 400));
        kestrom::TFixedTextMetrics metrics;
        kestrom::TGraphState chart(metrics);
        kestrom::LoadChartFromFile(ctg, chart.DrawParams());
        EXPECT_EQ(chart.Funcs.Items(1)->Name, kestrom::text::Utf8ToCp1251(first));
        EXPECT_EQ(chart.Funcs.Items(1)->Count(), points);
        if (std::string(tab) == "trades-equity") {
            // Dated trades: the marks read as dates.
            ASSERT_GT(chart.LegendsX.Count(), 0);
            // Ten characters match the dd.mm.yyyy form of the dates in the file.
            EXPECT_EQ(chart.LegendsX.GetText(1).size(), 10u);
        }
    }
    // The trades tabs need a history, so leaving out --trades is a command-line error with exit
    // code 2.
    const TRun missing = RunCli("plot --tab trades-twr --out " + (Dir / "x.png").string());
    EXPECT_EQ(missing.Code, 2);
    EXPECT_NE(missing.Out.find("needs --trades FILE"), std::string::npos) << missing.Out;
}

} // namespace
