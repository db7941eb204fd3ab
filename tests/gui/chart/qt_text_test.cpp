/*
 * Tests the helpers that pass Qt strings and colours into the chart's records. Text given as
 * QString or UTF-8 is stored as CP1251 bytes in series names, axis labels and captions, and read
 * back as QString. Colours become 0x00BBGGRR values and back, and bad indices throw Exception.
 */
#include "gui/chart/qt_text.h"

#include "core/errors.h"
#include "core/render/graph_environment.h"
#include "core/series/func_for_graph.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

namespace kestrom {
namespace {

// The classes keep Windows-1251 bytes: "Эквити" is six bytes, and a character 1251 lacks is "?".
TEST(QtTextTest, TextsAreStoredAsCp1251AndReadBackAsTheyWereGiven) {
    TListFuncs Funcs;
    TFuncForGraph& Series = *Funcs.AddNew();
    SetName(Series, QStringLiteral("Эквити €"));
    EXPECT_EQ(Series.Name, "\xDD\xEA\xE2\xE8\xF2\xE8 \x88");
    EXPECT_EQ(Name(Series), QStringLiteral("Эквити €"));
    SetNameUtf8(Series, "TWR ✓");
    EXPECT_EQ(Series.Name, "TWR ?");

    TLegendsAxis Axis;
    AddLabel(Axis, QStringLiteral("янв"), 1.0);
    AddLabelUtf8(Axis, "фев", 2.0);
    // Label index 1 is the first label added, so "янв" is replaced, while index 2 still holds
    // "фев" at value 2.0.
    SetLabelText(Axis, 1, QStringLiteral("январь"));
    EXPECT_EQ(LabelText(Axis, 1), QStringLiteral("январь"));
    EXPECT_EQ(Axis.GetText(2), "\xF4\xE5\xE2");
    EXPECT_EQ(Axis.GetValue(2), 2.0);

    TCaptions Captions;
    SetCaption(Captions, kCaptionLeft, QStringLiteral("Капитал"));
    EXPECT_EQ(Caption(Captions, kCaptionLeft), QStringLiteral("Капитал"));
    // A caption keeps its first 255 bytes, as the files store them.
    SetCaptionUtf8(Captions, kCaptionTop1, std::string(300, 'x'));
    EXPECT_EQ(Captions[kCaptionTop1].size(), CaptionCapacity);
    // Caption index 10 and -1 are both out of range and throw.
    EXPECT_THROW(SetCaption(Captions, 10, QStringLiteral("x")), Exception);
    EXPECT_THROW(Caption(Captions, -1), Exception);
}

TEST(QtTextTest, ColoursAreTheRecordsBgrAndBack) {
    // Blue goes to the high byte and red to the low one: (0x12, 0x34, 0x56) gives 0x563412.
    EXPECT_EQ(ToColorRef(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(ToColorRef(QColor(0x12, 0x34, 0x56, 0x80)), 0x563412u) << "alpha is dropped";
    EXPECT_EQ(ToQColor(0x563412u), QColor(0x12, 0x34, 0x56));

    TGraphEnvironment Environment;
    // Red is stored as 0x0000FF and blue as 0xFF0000 in style 3.
    SetLineColor(Environment, 3, Qt::red);
    SetPointColor(Environment, 3, Qt::blue);
    const std::uint32_t Line = Environment.FuncStyles[3].LineColor;
    const std::uint32_t Point = Environment.FuncStyles[3].PointColor;
    EXPECT_EQ(Line, 0x0000FFu);
    EXPECT_EQ(Point, 0xFF0000u);
    // Style index 101 is out of range, so the call throws.
    EXPECT_THROW(SetLineColor(Environment, 101, Qt::red), Exception);
}

} // namespace
} // namespace kestrom
