// The few-call chart: the same picture as the widget drawing the same series and settings made by
// hand, texts given as UTF-8 or QString and colours as QColor arriving as the record keeps them.
#include "gui/chart/kestrom_chart.h"

#include "core/errors.h"
#include "core/text/cp1251.h"
#include "gui/chart/graph_simple.h"
#include "gui/paint/picture_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace kestrom;

// Both series share these X values so that the facade and the hand-built widget receive identical
// data.
const std::vector<double> kX = {1, 2, 3, 4, 5, 6};
const std::vector<double> kPrice = {61, 66, 70, 64, 59, 63};
const std::vector<double> kVolume = {15, 25, 35, 45, 15, 25};

// The facade builds the chart with a few calls; the widget builds it by hand through the
// environment; the two PNG encodings must then be identical byte for byte.
TEST(KestromChartTest, HeadlessPictureEqualsTheWidgetsPictureOfTheSameChart) {
    KestromCharts::Chart Facade;
    // The name is given as UTF-8 and stored as CP1251, as the last assertion checks.
    Facade.AddSeries("Цена", kX, kPrice); // UTF-8
    Facade.AddSeries(QString("Volume"), kX, kVolume);
    Facade.SetTitle(QString::fromUtf8("Продажи 2026"));
    // An empty Y title corresponds to switching off the left caption, as set on the hand-made side
    // and checked on the facade's state.
    Facade.SetAxisTitles("месяц", "");
    // The hand-made counterpart turns AutoScaleY off and sets RangeMinY and RangeMaxY to 0 and
    // 100.
    Facade.SetRangeY(0, 100);
    // On the hand-made side, LineWithMarkers is drawn as style 1 with pstCircle, and Columns as
    // style 2 with pstColumns.
    Facade.SetSeriesKind("Цена", KestromCharts::SeriesKind::LineWithMarkers);
    // QColor(0x20, 0x40, 0xC0) becomes the record value 0xC04020, with red in the low byte,
    // matching the hand-made LineColor.
    Facade.SetSeriesColor("Цена", QColor(0x20, 0x40, 0xC0));
    Facade.SetSeriesWidth("Цена", 2);
    Facade.SetSeriesKind("Volume", KestromCharts::SeriesKind::Columns);
    Facade.SetSeriesColor("Volume", Qt::green);
    Facade.AddLabelX(1, "янв");
    Facade.AddLabelX(6, QString::fromUtf8("июнь"));
    const QByteArray FacadePng =
        MetafileToPictureBytes(Facade.Picture(640, 400), TPictureKind::Png);

    // The widget is sized before activation so that its first render is 640 x 400, the same size
    // the facade was asked for.
    TGraphSimple Widget(nullptr);
    TFuncForGraph* Price = Widget.Funcs().AddNew();
    Price->Name = text::Utf8ToCp1251("Цена");
    Price->StyleIndex = 1;
    TFuncForGraph* Volume = Widget.Funcs().AddNew();
    Volume->Name = "Volume";
    Volume->StyleIndex = 2;
    for (std::size_t i = 0; i < kX.size(); ++i) {
        Price->AddPoint(kX[i], kPrice[i]);
        Volume->AddPoint(kX[i], kVolume[i]);
    }
    TGraphEnvironment& Env = Widget.Environment();
    Env.FuncStyles[1].PointStyle = pstCircle;
    Env.FuncStyles[1].LineColor = Env.FuncStyles[1].PointColor = 0xC04020; // 0x00BBGGRR
    Env.FuncStyles[1].LineWidth = 2;
    Env.FuncStyles[2].PointStyle = pstColumns;
    Env.FuncStyles[2].LineColor = Env.FuncStyles[2].PointColor = 0x00FF00;
    Widget.LegendsX().Add(text::Utf8ToCp1251("янв"), 1);
    Widget.LegendsX().Add(text::Utf8ToCp1251("июнь"), 6);
    Env.ShowMarksX = Env.LabelMarksX = 1;
    Env.AutoScaleY = 0;
    Env.RangeMinY.Set(0);
    Env.RangeMaxY.Set(100);
    Widget.Captions()[kCaptionTop1] = text::Utf8ToCp1251("Продажи 2026");
    Env.ShowCaptions[kCaptionTop1] = 1;
    Widget.Captions()[kCaptionBottom1] = text::Utf8ToCp1251("месяц");
    Env.ShowCaptions[kCaptionBottom1] = 1;
    Env.ShowCaptions[kCaptionLeft] = 0; // an empty axis title hides its caption
    Widget.resize(640, 400);
    Widget.SetActive(true);
    const QByteArray WidgetPng = MetafileToPictureBytes(Widget.Metafile(), TPictureKind::Png);

    ASSERT_FALSE(FacadePng.isEmpty());
    // Byte equality of the PNGs means any difference in a pixel fails the test.
    EXPECT_TRUE(FacadePng == WidgetPng);
    // The settings the facade made are the hand-made ones, field by field where it matters.
    const TGraphEnvironment& Made = Facade.State().Environment;
    EXPECT_EQ(static_cast<std::uint32_t>(Made.FuncStyles[1].LineColor), 0xC04020u);
    EXPECT_EQ(static_cast<std::uint32_t>(Made.FuncStyles[2].PointColor), 0x00FF00u);
    EXPECT_EQ(Made.ShowCaptions[kCaptionLeft], 0);
    EXPECT_EQ(Facade.State().Funcs.Items(1)->Name, text::Utf8ToCp1251("Цена"));
}

TEST(KestromChartTest, BadCallsThrowAndChangeNothing) {
    KestromCharts::Chart Facade;
    const std::vector<double> Short = {1, 2};
    // Y has 2 values against 6 X values, so the call throws and no series is added.
    EXPECT_THROW(Facade.AddSeries("a", kX, Short), Exception);
    EXPECT_EQ(Facade.State().Funcs.Count(), 0);
    Facade.AddSeries("a", kX, kPrice);
    // No series is named "b", so setting its colour throws.
    EXPECT_THROW(Facade.SetSeriesColor("b", Qt::red), Exception);
    EXPECT_THROW(Facade.SavePicture("chart.bmp", 100, 100), Exception);
    // These calls add series "2" to "100", making 100 in all; the 101st throws and the count stays
    // 100.
    for (int i = 2; i <= 100; ++i)
        Facade.AddSeries(std::to_string(i), kX, kPrice);
    EXPECT_THROW(Facade.AddSeries("101", kX, kPrice), Exception);
    EXPECT_EQ(Facade.State().Funcs.Count(), 100);
    // ColorRef packs red into the low byte: (1, 2, 3) gives 0x030201.
    EXPECT_EQ(KestromCharts::ColorRef(QColor(1, 2, 3)), 0x030201u);
}

} // namespace
