// `kestrom FILE.ctg ...`: the command line, the chart windows it opens and the files it refuses.
#include "calculator/window/chart_window.h"
#include "calculator/window/start_arguments.h"

#include "core/chart/chart_file.h"
#include "core/chart/cursor_values.h"
#include "core/chart/graph_state.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"
#include "gui/chart/graph_image.h"
#include "gui/chart/graph_simple.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kestrom {
namespace {

namespace fs = std::filesystem;
using TKind = TStartArguments::TKind;

// The fixtures live in the "chart" subfolder of the folder named by the KESTROM_FIXTURES macro;
// small.ctg and bad_sum.ctg are read from there.
const fs::path Fixtures = fs::path(KESTROM_FIXTURES) / "chart";

// Each case gives the argument list, the kind it must parse to and the files it must yield, in
// order. The table pins these rules: "--" ends the options, so later words starting with a dash
// are files; a lone "-" is a file; help or version wins over files and over an unknown option
// before it; and an unknown option after a file, or an empty argument, is an error with no files.
TEST(StartArguments, ReadsFilesOptionsAndFaults) {
    struct TCase {
        std::vector<std::string> Args;
        TKind Kind;
        std::vector<std::string> Files;
    };
    const TCase cases[] = {
        {{}, TKind::Calculator, {}},
        {{"a.ctg"}, TKind::Charts, {"a.ctg"}},
        {{"b.ctg", "/tmp/a.ctg"}, TKind::Charts, {"b.ctg", "/tmp/a.ctg"}},
        // Names are bytes: UTF-8 and invalid UTF-8 alike reach the file system unchanged.
        {{"\xd0\x93\xd1\x80\xd0\xb0\xd1\x84.ctg", "\xc3\x28.ctg"},
         TKind::Charts,
         {"\xd0\x93\xd1\x80\xd0\xb0\xd1\x84.ctg", "\xc3\x28.ctg"}},
        {{"--", "-x.ctg", "--help"}, TKind::Charts, {"-x.ctg", "--help"}},
        {{"-"}, TKind::Charts, {"-"}},
        {{"--help"}, TKind::Help, {}},
        {{"a.ctg", "-h"}, TKind::Help, {}},
        {{"-x", "--help"}, TKind::Help, {}},
        {{"--version", "a.ctg"}, TKind::Version, {}},
        {{"a.ctg", "-x"}, TKind::Error, {}},
        {{""}, TKind::Error, {}},
    };
    for (const TCase& c : cases) {
        const TStartArguments parsed = ParseStartArguments(c.Args);
        // The printed argument list is attached to each expectation, so a failing case names
        // itself.
        const std::string where = ::testing::PrintToString(c.Args);
        EXPECT_EQ(parsed.Kind, c.Kind) << where;
        std::vector<std::string> files;
        // On POSIX, native() gives the path's bytes unchanged, so comparing them shows that no
        // name was re-encoded on the way.
        for (const fs::path& file : parsed.Files)
            files.push_back(file.native());
        EXPECT_EQ(files, c.Files) << where;
        // Error text is set exactly when the kind is Error, and is empty for every other kind.
        EXPECT_EQ(parsed.Error.empty(), c.Kind != TKind::Error) << where;
    }
    // The message quotes the option exactly as it was given.
    EXPECT_EQ(ParseStartArguments({"a.ctg", "--bogus"}).Error, "unknown option '--bogus'");
}

// One call of the refusal callback: the file that could not be opened and the message given for
// it.
struct TOpenError {
    fs::path File;
    QString Message;
};

class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named by process id and test name, so tests and parallel runs never share
        // files; TearDown removes it with all its contents.
        Dir = fs::temp_directory_path() /
              ("kestrom-chart-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Dir);
    }
    void TearDown() override { fs::remove_all(Dir); }

    // Refusals are appended to Errors in the order the callback reports them, and the tests below
    // expect that to follow the order of Files.
    std::vector<std::unique_ptr<TChartWindow>> Open(const std::vector<fs::path>& Files) {
        return OpenChartWindows(Files, [this](const fs::path& File, const QString& Message) {
            Errors.push_back({File, Message});
        });
    }

    fs::path Dir;
    std::vector<TOpenError> Errors;
};

TEST_F(ChartWindowTest, AChartFileOpensInAWindowOfItsOwn) {
    const auto windows = Open({Fixtures / "small.ctg"});
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(Errors.empty());
    TChartWindow& window = *windows[0];
    // Handling pending events lets the show and resize events land before visibility and size are
    // checked.
    QCoreApplication::processEvents();

    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("small.ctg - Kestrom"));
    EXPECT_GE(window.width(), 600);
    EXPECT_GE(window.height(), 400);

    // The whole chart of the file, drawn at the size its window gave it.
    TGraphSimple& chart = window.Chart();
    EXPECT_TRUE(chart.Active());
    EXPECT_TRUE(chart.isVisible());
    ASSERT_EQ(chart.Funcs().Count(), 2);
    EXPECT_EQ(chart.Funcs().Items(1)->Name, text::Utf8ToCp1251("Рост капитала"));
    EXPECT_EQ(chart.Funcs().Items(1)->Count(), 3);
    EXPECT_FALSE(chart.Funcs().Items(2)->Visible());
    EXPECT_EQ(chart.Captions()[0], text::Utf8ToCp1251("Заголовок"));
    EXPECT_EQ(chart.LegendsX().Count(), 2);
    // The picture is drawn at the size of the image the window's layout gave the chart. Since the
    // window is at least 600 wide, the width should come out above 500.
    EXPECT_EQ(chart.Metafile().Width(), chart.Image()->width());
    EXPECT_EQ(chart.Metafile().Height(), chart.Image()->height());
    EXPECT_GT(chart.Metafile().Width(), 500);
    EXPECT_FALSE(chart.Picture().isNull());

    // The cross-hair's readout shows in the window's bottom strip.
    TCursorReadout readout;
    // Raising a readout on the chart's state must reach the window: its strip shows exactly the
    // text the chart formats for that readout.
    readout.Active = true;
    readout.Pointer = {0.5, -2.25};
    chart.State().RaiseCursorReadout(readout);
    EXPECT_FALSE(window.ReadoutText().isEmpty());
    EXPECT_EQ(window.ReadoutText(), chart.CursorReadoutText(readout));
}

TEST_F(ChartWindowTest, ADamagedFileShowsTheReadersMessageAndOpensNothing) {
    const fs::path bad = Fixtures / "bad_sum.ctg";
    // The file's checksum does not match, so no window opens, and the reader's own ChartFileBadSum
    // message reaches the callback.
    EXPECT_TRUE(Open({bad}).empty());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].File, bad);
    EXPECT_EQ(Errors[0].Message, QString::fromUtf8(ChartFileBadSum));
}

TEST_F(ChartWindowTest, SeveralFilesOpenSeveralWindowsAndSkipTheOnesThatCannotBeRead) {
    // A name in Cyrillic, as a user's files are named.
    const fs::path cyrillic = Dir / "\xd0\x93\xd1\x80\xd0\xb0\xd1\x84\xd0\xb8\xd0\xba.ctg";
    // Copying small.ctg under a non-ASCII name tests the path handling, not the content.
    fs::copy_file(Fixtures / "small.ctg", cyrillic);
    const fs::path missing = Dir / "missing.ctg";
    const fs::path bad = Fixtures / "bad_sum.ctg";

    // Good files still open in the order given, while the damaged and the missing file are each
    // reported once, in that same order.
    const auto windows = Open({Fixtures / "small.ctg", bad, cyrillic, missing});
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->FileName(), Fixtures / "small.ctg");
    EXPECT_EQ(windows[1]->FileName(), cyrillic);
    EXPECT_EQ(windows[1]->windowTitle(), QString::fromUtf8("График.ctg - Kestrom"));
    EXPECT_EQ(windows[1]->Chart().Funcs().Count(), 2);
    EXPECT_NE(windows[0].get(), windows[1].get());

    ASSERT_EQ(Errors.size(), 2u);
    EXPECT_EQ(Errors[0].File, bad);
    EXPECT_EQ(Errors[0].Message, QString::fromUtf8(ChartFileBadSum));
    EXPECT_EQ(Errors[1].File, missing);
    // No fixed text is required for a missing file, only that some message is given.
    EXPECT_FALSE(Errors[1].Message.isEmpty());
}

TEST_F(ChartWindowTest, AFileThatIsNoChartOpensNothing) {
    const fs::path text = Dir / "notes.ctg";
    std::FILE* out = std::fopen(text.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("not a chart at all\n", out);
    std::fclose(out);
    // The folder itself is passed as a second file and must be refused too.
    EXPECT_TRUE(Open({text, Dir}).empty());
    ASSERT_EQ(Errors.size(), 2u);
    // Plain text fails the identifier check, so ChartFileBadId is the message, not the checksum
    // one.
    EXPECT_EQ(Errors[0].Message, QString::fromUtf8(ChartFileBadId));
    EXPECT_FALSE(Errors[1].Message.isEmpty()); // a folder is no file
}

// The program itself, for what it answers without a display.
struct TRun {
    // -1 stays when no pipe could be opened or when the program did not exit normally.
    int Code = -1;
    std::string Out;
};

// The built program at KESTROM_APP is run through the shell with stderr folded into stdout, read
// to end of file, and its status decoded with WIFEXITED/WEXITSTATUS. Args reach the shell
// unquoted, so they must hold no shell metacharacters.
TRun RunKestrom(const std::string& Args) {
    TRun run;
    const std::string command = std::string(KESTROM_APP) + " " + Args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.Out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(KestromProgram, AnswersHelpAndVersionAndRefusesUnknownOptions) {
    const TRun help = RunKestrom("--help");
    EXPECT_EQ(help.Code, 0);
    EXPECT_NE(help.Out.find("Usage: kestrom [FILE.ctg ...]"), std::string::npos);

    const TRun version = RunKestrom("--version");
    EXPECT_EQ(version.Code, 0);
    // rfind with position 0 only matches at the start, so this checks that the output begins with
    // "kestrom ".
    EXPECT_EQ(version.Out.rfind("kestrom ", 0), 0u);

    // Qt's "-platform offscreen" lets the program start without a display. An unknown option must
    // end with exit code 2 and a two-line hint.
    const TRun bogus = RunKestrom("-platform offscreen --bogus a.ctg");
    EXPECT_EQ(bogus.Code, 2);
    EXPECT_NE(bogus.Out.find("kestrom: unknown option '--bogus'\nRun 'kestrom --help' for more.\n"),
              std::string::npos)
        << bogus.Out;
    EXPECT_EQ(bogus.Out.find("Usage:"), std::string::npos) << bogus.Out; // not the whole help
}

} // namespace
} // namespace kestrom
