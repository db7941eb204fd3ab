// Tidy automatic ticks: the step, its decimals, the tick lists, and a chart that asks for them.
#include "core/render/tidy_ticks.h"

#include "core/render/graph_extension.h"
#include "support/draw_support.h"
#include "support/graph_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestrom {
namespace {

// 13 goes up to 20, 21 to 25 and 2.6 to 5, while 20 and 1 stay as they are.
TEST(TidyStep, SmallestOfOneTwoTwoAndAHalfOrFiveTimesAPowerOfTen) {
    const struct {
        long double Wanted, Step;
    } cases[] = {{0.077L, 0.1L}, {7, 10},        {13, 20},       {20, 20},
                 {21, 25},       {0.3L, 0.5L},   {1, 1},         {2.4L, 2.5L},
                 {2.6L, 5},      {1e-7L, 1e-7L}, {4.9e6L, 5e6L}, {1e300L, 1e300L}};
    // Compared as a ratio within 1e-15, since a power of ten such as 0.1 has no exact binary
    // value.
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(TidyStep(c.Wanted) / c.Step), 1.0, 1e-15)
            << static_cast<double>(c.Wanted);
    const long double inf = std::numeric_limits<long double>::infinity();
    // Zero, negative, infinite and NaN wanted steps all give 0.
    for (const long double bad : {0.0L, -1.0L, inf, static_cast<long double>(NAN)})
        EXPECT_EQ(TidyStep(bad), 0) << static_cast<double>(bad);
}

TEST(TidyStep, DecimalsShowEveryMultipleExactly) {
    const struct {
        long double Step;
        int Decimals;
    } cases[] = {{1, 0},     {20, 0},     {25, 0},     {2.5L, 1},  {0.5L, 1},    {0.1L, 1},
                 {0.25L, 2}, {0.025L, 3}, {0.001L, 3}, {5e-5L, 5}, {1e-30L, 25}, {0, 0}};
    // Enough decimals to write every multiple exactly: 2.5 needs 1, 0.25 needs 2 and 0.025 needs
    // 3. 1e-30 expects 25 rather than 30, and a zero step gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(TidyStepDecimals(c.Step), c.Decimals) << static_cast<double>(c.Step);
}

TAxisScale Axis(double lo, double hi, std::int32_t pixels) {
    // The same layout as the X axis in the ticks tests, starting 10 pixels in, but the span is
    // taken in long double before the scale is narrowed.
    return {lo, hi, static_cast<double>((pixels - 1) / (static_cast<long double>(hi) - lo)), 10,
            false};
}

std::vector<double> Values(const TTickList& ticks) {
    std::vector<double> v;
    for (const TTickMark& t : ticks)
        v.push_back(std::stod(t.Text));
    return v;
}

TEST(TidyTicks, TicksOnMultiplesOfTheStepInsideTheWindow) {
    const struct {
        const char* Name;
        double Lo, Hi;
        std::int32_t MarkSize;
        long double Step;
        std::vector<double> Ticks;
    } cases[] = {
        // Room for 7 ticks: today's rule gives 0, 16.7, 33.3 ...
        {"fixed 0 - 100", 0, 100, 42, 20, {0, 20, 40, 60, 80, 100}},
        {"1 - 20", 1, 20, 42, 5, {5, 10, 15, 20}},
        {"across zero", -0.1, 0.1, 42, 0.05L, {-0.1, -0.05, 0, 0.05, 0.1}},
        {"tiny span",
         0.001,
         0.0013,
         42,
         5e-5L,
         {0.001, 0.00105, 0.0011, 0.00115, 0.0012, 0.00125, 0.0013}},
        {"wide marks: two ticks' room", 0, 0.77, 400, 1, {0}},
        {"no mark size: the ends' room", 3, 7, 0, 5, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // 505 pixels with 42-pixel marks leave room for 505 / 84 + 1 = 7 ticks, so the wanted step
        // is span / 6. For example 100 / 6 = 16.7 rises to 20, 19 / 6 = 3.17 to 5, and 0.0003 / 6
        // to 5e-5.
        const TAxisScale axis = Axis(c.Lo, c.Hi, 505);
        long double start = 0, step = 0;
        // The format's decimals come from the expected step, so each text parses back to its
        // multiple.
        const TAxisNumberFormat format{TidyStepDecimals(c.Step), true, '.'};
        // With 400-pixel marks only two ticks fit, so 0.77 needs a step of 1 and only 0 is a
        // multiple inside. With no mark size, 3 .. 7 needs a step of 5 and only 5 lies inside.
        const TTickList ticks = TidyTicks(axis, 505, c.MarkSize, format, start, step);
        EXPECT_NEAR(static_cast<double>(step / c.Step), 1.0, 1e-15);
        ASSERT_EQ(ticks.size(), c.Ticks.size());
        EXPECT_EQ(Values(ticks), c.Ticks);
        // start reports the first tick's value.
        EXPECT_NEAR(static_cast<double>(start), c.Ticks.front(), 1e-18);
        for (const TTickMark& t : ticks) {
            EXPECT_EQ(t.Text.back(), ' ');
            // Each position is the scale's own pixel for the text's value, so a text and its
            // position cannot disagree.
            EXPECT_EQ(t.Pos, axis.ToPixel(std::stod(t.Text)));
        }
    }
    // Texts carry the step's decimals, and zero has no sign.
    long double start = 0, step = 0;
    const TTickList ticks = TidyTicks(Axis(-0.1, 0.1, 505), 505, 42, {2, true, '.'}, start, step);
    ASSERT_EQ(ticks.size(), 5u);
    EXPECT_EQ(ticks[1].Text, "-0.05 ");
    EXPECT_EQ(ticks[2].Text.front(), '0');
}

class TidyChartTest : public ::testing::Test, protected testing_support::TGraphFixture {
protected:
    TGraphExtension Extension;
    // Prepare works on a copy of the fixture's params in which only the extension pointer changes.
    void PrepareWith(TGraphExtension* ext) {
        TDrawParams p = Params();
        p.Extension = ext;
        Graph.Prepare(Picture, p);
    }
};

TEST_F(TidyChartTest, AnAxisThatAsksForTidyTicksGetsThemAndTheOtherKeepsItsOwn) {
    SetWindowX(0, 100);
    AddSeries({{0, -0.1}, {100, 0.1}});
    // Prepare writes into Env, so each run first restores this copy and all three runs start
    // alike.
    const TGraphEnvironment start = Env;
    PrepareWith(nullptr);
    // This run without the extension records the Y ticks and the environment that later runs
    // compare with.
    const TTickList plainY = Graph.GetTicks(TAxisId::Y);
    const TGraphEnvironment plain = Env;

    Env = start;
    Extension.AxisX.TidyTicks = true;
    PrepareWith(&Extension);
    const TTickList& x = Graph.GetTicks(TAxisId::X);
    ASSERT_GE(x.size(), 3u);
    const double step = Env.TickStepX.Get();
    // The chosen X step is already tidy, so TidyStep returns it unchanged.
    EXPECT_EQ(TidyStep(step), static_cast<long double>(step));
    EXPECT_EQ(Env.TickStartX.Get(), 0.0);
    for (const TTickMark& t : x) {
        const double v = std::stod(t.Text);
        // An fmod of 0 means each X text is a whole multiple of the step, counted from 0.
        EXPECT_EQ(std::fmod(v, step), 0.0) << t.Text;
    }
    EXPECT_EQ(Env.DecimalsX, TidyStepDecimals(step));
    // Y is drawn as without the extension.
    EXPECT_EQ(Graph.GetTicks(TAxisId::Y), plainY);
    EXPECT_EQ(Env.TickStepY, plain.TickStepY);
    EXPECT_EQ(Env.DecimalsY, plain.DecimalsY);

    // A default extension changes nothing at all.
    Env = start;
    PrepareWith(&(Extension = TGraphExtension{}));
    // Comparing the whole environment byte by byte means any field the default extension touched
    // would show up.
    EXPECT_EQ(EnvironmentToBytes(Env), EnvironmentToBytes(plain));
}

// ---- logarithmic axes ----

TAxisScale LogAxis(double lo, double hi, std::int32_t pixels) {
    // The scale is pixels per decade: (pixels - 1) over the log10 span, worked out in long double.
    // The final true is what makes ToPixel map by log10, as LogScale checks.
    return {lo,
            hi,
            static_cast<double>((pixels - 1) / (std::log10(static_cast<long double>(hi)) -
                                                std::log10(static_cast<long double>(lo)))),
            10,
            false,
            true};
}

// Keeps only labelled ticks, since minor ticks have empty text.
std::vector<std::string> Texts(const TTickList& ticks) {
    std::vector<std::string> t;
    for (const TTickMark& m : ticks)
        if (!m.Text.empty())
            t.push_back(m.Text);
    return t;
}

// Each whole decade inside the window adds eight minors, 2 to 9 times the decade, so four decades
// give 32 and three give 24. With decimals -1 each label has only the digits it needs, while 2
// pads every label. Across sixty decades only 1 and 100000 stay in fixed form.
TEST(LogTicks, DecadesLabelledMinorsBetweenAndTinySpans) {
    const struct {
        const char* Name;
        double Lo, Hi;
        std::int32_t MarkSize;
        int Decimals;
        std::vector<std::string> Texts;
        std::size_t Minors;
    } cases[] = {
        {"four decades", 1, 1e4, 10, -1, {"1 ", "10 ", "100 ", "1000 ", "10000 "}, 32},
        {"fractions", 0.001, 1, 10, -1, {"0.001 ", "0.01 ", "0.1 ", "1 "}, 24},
        {"the axis' own decimals", 1, 100, 10, 2, {"1.00 ", "10.00 ", "100.00 "}, 16},
        {"sixty decades, every fifth labelled",
         1e-30,
         1e30,
         20,
         -1,
         {"1E-30 ", "1E-25 ", "1E-20 ", "1E-15 ", "1E-10 ", "1E-05 ", "1 ", "100000 ", "1E+10 ",
          "1E+15 ", "1E+20 ", "1E+25 ", "1E+30 "},
         0},
        {"within one decade: the minors labelled", 2, 5, 10, -1, {"2 ", "3 ", "4 ", "5 "}, 0},
        {"crossing one decade",
         0.5,
         3,
         10,
         -1,
         {"0.5 ", "0.6 ", "0.7 ", "0.8 ", "0.9 ", "1 ", "2 ", "3 "},
         0},
        {"narrower than a minor step: the ends", 2.1, 2.9, 10, -1, {"2.10 ", "2.90 "}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TAxisScale axis = LogAxis(c.Lo, c.Hi, 505);
        const TTickList ticks = LogTicks(axis, c.MarkSize, c.Decimals, '.');
        EXPECT_EQ(Texts(ticks), c.Texts);
        std::size_t minors = 0;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            minors += ticks[i].Minor;
            // A tick is minor exactly when its text is empty.
            EXPECT_EQ(ticks[i].Minor, ticks[i].Text.empty());
            if (i > 0) {
                EXPECT_GT(ticks[i].Pos, ticks[i - 1].Pos); // in order, none on another
            }
        }
        EXPECT_EQ(minors, c.Minors);
    }
    // Decades fall on their pixels: 126 pixels each for four decades on 505.
    const TTickList ticks = LogTicks(LogAxis(1, 1e4, 505), 10, -1, '.');
    EXPECT_EQ(ticks.front().Pos, 10);
    EXPECT_EQ(ticks[9].Pos, 136); // 10, after the minors 2..9 of the first decade
    EXPECT_EQ(ticks.back().Pos, 514);
}

TEST(LogScale, MapsDecadesAndLeavesNonPositiveValuesBeyondTheEnd) {
    const TAxisScale x = LogAxis(1, 1000, 301);
    // 301 pixels over three decades give 100 pixels per decade.
    EXPECT_EQ(x.ToPixel(1), 10);
    EXPECT_EQ(x.ToPixel(10), 110);
    EXPECT_EQ(x.ToPixel(100), 210);
    // Zero and negative values have no log10 and go to PixelClampLow past the low end; on a
    // reversed axis they go to PixelClampHigh.
    EXPECT_EQ(x.ToPixel(0), PixelClampLow);
    EXPECT_EQ(x.ToPixel(-5), PixelClampLow);
    EXPECT_DOUBLE_EQ(x.ToWorld(110), 10.0);
    // Pixel 160 is halfway through the second decade, which is 10 ^ 1.5.
    EXPECT_DOUBLE_EQ(x.ToWorld(160), std::pow(10.0, 1.5));
    TAxisScale y = x;
    y.Reversed = true;
    EXPECT_EQ(y.ToPixel(1000), 10);
    EXPECT_EQ(y.ToPixel(10), 210);
    EXPECT_EQ(y.ToPixel(0), PixelClampHigh);
    EXPECT_DOUBLE_EQ(y.ToWorld(110), 100.0);
}

TEST_F(TidyChartTest, LogAxisMarkStripsAreAsWideAsTheDecadeTexts) {
    // Sixty decades: the texts are "1E-30" .. "1E+30" and, widest, "0.0001" and "100000", not
    // the thirty-one digits of 1E+30 in fixed notation.
    SetWindowY(1e-30, 1e30);
    AddSeries({{1, 1e-30}, {20, 1e30}});
    Extension.AxisY.Log = true;
    PrepareWith(&Extension);
    EXPECT_EQ(Graph.GetLayout().YMarkWidth, 8 * 7); // "0.0001" and two spaces, 7 pixels each
}

TEST(LogAxisChart, NonPositiveValuesBreakTheLineAndTheWindowTakesWholeDecades) {
    drawtest::TChart chart;
    chart.Env.AutoScaleY = 1;
    chart.Env.ShowMarksY = 1;
    chart.Env.AutoDecimalsY = 1;
    chart.Env.AutoTicksY = 1;
    // The window starts at -1, which a log axis cannot show. With auto-scaling on, the test
    // expects it to move to whole decades around the positive data.
    chart.SetWindow(0, 10, -1, 50);
    chart.AddSeries(1, {{1, 0.5}, {2, -1}, {3, 5}, {4, 50}, {5, 0}, {6, 20}, {7, 30}});
    chart.Funcs.RecalcBounds();
    TGraphExtension ext;
    ext.AxisY.Log = true;
    TDrawParams params = chart.Params();
    params.Extension = &ext;
    chart.Graph.Prepare(chart.Picture, params);
    const TGraphScale& s = chart.Graph.GetScale();
    EXPECT_EQ(s.AxisMinY, 0.1); // below the smallest positive value, 0.5
    EXPECT_EQ(s.AxisMaxY, 100.0);
    EXPECT_EQ(Texts(chart.Graph.GetTicks(TAxisId::Y)),
              (std::vector<std::string>{"0.1 ", "1 ", "10 ", "100 "}));
    // 33 rows a decade from row 41 down.
    EXPECT_EQ(s.WorldToPixelY(100), 41);
    // Rows 41, 74 and 107 step by 33, so 0.1 falls at row 140, the bottom bound checked below.
    EXPECT_EQ(s.WorldToPixelY(10), 74);
    EXPECT_EQ(s.WorldToPixelY(1), 107);

    chart.Graph.Draw(chart.Picture, params);
    // The values -1 and 0 split the series into 0.5 alone, then 5 and 50, then 20 and 30; the lone
    // point makes no polyline.
    const auto lines = drawtest::OfKind<TMfPolyline>(drawtest::Operations(chart.Picture.Records()));
    // 0.5 stands alone between the edge and -1; 5, 50 and 20, 30 are lines of their own.
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        const auto& points = line.As<TMfPolyline>()->Points;
        ASSERT_EQ(points.size(), 2u);
        for (const TPoint& p : points) {
            EXPECT_GE(p.Y, 41);
            EXPECT_LE(p.Y, 140);
        }
    }
    EXPECT_EQ(lines[0].As<TMfPolyline>()->Points[1].Y, 50); // 50: 41 + (2 - 1.699) x 33
}

TEST(LogAxisChart, DataEndingOnWholeDecadesKeepsThemAsTheWindowsEnds) {
    // log10(1000) in extended precision lies a hair above 3 on some platforms.
    for (const auto& [lo, hi] : {std::pair{1.0, 1000.0}, {1e-3, 1e3}, {0.01, 1e8}}) {
        SCOPED_TRACE(hi);
        drawtest::TChart chart;
        chart.Env.AutoScaleY = 1;
        chart.SetWindow(0, 10, lo, hi);
        chart.AddSeries(1, {{1, lo}, {2, hi}});
        chart.Ext.AxisY.Log = true;
        chart.Prepare();
        // Exact equality: a log10 result a hair above a whole decade must not push the window out
        // to the next decade, for example from 1000 to 10000.
        EXPECT_EQ(chart.Graph.GetScale().AxisMinY, lo);
        EXPECT_EQ(chart.Graph.GetScale().AxisMaxY, hi);
    }
}

} // namespace
} // namespace kestrom
