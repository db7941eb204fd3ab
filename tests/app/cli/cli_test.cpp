// The headless program as a user runs it: real processes, real files, exit codes and messages.
#include "core/chart/chart_file.h"
#include "core/chart/graph_state.h"
#include "core/render/text_metrics.h"
#include "core/text/cp1251.h"

#include "support/cli_run.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using kestrom::cli_test::RunCli;
using kestrom::cli_test::TRun;

std::vector<char> ReadAll(const fs::path& P) {
    std::ifstream In(P, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

std::vector<double> YValuesOf(const kestrom::TFuncForGraph& Series) {
    return {Series.YValues(), Series.YValues() + Series.Count()};
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() /
              ("kestrom-cli-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string In(const std::string& Name) const { return (Dir / Name).string(); }
    fs::path Dir;
};

TEST_F(CliTest, CalcPrintsTheReferenceResults) {
    const TRun Plain = RunCli("calc");
    EXPECT_EQ(Plain.Code, 0);
    EXPECT_EQ(Plain.Out, "Матожидание: 0.50\nОптимальное F: 0.25\nУбыточное F: 0.50\n");

    const TRun Json = RunCli("calc --json");
    ASSERT_EQ(Json.Code, 0);
    for (const char* Part :
         {"\"best_f\":0.2502502502502511", "\"loss_f\":0.5005005005004958", "\"expectation\":0.5",
          "\"max_twr\":10.54507", "\"twr_points\":1000", "\"growth_points\":709",
          "\"texts\":{\"expectation\":\"0.50\",\"best_f\":\"0.25\",\"loss_f\":\"0.50\"}"})
        EXPECT_NE(Json.Out.find(Part), std::string::npos) << Part << " in " << Json.Out;

    const TRun Negative = RunCli("calc --prob 30 --json");
    EXPECT_NE(Negative.Out.find("\"expectation\":\"-0.10\""), std::string::npos) << Negative.Out;
}

TEST_F(CliTest, BadInputIsReportedWithTheWindowsMessages) {
    struct TCase {
        const char* Args;
        int Code;
        const char* Message;
    };
    const TCase Cases[] = {
        {"calc --win abc", 2, "'abc' is not a valid floating point value"},
        {"calc --trades x", 2, "'x' is not a valid integer value"},
        {"calc --win 2,5", 2, "'2,5' is not a valid floating point value"},
        {"calc --bogus 1", 2, "unknown option '--bogus'"},
        {"nosuch", 2, "unknown command 'nosuch'"},
        {"equity --fraction 1 --prob 0 --trades 5 --ln --seed 1", 1,
         "Floating point division by zero"},
    };
    for (const TCase& C : Cases) {
        const TRun R = RunCli(C.Args);
        EXPECT_EQ(R.Code, C.Code) << C.Args;
        EXPECT_NE(R.Out.find(C.Message), std::string::npos) << C.Args << ": " << R.Out;
    }
}

TEST_F(CliTest, VersionOfBothPrograms) {
    const TRun Cli = RunCli("--version");
    EXPECT_EQ(Cli.Code, 0);
    EXPECT_EQ(Cli.Out, "kestrom-cli " KESTROM_VERSION "\n");
    const TRun App = RunCli("--version; " KESTROM_APP " --version");
    EXPECT_EQ(App.Out, "kestrom-cli " KESTROM_VERSION "\nkestrom " KESTROM_VERSION "\n");
}

// A usage error is one line naming the command and the option, then where the help is; never the
// whole help.
TEST_F(CliTest, UsageErrorsAreOneLineAndAPointerToTheHelp) {
    struct TCase {
        std::string Args;
        std::string Line;
    };
    const TCase Cases[] = {
        {"", "kestrom-cli: name a command"},
        {"nosuch --win 2", "kestrom-cli: unknown command 'nosuch'"},
        {"calc --win abc",
         "kestrom-cli calc: option '--win': 'abc' is not a valid floating point value"},
        {"calc --trades 1.5",
         "kestrom-cli calc: option '--trades': '1.5' is not a valid integer value"},
        {"equity --seed -1",
         "kestrom-cli equity: option '--seed': '-1' is not a valid integer value"},
        {"calc --bogus 1", "kestrom-cli calc: unknown option '--bogus'"},
        {"plot --tab twr", "kestrom-cli plot: option '--out' is required"},
        {"export " + In("c.ctg"), "kestrom-cli export: option '--out' is required"},
        {"plot --size 0x5 --out " + In("p.png"),
         "kestrom-cli plot: option '--size': the size must be WIDTHxHEIGHT in pixels, 1 to 20000 "
         "each: '0x5'"},
    };
    for (const TCase& C : Cases) {
        const TRun R = RunCli(C.Args);
        EXPECT_EQ(R.Code, 2) << C.Args;
        const std::string Command = C.Line.substr(0, C.Line.find(':'));
        EXPECT_EQ(R.Out, C.Line + "\nRun '" + Command + " --help' for more.\n") << C.Args;
    }
    EXPECT_TRUE(fs::is_empty(Dir));
}

// Numbers out of their range are a bad command line (exit 2) that names the option and the range;
// the range's own ends are accepted.
TEST_F(CliTest, NumbersOutOfRangeAreRefused) {
    struct TCase {
        const char* Args;
        const char* Message; // nullptr: accepted
    };
    const TCase Cases[] = {
        {"calc --prob 150", "calc: option '--prob' must be from 0 to 100, not '150'"},
        {"calc --prob -0.5", "calc: option '--prob' must be from 0 to 100, not '-0.5'"},
        {"calc --prob 0", nullptr},
        {"calc --prob 100", nullptr},
        {"calc --trades -3", "calc: option '--trades' must be 0 or more, not '-3'"},
        {"calc --trades 0", nullptr},
        {"calc --loss 1", "calc: option '--loss' must be a number below 0, not '1'"},
        {"calc --loss 0", "calc: option '--loss' must be a number below 0, not '0'"},
        {"calc --loss -0.5", nullptr},
        {"calc --win 0", "calc: option '--win' must be a number above 0, not '0'"},
        {"calc --win -2", "calc: option '--win' must be a number above 0, not '-2'"},
        {"equity --fraction 2",
         "equity: option '--fraction' must be from 0 to 1/|loss| = 1, not '2'"},
        {"equity --fraction -0.1", "equity: option '--fraction' must be from 0 to 1/|loss| = 1"},
        {"equity --fraction 0.6 --loss -2", "option '--fraction' must be from 0 to 1/|loss| = 0.5"},
        {"equity --fraction 0.5 --loss -2 --seed 1", nullptr},
        {"equity --fraction 1 --seed 1", nullptr},
        {"equity --trades -1", "equity: option '--trades' must be 0 or more"},
        {"risk --drawdown 101", "risk: option '--drawdown': Просадка должна быть"},
        {"risk --alpha -1", "risk: option '--alpha': Риск должен быть от 0 до 100 %"},
        {"risk --drawdown 100 --alpha 0", nullptr},
        {"plot --tab equity --fraction 3 --out p.png", "plot: option '--fraction' must be"},
        {"plot --tab risk-dd --alpha 101 --out p.png", "plot: option '--alpha'"},
    };
    for (const TCase& C : Cases) {
        const TRun R = RunCli(std::string("--help >/dev/null; cd ") + Dir.string() + " && " +
                              KESTROM_CLI + " " + C.Args);
        if (C.Message == nullptr) {
            EXPECT_EQ(R.Code, 0) << C.Args << ": " << R.Out;
            continue;
        }
        EXPECT_EQ(R.Code, 2) << C.Args;
        EXPECT_NE(R.Out.find(C.Message), std::string::npos) << C.Args << ": " << R.Out;
        EXPECT_EQ(std::count(R.Out.begin(), R.Out.end(), '\n'), 2) << R.Out;
    }
    EXPECT_TRUE(fs::is_empty(Dir));
}

// Every help line fits 80 columns; a required option is shown as one.
TEST_F(CliTest, HelpFitsEightyColumnsAndShowsWhatIsRequired) {
    for (const char* Args : {"--help", "calc --help", "risk --help", "equity --help", "plot --help",
                             "render --help", "export --help", "options --help"}) {
        const TRun R = RunCli(Args);
        ASSERT_EQ(R.Code, 0) << Args;
        std::size_t Start = 0;
        while (Start < R.Out.size()) {
            const std::size_t End = std::min(R.Out.find('\n', Start), R.Out.size());
            const std::string Line = R.Out.substr(Start, End - Start);
            const auto Columns = std::count_if(Line.begin(), Line.end(), [](char C) {
                return (static_cast<unsigned char>(C) & 0xC0) != 0x80;
            });
            EXPECT_LE(Columns, 80) << Args << ": " << Line;
            Start = End + 1;
        }
    }
    const std::string Plot = RunCli("plot --help").Out;
    EXPECT_NE(Plot.find(" --out FILE\n"), std::string::npos) << Plot;
    EXPECT_EQ(Plot.find("[--out FILE]"), std::string::npos) << Plot;
    EXPECT_NE(Plot.find("(required)"), std::string::npos) << Plot;
}

TEST_F(CliTest, CommandLineRules) {
    // "--name=value" is the same as "--name value"; a value option given twice keeps the last.
    const TRun Spaced = RunCli("calc --win 3 --prob 45 --json");
    ASSERT_EQ(Spaced.Code, 0);
    EXPECT_EQ(RunCli("calc --win=3 --prob=45 --json").Out, Spaced.Out);
    EXPECT_EQ(RunCli("calc --win 7 --prob=45 --win=3 --json").Out, Spaced.Out);

    const std::string Chart = In("c.ctg");
    ASSERT_EQ(RunCli("plot --tab distr --save-chart " + Chart + " --out " + In("c.png")).Code, 0);
    struct TCase {
        std::string Args;
        const char* Message;
    };
    const TCase Cases[] = {
        {"calc --win ''", "option '--win' needs a value"},
        {"calc --win=", "option '--win' needs a value"},
        {"calc --win", "option '--win' needs a value"},
        {"calc --json=1", "option '--json' takes no value"},
        {"calc --bogus=1", "unknown option '--bogus'"},
        {"calc extra", "unexpected argument 'extra'"},
        {"plot --save-chart '' --out " + In("p.png"), "option '--save-chart' needs a value"},
        {"render " + Chart + " --options '' --out " + In("p.png"),
         "option '--options' needs a value"},
        {"render '' --out " + In("p.png"), "unexpected argument ''"},
        {"export " + Chart + " --out ''", "option '--out' needs a value"},
        {"export " + Chart + " --out " + In("p.txt") + " --separator ''",
         "option '--separator' needs a value"},
        {"export " + Chart + " --out " + In("p.txt") + " --encoding koi8-r",
         "option '--encoding': the encoding must be 'cp1251' or 'utf-8'"},
    };
    for (const TCase& C : Cases) {
        const TRun R = RunCli(C.Args);
        EXPECT_EQ(R.Code, 2) << C.Args;
        EXPECT_NE(R.Out.find(C.Message), std::string::npos) << C.Args << ": " << R.Out;
    }
    // A decimal separator that could be read as part of a number or as a field separator. The
    // shell runs the command, so a tab, DEL and a two-byte character come from printf.
    for (const char* Sep : {"e", "E", "+", "-", "';'", "' '", "\"$(printf '\\011')\"", "0", "9",
                            "..", "\"$(printf '\\177')\"", "\"$(printf '\\302\\267')\""}) {
        const TRun R = RunCli("export " + Chart + " --out " + In("p.txt") + " --separator " + Sep);
        EXPECT_EQ(R.Code, 2) << Sep;
        EXPECT_NE(R.Out.find("the decimal separator must be one character"), std::string::npos)
            << Sep << ": " << R.Out;
    }
    EXPECT_FALSE(fs::exists(In("p.png")));
    EXPECT_FALSE(fs::exists(In("p.txt")));
    for (const char* Sep : {",", ".", "_", "'"}) {
        EXPECT_EQ(
            RunCli("export " + Chart + " --out " + In("p.txt") + " --separator \"" + Sep + "\"")
                .Code,
            0)
            << Sep;
    }
}

// Work sized by the command line is refused before it is allocated: at once, with exit code 1.
TEST_F(CliTest, AbsurdTradeCountsAreRefusedBeforeAnythingIsAllocated) {
    for (const std::string& Args : {std::string("equity --trades 2000000000 --json"),
                                    "plot --tab equity --trades 2000000000 --out " + In("e.png")}) {
        const TRun R = RunCli(Args);
        EXPECT_EQ(R.Code, 1) << Args;
        EXPECT_NE(R.Out.find("Недостаточно памяти"), std::string::npos) << Args << ": " << R.Out;
    }
    EXPECT_TRUE(fs::is_empty(Dir));
}

#if !defined(__SANITIZE_ADDRESS__)
// The one line of equity keeps no points: a run far beyond what 300 MB could hold as a curve
// still prints it, and the same final capital as the curve's last point.
TEST_F(CliTest, EquityLineNeedsNoMemoryForItsPoints) {
    const TRun Line = RunCli("--help >/dev/null; ulimit -v 300000; " + std::string(KESTROM_CLI) +
                             " equity --trades 30000000 --seed 5 --fraction 0.01 --prob 30");
    EXPECT_EQ(Line.Code, 0) << Line.Out;
    EXPECT_EQ(Line.Out.rfind("Старт: 100.00, Финал: ", 0), 0u) << Line.Out;
    const TRun Short = RunCli("equity --trades 1000 --seed 5 --fraction 0.3");
    const TRun Json = RunCli("equity --trades 1000 --seed 5 --fraction 0.3 --json");
    EXPECT_NE(Json.Out.find("\"text\":\"" + Short.Out.substr(0, Short.Out.size() - 1) + "\""),
              std::string::npos)
        << Short.Out << Json.Out;
}
#endif

TEST_F(CliTest, EquityWithASeedIsRepeatable) {
    const TRun A = RunCli("equity --seed 42 --json");
    const TRun B = RunCli("equity --seed 42 --json");
    ASSERT_EQ(A.Code, 0);
    EXPECT_EQ(A.Out, B.Out);
    EXPECT_NE(A.Out.find("\"points\":[[0,100],"), std::string::npos) << A.Out;
    EXPECT_EQ(RunCli("equity --fraction 0").Out, "Старт: 100.00, Финал: 100.00\n");
}

TEST_F(CliTest, PlotWritesEachKindOfPicture) {
    for (const char* Tab : {"twr", "distr", "equity"}) {
        const std::string Png = In(std::string(Tab) + ".png");
        const TRun R = RunCli(std::string("plot --seed 3 --tab ") + Tab + " --out " + Png);
        ASSERT_EQ(R.Code, 0) << R.Out;
        QImage Image(QString::fromStdString(Png));
        EXPECT_EQ(Image.size(), QSize(936, 515)) << Tab;
    }
    ASSERT_EQ(RunCli("plot --size 400x300 --out " + In("small.png")).Code, 0);
    EXPECT_EQ(QImage(QString::fromStdString(In("small.png"))).size(), QSize(400, 300));

    ASSERT_EQ(RunCli("plot --out " + In("c.svg")).Code, 0);
    const std::vector<char> Svg = ReadAll(In("c.svg"));
    EXPECT_NE(std::string(Svg.begin(), Svg.end()).find("<svg"), std::string::npos);
    ASSERT_EQ(RunCli("plot --out " + In("c.pdf")).Code, 0);
    EXPECT_EQ(std::string(ReadAll(In("c.pdf")).data(), 5), "%PDF-");
}

// --scale makes a PNG of the same layout in finer pixels; --page and --landscape put a PDF on a
// paper sheet. Values out of range, and options for another format, are refused in one line.
TEST_F(CliTest, PicturesTakeAScaleOrAPaperSheet) {
    ASSERT_EQ(RunCli("plot --size 400x300 --scale 2 --out " + In("fine.png")).Code, 0);
    EXPECT_EQ(QImage(QString::fromStdString(In("fine.png"))).size(), QSize(800, 600));
    ASSERT_EQ(RunCli("plot --size 400x300 --scale 1 --out " + In("one.png")).Code, 0);
    ASSERT_EQ(RunCli("plot --size 400x300 --out " + In("default.png")).Code, 0);
    EXPECT_EQ(ReadAll(In("one.png")), ReadAll(In("default.png")));

    struct TSheet {
        const char* Options;
        double Width, Height; // points
    };
    const TSheet Sheets[] = {
        {"--page a4 --landscape", 842, 595}, {"--page A4", 595, 842}, {"--page letter", 612, 792}};
    for (const TSheet& S : Sheets) {
        ASSERT_EQ(RunCli(std::string("plot ") + S.Options + " --out " + In("sheet.pdf")).Code, 0)
            << S.Options;
        const std::vector<char> Pdf = ReadAll(In("sheet.pdf"));
        const std::string Text(Pdf.begin(), Pdf.end());
        std::smatch Box;
        ASSERT_TRUE(
            std::regex_search(Text, Box, std::regex(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])")))
            << S.Options;
        EXPECT_NEAR(std::stod(Box[1]), S.Width, 1) << S.Options;
        EXPECT_NEAR(std::stod(Box[2]), S.Height, 1) << S.Options;
        EXPECT_EQ(Text.find("/Subtype /Image"), std::string::npos) << "vectors: " << S.Options;
    }

    struct TCase {
        std::string Args;
        std::string Line;
    };
    const TCase Cases[] = {
        {"--scale 0 --out " + In("p.png"),
         "option '--scale' must be a number from 1 to 4, not '0'"},
        {"--scale 4.5 --out " + In("p.png"),
         "option '--scale' must be a number from 1 to 4, not '4.5'"},
        {"--scale 1e9 --out " + In("p.png"),
         "option '--scale' must be a number from 1 to 4, not '1e9'"},
        {"--scale 2 --out " + In("p.svg"), "option '--scale' is for PNG pictures only"},
        {"--page a5 --out " + In("p.pdf"), "option '--page' must be a4 or letter, not 'a5'"},
        {"--page a4 --out " + In("p.png"), "option '--page' is for PDF pictures only"},
        {"--landscape --out " + In("p.pdf"),
         "option '--landscape' goes with '--page a4' or '--page letter'"},
    };
    for (const TCase& C : Cases) {
        const TRun R = RunCli("plot " + C.Args);
        EXPECT_EQ(R.Code, 2) << C.Args;
        EXPECT_EQ(R.Out,
                  "kestrom-cli plot: " + C.Line + "\nRun 'kestrom-cli plot --help' for more.\n")
            << C.Args;
    }
    EXPECT_FALSE(fs::exists(In("p.png")) || fs::exists(In("p.svg")) || fs::exists(In("p.pdf")));
}

TEST_F(CliTest, AFailedPlotLeavesTheOldFileAlone) {
    const std::string Target = In("keep.png");
    std::ofstream(Target) << "old";
    EXPECT_EQ(RunCli("plot --win abc --out " + Target).Code, 2);
    EXPECT_EQ(RunCli("plot --tab nope --out " + Target).Code, 2);
    EXPECT_EQ(RunCli("plot --out " + In("picture.bmp")).Code, 2);
    EXPECT_EQ(std::string(ReadAll(Target).data(), 3), "old");
    EXPECT_FALSE(fs::exists(In("picture.bmp")));
    // Nothing but the kept file: no temporary left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

// Only the drawing commands load the picture module (and Qt with it). Without the module beside
// it, the program still calculates and exports, and a drawing command fails with the reason and
// writes nothing.
TEST_F(CliTest, OnlyTheDrawingCommandsNeedThePictureModule) {
    const std::string Chart = In("d.ctg");
    ASSERT_EQ(RunCli("plot --save-chart " + Chart + " --out " + In("d.png")).Code, 0);
    const fs::path Alone = Dir / "alone" / "kestrom-cli";
    fs::create_directories(Alone.parent_path());
    fs::copy_file(KESTROM_CLI, Alone);
    const std::string Program = Alone.string();
    EXPECT_EQ(kestrom::cli_test::RunProgram(Program, "calc").Code, 0);
    EXPECT_EQ(
        kestrom::cli_test::RunProgram(Program, "export " + Chart + " --out " + In("d.txt")).Code,
        0);
    EXPECT_GT(fs::file_size(In("d.txt")), 0u);
    const TRun Draw =
        kestrom::cli_test::RunProgram(Program, "render " + Chart + " --out " + In("e.png"));
    EXPECT_EQ(Draw.Code, 1);
    EXPECT_NE(Draw.Out.find("cannot load the picture module"), std::string::npos) << Draw.Out;
    EXPECT_FALSE(fs::exists(In("e.png")));
}

// A command with several outputs writes all of them or none: a chart file that cannot be written
// leaves the picture as it was.
TEST_F(CliTest, PlotWritesAllItsFilesOrNone) {
    const std::string Picture = In("keep.png");
    std::ofstream(Picture) << "old";
    const TRun R = RunCli("plot --save-chart " + In("none/d.ctg") + " --out " + Picture);
    EXPECT_EQ(R.Code, 1);
    EXPECT_NE(R.Out.find("none/d.ctg"), std::string::npos) << R.Out;
    EXPECT_EQ(std::string(ReadAll(Picture).data(), 3), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

// The export in UTF-8 is the Windows-1251 export converted, names and all; Windows-1251 stays
// the default.
TEST_F(CliTest, ExportWritesEitherEncoding) {
    const std::string Chart = In("c.ctg");
    ASSERT_EQ(RunCli("plot --tab distr --save-chart " + Chart + " --out " + In("c.png")).Code, 0);
    ASSERT_EQ(RunCli("export " + Chart + " --out " + In("d.txt")).Code, 0);
    ASSERT_EQ(RunCli("export " + Chart + " --out " + In("c.txt") + " --encoding cp1251").Code, 0);
    ASSERT_EQ(RunCli("export " + Chart + " --out " + In("u.txt") + " --encoding UTF-8").Code, 0);
    const std::vector<char> Cp = ReadAll(In("c.txt"));
    const std::vector<char> Utf8 = ReadAll(In("u.txt"));
    EXPECT_EQ(ReadAll(In("d.txt")), Cp);
    const std::string CpText(Cp.begin(), Cp.end());
    EXPECT_FALSE(kestrom::text::IsUtf8FileText(CpText));
    EXPECT_EQ(std::string(Utf8.begin(), Utf8.end()), kestrom::text::Cp1251ToUtf8(CpText));
    EXPECT_NE(Utf8, Cp);
}

// "-" is standard output; a device, a FIFO or a link to one is written in place, never replaced.
TEST_F(CliTest, OutputsGoToStandardOutputDevicesAndFifos) {
    const std::string Chart = In("c.ctg");
    ASSERT_EQ(RunCli("plot --tab distr --save-chart " + Chart + " --out " + In("c.png")).Code, 0);
    ASSERT_EQ(RunCli("export " + Chart + " --out " + In("c.txt")).Code, 0);
    const std::vector<char> Text = ReadAll(In("c.txt"));

    TRun R = RunCli("export " + Chart + " --out -");
    EXPECT_EQ(R.Code, 0);
    EXPECT_EQ(R.Out, std::string(Text.begin(), Text.end()));
    // Through /dev/stdout too, whether it is a pipe or a file the shell opened.
    EXPECT_EQ(RunCli("export " + Chart + " --out /dev/stdout").Out, R.Out);
    ASSERT_EQ(RunCli("export " + Chart + " --out /dev/stdout > " + In("redirected.txt")).Code, 0);
    EXPECT_EQ(ReadAll(In("redirected.txt")), Text);

    // The picture has standard output to itself: the result lines are left out.
    const std::string Png = In("stdout.png");
    R = RunCli("plot --tab distr --out - --format png 2>/dev/null >" + Png + "; exit $?");
    EXPECT_EQ(R.Code, 0);
    EXPECT_EQ(ReadAll(Png), ReadAll(In("c.png")));
    R = RunCli("plot --out -");
    EXPECT_EQ(R.Code, 2);
    EXPECT_NE(R.Out.find("--format"), std::string::npos) << R.Out;
    EXPECT_EQ(RunCli("options --defaults --out - | wc -c").Out, "2252\n");

    // A FIFO named like a picture gets the picture and stays a FIFO.
    const std::string Fifo = In("pipe.svg");
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
    R = RunCli("plot --out " + Fifo + " & cat " + Fifo + " > " + In("from-fifo.svg") + "; wait $!");
    EXPECT_EQ(R.Code, 0) << R.Out;
    EXPECT_TRUE(fs::is_fifo(Fifo));
    const std::vector<char> Svg = ReadAll(In("from-fifo.svg"));
    EXPECT_NE(std::string(Svg.begin(), Svg.end()).find("</svg>"), std::string::npos);

    // A full device reached through a link: the write error names it, and the link stays.
    fs::create_symlink("/dev/full", In("full.pdf"));
    R = RunCli("plot --out " + In("full.pdf"));
    EXPECT_EQ(R.Code, 1);
    EXPECT_NE(R.Out.find("Ошибка записи файла \"" + In("full.pdf") + "\""), std::string::npos)
        << R.Out;
    EXPECT_TRUE(fs::is_symlink(In("full.pdf")));
}

// Outputs the safe save must not write: a closed standard output (through "-" and /dev/stdout)
// is an error, never a success; a link leading nowhere and a disk (a loop device node of the
// test's own, reached through a link) are refused, and the links stay links. A link to a file
// gets the file replaced beside it.
TEST_F(CliTest, ClosedStandardOutputAndUnwritableTargetsAreErrors) {
    // Standard output closed, the messages still collected.
    const char* const kClosedStdout = " 3>&1 >&- 2>&3 3>&-; exit $?";
    const std::string Chart = In("c.ctg");
    ASSERT_EQ(RunCli("plot --tab distr --save-chart " + Chart + " --out " + In("c.png")).Code, 0);
    for (const char* Out : {"-", "/dev/stdout"}) {
        const TRun R = RunCli("export " + Chart + " --out " + Out + kClosedStdout);
        EXPECT_EQ(R.Code, 1) << Out;
        EXPECT_NE(R.Out.find(std::string(Out) == "-" ? "cannot write the output"
                                                     : "Не удалось создать файл \"/dev/stdout\""),
                  std::string::npos)
            << R.Out;
    }
    EXPECT_EQ(RunCli(std::string("calc") + kClosedStdout).Code, 1);
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));

    fs::create_symlink("missing/p.svg", In("dangling.svg"));
    std::vector<std::string> Refused{In("dangling.svg")};
    if (::mknod(In("loop").c_str(), S_IFBLK | 0600, ::makedev(7, 250)) == 0) {
        fs::create_symlink(In("loop"), In("disk.png"));
        Refused.push_back(In("disk.png"));
    }
    for (const std::string& Target : Refused) {
        const TRun R = RunCli("plot --out " + Target);
        EXPECT_EQ(R.Code, 1) << Target;
        EXPECT_NE(R.Out.find("Не удалось создать файл \"" + Target + "\": "), std::string::npos)
            << R.Out;
        EXPECT_TRUE(fs::is_symlink(Target));
    }
    EXPECT_FALSE(fs::exists(In("missing")));

    fs::create_symlink("c.png", In("link.png"));
    ASSERT_EQ(RunCli("plot --tab twr --out " + In("link.png")).Code, 0);
    EXPECT_TRUE(fs::is_symlink(In("link.png")));
    EXPECT_EQ(ReadAll(In("c.png")), ReadAll(In("link.png")));
}

#if !defined(__SANITIZE_ADDRESS__)
// Under "ulimit -v" a picture too big for the room left is refused with a message naming it: no
// crash, no bare "std::bad_alloc", no file. (The sanitizers reserve address space beyond any
// limit.)
TEST_F(CliTest, PicturesBeyondTheAddressSpaceLimitAreRefused) {
    const TRun R = RunCli("--help >/dev/null; ulimit -v 1800000; " + std::string(KESTROM_CLI) +
                          " plot --size 20000x20000 --out " + In("big.png"));
    EXPECT_EQ(R.Code, 1) << R.Out;
    EXPECT_NE(R.Out.find("Недостаточно памяти для рисунка 20000×20000"), std::string::npos)
        << R.Out;
    EXPECT_FALSE(fs::exists(In("big.png")));
}
#endif

// Two outputs of one command that reach one file are a bad command line: nothing is written.
TEST_F(CliTest, TwoOutputsToOneFileAreRefused) {
    const std::string Chart = In("c.ctg");
    ASSERT_EQ(RunCli("plot --tab distr --save-chart " + Chart + " --out " + In("c.png")).Code, 0);
    const std::vector<char> Before = ReadAll(Chart);
    fs::create_symlink("c.ctg", In("link.ctg"));
    const std::string Cases[] = {
        "plot --format png --out " + In("new.ctg") + " --save-chart " + In("new.ctg"),
        "plot --format png --out " + In("link.ctg") + " --save-chart " + Chart,
        "render " + Chart + " --format png --out " + Chart + " --save-chart " + In("link.ctg"),
        "plot --format png --out - --save-chart -",
    };
    for (const std::string& Args : Cases) {
        const TRun R = RunCli(Args);
        EXPECT_EQ(R.Code, 2) << Args;
        EXPECT_NE(R.Out.find("two outputs name the same file"), std::string::npos) << R.Out;
    }
    EXPECT_EQ(ReadAll(Chart), Before);
    EXPECT_FALSE(fs::exists(In("new.ctg")));
}

// Pictures on a full disk (a small file system of a private mount namespace, so root only): the
// run fails with exit code 1 and a message naming the picture, the old picture stays byte for byte
// and nothing is left beside it, whether the disk fills during the save or was full before.
TEST_F(CliTest, PicturesOnAFullDiskFailAndKeepTheOldFile) {
    if (::geteuid() != 0 || RunCli("--help >/dev/null; unshare -m true").Code != 0)
        GTEST_SKIP() << "needs root and mount namespaces";
    for (const char* Name : {"p.svg", "p.pdf", "p.png"}) {
        for (const char* Fill : {"", "head -c 1000000 /dev/zero > " /* stops at the limit */}) {
            const std::string Target = In(Name);
            const std::string Script =
                "mount -t tmpfs -o size=12k tmpfs " + Dir.string() + " && echo old > " + Target +
                " && { " + (*Fill ? std::string(Fill) + In("fill") + "; " : std::string()) +
                KESTROM_CLI + " plot --out " + Target + "; echo \"exit $?\"; cat " + Target +
                "; ls -A " + Dir.string() + "; }";
            const TRun R = RunCli("--help >/dev/null; unshare -m sh -c '" + Script + "'");
            SCOPED_TRACE(std::string(Name) + " " + Fill);
            EXPECT_NE(R.Out.find("Ошибка записи файла \"" + Target + "\": No space left on device"),
                      std::string::npos)
                << R.Out;
            EXPECT_NE(R.Out.find("exit 1\nold\n"), std::string::npos) << R.Out;
            const std::string Listing =
                *Fill ? std::string("fill\n") + Name + "\n" : std::string(Name) + "\n";
            EXPECT_EQ(R.Out.substr(R.Out.size() - Listing.size()), Listing) << R.Out;
        }
    }
}

TEST_F(CliTest, ChartFileRoundTripThroughRenderAndExport) {
    const std::string Chart = In("d.ctg");
    ASSERT_EQ(RunCli("plot --tab distr --save-chart " + Chart + " --out " + In("d.png")).Code, 0);
    ASSERT_EQ(RunCli("render " + Chart + " --out " + In("r.png")).Code, 0);
    // Loading the saved chart and drawing it again gives the very same picture.
    EXPECT_EQ(ReadAll(In("d.png")), ReadAll(In("r.png")));

    ASSERT_EQ(RunCli("export " + Chart + " --out " + In("d.txt") + " --separator ,").Code, 0);
    const std::vector<char> Text = ReadAll(In("d.txt"));
    const std::string S(Text.begin(), Text.end());
    EXPECT_NE(S.find("\r\n-1;50;0,5;0;\r\n"), std::string::npos);
}

// Outputs of several pieces (the text export, a saved chart) stream out as they are made: the
// bytes are those the chart makes in memory, in a file and on standard output alike.
TEST_F(CliTest, LongChartsStreamTheBytesTheyMakeInMemory) {
    kestrom::TFixedTextMetrics Metrics;
    kestrom::TGraphState Made(Metrics);
    for (const char* Name : {"walk", "short"}) {
        kestrom::TFuncForGraph* Series = Made.Funcs.AddNew();
        Series->Name = Name;
        const int N = Name[0] == 'w' ? 150000 : 3;
        Series->FillPoints(N, [&](double* X, double* Y) {
            for (int i = 0; i < N; ++i) {
                X[i] = i * 0.001;
                Y[i] = std::sin(i * 0.37) * 1e5 / (i + 1.0);
            }
        });
    }
    const std::string Chart = In("long.ctg");
    kestrom::SaveChartToFile(Made.DrawParams(), Chart);
    const std::vector<std::uint8_t> Bytes = kestrom::ChartToBytes(Made.DrawParams());
    const std::string Text = kestrom::ChartDataText(Made.Funcs, ',');
    ASSERT_GT(Text.size(), std::size_t{3} << 20);

    ASSERT_EQ(RunCli("export " + Chart + " --separator , --out " + In("long.txt")).Code, 0);
    const std::vector<char> Written = ReadAll(In("long.txt"));
    EXPECT_TRUE(std::string(Written.begin(), Written.end()) == Text);
    const TRun Out = RunCli("export " + Chart + " --separator , --out -");
    EXPECT_EQ(Out.Code, 0);
    EXPECT_TRUE(Out.Out == Text);

    ASSERT_EQ(
        RunCli("render " + Chart + " --save-chart " + In("again.ctg") + " --out " + In("long.png"))
            .Code,
        0);
    // Drawing fills the record's computed fields; labels, headers and points are as made, and the
    // checksum holds.
    const std::vector<char> Saved = ReadAll(In("again.ctg"));
    ASSERT_EQ(Saved.size(), Bytes.size());
    EXPECT_TRUE(std::equal(Bytes.begin() + kestrom::ChartLabelsOffset, Bytes.end() - 4,
                           Saved.begin() + kestrom::ChartLabelsOffset, [](std::uint8_t A, char B) {
                               return A == static_cast<std::uint8_t>(B);
                           }));
    kestrom::TGraphState Loaded(Metrics);
    EXPECT_NO_THROW(Loaded.LoadChartFromFile(In("again.ctg")));
}

// Labels and captions of a user's files reach the picture and the chart file that keeps them.
TEST_F(CliTest, LabelsAndCaptionsFromFilesAreDrawnAndKept) {
    const std::string Chart = In("c.ctg");
    ASSERT_EQ(RunCli("plot --save-chart " + Chart + " --out " + In("plain.png")).Code, 0);
    std::ofstream(In("x.leg"), std::ios::binary)
        << "Value Text\r\n0.5 half\r\n\r\n0 zero\r\n0.25 quarter\r\n";
    std::ofstream(In("y.leg"), std::ios::binary) << "Value;Text\r\n-5;low\r\n5;high\r\n";
    std::ofstream(In("caps.txt"), std::ios::binary)
        << kestrom::text::Utf8ToCp1251("Заголовок") << "\r\n\r\n\r\n\r\nbottom\r\n";

    const TRun R = RunCli("render " + Chart + " --labels-x " + In("x.leg") +
                          " --labels-y=" + In("y.leg") + " --captions " + In("caps.txt") +
                          " --save-chart " + In("out.ctg") + " --out " + In("out.png"));
    ASSERT_EQ(R.Code, 0) << R.Out;
    EXPECT_NE(ReadAll(In("out.png")), ReadAll(In("plain.png")));
    ASSERT_EQ(RunCli("render " + In("out.ctg") + " --out " + In("again.png")).Code, 0);
    EXPECT_EQ(ReadAll(In("again.png")), ReadAll(In("out.png")));

    kestrom::TFixedTextMetrics Metrics;
    kestrom::TGraphState Kept(Metrics);
    Kept.LoadChartFromFile(In("out.ctg"));
    ASSERT_EQ(Kept.LegendsX.Count(), 3);
    EXPECT_EQ(Kept.LegendsX.GetText(1), "zero");
    EXPECT_EQ(Kept.LegendsX.GetValue(3), 0.5);
    ASSERT_EQ(Kept.LegendsY.Count(), 2);
    EXPECT_EQ(Kept.LegendsY.GetText(1), "low");
    EXPECT_TRUE(Kept.Environment.LabelMarksX && Kept.Environment.ShowMarksX);
    EXPECT_TRUE(Kept.Environment.LabelMarksY && Kept.Environment.ShowMarksY);
    EXPECT_EQ(Kept.Captions[0], kestrom::text::Utf8ToCp1251("Заголовок"));
    EXPECT_EQ(Kept.Captions[4], "bottom");
    const std::uint8_t Shown[10] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Kept.Environment.ShowCaptions[i], Shown[i]) << i;

    EXPECT_EQ(RunCli("plot --tab distr --labels-x " + In("x.leg") + " --out " + In("d.png")).Code,
              0);
}

TEST_F(CliTest, LogarithmicAndDateAxesFromTheCommandLine) {
    const std::string Chart = In("c.ctg");
    ASSERT_EQ(RunCli("plot --save-chart " + Chart + " --out " + In("plain.png")).Code, 0);
    ASSERT_EQ(RunCli("render " + Chart + " --out " + In("same.png")).Code, 0);
    EXPECT_EQ(ReadAll(In("same.png")), ReadAll(In("plain.png")));
    for (const char* axis : {"--log-x", "--log-y", "--date-x"}) {
        SCOPED_TRACE(axis);
        const TRun R = RunCli("render " + Chart + " " + axis + " --out " + In("log.png"));
        ASSERT_EQ(R.Code, 0) << R.Out;
        EXPECT_NE(ReadAll(In("log.png")), ReadAll(In("plain.png")));
        EXPECT_EQ(RunCli("plot --tab equity " + std::string(axis) + " --out " + In("e.png")).Code,
                  0);
    }
    // The date axis is kept in the chart file it saves.
    ASSERT_EQ(RunCli("render " + Chart + " --date-x --save-chart " + In("d.ctg") + " --out " +
                     In("d.png"))
                  .Code,
              0);
    ASSERT_EQ(RunCli("render " + In("d.ctg") + " --out " + In("d2.png")).Code, 0);
    EXPECT_EQ(ReadAll(In("d2.png")), ReadAll(In("d.png")));
    EXPECT_NE(ReadAll(In("d.png")), ReadAll(In("plain.png")));
}

// --right-axis puts series on a right axis of their own; the chart file it saves keeps it. A
// number that names no series of the chart is a usage error.
TEST_F(CliTest, RightAxisFromTheCommandLine) {
    const std::string Chart = In("c.ctg");
    ASSERT_EQ(RunCli("plot --tab equity --save-chart " + Chart + " --out " + In("plain.png")).Code,
              0);
    const TRun R =
        RunCli("render " + Chart + " --right-axis 1 --log-y2 --title-y2 Капитал --save-chart " +
               In("r.ctg") + " --out " + In("r.png"));
    ASSERT_EQ(R.Code, 0) << R.Out;
    EXPECT_NE(ReadAll(In("r.png")), ReadAll(In("plain.png")));
    kestrom::TFixedTextMetrics Metrics;
    kestrom::TGraphState Kept(Metrics);
    Kept.LoadChartFromFile(In("r.ctg"));
    EXPECT_TRUE(Kept.Extension.Style(Kept.Funcs.Items(1)->StyleIndex).RightAxis);
    EXPECT_TRUE(Kept.Extension.AxisY2.Log);
    EXPECT_EQ(Kept.Extension.AxisY2.Title, kestrom::text::Utf8ToCp1251("Капитал"));

    for (const char* list : {"2", "0", "1,", "x", "''"}) {
        SCOPED_TRACE(list);
        const TRun Bad =
            RunCli("render " + Chart + " --right-axis " + list + " --out " + In("bad.png"));
        EXPECT_EQ(Bad.Code, 2);
        EXPECT_NE(Bad.Out.find("--right-axis"), std::string::npos) << Bad.Out;
        EXPECT_FALSE(fs::exists(In("bad.png")));
    }
}

// A label or captions file that cannot be used fails the run and writes none of its outputs.
TEST_F(CliTest, UnusableLabelAndCaptionsFilesFailBeforeWriting) {
    const std::string Chart = In("c.ctg");
    ASSERT_EQ(RunCli("plot --save-chart " + Chart + " --out " + In("plain.png")).Code, 0);
    std::ofstream(In("bad.leg"), std::ios::binary) << "Value Text\r\n1 one\r\nzz two\r\n";
    std::ofstream(In("long.leg"), std::ios::binary) << std::string(65501, ' ');
    std::ofstream(In("limit.leg"), std::ios::binary) << std::string(65500, ' ');
    std::ofstream(In("esc.leg"), std::ios::binary) << "Value Text\r\n\x1b[2J\x07 one\r\n";
    struct TCase {
        std::string Args;
        int Code;
        std::string Message;
    };
    const TCase Cases[] = {
        {"--labels-x " + In("bad.leg"), 1, "'zz' is not a valid floating point value"},
        {"--labels-y " + In("long.leg"), 1, "File too long"},
        {"--captions " + In("none.txt"), 1, In("none.txt")},
        {"--labels-x ''", 2, "--labels-x"},
        {"--labels-x " + In("limit.leg"), 0, ""},
        // Control characters from the file are shown escaped, never sent to the terminal.
        {"--labels-x " + In("esc.leg"), 1, In("esc.leg") + ": '\\x1b[2J\\x07' is not a valid"},
        {"--options " + In("esc.leg"), 1, In("esc.leg") + ": Ошибка в файле опций"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Args);
        fs::remove(In("o.png"));
        fs::remove(In("o.ctg"));
        const TRun R = RunCli("render " + Chart + " " + C.Args + " --save-chart " + In("o.ctg") +
                              " --out " + In("o.png"));
        EXPECT_EQ(R.Code, C.Code) << R.Out;
        EXPECT_NE(R.Out.find(C.Message), std::string::npos) << R.Out;
        EXPECT_EQ(R.Out.find('\x1b'), std::string::npos);
        EXPECT_EQ(fs::exists(In("o.png")), C.Code == 0);
        EXPECT_EQ(fs::exists(In("o.ctg")), C.Code == 0);
    }
}

// Outside a desktop session (no XDG_RUNTIME_DIR) a run says nothing of Qt's runtime folder and
// leaves no folder of its own behind.
TEST_F(CliTest, NoRuntimeFolderWarningOutsideADesktopSession) {
    const TRun R = RunCli("--help >/dev/null; TMPDIR=" + Dir.string() + " env -u XDG_RUNTIME_DIR " +
                          KESTROM_CLI + " plot --tab distr --out " + In("d.svg"));
    EXPECT_EQ(R.Code, 0);
    EXPECT_EQ(R.Out.find("QStandardPaths"), std::string::npos) << R.Out;
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);
}

TEST_F(CliTest, DamagedChartFilesAreRejected) {
    const std::string Bad = std::string(KESTROM_FIXTURES) + "/chart/bad_sum.ctg";
    const TRun R = RunCli("render " + Bad + " --out " + In("x.png"));
    EXPECT_EQ(R.Code, 1);
    EXPECT_NE(R.Out.find(Bad + ": Ошибка в файле с графиком."), std::string::npos) << R.Out;
    EXPECT_FALSE(fs::exists(In("x.png")));
    EXPECT_EQ(RunCli("export " + In("missing.ctg") + " --out " + In("x.txt")).Code, 1);
    EXPECT_EQ(RunCli("render --out " + In("x.png")).Code, 2);
}

TEST_F(CliTest, ADamagedExtensionIsAWarningAndTheChartIsDrawnWithoutIt) {
    // The risk page's chart has bands, so its file carries an extension block; a byte more
    // after it makes the block no block.
    const std::string Chart = In("risk.ctg");
    ASSERT_EQ(RunCli("plot --tab risk-twr --save-chart " + Chart + " --out " + In("p.png")).Code,
              0);
    const std::vector<char> Saved = ReadAll(Chart);
    {
        std::ofstream Out(Chart, std::ios::binary | std::ios::app);
        Out.put('x');
    }
    const TRun R =
        RunCli("render " + Chart + " --out " + In("r.png") + " --save-chart " + In("again.ctg"));
    EXPECT_EQ(R.Code, 0) << R.Out;
    EXPECT_NE(R.Out.find(Chart + ": Дополнительные настройки в файле с графиком повреждены"),
              std::string::npos)
        << R.Out;
    EXPECT_TRUE(fs::exists(In("r.png")));
    // Saved again without the extension: the series as they were, nothing after the known
    // content (the record's drawn tick values follow the ticks drawn without it).
    const std::vector<char> Again = ReadAll(In("again.ctg"));
    ASSERT_LT(Again.size(), Saved.size());
    kestrom::TFixedTextMetrics Metrics;
    kestrom::TGraphState Kept(Metrics), Original(Metrics);
    EXPECT_EQ(Kept.LoadChartFromFile(In("again.ctg")), "");
    EXPECT_TRUE(Kept.Extension.IsDefault());
    {
        std::ofstream Out(In("original.ctg"), std::ios::binary);
        Out.write(Saved.data(), static_cast<std::streamsize>(Saved.size()));
    }
    EXPECT_EQ(Original.LoadChartFromFile(In("original.ctg")), "");
    ASSERT_EQ(Kept.Funcs.Count(), Original.Funcs.Count());
    for (int i = 1; i <= Kept.Funcs.Count(); ++i)
        EXPECT_EQ(YValuesOf(*Kept.Funcs.Items(i)), YValuesOf(*Original.Funcs.Items(i))) << i;
}

TEST_F(CliTest, OptionsDefaultsAndApplyingThem) {
    const std::string Ogr = In("d.ogr");
    const TRun R = RunCli("options --defaults --out " + Ogr);
    ASSERT_EQ(R.Code, 0) << R.Out;
    EXPECT_EQ(R.Out, ""); // success is silent
    EXPECT_EQ(fs::file_size(Ogr), 2252u);
    const TRun Verbose = RunCli("options --defaults --verbose --out " + In("v.ogr"));
    EXPECT_EQ(Verbose.Out, "SizeOf(Rec) = 2252, Rec.Sum = 55963\n");
    EXPECT_EQ(ReadAll(In("v.ogr")), ReadAll(Ogr));
    EXPECT_EQ(RunCli("plot --options " + Ogr + " --out " + In("o.png")).Code, 0);
    const std::string Bad = std::string(KESTROM_FIXTURES) + "/options/bad_checksum.ogr";
    const TRun B = RunCli("plot --options " + Bad + " --out " + In("b.png"));
    EXPECT_EQ(B.Code, 1);
    EXPECT_NE(B.Out.find("Ошибка в файле опций"), std::string::npos) << B.Out;
}

TEST_F(CliTest, ResultsThatCannotBeWrittenAreAFailure) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // Standard output on a full device; the messages still reach the pipe.
    for (const char* Args : {"calc", "equity --seed 1 --json"}) {
        const std::string Command = std::string(KESTROM_CLI) + " " + Args + " 2>&1 >/dev/full";
        FILE* Pipe = ::popen(Command.c_str(), "r");
        ASSERT_NE(Pipe, nullptr);
        std::string Out;
        std::array<char, 4096> Buf{};
        std::size_t N;
        while ((N = std::fread(Buf.data(), 1, Buf.size(), Pipe)) > 0)
            Out.append(Buf.data(), N);
        const int Status = ::pclose(Pipe);
        ASSERT_TRUE(WIFEXITED(Status)) << Args;
        EXPECT_EQ(WEXITSTATUS(Status), 1) << Args;
        EXPECT_NE(Out.find("cannot write the output"), std::string::npos) << Args << ": " << Out;
    }
}

} // namespace
