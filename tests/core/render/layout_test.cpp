/*
 * Lays out a graph at chosen picture sizes and checks its margins, plot rectangle, mark strips and
 * legend box against hand-computed pixels. The expectations assume text is its font size plus 8
 * pixels tall and 7 pixels wide per byte. They also assume layout writes the plot it used back
 * into the environment's frame fields.
 */
#include "support/graph_fixture.h"

#include <gtest/gtest.h>

namespace kestrom {
namespace {

using testing_support::TGraphFixture;

class LayoutTest : public ::testing::Test, protected TGraphFixture {
protected:
    // The size must be set before Prepare measures against it. The returned reference points into
    // Graph and changes on the next call.
    const TGraphLayout& LayOut(std::int32_t width, std::int32_t height) {
        Picture.SetSize(width, height);
        Prepare();
        return Graph.GetLayout();
    }
};

TEST_F(LayoutTest, DefaultChartAt936By515) {
    // Shown empty captions measure one line (16) each, like a real font's line height: four top
    // and four bottom lines of 18, left and right strips 16 wide.
    TGraphLayout expected;
    expected.CanvasWidth = 936;
    expected.CanvasHeight = 515;
    // 2 plus four caption lines of 18. The bottom margin matches, and with captions hidden both
    // shrink to 2.
    expected.TopMargin = 74;
    // 5 plus the 16-pixel left caption strip. The right margin is 2 + 16 = 18.
    expected.LeftMargin = 21;
    expected.AvailWidth = 897;  // 936 - 18 - 21
    expected.AvailHeight = 367; // 515 - 74 - 74
    expected.PlotTop = 82;      // 74 + 16 / 2
    expected.PlotLeft = 44;     // after the 21-pixel Y strip and 2 pixels
    expected.PlotWidth = 847;
    expected.PlotHeight = 333; // 367 - 16 - 16 - 2
    // Each inner size is the plot less a one-pixel border on each side, and the scale origin sits
    // one pixel inside the plot, at 45, 83.
    expected.InnerWidth = 845;
    expected.InnerHeight = 331;
    expected.XMarkWidth = 21; // "0  "
    expected.XMarkHeight = 16;
    expected.YMarkWidth = 21;
    expected.YMarkHeight = 16;
    // Rectangles read top, left, width, height. The X marks start half a Y mark below the plot: 82
    // + 333 + 8 = 423.
    expected.XMarksArea = {423, 21, 897, 16};
    // The left strip starts at 44 - 21 - 4 = 19 and is as tall as the plot plus one Y mark, 333 +
    // 16. The right strip starts 2 past the plot, at 893.
    expected.YLeftArea = {74, 19, 21, 349};
    expected.YRightArea = {74, 893, 21, 349};
    // 916 = 893 + 21 + 2, which is also 936 - 18 - 2.
    expected.LegendArea = {75, 916, 0, 2}; // no series listed: an empty box
    expected.PlotValid = true;

    EXPECT_EQ(LayOut(936, 515), expected);
    EXPECT_EQ(Graph.GetScale().OriginX, 45);
    EXPECT_EQ(Graph.GetScale().OriginY, 83);
    EXPECT_EQ(std::int32_t{Env.FrameLeft}, 44);
    EXPECT_EQ(std::int32_t{Env.FrameTop}, 82);
    EXPECT_EQ(std::int32_t{Env.FrameWidth}, 847);
    EXPECT_EQ(std::int32_t{Env.FrameHeight}, 333);
}

TEST_F(LayoutTest, HiddenCaptionsTakeNoRoom) {
    HideCaptions();
    Captions[0] = "Top";
    Captions[8] = "Left";
    for (auto [w, h] : {std::pair{936, 515}, std::pair{400, 300}, std::pair{50, 40}}) {
        const TGraphLayout& l = LayOut(w, h);
        EXPECT_EQ(l.TopMargin, 2);
        EXPECT_EQ(l.LeftMargin, 5);
        EXPECT_EQ(l.AvailWidth, w - 7);
        EXPECT_EQ(l.AvailHeight, h - 4);
    }
}

TEST_F(LayoutTest, AutomaticPlotUsesHalfAMarkAboveAndTheXMarksBelow) {
    HideCaptions();
    Env.ShowLegends = 0;
    Env.FontMarksX.Size = 4; // 12 pixels tall
    Env.FontMarksY.Size = 6; // 14 pixels tall
    const TGraphLayout& l = LayOut(400, 300);
    EXPECT_EQ(l.XMarkHeight, 12);
    EXPECT_EQ(l.YMarkHeight, 14);
    // The top margin of 2 plus half the 14-pixel Y mark.
    EXPECT_EQ(l.PlotTop, 9);
    EXPECT_EQ(l.PlotHeight, 268); // 296 - 12 - 14 - 2
    EXPECT_EQ(l.XMarksArea.Top, 9 + 268 + 7);
    EXPECT_EQ(l.YLeftArea.Top, 2);
    EXPECT_EQ(l.YLeftArea.Height, 268 + 14);
    // No legend: the right strip ends 4 + 2 pixels before the right edge.
    EXPECT_EQ(l.LegendArea.Width, 0);
    EXPECT_EQ(l.YRightArea.Left + l.YRightArea.Width + 2, l.LegendArea.Left);
    EXPECT_EQ(l.LegendArea.Left, 400 - 2 - 2 - 2 + 2);
}

TEST_F(LayoutTest, WideXMarksPushThePlotRight) {
    Env.ShowMarksY = 0;
    SetWindowX(0.0, 10.0);
    LegendsX.Add("a_very_long_label", 5.0); // 19 bytes with the gap: 133 pixels
    const TGraphLayout& l = LayOut(936, 515);
    EXPECT_EQ(l.XMarkWidth, 133);
    EXPECT_EQ(l.YLeftArea.Width, 0);
    // 66 equals 133 / 2 rounded down, more than the 21 + 0 + 2 the margin and the empty Y strip
    // alone would give.
    EXPECT_EQ(l.PlotLeft, 66);
    Env.ShowMarksX = 0;
    EXPECT_EQ(LayOut(936, 515).PlotLeft, 21 + 0 + 2);
}

TEST_F(LayoutTest, LegendBoxListsVisibleSeriesWhoseStyleSaysSo) {
    HideCaptions();
    // Only the first two series are listed. Style 51 has its legend byte off, series 4 is hidden,
    // and style 0 lies outside 1 to 100.
    AddSeries({{1.0, 0.0}}, 1);
    Funcs.Items(1)->Name = "TWR";
    AddSeries({{1.0, 0.0}}, 2);
    Funcs.Items(2)->Name = "Growth";
    AddSeries({{1.0, 0.0}}, 51); // style not shown in the legend
    Funcs.Items(3)->Name = "a longer name that is not listed";
    AddSeries({{1.0, 0.0}}, 3);
    Funcs.Items(4)->Name = "hidden series name";
    Funcs.Items(4)->SetVisible(false);
    AddSeries({{1.0, 0.0}}, 0); // a style never set is not listed, and does not fail
    Funcs.Items(5)->Name = "no style at all here";

    // 10-point legend font: 18 pixels. Entry: 2 * 18 + "Growth " (49); stack: 2 + 2 * 19.
    const TGraphLayout h = LayOut(936, 515);
    EXPECT_EQ(h.LegendArea.Width, 85);
    EXPECT_EQ(h.LegendArea.Height, 40);
    EXPECT_EQ(h.LegendArea.Top, 3);
    EXPECT_EQ(h.LegendArea.Left, h.YRightArea.Left + h.YRightArea.Width + 2);
    EXPECT_EQ(h.LegendArea.Left + h.LegendArea.Width, 936 - 2 - 2);

    Env.LegendsHorizontal = 0;
    const TGraphLayout t = LayOut(936, 515);
    EXPECT_EQ(t.LegendArea.Width, 40);
    EXPECT_EQ(t.LegendArea.Height, 85);
    // Standing the box upright hands its spare width to the plot: 85 - 40 = 45.
    EXPECT_EQ(t.PlotWidth, h.PlotWidth + 45);

    Env.ShowLegends = 0;
    const TGraphLayout& off = LayOut(936, 515);
    EXPECT_EQ(off.LegendArea.Width, 0);
    EXPECT_EQ(off.LegendArea.Height, 0);
}

TEST_F(LayoutTest, SquarePlotIsCentredWhenTheMarkStripsStillFit) {
    Env.AutoPlotPos = 0;
    Env.SquarePlot = 1;
    Env.FrameLeft = 50;
    Env.FrameTop = 50;
    Env.FrameWidth = 300;
    Env.FrameHeight = 200;
    // The square side is the smaller frame side, 200, centred at (936 - 200) / 2 = 368 and (515 -
    // 200) / 2 = 157. Where a centred edge would not fit, the given edge of 50 stays.
    const struct {
        std::int32_t width, height, left, top;
    } cases[] = {
        {936, 515, 368, 157}, // centred both ways
        {280, 515, 50, 157},  // (280 - 200) / 2 = 40 would cover the left marks
        {936, 300, 368, 50},  // (300 - 200) / 2 = 50 is not below the top captions and marks
    };
    for (const auto& c : cases) {
        // The frame is reset on every pass because layout writes the plot back into it. Without
        // the reset, each case would start from the previous 200 by 200 result.
        Env.FrameLeft = 50;
        Env.FrameTop = 50;
        Env.FrameWidth = 300;
        Env.FrameHeight = 200;
        const TGraphLayout& l = LayOut(c.width, c.height);
        EXPECT_EQ(l.PlotWidth, 200) << c.width << "x" << c.height;
        EXPECT_EQ(l.PlotHeight, 200);
        EXPECT_EQ(l.PlotLeft, c.left) << c.width << "x" << c.height;
        EXPECT_EQ(l.PlotTop, c.top) << c.width << "x" << c.height;
        EXPECT_EQ(std::int32_t{Env.FrameLeft}, c.left);
        EXPECT_EQ(std::int32_t{Env.FrameTop}, c.top);
        EXPECT_EQ(std::int32_t{Env.FrameWidth}, 200);
        EXPECT_EQ(std::int32_t{Env.FrameHeight}, 200);
        // The mark strips follow the plot.
        EXPECT_EQ(l.YLeftArea.Left, c.left - 21 - 4);
        EXPECT_EQ(l.YRightArea.Left, c.left + 200 + 2);
        EXPECT_EQ(l.XMarksArea.Top, c.top + 200 + 8);
    }
}

TEST_F(LayoutTest, GivenFrameIsUsedAsItIs) {
    Env.AutoPlotPos = 0;
    Env.FrameLeft = 10;
    Env.FrameTop = 20;
    Env.FrameWidth = 300;
    Env.FrameHeight = 150;
    const TGraphLayout& l = LayOut(936, 515);
    EXPECT_EQ(l.PlotLeft, 10);
    EXPECT_EQ(l.PlotTop, 20);
    EXPECT_EQ(l.PlotWidth, 300);
    EXPECT_EQ(l.PlotHeight, 150);
    EXPECT_EQ(Graph.GetScale().OriginX, 11);
    EXPECT_EQ(Graph.GetScale().OriginY, 21);
    // 297 is the 298-pixel inner width less one, spread over the 19-unit span of the X window.
    EXPECT_DOUBLE_EQ(Graph.GetScale().ScaleX, 297.0 / 19.0);
}

TEST_F(LayoutTest, AbsurdGivenFrameIsBoundedBeforeAnyArithmetic) {
    // Typed frames are stored unchecked: sums of edges must not overflow and the patterned grid
    // strips along the plot must not grow to gigabytes.
    Env.AutoPlotPos = 0;
    Env.ShowGridX = 1;
    Env.ShowGridY = 1;
    Env.GridStyleX = pseBmpD1S1;
    Env.GridStyleY = pseBmpD1S1;
    AddSeries({{0, 0}, {1, 1}});
    const struct {
        std::int32_t left, top, width, height;
    } cases[] = {{10, 20, 2147483647, 2147483647},
                 {2147483647, 2147483647, 300, 200},
                 {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}};
    for (const auto& c : cases) {
        Env.FrameLeft = c.left;
        Env.FrameTop = c.top;
        Env.FrameWidth = c.width;
        Env.FrameHeight = c.height;
        // Draw, not just layout, so the patterned grid strips are actually produced and their
        // image records can be measured.
        Draw();
        const TGraphLayout& l = Graph.GetLayout();
        // Widened to 64 bits so the test's own sum of an edge and a size cannot overflow.
        EXPECT_LE(std::int64_t{l.PlotLeft} + l.PlotWidth, 1 << 21) << c.left << " " << c.width;
        EXPECT_LE(std::int64_t{l.PlotTop} + l.PlotHeight, 1 << 21) << c.top << " " << c.height;
        EXPECT_EQ(std::int32_t{Env.FrameWidth}, l.PlotWidth); // the area used is written back
        for (const TMfRecord& r : Picture.Records()) {
            if (const auto* image = std::get_if<TMfImage>(&r)) {
                EXPECT_LE(image->Image->Pixels.size(), std::size_t{1} << 20);
            }
        }
    }
}

TEST_F(LayoutTest, PlotOfTwentyInnerPixelsIsNotValidAndGetsNoTicks) {
    Env.AutoPlotPos = 0;
    const struct {
        std::int32_t width, height;
        bool valid;
    } cases[] = {{22, 102, false}, {102, 22, false}, {23, 23, true}, {-5, 100, false}};
    for (const auto& c : cases) {
        Env.FrameWidth = c.width;
        Env.FrameHeight = c.height;
        LayOut(936, 515);
        EXPECT_EQ(Graph.PlotValid(), c.valid) << c.width << "x" << c.height;
        EXPECT_EQ(Graph.TickCount(TAxisId::X) > 0, c.valid);
        EXPECT_EQ(Graph.TickCount(TAxisId::Y) > 0, c.valid);
    }
    // A picture too small for any plot still lays out without failing.
    Env.AutoPlotPos = 1;
    LayOut(1, 1);
    EXPECT_FALSE(Graph.PlotValid());
}

TEST_F(LayoutTest, CaptionsAreMeasuredAsStoredAtMost255Bytes) {
    HideCaptions();
    Env.ShowCaptions[kCaptionRight] = 1;
    Env.FontCaptions[kCaptionRight].Angle = 0;
    Captions[kCaptionRight] = std::string(300, 'x');
    // The left margin stays 5. The unrotated right caption adds 255 bytes at 7 pixels, plus 2, to
    // the right margin, and the other 45 of its 300 bytes count for nothing.
    EXPECT_EQ(LayOut(2000, 515).AvailWidth, 2000 - 5 - (255 * 7 + 2));
    // Four top captions, one of them hidden.
    Env.ShowCaptions[0] = Env.ShowCaptions[1] = Env.ShowCaptions[3] = 1;
    Env.FontCaptions[1].Size = 12; // 20 pixels
    // Caption 2 stays hidden and takes no line. Caption 1's 20-pixel text makes a line of 22, and
    // each of the others makes 18.
    EXPECT_EQ(LayOut(2000, 515).TopMargin, 2 + 18 + 22 + 18);
}

} // namespace
} // namespace kestrom
