#include "core/render/pattern_bitmap.h"
#include "support/draw_support.h"

#include <algorithm>
#include <string>

namespace kestrom {
namespace {

using namespace drawtest;

const TMfText* FindText(const std::vector<TMfRecord>& records, const std::string& text) {
    for (const auto& r : records)
        if (const auto* t = std::get_if<TMfText>(&r); t && t->Text == text)
            return t;
    return nullptr;
}

template <class R> std::size_t IndexOf(const std::vector<TDrawn>& ops, const R& rec) {
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (const R* r = ops[i].As<R>(); r && *r == rec)
            return i;
    return ops.size();
}

std::vector<TDrawn> LinesWithPen(const std::vector<TDrawn>& ops, TColorRef color) {
    std::vector<TDrawn> out;
    for (const auto& op : OfKind<TMfLineTo>(ops))
        if (op.Pen.Color == color)
            out.push_back(op);
    return out;
}

TEST(DrawFrame, PartsInTheirOrder) {
    TChart chart;
    chart.Env.ShowCaptions[kCaptionTop1] = 1;
    chart.Captions[kCaptionTop1] = "Title";
    chart.Env.ShowLegends = 1;
    chart.Env.ShowMarksX = 1;
    chart.Env.ShowGridX = 1;
    chart.Env.ShowZeroLines = 1;
    chart.Env.ColorOuterBorder = 0x00000011;
    chart.Env.ColorOuterBack = 0x00000022;
    chart.Env.ColorPlotBorder = 0x00000033;
    chart.Env.ColorPlotBack = 0x00000044;
    chart.Env.ColorLegendsBorder = 0x00000055;
    chart.Env.ColorLegendsBack = 0x00000066;
    chart.SetWindow(-10, 189, -20, 79);
    chart.AddSeries(1, {{0, 0}, {5, 5}}, "curve");
    chart.Prepare();
    const TGraphLayout layout = chart.Graph.GetLayout();
    chart.Draw();

    const auto ops = chart.FrameOps();
    ASSERT_FALSE(ops.empty());
    // The outer area first, one pixel in from the picture's edges.
    EXPECT_EQ(ops[0].Rec, TMfRecord(TMfRectangle{{1, 1, 399, 299}}));
    EXPECT_EQ(ops[0].Pen, (TMfPen{0x00000011, TPenStyle::psSolid, 1}));
    EXPECT_EQ(ops[0].Brush, (TMfBrush{0x00000022, TBrushStyle::bsSolid}));

    const std::size_t caption = 1;
    ASSERT_TRUE(ops[caption].As<TMfText>());
    EXPECT_EQ(ops[caption].As<TMfText>()->Text, "Title");
    const TArea& la = layout.LegendArea;
    const std::size_t legend =
        IndexOf(ops, TMfRectangle{{la.Left, la.Top, la.Right(), la.Bottom()}});
    const std::size_t plot = IndexOf(ops, TMfRectangle{{49, 39, 253, 143}});
    ASSERT_LT(legend, ops.size());
    ASSERT_LT(plot, ops.size());
    EXPECT_EQ(ops[legend].Pen.Color, 0x00000055u);
    EXPECT_EQ(ops[legend].Brush, (TMfBrush{0x00000066, TBrushStyle::bsSolid}));
    EXPECT_EQ(ops[plot].Pen, (TMfPen{0x00000033, TPenStyle::psSolid, 1}));
    EXPECT_EQ(ops[plot].Brush, (TMfBrush{0x00000044, TBrushStyle::bsSolid}));

    const auto* firstMark = FindText(chart.Records(), "-10 ");
    ASSERT_TRUE(firstMark);
    std::size_t mark = 0;
    while (mark < ops.size() &&
           !(ops[mark].As<TMfText>() && *ops[mark].As<TMfText>() == *firstMark))
        ++mark;
    const auto zero = LinesWithPen(ops, DefaultEnvironment().ColorZeroLines);
    ASSERT_EQ(zero.size(), 2u);
    const std::size_t zeroIndex = IndexOf(ops, *zero[0].As<TMfLineTo>());

    EXPECT_LT(caption, legend);
    EXPECT_LT(legend, plot);
    EXPECT_LT(plot, mark);
    EXPECT_LT(mark, zeroIndex);
    EXPECT_EQ(zeroIndex + 2, ops.size()); // the zero lines close the frame
}

TEST(DrawFrame, TooSmallPlotKeepsOnlyOuterAreaCaptionsAndLegend) {
    TChart chart;
    chart.Env.ShowCaptions[kCaptionTop1] = 1;
    chart.Captions[kCaptionTop1] = "Title";
    chart.Env.ShowLegends = 1;
    chart.Env.ShowMarksX = 1;
    chart.Env.ShowGridX = 1;
    chart.Env.ShowZeroLines = 1;
    chart.Env.FrameWidth = 22; // inner size 20 x 100
    chart.SetWindow(-10, 10, -10, 10);
    chart.AddSeries(1, {{0, 0}, {5, 5}}, "curve");
    chart.Draw();

    // Outer area and legend box; the legend's sample line and circle; no plot frame, ticks or
    // grid, and no series.
    const auto ops = chart.FrameOps();
    EXPECT_EQ(OfKind<TMfRectangle>(ops).size(), 2u);
    EXPECT_EQ(OfKind<TMfEllipse>(ops).size(), 1u);
    EXPECT_EQ(OfKind<TMfLineTo>(ops).size(), 1u);
    EXPECT_TRUE(OfKind<TMfImage>(ops).empty());
    std::vector<std::string> texts;
    for (const auto& t : OfKind<TMfText>(ops))
        texts.push_back(t.As<TMfText>()->Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Title", "curve"}));
    EXPECT_TRUE(chart.Picture.RecordsOf<TMfClipRect>().empty());
}

TEST(DrawFrame, CaptionsCentredInTheirBlocks) {
    TChart chart;
    const struct {
        int k;
        bool shown;
        const char* text;
    } captions[] = {{0, true, "Top"},    {1, false, "hidden"}, {2, true, "Ab"},   {3, true, ""},
                    {4, true, "Bottom"}, {8, true, "Left"},    {9, true, "Right"}};
    for (const auto& c : captions) {
        chart.Env.ShowCaptions[c.k] = c.shown ? 1 : 0;
        chart.Captions[std::size_t(c.k)] = c.text;
    }
    chart.Draw();
    const TGraphLayout& layout = chart.Graph.GetLayout();
    // 7 x 16 pixel characters; the empty shown caption 3 still takes its 18 rows (it measures
    // 16 high) but draws nothing.
    ASSERT_EQ(layout.TopMargin, 2 + 18 * 3);
    ASSERT_EQ(layout.AvailHeight, 300 - 20 - layout.TopMargin);

    const struct {
        const char* text;
        TPoint start;
        std::int32_t angle;
    } expected[] = {
        {"Top", {200 + 5 - 10, 2}, 0},
        {"Ab", {200 + 5 - 7, 2 + 16 + 2}, 0},
        {"Bottom", {200 + 5 - 21, layout.TopMargin + layout.AvailHeight}, 0},
        // Turned by 90: its box (16 wide, 28 high) has its top-left corner at (5, (300-28)/2),
        // and the text starts at its bottom-left corner, running upwards.
        {"Left", {5, 136 + 28}, 90},
        // Turned by 270 at the right strip (LeftMargin 21 + AvailWidth 361): the text starts
        // at the box's top-right corner, running downwards.
        {"Right", {382 + 16, 132}, 270},
    };
    for (const auto& e : expected) {
        const TMfText* t = FindText(chart.Records(), e.text);
        ASSERT_TRUE(t) << e.text;
        EXPECT_EQ(t->P, e.start) << e.text;
        EXPECT_EQ(std::int32_t{t->Font.Angle}, e.angle) << e.text;
        EXPECT_FALSE(t->Opaque) << e.text; // on a clear brush
    }
    EXPECT_FALSE(FindText(chart.Records(), "hidden"));
    EXPECT_EQ(chart.Picture.RecordsOf<TMfText>().size(), 5u);
}

class LegendDrawTest : public ::testing::Test {
protected:
    TChart Chart;
    void SetUp() override {
        Chart.Env.ShowLegends = 1;
        Chart.Env.ColorLegendsBack = 0x00CCCCCC;
        Chart.Env.FontLegends.Angle = 45; // overwritten by the drawing
        TFuncStyle& line = Chart.Style(1);
        line.LineColor = 0x000000FF;
        line.LineStyle = pseDash;
        line.LineWidth = 2;
        line.PointStyle = pstCircle;
        Chart.AddSeries(1, {{0, 0}}, "alpha");
        Chart.AddSeries(34, {{0, 0}}, "beta");       // columns
        Chart.AddSeries(35, {{0, 0}}, "not listed"); // style says no
        Chart.AddSeries(2, {{0, 0}}, "hidden").SetVisible(false);
        Chart.AddSeries(3, {}, "empty"); // listed: visible, even without points
    }
    std::vector<const TMfText*> Names() const {
        std::vector<const TMfText*> out;
        for (const char* name : {"alpha", "beta", "not listed", "hidden", "empty"})
            out.push_back(FindText(Chart.Records(), name));
        return out;
    }
};

TEST_F(LegendDrawTest, HorizontalRowsOfSampleAndName) {
    Chart.Env.LegendsHorizontal = 1;
    Chart.Prepare();
    const TArea a = Chart.Graph.GetLayout().LegendArea;
    Chart.Draw();
    EXPECT_EQ(std::int32_t{Chart.Env.FontLegends.Angle}, 0);

    const auto names = Names();
    const TRect clip{a.Left + 1, a.Top + 1, a.Right() - 1, a.Bottom() - 1};
    const int rows[] = {0, 1, -1, -1, 2};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (rows[i] < 0) {
            EXPECT_FALSE(names[i]);
            continue;
        }
        ASSERT_TRUE(names[i]);
        EXPECT_EQ(names[i]->P, (TPoint{a.Left + 32, a.Top + 16 * rows[i]}));
        EXPECT_TRUE(names[i]->Clipped);
        EXPECT_EQ(names[i]->Clip, clip);
        EXPECT_FALSE(names[i]->Opaque);
    }

    // alpha: a dashed sample line across the sample space, the circle on it.
    const auto ops = Chart.FrameOps();
    const std::size_t line = IndexOf(ops, TMfLineTo{{a.Left + 28, a.Top + 8}});
    ASSERT_LT(line, ops.size());
    EXPECT_EQ(ops[line].From, (TPoint{a.Left + 4, a.Top + 8}));
    EXPECT_EQ(ops[line].Pen, (TMfPen{0x000000FF, TPenStyle::psDash, 2}));
    EXPECT_EQ(ops[line].Back, 0x00CCCCCCu); // dash gaps in the box's background
    const std::size_t circle =
        IndexOf(ops, TMfEllipse{{a.Left + 13, a.Top + 5, a.Left + 19, a.Top + 11}});
    ASSERT_EQ(circle, line + 1);
    EXPECT_EQ(ops[circle].Pen, (TMfPen{0x000000FF, TPenStyle::psSolid, 1}));
    // beta: the three-bar sample centred on the second row.
    EXPECT_LT(IndexOf(ops, TMfRectangle{{a.Left + 8, a.Top + 21, a.Left + 12, a.Top + 31}}),
              ops.size());
}

// A one-pixel dashed line needs 30 pixels to show a dash, a gap and the next dash: the samples
// of such a legend grow by what the usual 24 lack, and the names move right by as much. Patterns
// that show within 24 pixels, and wide pens (drawn solid), leave the legend as it was.
TEST_F(LegendDrawTest, SamplesLongEnoughToShowTheDash) {
    struct Case {
        std::uint8_t LineStyle;
        std::uint8_t Width;
        std::int32_t Extra;
    };
    const Case Cases[] = {
        {pseDash, 1, 6}, {pseDash, 0, 6}, {pseDash, 2, 0}, {pseDot, 1, 0}, {pseSolid, 1, 0},
    };
    Chart.Env.LegendsHorizontal = 1;
    for (const Case& C : Cases) {
        Chart.Style(1).LineStyle = C.LineStyle;
        Chart.Style(1).LineWidth = C.Width;
        Chart.Picture = TMetafile(Chart.Picture.Width(), Chart.Picture.Height());
        Chart.Prepare();
        const TArea a = Chart.Graph.GetLayout().LegendArea;
        Chart.Draw();
        const auto ops = Chart.FrameOps();
        const std::size_t line = IndexOf(ops, TMfLineTo{{a.Left + 28 + C.Extra, a.Top + 8}});
        ASSERT_LT(line, ops.size()) << int{C.LineStyle} << " " << int{C.Width};
        EXPECT_EQ(ops[line].From, (TPoint{a.Left + 4, a.Top + 8}));
        for (const TMfText* name : {Names()[0], Names()[4]}) {
            ASSERT_TRUE(name);
            EXPECT_EQ(name->P.X, a.Left + 32 + C.Extra) << int{C.LineStyle} << " " << int{C.Width};
        }
    }
}

TEST_F(LegendDrawTest, TurnedColumnsFromRightToLeft) {
    Chart.Env.LegendsHorizontal = 0;
    Chart.Prepare();
    const TArea a = Chart.Graph.GetLayout().LegendArea;
    Chart.Draw();
    EXPECT_EQ(std::int32_t{Chart.Env.FontLegends.Angle}, 270);

    // Column centres f = Right - 2 - 8, then 17 pixels further left each.
    const auto names = Names();
    const int columns[] = {0, 1, -1, -1, 2};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (columns[i] < 0) {
            EXPECT_FALSE(names[i]);
            continue;
        }
        ASSERT_TRUE(names[i]);
        const std::int32_t f = a.Right() - 10 - 17 * columns[i];
        // Box corner at (f - 8, Top + 32); a 270-degree text starts 16 pixels right of it.
        EXPECT_EQ(names[i]->P, (TPoint{f - 8 + 16, a.Top + 32}));
        EXPECT_EQ(std::int32_t{names[i]->Font.Angle}, 270);
    }
    const auto ops = Chart.FrameOps();
    const std::int32_t f0 = a.Right() - 10;
    const std::size_t line = IndexOf(ops, TMfLineTo{{f0, a.Top + 30}});
    ASSERT_LT(line, ops.size());
    EXPECT_EQ(ops[line].From, (TPoint{f0, a.Top + 2}));
    EXPECT_LT(IndexOf(ops, TMfEllipse{{f0 - 3, a.Top + 13, f0 + 3, a.Top + 19}}), ops.size());
}

// "0" is taller than the names, so the box (sized by the names) holds fewer entries than listed.
class TallZeroMetrics : public TTextMetrics {
public:
    std::int32_t TextWidth(const TFontRec&, std::string_view text) const override {
        return 7 * static_cast<std::int32_t>(text.size());
    }
    std::int32_t TextHeight(const TFontRec&, std::string_view text) const override {
        return text == "0" ? 20 : 10;
    }
};

TEST(DrawLegend, EntriesStopAtTheFirstThatDoesNotFit) {
    TallZeroMetrics metrics;
    for (const bool horizontal : {true, false}) {
        TChart chart(&metrics);
        chart.Env.ShowLegends = 1;
        chart.Env.LegendsHorizontal = horizontal;
        for (const char* name : {"one", "two", "three"})
            chart.AddSeries(1, {{0, 0}}, name);
        chart.Prepare();
        // Stack of 2 + 3 * 11 = 35 pixels, b = 20: the second entry would cross the box's edge.
        const TArea a = chart.Graph.GetLayout().LegendArea;
        EXPECT_EQ(horizontal ? a.Height : a.Width, 35);
        chart.Draw();
        EXPECT_TRUE(FindText(chart.Records(), "one")) << horizontal;
        EXPECT_FALSE(FindText(chart.Records(), "two")) << horizontal;
        EXPECT_FALSE(FindText(chart.Records(), "three")) << horizontal;
    }
}

// A legend larger than the picture (thousands of series): the entries inside the picture are
// drawn as before, and none beyond it is recorded.
TEST(DrawLegend, EntriesBeyondThePictureAreNotDrawn) {
    for (const bool horizontal : {true, false}) {
        TChart chart;
        chart.Env.ShowLegends = 1;
        chart.Env.LegendsHorizontal = horizontal;
        for (int i = 0; i < 3000; ++i)
            chart.AddSeries(1, {}, i == 0 ? "first" : i == 2999 ? "last" : "s");
        chart.Draw();
        // Rows run down from the top, so the first is seen; columns run leftwards from a right
        // edge far beyond the picture, so only the last ones reach it.
        EXPECT_EQ(FindText(chart.Records(), "first") != nullptr, horizontal);
        EXPECT_EQ(FindText(chart.Records(), "last") != nullptr, !horizontal);
        // Rows of 16 pixels (columns of 17) in a picture of 400 x 300.
        EXPECT_LE(OfKind<TMfText>(Operations(chart.Records())).size(), 30u) << horizontal;
    }
}

// A chart with marks and grids on both axes and one series across the window.
class GridDrawTest : public ::testing::Test {
protected:
    TChart Chart;
    TTickList XTicks;
    TTickList YTicks;
    TGraphLayout Layout;

    void SetUp() override {
        Chart.Env.ShowMarksX = 1;
        Chart.Env.ShowMarksY = 1;
        Chart.Env.ShowGridX = 1;
        Chart.Env.ShowGridY = 1;
        Chart.Env.ColorPlotBack = 0x00EEEEEE;
        Chart.Env.ColorGridX = 0x00000080;
        Chart.Env.ColorGridY = 0x00008000;
        Chart.AddSeries(1, {{0, 0}, {199, 99}});
    }
    void Draw() {
        Chart.Prepare();
        XTicks = Chart.Graph.GetTicks(TAxisId::X);
        YTicks = Chart.Graph.GetTicks(TAxisId::Y);
        Layout = Chart.Graph.GetLayout();
        Chart.Draw();
        // Both ends of a window carry a tick, and those are near the edge.
        ASSERT_GE(XTicks.size(), 3u);
        ASSERT_TRUE(XTicks.front().NearEdge && XTicks.back().NearEdge);
        ASSERT_FALSE(XTicks[1].NearEdge);
        ASSERT_GE(YTicks.size(), 3u);
        ASSERT_TRUE(YTicks.front().NearEdge && YTicks.back().NearEdge);
    }
    std::size_t InnerCount(const TTickList& ticks) const {
        return static_cast<std::size_t>(std::count_if(
            ticks.begin(), ticks.end(), [](const TTickMark& t) { return !t.NearEdge; }));
    }
};

TEST_F(GridDrawTest, TickMarksOnlyAwayFromTheEdges) {
    Chart.Env.ShowGridX = 0;
    Chart.Env.ShowGridY = 0;
    Draw();
    const auto ticks = LinesWithPen(Chart.FrameOps(), Chart.Env.ColorPlotBorder);
    TPixels expected;
    for (const auto& t : XTicks)
        if (!t.NearEdge)
            expected.merge(Segment(t.Pos, 138, t.Pos, 141)); // four pixels up from the bottom
    for (const auto& t : YTicks)
        if (!t.NearEdge)
            expected.merge(Segment(50, t.Pos, 53, t.Pos)); // four pixels in from the left
    EXPECT_EQ(LinePixels(ticks), expected);
}

// What the grid of each axis draws at a tick in this fixture's plot (interior columns 52..251,
// rows 40..139), in each kind of style: the pen styles, the hatch, a pattern, and styles past the
// last that draw nothing.
struct GridAxisCase {
    TAxisId Axis;
    std::vector<int> Styles;
    int PatternStyle;
    TColorRef Color;
    TPoint (*LineFrom)(std::int32_t pos);
    TPoint (*LineTo)(std::int32_t pos);
    TRect (*Fill)(std::int32_t pos);
    TBrushStyle Hatch;
    TPoint (*ImageAt)(std::int32_t pos);
    int StripWidth;
    int StripHeight;
};

const GridAxisCase kGridCases[] = {
    // X: from the top of the tick mark up to the frame; the hatch one column left of the tick.
    {TAxisId::X,
     {int(pseDot), int(pseClear), int(pseBrushVertHorz), int(pseBmpD2S1), 40},
     int(pseBmpD2S1),
     0x00000080,
     [](std::int32_t p) {
         return TPoint{p, 138};
     },
     [](std::int32_t p) {
         return TPoint{p, 39};
     },
     [](std::int32_t p) {
         return TRect{p - 1, 39, p, 138};
     },
     TBrushStyle::bsHorizontal,
     [](std::int32_t p) {
         return TPoint{p, 40};
     },
     1,
     98},
    // Y: from the end of the tick mark to the right frame.
    {TAxisId::Y,
     {int(pseSolid), int(pseBrushVertHorz), int(pseBmpD4S2), 200},
     int(pseBmpD4S2),
     0x00008000,
     [](std::int32_t p) {
         return TPoint{53, p};
     },
     [](std::int32_t p) {
         return TPoint{252, p};
     },
     [](std::int32_t p) {
         return TRect{53, p, 252, p + 1};
     },
     TBrushStyle::bsVertical,
     [](std::int32_t p) {
         return TPoint{53, p};
     },
     199,
     1},
};

TEST_F(GridDrawTest, GridOfEachAxisInEachKindOfStyle) {
    for (const GridAxisCase& c : kGridCases) {
        for (const int style : c.Styles) {
            SCOPED_TRACE(testing::Message() << (c.Axis == TAxisId::X ? "X " : "Y ") << style);
            const bool x = c.Axis == TAxisId::X;
            (x ? Chart.Env.GridStyleX : Chart.Env.GridStyleY) = static_cast<TPenStyleExt>(style);
            (x ? Chart.Env.ShowGridY : Chart.Env.ShowGridX) = 0;
            Draw();
            const TTickList& ticks = x ? XTicks : YTicks;
            const auto ops = Chart.FrameOps();
            const auto lines = LinesWithPen(ops, c.Color);
            const auto fills = OfKind<TMfFillRect>(ops);
            const auto images = OfKind<TMfImage>(ops);
            const std::size_t n = InnerCount(ticks);
            const bool pen = style <= int(pseInsideFrame);
            EXPECT_EQ(lines.size(), pen ? n : 0);
            EXPECT_EQ(fills.size(), style == pseBrushVertHorz ? n : 0);
            EXPECT_EQ(images.size(), style == c.PatternStyle ? n : 0);
            const TPatternImage strip =
                MakePatternBitmap(c.Color, 0x00EEEEEE, style, c.StripWidth, c.StripHeight);
            std::size_t i = 0;
            for (const auto& t : ticks) {
                if (t.NearEdge)
                    continue;
                if (pen && i < lines.size()) {
                    // The gaps in the plot's colour.
                    EXPECT_EQ(lines[i].From, c.LineFrom(t.Pos));
                    EXPECT_EQ(lines[i].As<TMfLineTo>()->P, c.LineTo(t.Pos));
                    EXPECT_EQ(lines[i].Pen, (TMfPen{c.Color, static_cast<TPenStyle>(style), 0}));
                    EXPECT_EQ(lines[i].Back, 0x00EEEEEEu);
                } else if (style == pseBrushVertHorz && i < fills.size()) {
                    EXPECT_EQ(fills[i].As<TMfFillRect>()->R, c.Fill(t.Pos));
                    EXPECT_EQ(fills[i].Brush, (TMfBrush{c.Color, c.Hatch}));
                    EXPECT_EQ(fills[i].Back, 0x00EEEEEEu);
                } else if (style == c.PatternStyle && i < images.size()) {
                    const auto* image = images[i].As<TMfImage>();
                    EXPECT_EQ(image->P, c.ImageAt(t.Pos));
                    ASSERT_TRUE(image->Image);
                    EXPECT_EQ(*image->Image, strip);
                    EXPECT_EQ(image->Image, images[0].As<TMfImage>()->Image); // one strip for all
                }
                ++i;
            }
        }
        Chart.Env.ShowGridX = 1;
        Chart.Env.ShowGridY = 1;
    }
    // Strips of 2 grid pixels and 1 background pixel.
    const TPatternImage strip = MakePatternBitmap(0x00000080, 0x00EEEEEE, pseBmpD2S1, 1, 98);
    EXPECT_EQ(strip.Pixel(0, 0), 0x00000080u);
    EXPECT_EQ(strip.Pixel(0, 1), 0x00000080u);
    EXPECT_EQ(strip.Pixel(0, 2), 0x00EEEEEEu);
}

TEST_F(GridDrawTest, MarkTextsOfEveryTickAlignedToTheirStrips) {
    Chart.Env.ShowMarksYRight = 1;
    Draw();
    const TRect xClip{Layout.XMarksArea.Left, Layout.XMarksArea.Top, Layout.XMarksArea.Right(),
                      Layout.XMarksArea.Bottom()};
    const TArea& l = Layout.YLeftArea;
    const TRect leftClip{l.Left + 1, l.Top + 1, l.Right() - 1, l.Bottom() - 1};
    const TArea& r = Layout.YRightArea;
    const TRect rightClip{r.Left + 1, r.Top + 1, r.Right() - 1, r.Bottom() - 1};

    std::vector<TMfText> expected;
    auto text = [](const std::string& s, TPoint p, const TRect& clip) {
        TMfText t;
        t.Text = s;
        t.P = p;
        t.Clipped = true;
        t.Clip = clip;
        return t;
    };
    // Near-edge ticks keep their texts. X: centred under the tick; Y left: right-aligned;
    // Y right: a space, then left-aligned one pixel in.
    for (const auto& t : XTicks) {
        const std::int32_t w = 7 * static_cast<std::int32_t>(t.Text.size());
        expected.push_back(text(t.Text, {t.Pos - w / 2, Layout.XMarksArea.Top}, xClip));
    }
    for (const auto& t : YTicks) {
        const std::int32_t w = 7 * static_cast<std::int32_t>(t.Text.size());
        expected.push_back(text(t.Text, {leftClip.Right - w, t.Pos - 8}, leftClip));
    }
    for (const auto& t : YTicks)
        expected.push_back(text(" " + t.Text, {rightClip.Left + 1, t.Pos - 8}, rightClip));

    const auto drawn = Chart.Picture.RecordsOf<TMfText>();
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].Text, expected[i].Text) << i;
        EXPECT_EQ(drawn[i].P, expected[i].P) << drawn[i].Text;
        EXPECT_EQ(drawn[i].Clip, expected[i].Clip) << drawn[i].Text;
        EXPECT_TRUE(drawn[i].Clipped);
        EXPECT_FALSE(drawn[i].Opaque);
    }
}

TEST_F(GridDrawTest, WithoutVisibleDataNoMarkTextsAndNoZeroLines) {
    Chart.Env.ShowZeroLines = 1;
    Chart.SetWindow(-100, 99, -50, 49);
    Chart.Funcs.Items(1)->SetVisible(false);
    Chart.Prepare();
    Chart.Draw();
    const auto ops = Chart.FrameOps();
    EXPECT_TRUE(OfKind<TMfText>(ops).empty());
    EXPECT_TRUE(LinesWithPen(ops, Chart.Env.ColorZeroLines).empty());
    EXPECT_FALSE(LinesWithPen(ops, Chart.Env.ColorPlotBorder).empty()); // tick marks
    EXPECT_FALSE(LinesWithPen(ops, Chart.Env.ColorGridX).empty());
}

TEST(DrawZeroLines, OnlyWhereZeroIsStrictlyInsideTheWindow) {
    const struct {
        double minX, maxX, minY, maxY;
        bool vertical, horizontal;
    } cases[] = {
        {-5, 5, 1, 10, true, false},
        {0, 5, -3, 4, false, true},
        {-5, 0, 0, 10, false, false},
        {-1e-200, 1e-200, -1e-200, 1e-200, true, true}, // ends too small for their product
    };
    for (const auto& c : cases) {
        TChart chart;
        chart.Env.ShowZeroLines = 1;
        chart.Env.ColorZeroLines = 0x00FF00FF;
        chart.SetWindow(c.minX, c.maxX, c.minY, c.maxY);
        chart.AddSeries(1, {{1, 1}});
        chart.Draw();
        const auto zero = LinesWithPen(chart.FrameOps(), 0x00FF00FF);
        std::vector<std::pair<TPoint, TPoint>> expected;
        const std::int32_t x0 = chart.Graph.WorldToPixelX(0.0);
        const std::int32_t y0 = chart.Graph.WorldToPixelY(0.0);
        if (c.vertical)
            expected.push_back({{x0, 40}, {x0, 142}});
        if (c.horizontal)
            expected.push_back({{50, y0}, {252, y0}});
        std::vector<std::pair<TPoint, TPoint>> drawn;
        for (const auto& op : zero) {
            drawn.push_back({op.From, op.As<TMfLineTo>()->P});
            EXPECT_EQ(op.Pen, (TMfPen{0x00FF00FF, TPenStyle::psSolid, 1}));
        }
        EXPECT_EQ(drawn, expected) << c.minX << " .. " << c.maxX;
    }
}

} // namespace
} // namespace kestrom
