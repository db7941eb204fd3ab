#include "core/errors.h"
#include "support/graph_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestrom {
namespace {

using testing_support::TGraphFixture;

class PrepareScaleTest : public ::testing::Test, protected TGraphFixture {};

TEST_F(PrepareScaleTest, EmptyAndReversedWindowsAreRepairedNotTheRecord) {
    SetWindowX(5.0, 5.0);
    SetWindowY(3.0, -2.0);
    const TExtended viewMaxY = Env.ViewMaxY;
    Prepare();
    const TGraphScale& s = Graph.GetScale();
    EXPECT_EQ(s.AxisMinX, 4.0);
    EXPECT_EQ(s.AxisMaxX, 6.0);
    EXPECT_EQ(s.AxisMinY, -2.0);
    EXPECT_EQ(s.AxisMaxY, 3.0);
    EXPECT_EQ(Env.ViewMinX.Get(), 5.0);
    EXPECT_EQ(Env.ViewMaxY, viewMaxY);
}

TEST_F(PrepareScaleTest, WindowsThatCannotBeDrawnStillGiveAUsableScale) {
    const double inf = std::numeric_limits<double>::infinity();
    SetWindowX(1e20, 1e20); // adding 1 changes nothing at this size
    SetWindowY(-inf, std::numeric_limits<double>::quiet_NaN());
    Prepare();
    const TGraphScale& s = Graph.GetScale();
    EXPECT_LT(s.AxisMinX, 1e20);
    EXPECT_GT(s.AxisMaxX, 1e20);
    EXPECT_GT(s.ScaleX, 0.0);
    EXPECT_EQ(s.AxisMinY, -1.0);
    EXPECT_EQ(s.AxisMaxY, 1.0);
    EXPECT_FALSE(Graph.GetTicks(TAxisId::X).empty());

    // A window so narrow that its scale would overflow is repaired like a NaN window; one as wide
    // as the doubles keeps its ticks, their step written back in extended precision.
    const double max = std::numeric_limits<double>::max();
    const struct {
        double lo, hi;
        double axisMin, axisMax;
    } rows[] = {{0.0, 1e-320, -1.0, 1.0},
                {1e-300, 1e-300 + 1e-315, -1.0, 1.0},
                {-max, max, -max, max},
                {0.0, 1e-290, 0.0, 1e-290}};
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.lo << " .. " << r.hi);
        SetWindowX(r.lo, r.hi);
        Prepare();
        EXPECT_EQ(s.AxisMinX, r.axisMin);
        EXPECT_EQ(s.AxisMaxX, r.axisMax);
        EXPECT_TRUE(std::isfinite(s.ScaleX) && s.ScaleX > 0);
        EXPECT_GE(Graph.GetTicks(TAxisId::X).size(), 2u);
        EXPECT_TRUE(std::isfinite(Env.TickStepX.GetLong()));
        EXPECT_GT(Env.TickStepX.GetLong(), 0);
    }
}

TEST_F(PrepareScaleTest, NotationIsExponentOnlyForAWindowWithinTenThousandths) {
    const struct {
        double lo, hi;
        bool fixed;
    } cases[] = {
        {0.0, 0.00008, false}, {-0.0001, 0.0001, false}, {0.0, 0.00010001, true},
        {-0.00011, 0.0, true}, {-1.0, 1.0, true},
    };
    for (const auto& c : cases) {
        SetWindowY(c.lo, c.hi);
        Prepare();
        EXPECT_EQ(Graph.GetScale().YFixedNotation, c.fixed) << c.lo << " .. " << c.hi;
    }
}

TEST_F(PrepareScaleTest, AutomaticDecimalsFromTheSpacingOfMarkTexts) {
    // A given 210-pixel frame and "0  " 21 pixels wide: five texts fit, n = 5.
    Env.AutoPlotPos = 0;
    Env.FrameWidth = 210;
    const struct {
        double lo, hi;
        int decimals;
    } cases[] = {
        {0.0, 1.0, 2},     // s = 0.2, d = 1.699
        {0.0, 20.0, 0},    // s = 4, d = 0.398
        {0.0, 1000.0, 0},  // d < 0
        {0.0, 0.00008, 1}, // exponent notation
        {0.0, 1e-30, 1},
    };
    for (const auto& c : cases) {
        SetWindowX(c.lo, c.hi);
        Env.DecimalsX = 7;
        Prepare();
        EXPECT_EQ(Env.DecimalsX, c.decimals) << c.lo << " .. " << c.hi;
    }
    // Whole-number ticks keep 0 decimals; with no room for two texts the decimals stay 0.
    SetWindowX(0.0, 1.0);
    Env.IntegerTicksX = 1;
    Prepare();
    EXPECT_EQ(Env.DecimalsX, 0);
    Env.IntegerTicksX = 0;
    Env.FrameWidth = 41;
    Prepare();
    EXPECT_EQ(Env.DecimalsX, 0);
    // Decimals given by the user are left alone.
    Env.AutoDecimalsX = 0;
    Env.DecimalsX = 4;
    Prepare();
    EXPECT_EQ(Env.DecimalsX, 4);
}

TEST_F(PrepareScaleTest, DecimalsCapAt25) {
    // The narrowest fixed-notation window there is, over a very wide given frame.
    Env.AutoPlotPos = 0;
    Env.FrameWidth = 100000000;
    Env.ShowMarksX = 0;
    Env.ShowGridX = 0;
    SetWindowX(0.001, std::nextafter(0.001, 1.0));
    Prepare();
    EXPECT_EQ(Env.DecimalsX, 25);
}

TEST_F(PrepareScaleTest, DefaultChartScaleAndTickWriteBacks) {
    Prepare();
    const TGraphScale& s = Graph.GetScale();
    const TGraphLayout& l = Graph.GetLayout();
    EXPECT_DOUBLE_EQ(s.ScaleX, (l.InnerWidth - 1) / 19.0);
    EXPECT_DOUBLE_EQ(s.ScaleY, (l.InnerHeight - 1) / 0.2);
    // The window's ends fall on the first and last inner pixel, except that 844 / 19 is stored
    // just below its true value, so 19 of it truncates one pixel lower.
    EXPECT_EQ(Graph.WorldToPixelX(1.0), s.OriginX);
    EXPECT_EQ(Graph.WorldToPixelX(20.0), s.OriginX + l.InnerWidth - 2);
    EXPECT_EQ(Graph.WorldToPixelY(0.1), s.OriginY);
    EXPECT_EQ(Graph.WorldToPixelY(-0.1), s.OriginY + l.InnerHeight - 1);
    EXPECT_DOUBLE_EQ(Graph.PixelToWorldX(s.OriginX), 1.0);

    EXPECT_EQ(Env.DecimalsX, 1);
    EXPECT_EQ(Env.DecimalsY, 3);
    EXPECT_EQ(Env.TickStartX.Get(), 1.0);
    EXPECT_DOUBLE_EQ(Env.TickStepX.Get(), 0.95);
    EXPECT_EQ(Env.TickStartY.Get(), -0.1);
    EXPECT_DOUBLE_EQ(Env.TickStepY.Get(), 0.02);

    const TTickList& x = Graph.GetTicks(TAxisId::X);
    ASSERT_EQ(x.size(), 21u);
    EXPECT_EQ(x.front().Text, "1.0 ");
    EXPECT_EQ(x.back().Text, "20.0 ");
    EXPECT_TRUE(x.front().NearEdge);
    EXPECT_FALSE(x[1].NearEdge);
    EXPECT_TRUE(x.back().NearEdge);
    const TTickList& y = Graph.GetTicks(TAxisId::Y);
    ASSERT_EQ(y.size(), 11u);
    EXPECT_EQ(y.front().Text, "-0.100 ");
    EXPECT_EQ(y[5].Text, "0 ");
    EXPECT_EQ(y.back().Text, "0.100 ");
    EXPECT_EQ(y.front().Pos, s.OriginY + l.InnerHeight - 1);
}

TEST_F(PrepareScaleTest, OnlyADrawingThatSucceedsWritesItsResultsBack) {
    // Every kind of result differs from what the record holds: decimals, automatic ticks, the
    // plot frame and the legend box's angle; the fault comes from the last step, the series.
    Env.ShowLegends = 1;
    Env.LegendsHorizontal = 1;
    Env.FontLegends.Angle = 45;
    AddSeries({{5, 0.05}, {10, 0.05}});
    Env.FuncStyles[1].PointStyle = pstColumns;
    Funcs.Items(1)->OnPointColor = [](std::uint32_t&, double) { throw Exception("no colour"); };
    const TGraphEnvironmentImage before = EnvironmentToBytes(Env);
    EXPECT_THROW(Draw(), Exception);
    EXPECT_EQ(EnvironmentToBytes(Env), before);
    EXPECT_TRUE(Graph.GetTicks(TAxisId::X).empty());

    Funcs.Items(1)->OnPointColor = nullptr;
    Draw();
    const TGraphLayout& l = Graph.GetLayout();
    EXPECT_EQ(std::int32_t{Env.FrameLeft}, l.PlotLeft);
    EXPECT_EQ(std::int32_t{Env.FrameTop}, l.PlotTop);
    EXPECT_EQ(std::int32_t{Env.FrameWidth}, l.PlotWidth);
    EXPECT_EQ(std::int32_t{Env.FrameHeight}, l.PlotHeight);
    EXPECT_EQ(std::int32_t{Env.FontLegends.Angle}, 0);
    EXPECT_EQ(Env.DecimalsY, 3);
    EXPECT_EQ(Env.TickStartY.Get(), -0.1);
    // Nothing else of the record changes.
    TGraphEnvironment expected = EnvironmentFromBytes(before.data());
    TDrawResults::Of(Env).ApplyTo(expected);
    EXPECT_EQ(EnvironmentToBytes(Env), EnvironmentToBytes(expected));
}

TEST_F(PrepareScaleTest, TickSourcesAndWhatTheyWriteBack) {
    // Whole-number ticks leave the tick fields alone.
    Env.IntegerTicksX = 1;
    const TExtended start = Env.TickStartX, step = Env.TickStepX;
    Prepare();
    EXPECT_EQ(Env.TickStartX, start);
    EXPECT_EQ(Env.TickStepX, step);
    EXPECT_EQ(Graph.GetTicks(TAxisId::X).front().Text, "1");

    // Given ticks win over whole numbers.
    Env.AutoTicksX = 0;
    Env.TickStartX.Set(0.0);
    Env.TickStepX.Set(5.0);
    Prepare();
    EXPECT_EQ(Graph.TickCount(TAxisId::X), 4); // 5 10 15 20
    EXPECT_EQ(Graph.GetTicks(TAxisId::X).front().Text, "5");

    // Given Y ticks.
    Env.AutoTicksY = 0;
    Env.TickStartY.Set(-1.0);
    Env.TickStepY.Set(0.0625);
    Prepare();
    ASSERT_EQ(Graph.TickCount(TAxisId::Y), 3); // -0.0625 0 0.0625
    EXPECT_EQ(Graph.GetTicks(TAxisId::Y).front().Text, "-0.063 ");
    EXPECT_EQ(Graph.GetTicks(TAxisId::Y)[1].Text, "0 ");
}

TEST_F(PrepareScaleTest, LabelTicksWithThinningWriteStartAndStep) {
    SetWindowX(0.0, 100.0);
    for (int v = 0; v <= 100; v += 5)
        LegendsX.Add("label" + std::to_string(v), v); // "label100  " is 70 pixels
    Env.LabelStartX = -3;
    Env.LabelStepX = 9;
    Prepare();
    const TGraphLayout& l = Graph.GetLayout();
    EXPECT_EQ(l.XMarkWidth, 70);
    // 70 pixels at (InnerWidth - 1) / 100 pixels a unit, in steps of 5 units.
    const double w = Graph.PixelToWorldX(Graph.GetScale().OriginX + 70) -
                     Graph.PixelToWorldX(Graph.GetScale().OriginX);
    const int expected = static_cast<int>(std::ceil(w / 5.0 - 1e-12));
    EXPECT_EQ(std::int32_t{Env.LabelStartX}, 1);
    EXPECT_EQ(std::int32_t{Env.LabelStepX}, expected);
    EXPECT_EQ(Graph.GetTicks(TAxisId::X).front().Text, "label0");
    EXPECT_EQ(Graph.GetTicks(TAxisId::X)[1].Text, "label" + std::to_string(5 * expected));

    // Without automatic steps a start below 1 is corrected, the step is used as given.
    Env.AutoLabelStepX = 0;
    Env.LabelStartX = 0;
    Env.LabelStepX = 4;
    Prepare();
    EXPECT_EQ(std::int32_t{Env.LabelStartX}, 1);
    EXPECT_EQ(std::int32_t{Env.LabelStepX}, 4);
    EXPECT_EQ(Graph.GetTicks(TAxisId::X)[1].Text, "label20");

    // Labels off: numbers again, the label fields untouched.
    Env.LabelMarksX = 0;
    Env.LabelStartX = -5;
    Prepare();
    EXPECT_EQ(std::int32_t{Env.LabelStartX}, -5);
    EXPECT_EQ(Graph.GetTicks(TAxisId::X).front().Text, "0 ");
}

TEST_F(PrepareScaleTest, MarkSizesCountWindowEndsOnlyWhenDataIsShown) {
    SetWindowX(1.0, 20.0);
    Env.AutoDecimalsX = 0;
    Env.DecimalsX = 1;
    Prepare();
    EXPECT_EQ(Graph.GetLayout().XMarkWidth, 21); // "0  "
    AddSeries({{1.0, 0.05}, {20.0, -0.05}});
    Prepare();
    EXPECT_EQ(Graph.GetLayout().XMarkWidth, 42); // "20.0  "

    // A hidden series shows no data.
    Funcs.Items(1)->SetVisible(false);
    Funcs.RecalcBounds();
    Prepare();
    EXPECT_EQ(Graph.GetLayout().XMarkWidth, 21);

    // X mark height is 0 when X marks are off; Y mark height never is.
    Env.ShowMarksX = 0;
    Prepare();
    EXPECT_EQ(Graph.GetLayout().XMarkHeight, 0);
    EXPECT_EQ(Graph.GetLayout().YMarkHeight, 16);
}

TEST_F(PrepareScaleTest, NoTicksWhenNothingShowsThem) {
    Env.ShowMarksX = 0;
    Env.ShowGridX = 0;
    Env.ShowMarksY = 0;
    Env.ShowGridY = 0;
    Prepare();
    EXPECT_EQ(Graph.TickCount(TAxisId::X), 0);
    EXPECT_GT(Graph.TickCount(TAxisId::Y), 0); // the right-hand marks still need them
    Env.ShowMarksYRight = 0;
    Prepare();
    EXPECT_EQ(Graph.TickCount(TAxisId::Y), 0);
}

TEST_F(PrepareScaleTest, DrawReleasesTicksButKeepsTheMapping) {
    Draw();
    EXPECT_EQ(Graph.TickCount(TAxisId::X), 0);
    EXPECT_EQ(Graph.TickCount(TAxisId::Y), 0);
    EXPECT_TRUE(Graph.PlotValid());
    EXPECT_EQ(Graph.WorldToPixelX(1.0), Graph.GetScale().OriginX);
    EXPECT_EQ(std::int32_t{Env.FrameLeft}, Graph.GetLayout().PlotLeft);
}

} // namespace
} // namespace kestrom
