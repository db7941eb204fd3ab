// Chart file and data export: byte layout, round trips, damaged files, the text export.
#include "core/chart/chart_file.h"
#include "core/files/extension_block.h"
#include "core/memory_guard.h"
#include "core/render/graph_environment.h"
#include "core/series/file_mapping.h"
#include "core/series/func_for_graph.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"
#include "core/text/cp1251.h"
#include "core/text/number_text.h"
#include "support/extension_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrom {
namespace {

namespace fs = std::filesystem;

// Names, captions and labels are held as CP1251 bytes, so Russian text is written as UTF-8
// literals and converted here before it is stored or compared.
std::string Cp(const char* utf8) {
    return text::Utf8ToCp1251(utf8);
}

// A chart's five parts held together, as the chart state holds them.
struct TChartParts {
    // Starting from DefaultEnvironment makes an untouched chart's record equal to the default
    // image the empty-layout test compares byte for byte.
    TGraphEnvironment Environment = DefaultEnvironment();
    TListFuncs Funcs;
    TLegendsAxis LegendsX;
    TLegendsAxis LegendsY;
    TCaptions Captions;
    TGraphExtension Extension;

    // The pointers refer to this object's own members, and the readers fill them in place, so a
    // TChartParts must stay where it is while its TDrawParams is in use.
    TDrawParams Params() {
        return {&Funcs, &LegendsX, &LegendsY, &Captions, &Environment, &Extension};
    }

    // Appends the series through the list's own AddNew, so it belongs to Funcs, then sets its name
    // and style slot and adds the points in the order given.
    TFuncForGraph* AddSeries(const std::string& Name, std::uint8_t Style,
                             std::initializer_list<TFuncPoint> Points) {
        TFuncForGraph* s = Funcs.AddNew();
        s->Name = Name;
        s->StyleIndex = Style;
        for (const TFuncPoint& p : Points)
            s->AddPoint(p.X, p.Y);
        return s;
    }
};

std::vector<std::uint8_t> ReadBytes(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    // The buffer is sized from the file's length before the single read, so the whole file comes
    // back at once.
    std::vector<std::uint8_t> bytes(fs::file_size(Path));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteBytes(const fs::path& Path, const std::vector<std::uint8_t>& Bytes) {
    std::ofstream out(Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Bytes.data()),
              static_cast<std::streamsize>(Bytes.size()));
}

// memcpy reads four bytes at any offset without an aligned access, in the machine's own byte
// order.
std::int32_t I32At(const std::vector<std::uint8_t>& B, std::size_t Offset) {
    std::int32_t v;
    std::memcpy(&v, B.data() + Offset, 4);
    return v;
}

void PutI32At(std::vector<std::uint8_t>& B, std::size_t Offset, std::int32_t V) {
    std::memcpy(B.data() + Offset, &V, 4);
}

double DoubleAt(const std::vector<std::uint8_t>& B, std::size_t Offset) {
    double v;
    std::memcpy(&v, B.data() + Offset, 8);
    return v;
}

// Recomputes the trailing checksum, so that only the damage under test remains.
void Reseal(std::vector<std::uint8_t>& B) {
    // The sum covers every byte before the last four and is written into them, so a test that
    // plants a false count makes the reader meet the count and not a sum mismatch.
    PutI32At(B, B.size() - 4, static_cast<std::int32_t>(ChartChecksum(B.data(), B.size() - 4)));
}

class TempDir {
public:
    TempDir() {
        // The name joins the run's random seed with the test's name, so separate runs and separate
        // tests each get their own folder.
        Path =
            fs::temp_directory_path() /
            ("kestrom_chart_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run left under the same name before creating the folder
        // afresh.
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    // Lists the bare file names, so a test can check that a save left no temporary file behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Path))
            names.push_back(e.path().filename().string());
        return names;
    }
    fs::path Path;
};

fs::path Fixture(const char* Name) {
    // Fixture files come from the chart folder under the directory KESTROM_FIXTURES names at build
    // time.
    return fs::path(KESTROM_FIXTURES) / "chart" / Name;
}

// ---- layout ----

TEST(ChartFile, EmptyChartIsExactly4824BytesOfIdCountsRecordAndSum) {
    TChartParts chart;
    const std::vector<std::uint8_t> bytes = ChartToBytes(chart.Params());
    // 10 identifier bytes, three int32 counts at 10, 14 and 18, the record from 22 up to 2260, ten
    // 256-byte captions up to 4820, and a 4-byte sum: 4824 bytes in all.
    ASSERT_EQ(bytes.size(), 4824u);
    // A length byte of 9 followed by the nine letters.
    const std::uint8_t id[10] = {9, 'D', 'A', 'T', 'A', 'G', 'R', 'A', 'P', 'H'};
    EXPECT_EQ(std::memcmp(bytes.data(), id, 10), 0);
    EXPECT_EQ(I32At(bytes, 10), 0);
    EXPECT_EQ(I32At(bytes, 14), 0);
    EXPECT_EQ(I32At(bytes, 18), 0);
    const TGraphEnvironmentImage env = EnvironmentToBytes(DefaultEnvironment());
    EXPECT_EQ(std::memcmp(bytes.data() + 22, env.data(), env.size()), 0);
    // Ten empty captions leave all 2560 bytes of their slots zero.
    for (std::size_t i = 2260; i < 4820; ++i)
        ASSERT_EQ(bytes[i], 0) << "caption byte " << i;
    // The stored sum is the plain unsigned total of bytes 0 to 4819.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 4820; ++i)
        sum += bytes[i];
    EXPECT_EQ(static_cast<std::uint32_t>(I32At(bytes, 4820)), sum);

    // The target already holds a series and two labels, so the empty load must clear them rather
    // than add to them.
    TChartParts loaded;
    loaded.AddSeries("old", 1, {{1, 2}});
    loaded.LegendsX.Add("x", 1);
    loaded.LegendsY.Add("y", 1);
    ReadChartBuffer(bytes.data(), bytes.size(), loaded.Params());
    EXPECT_EQ(loaded.Funcs.Count(), 0);
    EXPECT_EQ(loaded.LegendsX.Count(), 0);
    EXPECT_EQ(loaded.LegendsY.Count(), 0);
}

TEST(ChartFile, SectionsSitWhereTheLayoutPutsThem) {
    TChartParts chart;
    chart.LegendsX.Add("a", 0.25);
    chart.LegendsY.Add("bc", -4);
    TFuncForGraph* first = chart.AddSeries("f1", 5, {{1, 10}, {2, 20}});
    first->SetVisible(false);
    chart.AddSeries("f2", 9, {{3, 30}});
    const std::vector<std::uint8_t> b = ChartToBytes(chart.Params());
    // 4824 + 2 labels of 56 + 2 headers of 68 + 3 points of 16 = 5120 bytes.
    ASSERT_EQ(b.size(), 4824u + 56 * 2 + 68 * 2 + 16 * 3);

    // The counts in file order: 2 series, 1 X label, 1 Y label.
    EXPECT_EQ(I32At(b, 10), 2);
    EXPECT_EQ(I32At(b, 14), 1);
    EXPECT_EQ(I32At(b, 18), 1);
    // Labels: length byte, text, zero padding, value at +48.
    EXPECT_EQ(b[4820], 1);
    EXPECT_EQ(b[4821], 'a');
    EXPECT_EQ(DoubleAt(b, 4820 + 48), 0.25);
    // The Y label follows the X label one 56-byte slot later, at 4820 + 56 = 4876.
    EXPECT_EQ(b[4876], 2);
    EXPECT_EQ(DoubleAt(b, 4876 + 48), -4.0);
    // Series headers.
    const std::size_t h1 = 4820 + 112, h2 = h1 + 68;
    EXPECT_EQ(b[h1], 2);
    // The point count sits at +52; the int32 at +56 reads 1 for this series.
    EXPECT_EQ(I32At(b, h1 + 52), 2);
    EXPECT_EQ(I32At(b, h1 + 56), 1);
    EXPECT_EQ(b[h1 + 60], 0);
    EXPECT_EQ(b[h1 + 61], 5);
    EXPECT_EQ(b[h1 + 62], 0); // hidden
    // The int32 at +64 is where a series' points start within the points section: 0 for the first,
    // then 2 points of 16 bytes later, 32, for the second.
    EXPECT_EQ(I32At(b, h1 + 64), 0);
    EXPECT_EQ(b[h2 + 61], 9);
    EXPECT_EQ(b[h2 + 62], 1);
    EXPECT_EQ(I32At(b, h2 + 64), 32); // after the two points of the first series
    // Points: Y values of a series, then its X values.
    const std::size_t p = h2 + 68;
    // The first series' Y values 10, 20 and its X values 1, 2, then the second series' 30 and 3.
    const double expected[] = {10, 20, 1, 2, 30, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(DoubleAt(b, p + 8 * i), expected[i]) << i;
}

// ---- round trip ----

TEST(ChartFile, RoundTripRestoresRecordCaptionsLabelsAndSeries) {
    TChartParts chart;
    // Fields given values other than the defaults, so the record comparison covers more than the
    // template.
    chart.Environment.Reserved1 = 0xAB;
    chart.Environment.ScrollX = 1;
    chart.Environment.ViewMinX = TExtended::FromRaw(0xCCCCCCCCCCCCCCCDull, 0x3FFB); // not a double
    // A style entry far down the table shows that the whole style table is carried.
    chart.Environment.FuncStyles[100].PointWidth = 77;
    chart.Captions[0] = Cp("Доходность счёта");
    // 255 bytes is the most a caption holds in its 256-byte slot.
    chart.Captions[8] = std::string(255, 'L');
    chart.Captions[9] = Cp("Правая");
    chart.LegendsX.Add(Cp("Январь"), 1);
    chart.LegendsX.Add(Cp("Ёлка"), -1); // file order is kept, not sorted
    chart.LegendsY.Add(std::string(40, 'y'), 1e300);

    // Longer than the 50 bytes of a name slot, so only its first 50 bytes come back.
    const std::string longName = Cp("Очень длинное имя ряда, которое не влезет в пятьдесят байт");
    ASSERT_GT(longName.size(), 50u);
    TFuncForGraph* remapped = chart.AddSeries(longName, 3, {{0, 0.5}, {1, 1}});
    remapped->SetYRemap(0, 10, 0, 1); // stored 0.5 reads as 5
    TFuncForGraph* hidden = chart.AddSeries(Cp("Скрытый"), 100, {{-1, -2}});
    hidden->SetVisible(false);
    // A series with an empty name and no points, which must round-trip as well.
    chart.AddSeries("", 1, {});

    const std::vector<std::uint8_t> saved = ChartToBytes(chart.Params());
    TChartParts loaded;
    ReadChartBuffer(saved.data(), saved.size(), loaded.Params());

    // The records are compared as byte images, which also covers the raw extended value at
    // ViewMinX.
    EXPECT_EQ(EnvironmentToBytes(loaded.Environment), EnvironmentToBytes(chart.Environment));
    EXPECT_EQ(loaded.Captions, chart.Captions);
    ASSERT_EQ(loaded.LegendsX.Count(), 2);
    EXPECT_EQ(loaded.LegendsX.GetText(1), Cp("Январь"));
    EXPECT_EQ(loaded.LegendsX.GetText(2), Cp("Ёлка"));
    EXPECT_EQ(loaded.LegendsX.GetValue(2), -1.0);
    ASSERT_EQ(loaded.LegendsY.Count(), 1);
    EXPECT_EQ(loaded.LegendsY.GetText(1), std::string(40, 'y'));
    EXPECT_EQ(loaded.LegendsY.GetValue(1), 1e300);

    ASSERT_EQ(loaded.Funcs.Count(), 3);
    TFuncForGraph& a = *loaded.Funcs.Items(1);
    EXPECT_EQ(a.Name, longName.substr(0, 50));
    EXPECT_EQ(a.StyleIndex, 3);
    EXPECT_TRUE(a.Visible());
    // The file holds Y as the series reports them, so the loaded series has plain Y values 5 and
    // 10 and no remap.
    EXPECT_FALSE(a.HasYRemap());
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.GetY(1), 5.0);
    EXPECT_EQ(a.GetY(2), 10.0);
    EXPECT_EQ(a.GetX(2), 1.0);
    // The loaded series is found by its serial in the loaded list, so the reader added it to that
    // chart's own list.
    EXPECT_EQ(loaded.Funcs.FindSerial(a.Serial()), &a); // belongs to the chart's own list
    TFuncForGraph& b = *loaded.Funcs.Items(2);
    EXPECT_EQ(b.Name, Cp("Скрытый"));
    EXPECT_FALSE(b.Visible());
    EXPECT_EQ(b.StyleIndex, 100);
    EXPECT_EQ(b.GetX(1), -1.0);
    EXPECT_EQ(b.GetY(1), -2.0);
    EXPECT_EQ(loaded.Funcs.Items(3)->Count(), 0);
    // The hidden series does not count in the bounds, the remapped one adds its X only.
    EXPECT_EQ(loaded.Funcs.MinX(), 0.0);
    EXPECT_EQ(loaded.Funcs.MaxY(), 10.0);

    // Saved again, the loaded chart gives the very same bytes.
    EXPECT_EQ(ChartToBytes(loaded.Params()), saved);
}

TEST(ChartFile, CaptionLongerThan255BytesIsCutInTheFile) {
    TChartParts chart;
    chart.Captions[3] = std::string(300, 'c');
    const std::vector<std::uint8_t> saved = ChartToBytes(chart.Params());
    // Caption 3's slot starts at 2260 + 3 * 256 = 3028, and its length byte holds 255: the first
    // 255 of the 300 bytes are kept.
    EXPECT_EQ(saved[2260 + 3 * 256], 255);
    TChartParts loaded;
    ReadChartBuffer(saved.data(), saved.size(), loaded.Params());
    EXPECT_EQ(loaded.Captions[3], std::string(255, 'c'));
}

// ---- the hand-made fixture ----

TEST(ChartFile, ReadsFixtureBuiltFromTheLayout) {
    TChartParts chart;
    ASSERT_NO_THROW(LoadChartFromFile(Fixture("small.ctg"), chart.Params()));
    const TGraphEnvironmentImage env = EnvironmentToBytes(chart.Environment);
    // Each record byte of the fixture equals its index modulo 251, so any shift in the record's
    // offset or length breaks the pattern.
    for (std::size_t i = 0; i < env.size(); ++i)
        ASSERT_EQ(env[i], i % 251) << "record byte " << i;
    EXPECT_EQ(chart.Captions[0], Cp("Заголовок"));
    EXPECT_EQ(chart.Captions[9], "right");
    // Captions 1 to 8 are empty in the fixture.
    for (int k = 1; k < 9; ++k)
        EXPECT_TRUE(chart.Captions[static_cast<std::size_t>(k)].empty());
    ASSERT_EQ(chart.LegendsX.Count(), 2);
    EXPECT_EQ(chart.LegendsX.GetText(1), Cp("Янв"));
    EXPECT_EQ(chart.LegendsX.GetValue(2), 2.5);
    ASSERT_EQ(chart.LegendsY.Count(), 1);
    EXPECT_EQ(chart.LegendsY.GetText(1), Cp("ноль"));
    ASSERT_EQ(chart.Funcs.Count(), 2);
    TFuncForGraph& growth = *chart.Funcs.Items(1);
    EXPECT_EQ(growth.Name, Cp("Рост капитала"));
    EXPECT_EQ(growth.StyleIndex, 2);
    EXPECT_TRUE(growth.Visible());
    ASSERT_EQ(growth.Count(), 3);
    EXPECT_EQ(growth.GetX(2), 0.5);
    EXPECT_EQ(growth.GetY(2), -2.25);
    EXPECT_EQ(growth.GetY(3), 1e-5);
    TFuncForGraph& hidden = *chart.Funcs.Items(2);
    EXPECT_FALSE(hidden.Visible());
    EXPECT_EQ(hidden.StyleIndex, 7);
    EXPECT_EQ(hidden.GetX(1), -3.0);
    EXPECT_EQ(hidden.GetY(1), 123456.75);
    // Our writer produces exactly the layout's bytes.
    EXPECT_EQ(ChartToBytes(chart.Params()), ReadBytes(Fixture("small.ctg")));
}

// ---- damaged files ----

// A chart with content, whose bytes must survive every failed load unchanged.
class ChartFileDamage : public ::testing::Test {
protected:
    // Gives the target a caption, a label and a series, and keeps its bytes in Before for
    // comparison after every failed load.
    void SetUp() override {
        Chart.Captions[1] = "keep";
        Chart.LegendsX.Add("x", 1);
        Chart.AddSeries("keep", 4, {{1, 1}, {2, 4}});
        Before = ChartToBytes(Chart.Params());
        Good = ReadBytes(Fixture("small.ctg"));
        // 4824 + 3 labels of 56 + 2 headers of 68 + 4 points of 16 = 5192 bytes.
        ASSERT_EQ(Good.size(), 5192u);
    }

    // Checks both the error text and that the target's bytes still equal Before, so a refused load
    // must leave the chart exactly as it was.
    void ExpectRejected(const std::vector<std::uint8_t>& Bytes, const char* Message) {
        try {
            ReadChartBuffer(Bytes.data(), Bytes.size(), Chart.Params());
            ADD_FAILURE() << "accepted a damaged block, expected " << Message;
        } catch (const EChartFile& e) {
            EXPECT_STREQ(e.what(), Message);
        }
        EXPECT_EQ(ChartToBytes(Chart.Params()), Before) << "the chart changed";
    }

    TChartParts Chart;
    std::vector<std::uint8_t> Before;
    std::vector<std::uint8_t> Good;
};

TEST_F(ChartFileDamage, AnyChangedByteAfterTheIdentifierFailsTheChecksum) {
    // Counts, record, captions, a label, a header, points, and the stored sum itself.
    for (std::size_t offset : {10u, 21u, 22u, 1000u, 2259u, 2260u, 4819u, 4820u, 4900u, 5000u,
                               5100u, 5187u, 5188u, 5191u}) {
        std::vector<std::uint8_t> bytes = Good;
        // The offsets cover both ends of the record (22, 2259), both ends of the captions (2260,
        // 4819) and the stored sum itself (5188 to 5191); the XOR flips one bit.
        bytes[offset] ^= 0x40;
        SCOPED_TRACE(offset);
        ExpectRejected(bytes, ChartFileBadSum);
    }
    // A fixture whose only fault is its stored sum.
    ExpectRejected(ReadBytes(Fixture("bad_sum.ctg")), ChartFileBadSum);
}

// Offsets 0, 1 and 9 are the length byte and both ends of the identifier's text; the message names
// the identifier even though the sum fails too.
TEST_F(ChartFileDamage, WrongIdentifierIsReportedBeforeTheChecksum) {
    for (std::size_t offset : {0u, 1u, 9u}) {
        std::vector<std::uint8_t> bytes = Good;
        bytes[offset] ^= 0x20; // checksum now wrong as well
        SCOPED_TRACE(offset);
        ExpectRejected(bytes, ChartFileBadId);
    }
    // A different identifier of the same ten bytes, with a length byte of 8 and a zero pad, is
    // refused in the same way.
    std::vector<std::uint8_t> options = Good;
    const std::uint8_t optionsId[10] = {8, 'O', 'P', 'T', 'G', 'R', 'A', 'P', 'H', 0};
    std::memcpy(options.data(), optionsId, 10);
    ExpectRejected(options, ChartFileBadId);
}

TEST_F(ChartFileDamage, LengthThatDoesNotMatchTheCountsIsRejected) {
    struct Case {
        const char* Name;
        std::size_t Offset; // an int32 to replace, or 0 for none
        std::int32_t Value;
        long SizeChange; // bytes added (+) or cut (-) before the checksum
    };
    // The first series header follows the three labels, at 4820 + 168 = 4988.
    const std::size_t header1 = 4820 + 56 * 3;
    // In the last case 5192 - 2928 = 2264 bytes remain: everything up to the captions and room for
    // a sum.
    const Case cases[] = {
        {"one series more", 10, 3, 0},
        {"one X label fewer", 14, 1, 0},
        {"huge Y label count", 18, INT_MAX, 0},
        {"huge series count", 10, INT_MAX, 0},
        {"points of a series more", header1 + 52, 4, 0},
        {"points of a series huge", header1 + 52, INT_MAX, 0},
        {"points of a series fewer", header1 + 52, 2, 0},
        {"truncated by one point", 0, 0, -16},
        {"one byte left over", 0, 0, +1},
        {"cut to the record", 0, 0, -(5192 - 2260 - 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::uint8_t> bytes = Good;
        if (c.Offset != 0)
            PutI32At(bytes, c.Offset, c.Value);
        // The size changes before the reseal, so a cut of 16 drops one point's worth of bytes and
        // the sum is rewritten at the new end; growth adds zero bytes.
        bytes.resize(static_cast<std::size_t>(static_cast<long>(bytes.size()) + c.SizeChange));
        Reseal(bytes); // so that only the lie remains
        // Every false count, small or INT_MAX, and every wrong length gives the general
        // ChartFileError, not the sum error.
        ExpectRejected(bytes, ChartFileError);
    }
}

TEST_F(ChartFileDamage, NegativeCountsMeanNoRecords) {
    // An empty chart whose counts say -5: no records of any kind, and the length agrees.
    TChartParts empty;
    std::vector<std::uint8_t> bytes = ChartToBytes(empty.Params());
    // Counts of -5 and INT_MIN are read as zero, so the 4824-byte empty layout matches the length
    // and the load goes through, clearing the target's series and label.
    PutI32At(bytes, 10, -5);
    PutI32At(bytes, 14, INT_MIN);
    Reseal(bytes);
    ReadChartBuffer(bytes.data(), bytes.size(), Chart.Params());
    EXPECT_EQ(Chart.Funcs.Count(), 0);
    EXPECT_EQ(Chart.LegendsX.Count(), 0);
}

// No size caps a chart file: the points it promises are weighed against the memory guard before
// a byte of them is read. A sparse file holds the largest count a series can have, for nothing.
TEST_F(ChartFileDamage, AFileOfMorePointsThanFitIsRefusedByTheMemoryGuardBeforeReading) {
    TChartParts one;
    TFuncForGraph* series = one.Funcs.AddNew();
    series->AddPoint(1, 2);
    std::vector<std::uint8_t> head = ChartToBytes(one.Params());
    // Drops the single 16-byte point and the 4-byte sum, leaving the bytes up to the end of the
    // series header.
    head.resize(head.size() - 16 - 4); // up to the points
    const std::int32_t points = std::numeric_limits<std::int32_t>::max();
    // The header is now the last 68 bytes, with its point count at +52.
    PutI32At(head, head.size() - 68 + 52, points);
    // 16 bytes per point promise about 32 GiB for INT_MAX points, plus the head and the sum.
    const std::uint64_t size = head.size() + std::uint64_t{16} * points + 4;
    // When the memory limit covers one and a half times the file, the load could hold the points,
    // so the test skips.
    if (MemoryLimitBytes() >= size * 3 / 2)
        GTEST_SKIP() << "this machine could hold the points";
    TempDir dir;
    const fs::path path = dir.Path / "huge.ctg";
    // Only the head is written; resizing then extends the file to the promised length without
    // writing the points.
    WriteBytes(path, head);
    fs::resize_file(path, size);
    try {
        LoadChartFromFile(path, Chart.Params());
        ADD_FAILURE() << "accepted";
    } catch (const EMemoryGuard& e) {
        // A substring match, so the guard's message may carry further detail around the words
        // checked.
        EXPECT_NE(std::string(e.what()).find("Недостаточно памяти"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ChartToBytes(Chart.Params()), Before);
}

// A pipe holds a chart as well as a file does; only devices are refused at once.
TEST_F(ChartFileDamage, AChartComesThroughAPipe) {
    TempDir dir;
    const fs::path fifo = dir.Path / "pipe.ctg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing waits for a reader, so the writer thread meets the load that
    // follows; it is joined after the load.
    std::thread writer([&] { WriteBytes(fifo, Good); });
    LoadChartFromFile(fifo, Chart.Params());
    writer.join();
    EXPECT_EQ(Chart.Funcs.Count(), 2);
    // Equal bytes show the whole chart came through the pipe.
    EXPECT_EQ(ChartToBytes(Chart.Params()), Good);
    // With RegularFileOnly, the FIFO is refused with an I/O error.
    EXPECT_THROW(LoadChartFromFile(fifo, Chart.Params(), TReadSource::RegularFileOnly),
                 EChartFileIO);
}

TEST_F(ChartFileDamage, TooShortAndEndlessFilesAreRejected) {
    TempDir dir;
    // Sizes 0, 1 and 9 fall short of the 10-byte identifier, and they give the general error, not
    // the identifier one.
    for (std::size_t size : {0u, 1u, 9u}) {
        SCOPED_TRACE(size);
        const fs::path path = dir.Path / "short.ctg";
        WriteBytes(path, std::vector<std::uint8_t>(Good.begin(), Good.begin() + size));
        try {
            LoadChartFromFile(path, Chart.Params());
            ADD_FAILURE() << "accepted";
        } catch (const EChartFile& e) {
            EXPECT_STREQ(e.what(), ChartFileError);
        }
        EXPECT_EQ(ChartToBytes(Chart.Params()), Before);
    }
    // A device that never ends is not read until memory runs out.
    try {
        LoadChartFromFile("/dev/zero", Chart.Params());
        ADD_FAILURE() << "accepted";
    } catch (const EChartFile& e) {
        EXPECT_STREQ(e.what(), ChartFileError);
    }
    EXPECT_EQ(ChartToBytes(Chart.Params()), Before);
    // The bare identifier passes the identifier test and fails on the sum.
    ExpectRejected(std::vector<std::uint8_t>(Good.begin(), Good.begin() + 10), ChartFileBadSum);
}

TEST_F(ChartFileDamage, OverlongLengthBytesAreReadAsTheCapacity) {
    std::vector<std::uint8_t> bytes = Good;
    bytes[4820] = 200;          // first X label claims 200 bytes
    bytes[4820 + 56 * 3] = 255; // first series name claims 255
    Reseal(bytes);
    ReadChartBuffer(bytes.data(), bytes.size(), Chart.Params());
    // A label keeps at most 40 bytes and a series name at most 50, the capacities of their slots.
    EXPECT_EQ(Chart.LegendsX.GetText(1).size(), 40u);
    EXPECT_EQ(Chart.Funcs.Items(1)->Name.size(), 50u);
}

// ---- files ----

TEST(ChartFileSave, SaveReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    const fs::path path = dir.Path / "chart.ctg";
    // The old file is twice the new chart's size, so equal bytes after the save show it was
    // replaced, not written over with its tail left.
    WriteBytes(path, std::vector<std::uint8_t>(10000, 0xEE));
    TChartParts chart;
    chart.AddSeries("s", 1, {{1, 2}});
    SaveChartToFile(chart.Params(), path);
    EXPECT_EQ(ReadBytes(path), ChartToBytes(chart.Params()));
    // Only the target remains: the save leaves no temporary file.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"chart.ctg"});

    TChartParts loaded;
    LoadChartFromFile(path, loaded.Params());
    EXPECT_EQ(loaded.Funcs.Items(1)->GetY(1), 2.0);
}

TEST(ChartFileSave, FailedSaveKeepsTheOldFileAndThrowsIOError) {
    TempDir dir;
    TChartParts chart;
    // Target is a directory: the finished temporary file cannot replace it.
    const fs::path target = dir.Path / "taken";
    fs::create_directory(target);
    // A directory at the target cannot be replaced by the finished file, so the save throws
    // EChartFileIO.
    EXPECT_THROW(SaveChartToFile(chart.Params(), target), EChartFileIO);
    EXPECT_TRUE(fs::is_directory(target));
    // The directory stays and the temporary file is gone.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken"});
    // A folder that does not exist.
    EXPECT_THROW(SaveChartToFile(chart.Params(), dir.Path / "none" / "c.ctg"), EChartFileIO);
    // The text export reports a missing folder with the same error type.
    EXPECT_THROW(SaveDataToText(chart.Funcs, dir.Path / "none" / "c.txt", '.'), EChartFileIO);
}

TEST(ChartFileSave, UnreadableFilesThrowIOErrorAndChangeNothing) {
    TempDir dir;
    TChartParts chart;
    chart.AddSeries("s", 1, {{1, 2}});
    const std::vector<std::uint8_t> before = ChartToBytes(chart.Params());
    // A missing file and a directory both give EChartFileIO, and the chart keeps its bytes.
    EXPECT_THROW(LoadChartFromFile(dir.Path / "missing.ctg", chart.Params()), EChartFileIO);
    EXPECT_THROW(LoadChartFromFile(dir.Path, chart.Params()), EChartFileIO);
    EXPECT_EQ(ChartToBytes(chart.Params()), before);
}

// ---- long charts: points straight from and into the series' arrays ----

// A chart whose points pass the 1 MiB pieces the file code moves: NaN, infinities, -0, a remapped
// series, a hidden one and an empty one.
void FillLongChart(TChartParts& Chart) {
    Chart.Captions[0] = "long";
    Chart.LegendsX.Add("x", 2.5);
    Chart.LegendsY.Add(Cp("игрек"), -1);
    TFuncForGraph* walk = Chart.AddSeries("walk", 1, {});
    double v = 0;
    std::uint32_t noise = 1;
    // 150000 points of 16 bytes are 2.4 MB, more than two 1 MiB pieces.
    for (int i = 0; i < 150000; ++i) {
        // A fixed linear congruential step, so the walk is the same on every run; its top bit
        // picks a step of +0.1 or -0.1.
        noise = noise * 1664525u + 1013904223u;
        v += (noise >> 31) ? 0.1 : -0.1;
        // Points 8, 9 and 10 hold NaN, infinity and negative zero, and point 1001 the smallest
        // subnormal double.
        const double y = i == 7      ? std::numeric_limits<double>::quiet_NaN()
                         : i == 8    ? std::numeric_limits<double>::infinity()
                         : i == 9    ? -0.0
                         : i == 1000 ? 5e-324
                                     : v;
        walk->AddPoint(i * 0.5, y);
    }
    TFuncForGraph* remapped = Chart.AddSeries("growth", 2, {});
    for (int i = 0; i < 70000; ++i)
        remapped->AddPoint(i, std::sin(i * 0.01));
    // Read through the remap, stored -1 to 1 reads 0 to 100, by the same rule that turned a stored
    // 0.5 into 5 earlier.
    remapped->SetYRemap(0, 100, -1, 1);
    Chart.AddSeries("hidden", 3, {{1, 2}, {3, 4}})->SetVisible(false);
    Chart.AddSeries("empty", 4, {});
}

TEST(ChartFileLong, SavedBytesAreTheLayoutOfThePointsAndTheSum) {
    TempDir dir;
    TChartParts chart;
    FillLongChart(chart);
    const fs::path path = dir.Path / "long.ctg";
    SaveChartToFile(chart.Params(), path);
    const std::vector<std::uint8_t> saved = ReadBytes(path);
    ASSERT_EQ(saved, ChartToBytes(chart.Params()));
    ASSERT_EQ(saved.size(), ChartFileSize(chart.Params()));
    // Points: per series its Y values as the series reports them, then its X values.
    std::size_t at = 4820 + 56 * 2 + 68 * 4;
    for (int s = 1; s <= chart.Funcs.Count(); ++s) {
        const TFuncForGraph& f = *chart.Funcs.Items(s);
        for (int i = 1; i <= f.Count(); ++i, at += 8) {
            // Y values are compared as bytes, since NaN never equals itself and -0 equals 0; the X
            // values are plain numbers.
            const double y = f.GetY(i);
            ASSERT_EQ(std::memcmp(saved.data() + at, &y, 8), 0) << "series " << s << " Y " << i;
        }
        for (int i = 1; i <= f.Count(); ++i, at += 8)
            ASSERT_EQ(DoubleAt(saved, at), f.GetX(i)) << "series " << s << " X " << i;
    }
    // The points end exactly four bytes before the end, where the sum sits.
    ASSERT_EQ(at + 4, saved.size());
    // The sum is recomputed here without ChartChecksum and compared with the stored one.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 < saved.size(); ++i)
        sum += saved[i];
    EXPECT_EQ(static_cast<std::uint32_t>(I32At(saved, at)), sum);
}

TEST(ChartFileLong, FileLoadGivesWhatTheBlockReaderGives) {
    TempDir dir;
    TChartParts chart;
    FillLongChart(chart);
    const fs::path path = dir.Path / "long.ctg";
    SaveChartToFile(chart.Params(), path);
    const std::vector<std::uint8_t> saved = ReadBytes(path);

    TChartParts fromFile;
    LoadChartFromFile(path, fromFile.Params());
    TChartParts fromBlock;
    ReadChartBuffer(saved.data(), saved.size(), fromBlock.Params());
    // Both readers must give back the saved bytes when the chart is saved again.
    EXPECT_EQ(ChartToBytes(fromFile.Params()), saved);
    EXPECT_EQ(ChartToBytes(fromBlock.Params()), saved);
    ASSERT_EQ(fromFile.Funcs.Count(), 4);
    EXPECT_FALSE(fromFile.Funcs.Items(3)->Visible());
    EXPECT_FALSE(fromFile.Funcs.Items(2)->HasYRemap()) << "remapped values come back as plain Y";
    EXPECT_EQ(fromFile.Funcs.Items(2)->GetY(101), chart.Funcs.Items(2)->GetY(101));
    // The negative zero at point 10 keeps its sign through the file.
    EXPECT_TRUE(std::signbit(fromFile.Funcs.Items(1)->GetY(10)));
    // The X values i * 0.5 rise with i, and the loaded series reports them as ascending.
    EXPECT_TRUE(fromFile.Funcs.Items(1)->XAscending());
}

TEST(ChartFileLong, FileLoadReportsDamageAsTheBlockReaderDoes) {
    TempDir dir;
    TChartParts chart;
    FillLongChart(chart);
    const std::vector<std::uint8_t> good = ChartToBytes(chart.Params());
    // The first series header follows the two labels, at 4820 + 112 = 4932.
    const std::size_t header1 = 4820 + 56 * 2;
    std::vector<std::vector<std::uint8_t>> damaged;
    // Single-bit changes in the identifier, the counts, the record's end, the first label, a
    // header, and deep inside the points.
    for (std::size_t offset : {0u, 9u, 10u, 2259u, 4820u, 4900u, 5300u, 100000u, 2000000u}) {
        damaged.push_back(good);
        damaged.back()[offset] ^= 0x10; // a changed byte
    }
    for (std::size_t offset :
         {std::size_t{10}, std::size_t{14}, std::size_t{18}, header1 + 52, header1 + 68 + 52}) {
        // Four false values at each of the three counts and at the point counts of the first two
        // series.
        for (std::int32_t lie : {-1, 1, 70001, 1 << 30}) {
            damaged.push_back(good);
            PutI32At(damaged.back(), offset, lie); // a count that does not fit ...
            damaged.push_back(damaged.back());
            Reseal(damaged.back()); // ... with and without a sum that fits it
        }
    }
    // A lie that happens to tell the truth is no damage.
    std::erase(damaged, good);
    // Cuts and additions, each kept raw and resealed; growth adds zero bytes.
    for (long cut : {-1L, -16L, -100000L, 1L, 4096L}) {
        damaged.push_back(good);
        damaged.back().resize(static_cast<std::size_t>(static_cast<long>(good.size()) + cut));
        damaged.push_back(damaged.back());
        Reseal(damaged.back());
    }
    // Bytes added after a sound chart are a damaged extension: loaded with the warning.
    auto messageOf = [&](auto Load) {
        TChartParts target;
        target.AddSeries("keep", 1, {{1, 1}});
        const std::vector<std::uint8_t> before = ChartToBytes(target.Params());
        std::string message;
        try {
            message = "accepted" + Load(target);
        } catch (const EChartFile& e) {
            message = e.what();
            EXPECT_EQ(ChartToBytes(target.Params()), before) << "the chart changed";
        }
        return message;
    };
    const fs::path path = dir.Path / "damaged.ctg";
    for (std::size_t k = 0; k < damaged.size(); ++k) {
        SCOPED_TRACE(k);
        WriteBytes(path, damaged[k]);
        const std::string fromBlock = messageOf([&](TChartParts& t) {
            return ReadChartBuffer(damaged[k].data(), damaged[k].size(), t.Params());
        });
        const std::string fromFile =
            messageOf([&](TChartParts& t) { return LoadChartFromFile(path, t.Params()); });
        // Every damaged buffer either throws or is accepted with a non-empty warning.
        EXPECT_NE(fromBlock, "accepted");
        // The file loader must give the same outcome and the same text as the block reader.
        EXPECT_EQ(fromFile, fromBlock);
    }
}

// ---- large files: the points used in place, in the file's mapped pages ----

// A chart file large enough to be mapped. With an odd number of series its points lie aligned
// in the file and the series use them in place; with an even number they are copied.
void FillMappedChart(TChartParts& Chart, int SeriesCount) {
    Chart.Captions[1] = "mapped";
    Chart.LegendsX.Add("x", 1);
    // FillPoints writes straight into the series' X and Y arrays: 600000 points, 9.6 MB.
    Chart.AddSeries("walk", 1, {})->FillPoints(600000, [](double* X, double* Y) {
        double v = 100;
        std::uint32_t noise = 3;
        for (int i = 0; i < 600000; ++i) {
            noise = noise * 1664525u + 1013904223u;
            v += (noise >> 31) ? 0.01 : -0.01;
            X[i] = i;
            // Point 6 holds NaN and point 7 negative zero.
            Y[i] = i == 5 ? std::numeric_limits<double>::quiet_NaN() : i == 6 ? -0.0 : v;
        }
    });
    TFuncForGraph* remapped = Chart.AddSeries("growth", 2, {{1, 1}, {2, 4}, {3, 9}});
    remapped->SetYRemap(0, 10, 0, 100);
    // With three series the points start at 4820 + 56 + 3 * 68 = 5080, a multiple of 8; with two
    // they start at 5012, which is not.
    if (SeriesCount == 3)
        Chart.AddSeries("hidden", 3, {{1, 2}})->SetVisible(false);
}

// The file whose pages hold P, "" for memory of the process's own.
std::string MappedFileOf(const void* P) {
    // Each maps line begins with the range "from-to" in hex and ends with the backing file's path,
    // if it has one.
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<std::uintptr_t>(P);
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%zx-%zx", &from, &to) != 2 || at < from || at >= to)
            continue;
        const std::size_t slash = line.find('/');
        // Lines of anonymous memory carry no '/', so they give "".
        return slash == std::string::npos ? "" : line.substr(slash);
    }
    return "";
}

// Whether this file system lends read leases to this process, which the mapping needs.
bool LeasesGiven(const fs::path& Dir) {
    const fs::path probe = Dir / "probe";
    WriteBytes(probe, std::vector<std::uint8_t>(4096, 1));
    const int fd = ::open(probe.c_str(), O_RDONLY);
    // A non-null mapping of the 4096-byte probe is taken to mean leases are given here.
    const bool given = fd >= 0 && TFileMapping::Map(fd, 4096) != nullptr;
    if (fd >= 0)
        ::close(fd);
    return given;
}

TEST(ChartFileMapped, LargeFilesLoadAsTheBlockReaderReadsThemAlignedPointsInPlace) {
    TempDir dir;
    if (!LeasesGiven(dir.Path))
        GTEST_SKIP() << "no read leases on this file system: large files are read as small ones";
    for (const int seriesCount : {3, 2}) {
        SCOPED_TRACE(seriesCount);
        TChartParts chart;
        FillMappedChart(chart, seriesCount);
        const fs::path path = dir.Path / ("mapped" + std::to_string(seriesCount) + ".ctg");
        SaveChartToFile(chart.Params(), path);
        const std::vector<std::uint8_t> saved = ReadBytes(path);
        TChartParts fromFile;
        // A series already in the target, which the load must replace.
        fromFile.AddSeries("replaced", 1, {{0, 0}});
        LoadChartFromFile(path, fromFile.Params());
        TChartParts fromBlock;
        ReadChartBuffer(saved.data(), saved.size(), fromBlock.Params());
        EXPECT_EQ(ChartToBytes(fromFile.Params()), saved);
        EXPECT_EQ(ChartToBytes(fromBlock.Params()), saved);
        const TFuncForGraph& walk = *fromFile.Funcs.Items(1);
        EXPECT_TRUE(walk.XAscending());
        EXPECT_TRUE(std::isnan(walk.GetY(6)));
        EXPECT_EQ(walk.YExtremes(0, 1000).Highest, 5u) << "the block index of Y, NaN the largest";
        const bool aligned = seriesCount % 2 == 1;
        // Aligned points lie in the file's mapped pages; otherwise they are copied into the
        // process's own memory.
        EXPECT_EQ(MappedFileOf(walk.XValues()), aligned ? path.string() : "");
        EXPECT_EQ(MappedFileOf(walk.YValues()), aligned ? path.string() : "");
    }
}

TEST(ChartFileMapped, ChangedPointsStayInThisProcess) {
    TempDir dir;
    if (!LeasesGiven(dir.Path))
        GTEST_SKIP() << "no read leases on this file system";
    TChartParts chart;
    FillMappedChart(chart, 3);
    const fs::path path = dir.Path / "mapped.ctg";
    SaveChartToFile(chart.Params(), path);
    const std::vector<std::uint8_t> saved = ReadBytes(path);
    TChartParts loaded;
    LoadChartFromFile(path, loaded.Params());
    TFuncForGraph& walk = *loaded.Funcs.Items(1);
    ASSERT_EQ(MappedFileOf(walk.YValues()), path.string());
    // Changing a point and appending one must not reach the file; the appended point grows the
    // series past the mapped length.
    walk.SetY(1000, 12345);
    walk.AddPoint(600000, 7); // grows out of the mapping
    EXPECT_EQ(walk.GetY(1000), 12345);
    EXPECT_EQ(walk.Count(), 600001);
    EXPECT_EQ(ReadBytes(path), saved) << "the file changed";
    // Clearing the series afterwards leaves the file as saved as well.
    loaded.Funcs.Clear();
    EXPECT_EQ(ReadBytes(path), saved);
}

TEST(ChartFileMapped, AWriterOfTheFileWaitsUntilTheLoadedPointsAreCopied) {
    // Without the copy the points would change under the chart, or vanish with the truncated
    // pages (SIGBUS).
    TempDir dir;
    if (!LeasesGiven(dir.Path))
        GTEST_SKIP() << "no read leases on this file system";
    const fs::path path = dir.Path / "mapped.ctg";
    // Truncates the file and writes 4096 bytes of 0xEE; false if opening, writing or closing
    // fails.
    auto overwrite = [&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0)
            return false;
        const std::vector<std::uint8_t> junk(4096, 0xEE);
        const bool written = ::write(fd, junk.data(), junk.size()) == 4096;
        return ::close(fd) == 0 && written;
    };
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"another process",
         [&] {
             // The child overwrites the file and exits with 0 on success; the writer counts only a
             // normal exit with status 0.
             const pid_t child = ::fork();
             if (child == 0)
                 ::_exit(overwrite() ? 0 : 1);
             int status = 0;
             return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0;
         }},
        {"this process", overwrite},
    };
    for (const auto& [who, write] : writers) {
        SCOPED_TRACE(who);
        TChartParts chart;
        FillMappedChart(chart, 3);
        SaveChartToFile(chart.Params(), path);
        const std::vector<std::uint8_t> saved = ReadBytes(path);
        TChartParts loaded;
        LoadChartFromFile(path, loaded.Params());
        const double* ys = loaded.Funcs.Items(1)->YValues();
        ASSERT_EQ(MappedFileOf(ys), path.string());
        // The write returns only once the load has let go of the file's pages.
        ASSERT_TRUE(write());
        EXPECT_EQ(fs::file_size(path), 4096u);
        // The points keep their address but no longer lie in the file, and the chart still saves
        // to the old bytes.
        EXPECT_EQ(loaded.Funcs.Items(1)->YValues(), ys) << "the points stay where they were";
        EXPECT_EQ(MappedFileOf(ys), "");
        EXPECT_EQ(ChartToBytes(loaded.Params()), saved);
    }
}

TEST(ChartFileMapped, AFileOpenForWritingIsReadInstead) {
    TempDir dir;
    TChartParts chart;
    FillMappedChart(chart, 3);
    const fs::path path = dir.Path / "mapped.ctg";
    SaveChartToFile(chart.Params(), path);
    // The file stays open for writing during the whole load.
    const int writer = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    TChartParts loaded;
    LoadChartFromFile(path, loaded.Params());
    ::close(writer);
    // With a writer present the points are read, not mapped.
    EXPECT_EQ(MappedFileOf(loaded.Funcs.Items(1)->XValues()), "");
    EXPECT_EQ(ChartToBytes(loaded.Params()), ChartToBytes(chart.Params()));
}

TEST(ChartFileMapped, DamageIsReportedAsTheBlockReaderReportsIt) {
    TempDir dir;
    TChartParts chart;
    FillMappedChart(chart, 3);
    const std::vector<std::uint8_t> good = ChartToBytes(chart.Params());
    // Points begin after one label and three headers: 4820 + 56 + 204 = 5080.
    const std::size_t points = 4820 + 56 + 68 * 3;
    std::vector<std::vector<std::uint8_t>> damaged(3, good);
    // 4000000 bytes in lies inside the first series' 4.8 MB of Y values.
    damaged[0][points + 4000000] ^= 0x01;         // a changed point
    // The first series' point count, at +52 of its header, one short of its 600000 points.
    PutI32At(damaged[1], 4820 + 56 + 52, 599999); // a count that does not fit ...
    Reseal(damaged[1]);                           // ... under a sum that does
    damaged[2].resize(good.size() - 8);           // cut short
    damaged.push_back(good);
    damaged.back().insert(damaged.back().end(), 100, 0x55); // a damaged extension after it
    const fs::path path = dir.Path / "damaged.ctg";
    for (std::size_t k = 0; k < damaged.size(); ++k) {
        SCOPED_TRACE(k);
        WriteBytes(path, damaged[k]);
        auto messageOf = [&](auto Load) {
            TChartParts target;
            target.AddSeries("keep", 1, {{1, 1}});
            const std::vector<std::uint8_t> before = ChartToBytes(target.Params());
            try {
                return "accepted" + Load(target);
            } catch (const EChartFile& e) {
                EXPECT_EQ(ChartToBytes(target.Params()), before) << "the chart changed";
                return std::string(e.what());
            }
        };
        const std::string fromBlock = messageOf([&](TChartParts& t) {
            return ReadChartBuffer(damaged[k].data(), damaged[k].size(), t.Params());
        });
        EXPECT_EQ(messageOf([&](TChartParts& t) { return LoadChartFromFile(path, t.Params()); }),
                  fromBlock);
        EXPECT_NE(fromBlock, "accepted");
    }
}

TEST(ChartChecksum, SumsEveryByteWhateverTheLengthAndStart) {
    std::vector<std::uint8_t> bytes(5000);
    std::uint32_t noise = 5;
    for (auto& b : bytes) {
        noise = noise * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(noise >> 24);
    }
    // Starts off any 8-byte boundary and lengths on both sides of 64 must all give the plain byte
    // sum.
    for (std::size_t start : {0u, 1u, 7u, 15u}) {
        for (std::size_t length : {0u, 1u, 63u, 64u, 65u, 1000u, 4985u}) {
            std::uint32_t sum = 0;
            for (std::size_t i = start; i < start + length; ++i)
                sum += bytes[i];
            EXPECT_EQ(ChartChecksum(bytes.data() + start, length), sum);
        }
    }
    // 32-bit wrap-around: 17 million bytes of 0xFF pass 2^32.
    const std::vector<std::uint8_t> ones(17u << 20, 0xFF);
    EXPECT_EQ(ChartChecksum(ones.data(), ones.size()),
              static_cast<std::uint32_t>(std::uint64_t{0xFF} * ones.size()));
}

// ---- text export ----

TEST(ChartDataText, ShorterSeriesArePaddedAndEveryLineEndsWithSemicolon) {
    TChartParts chart;
    chart.AddSeries("A", 1, {{1, 10}, {2, 20}, {3, 30}});
    chart.AddSeries("B", 2, {{0.5, -1}});
    // Rows run to the longest series, three points; B fills rows 2 and 3 with " ; ;", and each
    // line ends with CR LF.
    EXPECT_EQ(ChartDataText(chart.Funcs, '.'), "A_X;A_Y;B_X;B_Y;\r\n"
                                               "1;10;0.5;-1;\r\n"
                                               "2;20; ; ;\r\n"
                                               "3;30; ; ;\r\n");
}

TEST(ChartDataText, NoSeriesIsOneEmptyLine) {
    TChartParts chart;
    // With no series the header line is empty and there are no rows.
    EXPECT_EQ(ChartDataText(chart.Funcs, ','), "\r\n");
}

TEST(ChartDataText, EmptySeriesKeepsItsHeaderAndPadding) {
    TChartParts chart;
    chart.AddSeries("E", 1, {});
    // An empty series gives its header and no rows; next to a longer one it is padded.
    EXPECT_EQ(ChartDataText(chart.Funcs, '.'), "E_X;E_Y;\r\n");
    chart.AddSeries("F", 1, {{1, 1}});
    EXPECT_EQ(ChartDataText(chart.Funcs, '.'), "E_X;E_Y;F_X;F_Y;\r\n ; ;1;1;\r\n");
}

TEST(ChartDataText, WritesRemappedYHiddenSeriesAndCp1251Names) {
    TChartParts chart;
    TFuncForGraph* growth = chart.AddSeries(Cp("Рост"), 1, {{0.25, 0.5}});
    growth->SetYRemap(0, 10, 0, 1);
    chart.AddSeries("h", 1, {{2, 3}})->SetVisible(false);
    // The remapped series writes 5, the Y it reports, and the hidden series is written as well.
    EXPECT_EQ(ChartDataText(chart.Funcs, ','),
              Cp("Рост_X;Рост_Y;h_X;h_Y;") + "\r\n0,25;5;2;3;\r\n");
}

// In UTF-8 only the names change; numbers and line ends are the same bytes.
TEST(ChartDataText, Utf8ExportConvertsOnlyTheNames) {
    TChartParts chart;
    chart.AddSeries(Cp("Рост"), 1, {{0.25, 0.5}});
    EXPECT_EQ(ChartDataText(chart.Funcs, ',', text::TTextEncoding::Utf8),
              "Рост_X;Рост_Y;\r\n0,25;0,5;\r\n");
    EXPECT_EQ(ChartDataText(chart.Funcs, ',', text::TTextEncoding::Cp1251),
              ChartDataText(chart.Funcs, ','));
}

// Separators and line breaks in a name become blanks in the export's header only: one line per
// point, one column per value. The chart file keeps the name as it is.
TEST(ChartDataText, SeparatorsAndLineBreaksInNamesAreBlanksInTheHeader) {
    TChartParts chart;
    chart.AddSeries("a;b", 1, {{1, 2}});
    // Each of the CR, LF and LF becomes one blank, so the header reads "c  d ".
    chart.AddSeries("c\r\nd\n", 1, {{3, 4}});
    EXPECT_EQ(ChartDataText(chart.Funcs, '.'), "a b_X;a b_Y;c  d _X;c  d _Y;\r\n1;2;3;4;\r\n");

    const std::vector<std::uint8_t> saved = ChartToBytes(chart.Params());
    TChartParts loaded;
    ReadChartBuffer(saved.data(), saved.size(), loaded.Params());
    ASSERT_EQ(loaded.Funcs.Count(), 2);
    EXPECT_EQ(loaded.Funcs.Items(1)->Name, "a;b");
    EXPECT_EQ(loaded.Funcs.Items(2)->Name, "c\r\nd\n");
}

TEST(ChartDataText, NumbersUseTheGeneralTextWithTheSeparator) {
    struct Case {
        double X;
        double Y;
        char Separator;
        const char* Line;
    };
    // 0.1 + 0.2 prints as 0.3 at 15 significant digits; 1e-5 switches to the exponent form "1E-5",
    // and 1e15 to "1E15", while the 15-digit 123456789012345 stays whole.
    const Case cases[] = {
        {0.1 + 0.2, -2.5, '.', "0.3;-2.5;"},
        {0.1 + 0.2, -2.5, ',', "0,3;-2,5;"},
        {0, 0.0001, '.', "0;0.0001;"},
        {0.00001, -1.5e-5, ',', "1E-5;-1,5E-5;"},
        {1e15, 123456789012345.0, '.', "1E15;123456789012345;"},
        {1.0 / 3.0, 100 - 30, '.', "0.333333333333333;70;"},
    };
    for (const Case& c : cases) {
        TChartParts chart;
        chart.AddSeries("s", 1, {{c.X, c.Y}});
        EXPECT_EQ(ChartDataText(chart.Funcs, c.Separator),
                  std::string("s_X;s_Y;\r\n") + c.Line + "\r\n");
    }
}

// The export as it was always made: a string per line, numbers by FormatGeneral.
std::string DataTextLineByLine(TListFuncs& Funcs, char Separator) {
    // The number of rows is the longest series' point count.
    int rows = 0;
    for (int s = 1; s <= Funcs.Count(); ++s)
        rows = std::max(rows, Funcs.Items(s)->Count());
    std::vector<std::string> lines(static_cast<std::size_t>(rows) + 1);
    for (int s = 1; s <= Funcs.Count(); ++s) {
        const TFuncForGraph& f = *Funcs.Items(s);
        // The header names each series' X and Y columns; the rows follow, with " ; ;" where a
        // series has run out of points.
        lines[0] += f.Name + "_X;" + f.Name + "_Y;";
        for (int j = 1; j <= rows; ++j)
            lines[static_cast<std::size_t>(j)] +=
                j <= f.Count() ? text::FormatGeneral(f.GetX(j), Separator) + ";" +
                                     text::FormatGeneral(f.GetY(j), Separator) + ";"
                               : " ; ;";
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

TEST(ChartDataText, LongExportIsTheLineByLineText) {
    TempDir dir;
    TChartParts chart;
    FillLongChart(chart);
    // Values of every magnitude, with the exponent form on both sides.
    TFuncForGraph* wide = chart.AddSeries("wide", 5, {});
    std::uint64_t noise = 3;
    for (int i = 0; i < 40000; ++i) {
        // A 64-bit linear congruential step; the top 53 bits scaled by 2 to a power from -110 to
        // 29 give X values from far below 1 to far beyond 1e15.
        noise = noise * 6364136223846793005ull + 1442695040888963407ull;
        wide->AddPoint(
            std::ldexp(static_cast<double>(noise >> 11), static_cast<int>(noise % 140) - 110),
            -static_cast<double>(noise % 1000003) / 7.0);
    }
    for (char separator : {'.', ','}) {
        const std::string expected = DataTextLineByLine(chart.Funcs, separator);
        // == inside EXPECT_TRUE, so a failure reports the separator and not two texts of several
        // megabytes.
        EXPECT_TRUE(ChartDataText(chart.Funcs, separator) == expected) << separator;
        const fs::path path = dir.Path / "long.txt";
        // The file must hold exactly the same text.
        SaveDataToText(chart.Funcs, path, separator);
        const std::vector<std::uint8_t> bytes = ReadBytes(path);
        EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == expected) << separator;
    }
}

TEST(ChartDataText, SaveWritesTheTextBytes) {
    TempDir dir;
    TChartParts chart;
    chart.AddSeries(Cp("Ряд"), 1, {{1, 2}});
    const fs::path path = dir.Path / "data.txt";
    SaveDataToText(chart.Funcs, path, ',');
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const std::string expected = ChartDataText(chart.Funcs, ',');
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    // The save leaves only the text file in the folder.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"data.txt"});
}

// ---- the extension block after the known content ----

// A chart with some of everything, whose known content the extension must not disturb.
void FillSmallChart(TChartParts& Chart) {
    Chart.Captions[0] = "top";
    Chart.LegendsY.Add("y", 2);
    Chart.AddSeries("a", 1, {{0, 1}, {1, 3}});
    Chart.AddSeries("b", 2, {{0, 0}, {1, 2}, {2, 2}});
}

TEST(ChartFileExtension, EverySettingRoundTripsThroughBothReaders) {
    TempDir dir;
    TChartParts plain;
    FillSmallChart(plain);
    // The chart's bytes without any extension, which must form the start of every saved file.
    const std::vector<std::uint8_t> known = ChartToBytes(plain.Params());
    for (const auto& [name, extension] : testing_support::SampleExtensions()) {
        SCOPED_TRACE(name);
        TChartParts chart;
        FillSmallChart(chart);
        chart.Extension = extension;
        const std::vector<std::uint8_t> saved = ChartToBytes(chart.Params());
        // Each sample setting makes the file longer than the known content.
        ASSERT_GT(saved.size(), known.size());
        EXPECT_EQ(saved.size(), ChartFileSize(chart.Params()));
        // Older readers: the known content is there unchanged, and the last four bytes are the
        // sum of all before them.
        EXPECT_TRUE(std::equal(known.begin(), known.end(), saved.begin()));
        // The bytes with the extension still pass the plain chart check.
        EXPECT_NO_THROW(CheckChartBuffer(saved.data(), saved.size()));

        const fs::path path = dir.Path / "ext.ctg";
        SaveChartToFile(chart.Params(), path);
        EXPECT_EQ(ReadBytes(path), saved);
        TChartParts fromBlock, fromFile;
        fromBlock.Extension.AxisY.Log = true; // replaced by the file's
        // An empty text means the load gave no warning.
        EXPECT_EQ(ReadChartBuffer(saved.data(), saved.size(), fromBlock.Params()), "");
        EXPECT_EQ(LoadChartFromFile(path, fromFile.Params()), "");
        EXPECT_EQ(fromBlock.Extension, extension);
        EXPECT_EQ(fromFile.Extension, extension);
        EXPECT_EQ(ChartToBytes(fromFile.Params()), saved);
    }
}

TEST(ChartFileExtension, ChartsWithoutNewSettingsKeepTheirBytes) {
    TChartParts chart;
    FillSmallChart(chart);
    TDrawParams withoutExtension = chart.Params();
    // With no extension given, the bytes are those of a default extension: nothing is appended.
    withoutExtension.Extension = nullptr;
    EXPECT_EQ(ChartToBytes(chart.Params()), ChartToBytes(withoutExtension));

    // An old file loads as before and takes the defaults; saved again it is the same file.
    TChartParts loaded;
    // A preset annotation, which loading a file without an extension must drop.
    loaded.Extension.Annotations.push_back(testing_support::SampleAnnotation(1, 1, "old"));
    EXPECT_EQ(LoadChartFromFile(Fixture("small.ctg"), loaded.Params()), "");
    EXPECT_TRUE(loaded.Extension.IsDefault());
    EXPECT_EQ(ChartToBytes(loaded.Params()), ReadBytes(Fixture("small.ctg")));
}

TEST(ChartFileExtension, DamagedExtensionIsReportedAndTheChartStillLoads) {
    TempDir dir;
    TChartParts chart;
    FillSmallChart(chart);
    const std::vector<std::uint8_t> known = ChartToBytes(chart.Params());
    // A band and an annotation, so the extension block is written after the known content.
    chart.Extension.Style(2).BandTo = 1;
    chart.Extension.Annotations.push_back(testing_support::SampleAnnotation(1, 2, "note"));
    const std::vector<std::uint8_t> good = ChartToBytes(chart.Params());
    // The extension starts where the known content's bytes end.
    const std::size_t block = known.size();
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases;
    auto damaged = [&](const char* Name, auto Change) {
        std::vector<std::uint8_t> b = good;
        Change(b);
        cases.emplace_back(Name, b);
    };
    // The file's last sum is not resealed here, yet the error is the extension's, because the
    // known content's own sum lies before the extension's bytes.
    damaged("a changed field byte", [&](auto& b) { b[block + ExtensionHeaderSize + 8] ^= 4; });
    damaged("another identifier", [&](auto& b) {
        b[block + 3] = 'Q';
        Reseal(b); // the whole sum is right again
    });
    // Cutting 7 bytes leaves the extension incomplete.
    damaged("cut short", [&](auto& b) { b.resize(b.size() - 7); });
    damaged("junk after the chart", [&](auto& b) {
        b.resize(block);
        // The extension is replaced by 40 bytes of 0xEE.
        b.insert(b.end(), 40, 0xEE);
    });
    damaged("a length past the end", [&](auto& b) {
        // A large high byte makes a length that runs past the end of the bytes.
        b[block + 14] = 0x7F;
        Reseal(b);
    });
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TChartParts fromBlock, fromFile;
        // A preset axis setting, which the damaged load must reset to the default.
        fromBlock.Extension.AxisX.Date = true;
        EXPECT_EQ(ReadChartBuffer(bytes.data(), bytes.size(), fromBlock.Params()),
                  ChartFileExtensionDamaged);
        const fs::path path = dir.Path / "damaged.ctg";
        WriteBytes(path, bytes);
        EXPECT_EQ(LoadChartFromFile(path, fromFile.Params()), ChartFileExtensionDamaged);
        for (TChartParts* loaded : {&fromBlock, &fromFile}) {
            EXPECT_TRUE(loaded->Extension.IsDefault());
            // The known content comes back exactly as it was saved without the extension.
            EXPECT_EQ(ChartToBytes(loaded->Params()), known);
        }
    }

    // Damage in the known content is still the checksum error, extension or not.
    std::vector<std::uint8_t> bytes = good;
    // Byte 3000 lies in the captions, 2260 to 4820, so the whole load throws.
    bytes[3000] ^= 1;
    TChartParts target;
    EXPECT_THROW(ReadChartBuffer(bytes.data(), bytes.size(), target.Params()), EChartFile);
    bytes[3000] ^= 1;
    // Damage to the last byte of the known content's own sum gives the sum error, extension or
    // not.
    bytes[block - 1] ^= 1; // the known content's own sum
    try {
        ReadChartBuffer(bytes.data(), bytes.size(), target.Params());
        ADD_FAILURE() << "accepted";
    } catch (const EChartFile& e) {
        EXPECT_STREQ(e.what(), ChartFileBadSum);
    }
}

} // namespace
} // namespace kestrom
