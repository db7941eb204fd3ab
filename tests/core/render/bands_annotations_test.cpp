// Bands between series and annotations as the renderer records them. The chart of TChart maps
// x -> 51 + x and y -> 41 + (99 - y).
#include "support/draw_support.h"

namespace kestrom {
namespace {

using namespace drawtest;

// The band fill colour is set in SetUp and expected back on the band polygons and on the legend
// box.
constexpr TColorRef kBandColor = 0x00C08040;

// Style 1 has three points high on the chart and style 2 has three points low, and style 1 is set
// to band down to style 2 at opacity 100.
class BandTest : public ::testing::Test {
protected:
    TChart Chart;

    // Style 1 bands down to style 2.
    void SetUp() override {
        Chart.AddSeries(1, {{0, 80}, {100, 60}, {199, 70}}, "upper");
        Chart.AddSeries(2, {{0, 20}, {100, 30}, {199, 20}}, "lower");
        TFuncStyleExtension& band = Chart.Ext.Style(1);
        band.BandTo = 2;
        band.BandColor = kBandColor;
        band.BandOpacity = 100;
    }

    std::vector<TMfBlendPolygon> Bands() const {
        std::vector<TMfBlendPolygon> out;
        for (const TDrawn& op : OfKind<TMfBlendPolygon>(Chart.SeriesOps()))
            out.push_back(*op.As<TMfBlendPolygon>());
        return out;
    }
};

TEST_F(BandTest, FilledAlongTheSeriesAndBackAlongItsPartnerUnderTheLines) {
    Chart.Draw();
    const std::vector<TDrawn> ops = Chart.SeriesOps();
    ASSERT_FALSE(ops.empty());
    const auto* band = ops[0].As<TMfBlendPolygon>();
    ASSERT_NE(band, nullptr) << "the band comes before every line";
    // Through the chart's mapping, upper (0, 80) lands at (51, 60) and lower (0, 20) lands at (51,
    // 120. The outline runs left to right along style 1 and comes back right to left along style
    // 2.
    const std::vector<TPoint> outline = {{51, 60},   {151, 80},  {250, 70},
                                         {250, 120}, {151, 110}, {51, 120}};
    EXPECT_EQ(band->Points, outline);
    EXPECT_EQ(band->Color, kBandColor);
    EXPECT_EQ(band->Alpha, 100);
    EXPECT_EQ(OfKind<TMfPolyline>(ops).size(), 2u) << "both lines stay as the band's edges";
}

TEST_F(BandTest, NoBandWithoutAVisiblePartnerOrWhenItsSeriesIsHidden) {
    struct TCase {
        const char* Name;
        std::function<void(TChart&)> Change;
    };
    // Each case builds a fresh two-series chart with the band set and then breaks one condition,
    // and no band polygon may be left.
    const TCase cases[] = {
        {"partner hidden", [](TChart& c) { c.Funcs.Items(2)->SetVisible(false); }},
        {"band series hidden", [](TChart& c) { c.Funcs.Items(1)->SetVisible(false); }},
        {"no series of the style", [](TChart& c) { c.Ext.Style(1).BandTo = 9; }},
        {"a band to its own style", [](TChart& c) { c.Ext.Style(1).BandTo = 1; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChart chart;
        chart.AddSeries(1, {{0, 80}, {199, 70}});
        chart.AddSeries(2, {{0, 20}, {199, 20}});
        chart.Ext.Style(1).BandTo = 2;
        c.Change(chart);
        chart.Draw();
        EXPECT_TRUE(OfKind<TMfBlendPolygon>(chart.SeriesOps()).empty());
    }
}

TEST_F(BandTest, TheFirstVisibleSeriesOfThePartnerStyleIsTaken) {
    Chart.Funcs.Items(2)->SetVisible(false);
    Chart.AddSeries(2, {{0, 0}, {199, 0}}, "second of style 2");
    Chart.Draw();
    ASSERT_EQ(Bands().size(), 1u);
    // With the first style 2 series hidden, the band closes on the added one. Its point (0, 0)
    // maps to (51, 41 + 99) = (51, 140), which is the last point of the outline.
    EXPECT_EQ(Bands()[0].Points.back(), (TPoint{51, 140}));
}

TEST_F(BandTest, LegendShowsAFilledBoxForTheBandSeries) {
    Chart.Env.ShowLegends = 1;
    Chart.Env.AutoPlotPos = 1;
    Chart.Draw();
    const std::vector<TDrawn> boxes = OfKind<TMfBlendPolygon>(Chart.FrameOps());
    ASSERT_EQ(boxes.size(), 1u) << "one box, for the band's series only";
    const auto* box = boxes[0].As<TMfBlendPolygon>();
    EXPECT_EQ(box->Color, kBandColor);
    ASSERT_EQ(box->Points.size(), 4u);
    // The box must be wider and taller than 4 pixels, so it shows as a filled swatch rather than a
    // line.
    EXPECT_GT(box->Points[1].X - box->Points[0].X, 4);
    EXPECT_GT(box->Points[2].Y - box->Points[1].Y, 4);
}

// Redrawing into the same picture with no extension must give exactly the records the default
// extension gave, so an extension with no bands or annotations changes no output.
TEST(ExtensionGuard, DefaultExtensionDrawsTheSameRecordsAsNone) {
    TChart chart;
    chart.Env.ShowLegends = 1;
    chart.Env.AutoPlotPos = 1;
    chart.AddSeries(1, {{0, 80}, {100, 60}, {199, 70}});
    chart.AddSeries(2, {{0, 20}, {199, 20}});
    chart.Draw();
    const std::vector<TMfRecord> with = chart.Records();
    TDrawParams none = chart.Params();
    none.Extension = nullptr;
    chart.Graph.Draw(chart.Picture, none);
    EXPECT_EQ(chart.Records(), with);
}

TEST(Annotations, TextAtItsOffsetWithAnArrowToThePointAndAHitBox) {
    TChart chart;
    TAnnotation a;
    a.X = 100;
    a.Y = 50; // pixel (151, 90)
    a.Text = "Hi";
    a.Font = TFontRec::Make("Arial", 0, 10, 0, 204, 0);
    a.Color = 0x000000FF;
    a.Arrow = true;
    a.OffsetX = 10;
    a.OffsetY = -20;
    chart.Ext.Annotations.push_back(a);
    chart.Draw();

    const std::vector<TDrawn> ops = chart.SeriesOps();
    const std::vector<TDrawn> texts = OfKind<TMfText>(ops);
    ASSERT_EQ(texts.size(), 1u);
    const auto* text = texts[0].As<TMfText>();
    EXPECT_EQ(text->Text, "Hi");
    // The text starts at the point's pixel plus the offset: (151 + 10, 90 - 20) = (161, 70).
    EXPECT_EQ(text->P, (TPoint{161, 70}));
    EXPECT_EQ(static_cast<std::uint32_t>(text->Font.Color), a.Color);
    EXPECT_FALSE(text->Opaque);
    // The 14 x 16 box's corner nearest the point, to the point, then the two strokes of the head.
    const std::vector<TDrawn> lines = OfKind<TMfLineTo>(ops);
    ASSERT_EQ(lines.size(), 3u);
    // The arrow leaves from (161, 85), the box's lower-left pixel, because the point lies below
    // and to the left of the text.
    EXPECT_EQ(lines[0].From, (TPoint{161, 85}));
    EXPECT_EQ(lines[0].As<TMfLineTo>()->P, (TPoint{151, 90}));
    EXPECT_EQ(lines[0].Pen.Color, a.Color);
    for (const TDrawn& head : {lines[1], lines[2]}) {
        EXPECT_EQ(head.From, (TPoint{151, 90}));
        const TPoint end = head.As<TMfLineTo>()->P;
        EXPECT_GT(end.X, 151) << "the head opens back towards the text";
        // Each head stroke ends within 12 pixels of the point, counted as |dx| + |dy|.
        EXPECT_LE(std::abs(end.X - 151) + std::abs(end.Y - 90), 12);
    }

    // The hit box spans x 161 to 174 and y 70 to 85 inclusive, which is 14 by 16 from the text's
    // start. A miss returns -1, both at x 175 and at the arrow's point.
    EXPECT_EQ(chart.Graph.AnnotationAt(161, 70), 0);
    EXPECT_EQ(chart.Graph.AnnotationAt(174, 85), 0);
    EXPECT_EQ(chart.Graph.AnnotationAt(175, 85), -1);
    EXPECT_EQ(chart.Graph.AnnotationAt(151, 90), -1);

    // Without the arrow only the text is drawn.
    chart.Ext.Annotations[0].Arrow = false;
    chart.Draw();
    EXPECT_TRUE(OfKind<TMfLineTo>(chart.SeriesOps()).empty());
}

} // namespace
} // namespace kestrom
