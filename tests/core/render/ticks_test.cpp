/*
 * Tests the tick builders for chart axes. They cover automatic ticks sized by the room for mark
 * texts, whole-number ticks, ticks from a given start and step, and ticks on category labels. They
 * also cover the label thinning step and the flags for ticks near an axis end. Each test builds a
 * TAxisScale by hand, calls one builder, and compares the tick texts and pixel positions through
 * Texts and Positions.
 */
#include "core/render/custom_graph.h"
#include "core/series/legends_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kestrom {
namespace {

// An X axis of innerWidth pixels from column 10 for the window lo .. hi, scaled as a drawing does.
TAxisScale AxisX(double lo, double hi, std::int32_t innerWidth = 500) {
    // A scale of (innerWidth - 1) / span puts lo at pixel 10 and hi at 10 + innerWidth - 1, so 0
    // .. 1 over 500 pixels ends at 509.
    return {lo, hi, (innerWidth - 1) / (hi - lo), 10, false};
}
TAxisScale AxisY(double lo, double hi, std::int32_t innerHeight) {
    // Reversed, so hi lands on row 10 and lo on the last row: -1 .. 1 over 101 rows puts -1 at row
    // 110.
    return {lo, hi, (innerHeight - 1) / (hi - lo), 10, true};
}

std::vector<std::string> Texts(const TTickList& ticks) {
    std::vector<std::string> out;
    for (const auto& t : ticks)
        out.push_back(t.Text);
    return out;
}
std::vector<std::int32_t> Positions(const TTickList& ticks) {
    std::vector<std::int32_t> out;
    for (const auto& t : ticks)
        out.push_back(t.Pos);
    return out;
}

constexpr TAxisNumberFormat kOneDecimal{1, true, '.'};
constexpr TAxisNumberFormat kWhole{0, true, '.'};

TEST(AutoTicks, CountFollowsTheRoomForMarkTexts) {
    const struct {
        double lo, hi;
        std::int32_t inner, mark;
        std::size_t count;
        double step;
    } cases[] = {
        {0.0, 1.0, 500, 50, 6, 0.2},            // 500 / 100 + 1
        {0.0, 1.0, 500, 49, 6, 0.2},            // 500 / 98 = 5.1
        {0.0, 1.0, 500, 300, 2, 1.0},           // 0 + 1, raised to 2
        {0.0, 1.0, 500, 0, 2, 1.0},             // no mark size: just the ends
        {-5.0, 5.0, 845, 21, 21, 0.5},          // 845 / 42 + 1
        {0.0, 4095.0, 100000000, 1, 4096, 1.0}, // bounded: pixels clamp long before this
    };
    // Every case fits count = inner / (2 × mark) + 1, with at least 2, and step = span / (count -
    // 1); for example 845 / 42 = 20 gives 21 ticks 0.5 apart across 10. The last case expects 4096
    // ticks one apart rather than 50000001, so a further bound caps the count.
    for (const auto& c : cases) {
        long double step = 0;
        const TTickList ticks =
            AutoTicks(AxisX(c.lo, c.hi, c.inner), c.inner, c.mark, kOneDecimal, step);
        EXPECT_EQ(ticks.size(), c.count) << c.inner << "/" << c.mark;
        // AutoTicks writes the step it used into the out parameter.
        EXPECT_DOUBLE_EQ(static_cast<double>(step), c.step);
    }
}

TEST(AutoTicks, BothEndsCarryATickAndTextsEndWithASpace) {
    long double step = 0;
    const TAxisScale x = AxisX(0.0, 1.0);
    const TTickList ticks = AutoTicks(x, 500, 50, kOneDecimal, step);
    EXPECT_EQ(Texts(ticks),
              (std::vector<std::string>{"0 ", "0.2 ", "0.4 ", "0.6 ", "0.8 ", "1.0 "}));
    // 0.2 × 499 = 99.8 lands at 109, not 110, so the expected positions drop the fraction. Zero
    // prints as a bare 0, while every other text keeps its decimal.
    EXPECT_EQ(Positions(ticks), (std::vector<std::int32_t>{10, 109, 209, 309, 409, 509}));

    const TAxisScale y = AxisY(-1.0, 1.0, 101);
    const TTickList yt = AutoTicks(y, 101, 25, kOneDecimal, step);
    // 101 rows with 25-pixel marks give 101 / 50 + 1 = 3 ticks one unit apart, from the bottom row
    // 110 up to row 10.
    EXPECT_EQ(Texts(yt), (std::vector<std::string>{"-1.0 ", "0 ", "1.0 "}));
    EXPECT_EQ(Positions(yt), (std::vector<std::int32_t>{110, 60, 10}));
}

// The X step is kept in extended precision, as its record field is; the Y step is a double. At an
// exact decimal half the two give different texts, and only extended keeps a step across a window
// as wide as the doubles.
TEST(AutoTicks, TheXStepIsExtendedAndTheYStepADouble) {
    constexpr TAxisNumberFormat kTwoDecimals{2, true, '.'};
    const struct {
        double lo, hi;
        bool stepIsDouble;
        const char* sixth; // text of tick 5 of 7
        long double step;
    } cases[] = {
        {0.0, 0.03, false, "0.02 ",
         static_cast<long double>(0.03) / 6}, // 0.0249999999999999990..., below the half
        {0.0, 0.03, true, "0.03 ",
         static_cast<long double>(0.03) / 6}, // as a double 0.0250000000000000014..., above it
    };
    for (const auto& c : cases) {
        long double step = 0;
        // 505 / 84 + 1 = 7 ticks with step 0.03 / 6 = 0.005, so tick 5 sits at 0.025, exactly
        // halfway between two two-decimal texts; the last argument chooses the double step.
        const TTickList ticks =
            AutoTicks(AxisX(c.lo, c.hi, 505), 505, 42, kTwoDecimals, step, c.stepIsDouble);
        ASSERT_EQ(ticks.size(), 7u);
        EXPECT_EQ(ticks[5].Text, c.sixth);
        // In the double case the expected step is rounded to double and then widened back.
        EXPECT_EQ(step,
                  c.stepIsDouble ? static_cast<long double>(static_cast<double>(c.step)) : c.step);
    }
    const double max = std::numeric_limits<double>::max();
    // The span 2 × max would be infinite in double arithmetic, so the scale is worked out in long
    // double and only then narrowed. The test expects a finite step and the same pixels as the 0
    // .. 1 window.
    const TAxisScale wide{-max, max, static_cast<double>(499 / (2.0L * max)), 10, false};
    long double step = 0;
    const TTickList ticks = AutoTicks(wide, 500, 50, kOneDecimal, step);
    ASSERT_EQ(ticks.size(), 6u);
    EXPECT_TRUE(std::isfinite(step));
    EXPECT_EQ(Positions(ticks), (std::vector<std::int32_t>{10, 109, 209, 309, 409, 509}));
}

TEST(WholeNumberTicks, StartAtTheFirstWholeNumberInside) {
    const struct {
        double lo, hi;
        std::vector<std::string> texts;
    } cases[] = {
        {0.2, 0.8, {}},
        {0.5, 1.5, {"1"}},
        {-2.5, 2.5, {"-2", "-1", "0", "1", "2"}},
        {-3.0, -1.0, {"-3", "-2", "-1"}},
    };
    // No whole number lies in 0.2 .. 0.8, so that case gives an empty list; X texts here carry no
    // trailing space.
    for (const auto& c : cases)
        EXPECT_EQ(Texts(WholeNumberTicks(AxisX(c.lo, c.hi), 30, kWhole)), c.texts) << c.lo;
}

TEST(WholeNumberTicks, StepInWholeUnitsLeavesRoomForEachText) {
    // 0 .. 100 over 500 pixels: 4.99 pixels a unit, a 30-pixel text needs 7 units.
    const TAxisScale x = AxisX(0.0, 100.0);
    const TTickList ticks = WholeNumberTicks(x, 30, kWhole);
    // Multiples of 7 from 0 (0, 7, ... 98) make 15 ticks, since 105 is past 100.
    ASSERT_EQ(ticks.size(), 15u);
    EXPECT_EQ(ticks.front().Text, "0");
    EXPECT_EQ(ticks[1].Text, "7");
    EXPECT_EQ(ticks.back().Text, "98");
    EXPECT_EQ(ticks.back().Pos, x.ToPixel(98.0));
}

TEST(GivenTicks, StartStepWindowAndLimit) {
    const TAxisScale x = AxisX(200.5, 1000.0);
    // Multiples of 1 from 0 begin at 201, the first value inside 200.5. The limit stops the list
    // at 100 ticks, at 300, though the window runs on to 1000.
    const TTickList ticks = GivenTicks(x, 0.0, 1.0, MaxGivenTicksX, kWhole, false);
    ASSERT_EQ(ticks.size(), 100u);
    EXPECT_EQ(ticks.front().Text, "201");
    EXPECT_EQ(ticks.back().Text, "300");

    // Ticks never run below the start value.
    const TTickList fromMiddle =
        GivenTicks(AxisX(0.0, 1000.0), 500.0, 100.0, MaxGivenTicksX, kWhole, false);
    EXPECT_EQ(Texts(fromMiddle),
              (std::vector<std::string>{"500", "600", "700", "800", "900", "1000"}));

    // Y texts end with a space and stop at 30.
    const TTickList y = GivenTicks(AxisY(0.0, 100.0, 300), 0.0, 1.0, MaxGivenTicksY, kWhole, true);
    ASSERT_EQ(y.size(), 30u);
    EXPECT_EQ(y.front().Text, "0 ");
    EXPECT_EQ(y.back().Text, "29 ");
}

TEST(GivenTicks, NoTicksForABadStepOrAStartBeyondTheWindow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TAxisScale x = AxisX(0.0, 10.0);
    // A zero, negative or NaN step gives no ticks, and so does a start of 11, past the window's
    // end of 10.
    EXPECT_TRUE(GivenTicks(x, 0.0, 0.0, MaxGivenTicksX, kWhole, false).empty());
    EXPECT_TRUE(GivenTicks(x, 0.0, -1.0, MaxGivenTicksX, kWhole, false).empty());
    EXPECT_TRUE(GivenTicks(x, 0.0, nan, MaxGivenTicksX, kWhole, false).empty());
    EXPECT_TRUE(GivenTicks(x, 11.0, 1.0, MaxGivenTicksX, kWhole, false).empty());
    // A step far too small to cross the window stops at the limit instead of running away.
    EXPECT_EQ(GivenTicks(x, 0.0, 1e-300, MaxGivenTicksX, kWhole, false).size(), 100u);
}

class LabelTicksTest : public ::testing::Test {
protected:
    // Ten labels, L10 .. L100, at values 10 .. 100, ten apart and added in rising order.
    void SetUp() override {
        for (int v = 10; v <= 100; v += 10)
            Labels.Add("L" + std::to_string(v), v);
    }
    TLegendsAxis Labels;
};

TEST_F(LabelTicksTest, WalkFromStartByStepInsideTheWindow) {
    const TAxisScale x = AxisX(25.0, 75.0);
    // The start counts labels from 1. Start 1 with step 2 visits L10, L30, L50, L70, L90 and keeps
    // those inside 25 .. 75; start 2 visits L20, L40, L60, L80.
    EXPECT_EQ(Texts(LabelTicks(x, Labels, 1, 2)), (std::vector<std::string>{"L30", "L50", "L70"}));
    EXPECT_EQ(Texts(LabelTicks(x, Labels, 2, 2)), (std::vector<std::string>{"L40", "L60"}));
    EXPECT_EQ(Texts(LabelTicks(x, Labels, 1, 0)), // a step below 1 counts as 1
              (std::vector<std::string>{"L30", "L40", "L50", "L60", "L70"}));
    // Start 11 is past the tenth label and 200 .. 300 holds no label, so both lists are empty.
    EXPECT_TRUE(LabelTicks(x, Labels, 11, 1).empty());
    EXPECT_TRUE(LabelTicks(AxisX(200.0, 300.0), Labels, 1, 1).empty());
    // Window ends are inside.
    EXPECT_EQ(LabelTicks(AxisX(10.0, 100.0), Labels, 1, 1).size(), 10u);
    EXPECT_EQ(LabelTicks(x, Labels, 1, 1).front().Pos, x.ToPixel(30.0));
    // A huge step does not overflow the walk.
    EXPECT_EQ(Texts(LabelTicks(AxisX(0.0, 100.0), Labels, 1, 2147483647)),
              (std::vector<std::string>{"L10"}));
}

TEST_F(LabelTicksTest, ThinningStepCoversOneMarkText) {
    // With labels ten units apart, 25 needs three spacings, 20 exactly two and 5 less than one.
    // The expected step is therefore the mark size over the spacing, rounded up, and at least 1.
    EXPECT_EQ(ThinLabelStep(Labels, 25.0), 3);
    EXPECT_EQ(ThinLabelStep(Labels, 20.0), 2);
    EXPECT_EQ(ThinLabelStep(Labels, 5.0), 1);
    // NaN gives 1, and infinity gives at least the label count of 10.
    EXPECT_EQ(ThinLabelStep(Labels, std::numeric_limits<double>::quiet_NaN()), 1);
    EXPECT_GE(ThinLabelStep(Labels, std::numeric_limits<double>::infinity()), 10);

    TLegendsAxis one;
    one.Add("only", 5.0);
    // A single label has no spacing, so the step stays 1 however large the mark.
    EXPECT_EQ(ThinLabelStep(one, 1000.0), 1);

    TLegendsAxis descending; // spacing not above 0 counts as 1
    descending.Add("a", 10.0);
    descending.Add("b", 5.0);
    // The spacing of -5 is taken as 1, so 3.5 rounds up to 4.
    EXPECT_EQ(ThinLabelStep(descending, 3.5), 4);
}

TEST(NearEdgeFlags, WithinFourPixelsOfEitherEnd) {
    const TAxisScale x{0.0, 100.0, 1.0, 10, false}; // ends at 10 and 110
    TTickList ticks;
    // The ends are at 10 and 110. Ticks at 6, 10, 14 and at 106, 110, 114 are within four pixels;
    // 15 and 105, five pixels away, are not.
    for (std::int32_t p : {6, 10, 14, 15, 60, 105, 106, 110, 114, 115})
        ticks.push_back({"", p, false});
    SetNearEdgeFlags(ticks, x);
    std::vector<bool> near;
    for (const auto& t : ticks)
        near.push_back(t.NearEdge);
    EXPECT_EQ(near,
              (std::vector<bool>{true, true, true, false, false, false, true, true, true, false}));

    const TAxisScale y{0.0, 100.0, 1.0, 10, true}; // 100 at row 10, 0 at row 110
    TTickList yt{{"", 14, false}, {"", 60, false}, {"", 106, false}};
    // Reversed, the ends are still rows 10 and 110, so the flags follow the same rule as on X.
    SetNearEdgeFlags(yt, y);
    EXPECT_TRUE(yt[0].NearEdge);
    EXPECT_FALSE(yt[1].NearEdge);
    EXPECT_TRUE(yt[2].NearEdge);
}

} // namespace
} // namespace kestrom
