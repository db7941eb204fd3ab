// The coordinates readout: when it shows, its texts, its measures and where everything goes.
#include "core/chart/readout.h"
#include "core/render/text_metrics.h"
#include "core/series/legends_axis.h"
#include "support/interaction_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrom {
namespace {

using testing_support::ColumnOf;
using testing_support::HandScale;
using testing_support::RowOf;

// ReadoutPointInside counts both ends of the drawn window as inside. The corner pixels 11,21 and
// 211,221 are in, and one pixel past any edge is out. A default-constructed scale rejects even
// 0,0.
TEST(Readout, ShowsOnlyInsideTheDrawnWindowEndsIncluded) {
    const TGraphScale s = HandScale(); // columns 11 .. 211, rows 21 .. 221
    const struct {
        std::int32_t x, y;
        bool inside;
    } cases[] = {{11, 21, true},    {211, 221, true}, {10, 100, false},
                 {212, 100, false}, {100, 20, false}, {100, 222, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadoutPointInside(s, c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(ReadoutPointInside(TGraphScale{}, 0, 0)) << "no drawing yet";
}

// The first number after the scale sets the X decimals and the second sets the Y decimals. The Y
// line is "Y: " followed by the world Y rounded to the Y decimals with the given separator. For
// example, -12.4 at 0 decimals gives -12, and 2.26 at 1 decimal with a comma gives 2,3.
TEST(Readout, YLineIsTheEditTextWithDecimalsY) {
    const TLegendsAxis none;
    const struct {
        std::uint8_t decimals;
        double wy;
        char sep;
        const char* line;
    } cases[] = {{2, 40.0, '.', "Y: 40.00"},
                 {0, -12.4, '.', "Y: -12"},
                 {3, 1e-9, '.', "Y: 0.000"},
                 {1, 2.26, ',', "Y: 2,3"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadoutTextsFor(HandScale(), 0, c.decimals, none, 10, c.wy, c.sep).YLine, c.line);
}

// The tolerance is 1% of the window width, which is 1 unit here, and a distance equal to it still
// counts. Labels are tried in the order added. At 10.0, "far" (1.0 away) wins over the nearer
// "near". At 9.6, "far" is 1.4 away, so "near" wins. At 12.02, "other" is 1.01 away, so the value
// prints with one decimal.
TEST(Readout, XLineTakesTheFirstLabelWithinOnePercentOfTheWindow) {
    // Window 0 .. 100: a label counts within 1 unit of the value.
    const TGraphScale s = HandScale();
    TLegendsAxis labels;
    labels.Add("early", 30.0);
    labels.Add("far", 11.0);  // exactly 1 away from 10: still near
    labels.Add("near", 10.5); // nearer, but listed later
    labels.Add("other", 11.01);
    const struct {
        double wx;
        const char* line;
    } cases[] = {
        {10.0, "X: far"},   {10.4, "X: far"},   {9.6, "X: near"},
        {12.02, "X: 12.0"}, {29.0, "X: early"}, {31.5, "X: 31.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadoutTextsFor(s, 1, 2, labels, c.wx, 0.0).XLine, c.line) << c.wx;

    TGraphScale reversed = s; // the tolerance takes the window's width whatever its order
    reversed.AxisMinX = 100;
    reversed.AxisMaxX = 0;
    EXPECT_EQ(ReadoutTextsFor(reversed, 1, 2, labels, 10.0, 0.0).XLine, "X: far");
    // The separator changes only a printed number. A matched label comes out as added, and 50,
    // with no label near it, prints as 50,0.
    EXPECT_EQ(ReadoutTextsFor(s, 1, 2, labels, 10.0, 0.0, ',').XLine, "X: far");
    EXPECT_EQ(ReadoutTextsFor(s, 1, 2, labels, 50.0, 0.0, ',').XLine, "X: 50,0");
}

// The label keeps its first 40 characters, so with "X: " the line is exactly MaxReadoutLabelLine,
// 43, long.
TEST(Readout, LabelLineIsCutTo43Characters) {
    TLegendsAxis labels;
    const std::string longText(60, 'L');
    labels.Add(longText, 10.0);
    const std::string line = ReadoutTextsFor(HandScale(), 1, 2, labels, 10.0, 0.0).XLine;
    EXPECT_EQ(line, "X: " + longText.substr(0, 40));
    EXPECT_EQ(line.size(), MaxReadoutLabelLine);
}

// The expected values drop fractions. For 70, 91, 13: Th = 13, H = 26, W is the wider text 91, Pv
// = 0.4 × 13 → 5, H' = 26 + 2 × 5 = 36, Ph = 0.2 × 91 → 18, W' = 91 + 36 = 127, Tail = 0.3 × 36 →
// 10, and tw = 0.4 × 127 → 50. Swapping the widths changes nothing.
TEST(Readout, MeasuresFromTextSizes) {
    const struct {
        TReadoutTextSizes sizes;
        TReadoutMeasures m; // Th H W Pv H' Ph W' Tail tw
    } cases[] = {
        {{70, 91, 13}, {13, 26, 91, 5, 36, 18, 127, 10, 50}},
        {{91, 70, 13}, {13, 26, 91, 5, 36, 18, 127, 10, 50}},
        {{50, 40, 16}, {16, 32, 50, 6, 44, 10, 70, 13, 28}},
        // Products that land on whole numbers stay whole: 0.2 * 25, 0.4 * 35, 0.3 * 70.
        {{25, 10, 25}, {25, 50, 25, 10, 70, 5, 35, 21, 14}},
        {{0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadoutMeasuresFor(c.sizes), c.m)
            << c.sizes.YWidth << " " << c.sizes.XWidth << " " << c.sizes.Height;
}

// Placement by quadrant; the texts and sizes do not matter for it.
TEST(Readout, PlacementTowardsTheLargerPartOfTheWindow) {
    // The bubble goes right when the point lies left of the window's middle, and below when it
    // lies above the middle. A point exactly on a middle line gets left or above. The bubble's
    // corner then sits on the point.
    const TGraphScale s = HandScale();
    // 127 is W', and 46 is H' 36 plus the 10-row tail.
    const TReadoutTextSizes sizes{70, 91, 13}; // bubble 127 x 46
    const struct {
        const char* name;
        double wx, wy;
        bool right, below;
    } cases[] = {
        {"UpperLeft", 10, 40, true, true},       {"LowerLeft", 10, -40, true, false},
        {"UpperRight", 90, 40, false, true},     {"LowerRight", 90, -40, false, false},
        {"ExactMiddle", 50, 0, false, false},    {"MiddleColumnUpper", 50, 1, false, true},
        {"MiddleRowLeft", 49.5, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t x = ColumnOf(c.wx), y = RowOf(c.wy);
        const TReadout r = ReadoutLayout(s, x, y, {c.wx, c.wy}, {}, sizes);
        EXPECT_EQ(r.Right, c.right);
        EXPECT_EQ(r.Below, c.below);
        EXPECT_EQ(r.ReadoutRect.Left, c.right ? x : x - 127);
        EXPECT_EQ(r.ReadoutRect.Top, c.below ? y : y - 46);
        EXPECT_EQ(r.Width(), 127);
        EXPECT_EQ(r.Height(), 46);
    }
}

TEST(Readout, GeometryRightAndBelow) {
    const TReadout r =
        ReadoutLayout(HandScale(), 31, 41, {10, 40}, {"Y: 40.00", "X: 10.0"}, {70, 91, 13});
    // The rectangle is 31 + 127 by 41 + 46, and the body starts 10 rows down to leave room for the
    // tail. The tail's base runs from Ph 18 to 18 + tw 50. The Y text sits at 18 + (91 − 70) / 2
    // and 10 + Pv. The X text starts at Ph, 13 rows lower.
    EXPECT_EQ(r.ReadoutRect, (TRect{31, 41, 158, 87}));
    EXPECT_EQ(r.Body, (TRect{0, 10, 127, 46}));
    EXPECT_EQ(r.CornerWidth, 36);
    EXPECT_EQ(r.CornerHeight, 10);
    EXPECT_EQ(r.Tail[0], (TPoint{18, 10}));
    EXPECT_EQ(r.Tail[1], (TPoint{0, 0})) << "the tip sits on the clicked point";
    EXPECT_EQ(r.Tail[2], (TPoint{68, 10}));
    EXPECT_EQ(r.YTextPos, (TPoint{28, 15}));
    EXPECT_EQ(r.XTextPos, (TPoint{18, 28}));
    EXPECT_EQ(r.Value, (TWorldPoint{10, 40}));
    EXPECT_EQ(r.Point, (TPoint{31, 41}));
}

TEST(Readout, GeometryLeftAndAbove) {
    const TReadout r = ReadoutLayout(HandScale(), 191, 201, {90, -40}, {}, {70, 91, 13});
    // The rectangle ends on the point, at 191 − 127 and 201 − 46, and the body takes the top 36
    // rows. The tail's base lies on row 35, from 127 − 18 to 109 − 50, and its tip is at 127,45.
    // The texts start Pv 5 from the top.
    EXPECT_EQ(r.ReadoutRect, (TRect{64, 155, 191, 201}));
    EXPECT_EQ(r.Body, (TRect{0, 0, 127, 36}));
    EXPECT_EQ(r.Tail[0], (TPoint{109, 35}));
    EXPECT_EQ(r.Tail[1], (TPoint{127, 45}));
    EXPECT_EQ(r.Tail[2], (TPoint{59, 35}));
    EXPECT_EQ(r.YTextPos, (TPoint{28, 5}));
    EXPECT_EQ(r.XTextPos, (TPoint{18, 18}));
}

TEST(Readout, OddTextRoomIsHalvedTowardZero) {
    // Room of 6 and of 5 pixels beside the Y text: the odd one is halved toward zero.
    for (const std::int32_t yWidth : {94, 95}) {
        // An X text 100 wide makes W 100 and Ph 20. A Y width of 94 leaves 6 pixels, halved to 3,
        // and a Y width of 95 leaves 5, halved to 2.
        const TReadout r =
            ReadoutLayout(HandScale(), 31, 41, {10, 40}, {}, {yWidth, 100, 10}); // Ph 20
        EXPECT_EQ(r.YTextPos.X, 20 + (100 - yWidth) / 2) << yWidth;
        EXPECT_EQ(r.XTextPos.X, 20);
    }
}

TEST(Readout, MakeReadoutMeasuresInTheReadoutFont) {
    // Each character measures 7 by 13 pixels, so "Y: 40.00" is 56 wide, and the X width counts the
    // label's bytes.
    const TFixedTextMetrics metrics(7, 13);
    TLegendsAxis labels;
    labels.Add("\xCC\xE0\xF0\xF2", 10.0); // cp1251
    // Column 5 lies left of the drawn window, so no readout is made.
    EXPECT_FALSE(MakeReadout(HandScale(), 1, 2, labels, 5, 41, metrics).has_value());

    // Inside the window, MakeReadout builds the texts, measures them and keeps the world value.
    // The label's bytes come through unchanged.
    const std::optional<TReadout> r = MakeReadout(HandScale(), 1, 2, labels, 31, 41, metrics);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Texts.YLine, "Y: 40.00");
    EXPECT_EQ(r->Texts.XLine, "X: \xCC\xE0\xF0\xF2");
    const std::int32_t xWidth = static_cast<std::int32_t>(r->Texts.XLine.size()) * 7;
    EXPECT_EQ(r->Measures, ReadoutMeasuresFor({56, xWidth, 13}));
    EXPECT_EQ(r->Value, (TWorldPoint{10, 40}));

    const TFontRec font = ReadoutFont();
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    const std::int32_t size = font.Size; // packed: copy before comparing
    EXPECT_EQ(size, 8);
}

} // namespace
} // namespace kestrom
