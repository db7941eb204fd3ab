// The renderer draws long series reduced: a line keeps the first, lowest, highest and last point
// of each pixel column, only the visible part of an ascending series is visited, and markers and
// columns are drawn once per distinct position. These tests hold the pictures to those of drawing
// every point, replayed by the same one-pixel rasterizer, dashed lines segment by segment and
// wide lines stroked whole by the painter.
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_colors.h"
#include "support/draw_support.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kestrom {
namespace {

using drawtest::TChart;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The series as they were always drawn: every point mapped by the renderer's own mapping, one
// polyline through all of them, a marker or a column at every point. The line of a wide pen
// goes to WideLines instead, to be stroked whole by the painter.
void DrawEveryPoint(TChart& Chart, TMetafile& Out, std::vector<std::vector<TPoint>>& WideLines) {
    TCanvasWMF canvas(Out, Chart.Metrics);
    const TGraphLayout& layout = Chart.Graph.GetLayout();
    canvas.ClipToRect(layout.PlotLeft, layout.PlotTop, layout.PlotLeft + layout.PlotWidth,
                      layout.PlotTop + layout.PlotHeight);
    for (int s = 1; s <= Chart.Funcs.Count(); ++s) {
        TFuncForGraph& f = *Chart.Funcs.Items(s);
        if (!f.Visible() || f.Count() == 0)
            continue;
        const TFuncStyle style = Chart.Env.FuncStyles[f.StyleIndex];
        if (style.PointStyle == pstColumns) {
            canvas.Pen = {style.LineColor, TPenStyle::psSolid, 1};
            canvas.Brush = {style.PointColor, TBrushStyle::bsSolid};
            const int n = f.Count();
            const double w = n == 1 ? f.MaxX() - f.MinX() : (f.MaxX() - f.MinX()) / (n - 1);
            const std::int32_t base = Chart.Graph.WorldToPixelY(f.RemapY(0.0)) - 1;
            for (int i = 1; i <= n; ++i) {
                const TFuncPoint p = f.GetPoint(i);
                if (f.OnPointColor) {
                    TColorRef c = canvas.Brush.Color;
                    f.OnPointColor(c, p.X);
                    canvas.Pen.Color = canvas.Brush.Color = c;
                }
                const std::int32_t left = Chart.Graph.WorldToPixelX(p.X);
                std::int32_t right = Chart.Graph.WorldToPixelX(p.X + w);
                if (right <= left)
                    right = left + 1;
                canvas.Rectangle(left, Chart.Graph.WorldToPixelY(p.Y), right, base);
            }
            continue;
        }
        std::vector<TPoint> pixels;
        for (int i = 1; i <= f.Count(); ++i) {
            const TFuncPoint p = f.GetPoint(i);
            pixels.push_back({Chart.Graph.WorldToPixelX(p.X), Chart.Graph.WorldToPixelY(p.Y)});
        }
        const TPenStyle pen =
            style.LineStyle <= 6 ? static_cast<TPenStyle>(style.LineStyle) : TPenStyle::psSolid;
        canvas.Pen = {style.LineColor, pen, style.LineWidth};
        canvas.Brush = {Chart.Env.ColorPlotBack, TBrushStyle::bsClear};
        canvas.SetBackColor(Chart.Env.ColorPlotBack);
        const bool dashed = pen == TPenStyle::psDash || pen == TPenStyle::psDot ||
                            pen == TPenStyle::psDashDot || pen == TPenStyle::psDashDotDot;
        if (dashed && style.LineWidth <= 1) {
            // Segment by segment, the pattern running on from each to the next.
            canvas.MoveTo(pixels[0].X, pixels[0].Y);
            for (std::size_t i = 1; i < pixels.size(); ++i)
                canvas.LineTo(pixels[i].X, pixels[i].Y);
        } else if (pen != TPenStyle::psClear && style.LineWidth > 1) {
            WideLines.push_back(pixels);
        } else if (pen != TPenStyle::psClear) {
            // A value a logarithmic axis cannot show breaks the line there.
            const TGraphScale& scale = Chart.Graph.GetScale();
            std::vector<TPoint> part;
            for (int i = 1; i <= f.Count(); ++i) {
                const TFuncPoint p = f.GetPoint(i);
                if ((scale.LogX && !(p.X > 0)) || (scale.LogY && !(p.Y > 0))) {
                    if (part.size() >= 2)
                        canvas.Polyline(part);
                    part.clear();
                } else {
                    part.push_back(pixels[static_cast<std::size_t>(i - 1)]);
                }
            }
            if (part.size() >= 2)
                canvas.Polyline(part);
        }
        canvas.Pen = {style.LineColor, TPenStyle::psSolid, 1};
        canvas.Brush = {style.PointColor, TBrushStyle::bsSolid};
        for (const TPoint& p : pixels)
            TCustomGraph::DrawPointMarker(canvas, p.X, p.Y, style);
    }
}

// Pixels that differ between the chart as drawn and as drawn point by point ("" when none), on
// pictures of the given device pixel ratio.
std::string PictureDifference(TChart& Chart, double Ratio = 1) {
    Chart.Draw();
    const QImage drawn = MetafileToImage(Chart.Picture, Qt::white, Ratio);
    TMetafile frame(Chart.Picture.Width(), Chart.Picture.Height());
    for (const TMfRecord& r : Chart.Picture.Records()) {
        if (std::holds_alternative<TMfClipRect>(r))
            break;
        frame.Add(TMfRecord(r));
    }
    TMetafile everyPoint(Chart.Picture.Width(), Chart.Picture.Height());
    std::vector<std::vector<TPoint>> wideLines;
    DrawEveryPoint(Chart, everyPoint, wideLines);
    QImage expected = MetafileToImage(frame, Qt::white, Ratio);
    PaintMetafileOnImage(everyPoint, expected);
    if (!wideLines.empty()) {
        // One stroke through the centres of all the pixels, round ends and joins, clipped to the
        // plot: the painter's own drawing of the whole line.
        const TFuncStyle style = Chart.Env.FuncStyles[1];
        const TGraphLayout& layout = Chart.Graph.GetLayout();
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setClipRect(
            QRect(layout.PlotLeft, layout.PlotTop, layout.PlotWidth, layout.PlotHeight));
        painter.setPen(QPen(ColorRefToQColor(style.LineColor), style.LineWidth, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        for (const std::vector<TPoint>& line : wideLines) {
            QPolygonF centres;
            for (const TPoint& p : line)
                if (centres.isEmpty() || centres.back() != QPointF(p.X + 0.5, p.Y + 0.5))
                    centres << QPointF(p.X + 0.5, p.Y + 0.5);
            painter.drawPolyline(centres);
        }
    }
    int differ = 0;
    std::string first;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != expected.pixel(x, y) && differ++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return differ == 0 ? "" : std::to_string(differ) + " pixels differ," + first;
}

std::size_t LinePoints(const TChart& Chart) {
    std::size_t n = 0;
    for (const auto& line : Chart.Picture.RecordsOf<TMfPolyline>())
        n += line.Points.size();
    return n;
}

class SeriesReductionTest : public ::testing::Test {
protected:
    TChart Chart;
    std::mt19937_64 Rng{11};

    void SetUp() override {
        TFuncStyle& s = Chart.Style(1);
        s.LineColor = 0x000000FF;
        s.PointColor = 0x0000FF00;
        s.LineStyle = pseSolid;
        s.LineWidth = 1;
        s.PointStyle = pstNone;
        s.PointWidth = 2;
        s.PointHeight = 2;
        Chart.Env.ColorPlotBack = 0x00E0E0E0;
    }

    TFuncForGraph& Series(const std::vector<std::pair<double, double>>& Points) {
        Chart.Funcs.Clear();
        TFuncForGraph& f = *Chart.Funcs.AddNew();
        f.StyleIndex = 1;
        for (const auto& [x, y] : Points)
            f.AddPoint(x, y);
        return f;
    }

    // The window of the whole series, or the given part of it.
    void FitWindow(TFuncForGraph& F, double FromX = 0, double ToX = 1, double FromY = 0,
                   double ToY = 1) {
        const double w = F.MaxX() - F.MinX();
        const double h = F.MaxY() - F.MinY();
        Chart.SetWindow(F.MinX() + FromX * w, F.MinX() + ToX * w, F.MinY() + FromY * h,
                        F.MinY() + ToY * h);
    }

    std::vector<std::pair<double, double>> RandomWalk(int N, double Step = 1) {
        std::vector<std::pair<double, double>> out;
        double v = 0;
        for (int i = 0; i < N; ++i) {
            v += (Rng() & 1) ? Step : -Step;
            out.push_back({static_cast<double>(i), v});
        }
        return out;
    }
};

TEST_F(SeriesReductionTest, LinesAreThePixelsOfEverySegment) {
    struct Case {
        const char* what;
        std::function<std::vector<std::pair<double, double>>()> points;
        double fromX, toX, fromY, toY; // the window as parts of the bounds
        bool reduced;                  // few points per column reach the display list
    };
    const double nan = kNaN, inf = kInf;
    const Case cases[] = {
        {"random walk", [&] { return RandomWalk(20000); }, 0, 1, 0, 1, true},
        {"random walk, X window inside", [&] { return RandomWalk(20000); }, 0.3, 0.45, 0, 1, true},
        {"random walk, both windows inside", [&] { return RandomWalk(20000); }, 0.1, 0.9, 0.4, 0.6,
         true},
        {"random walk, window right of the data", [&] { return RandomWalk(5000); }, 1.2, 1.5, 0, 1,
         true},
        {"random walk, window left of the data", [&] { return RandomWalk(5000); }, -0.5, -0.2, 0, 1,
         true},
        {"sawtooth",
         [&] {
             std::vector<std::pair<double, double>> p;
             for (int i = 0; i < 30000; ++i)
                 p.push_back({i * 0.01, (i % 7) * 13.0});
             return p;
         },
         0, 1, 0, 1, true},
        {"steep and flat runs",
         [&] {
             std::vector<std::pair<double, double>> p;
             for (int i = 0; i < 9000; ++i)
                 p.push_back({i * 1.0, i < 3000 ? 5.0 : i < 3010 ? (i - 3000) * 100.0 : 1000.0});
             return p;
         },
         0, 1, 0, 1, true},
        {"points on column boundaries", // 64 points a pixel, one of them on its left edge
         [&] {
             std::vector<std::pair<double, double>> p;
             for (int i = 0; i <= 199 * 64; ++i)
                 p.push_back({i / 64.0, static_cast<double>(Rng() % 100)});
             return p;
         },
         0, 1, 0, 1, true},
        {"NaN and infinite values",
         [&] {
             auto p = RandomWalk(20000);
             for (int i = 5; i < 20000; i += 997)
                 p[static_cast<std::size_t>(i)].second = i % 3 == 0 ? nan : i % 3 == 1 ? inf : -inf;
             return p;
         },
         0, 1, 0, 1, true},
        {"reversed X",
         [&] {
             auto p = RandomWalk(20000);
             for (auto& q : p)
                 q.first = -q.first;
             return p;
         },
         0, 1, 0, 1, true},
        {"unsorted X",
         [&] {
             auto p = RandomWalk(3000);
             for (auto& q : p)
                 q.first = static_cast<double>(Rng() % 1000);
             return p;
         },
         0, 1, 0, 1, false},
        {"NaN and infinite X",
         [&] {
             auto p = RandomWalk(20000);
             p[100].first = nan;
             p[200].first = inf;
             p[19000].first = -inf;
             return p;
         },
         0, 1, 0, 1, true},
        {"short series, many points a column",
         [&] {
             std::vector<std::pair<double, double>> p;
             for (int i = 0; i < 1000; ++i)
                 p.push_back({std::floor(i / 50.0), static_cast<double>(Rng() % 9)});
             return p;
         },
         0, 1, 0, 1, true},
    };
    for (const Case& c : cases) {
        TFuncForGraph& f = Series(c.points());
        f.MinX(); // bounds before the window is taken from them
        FitWindow(f, c.fromX, c.toX, c.fromY, c.toY);
        EXPECT_EQ(PictureDifference(Chart), "") << c.what;
        // Within a column the reduced line only runs up and down, which a finer picture draws
        // as the same blocks: it stays exact on a high-DPI screen too.
        EXPECT_EQ(PictureDifference(Chart, 2), "") << c.what << " at ratio 2";
        if (c.reduced) {
            EXPECT_LE(LinePoints(Chart), 4u * 205 + 8) << c.what << ": not reduced";
        }
    }
}

TEST_F(SeriesReductionTest, LinesOnLogarithmicAxesAreThePixelsOfEverySegment) {
    TGraphExtension ext;
    Chart.Extension = &ext;
    const struct { bool LogX, LogY; } axes[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& a : axes) {
        SCOPED_TRACE(testing::Message() << "log X " << a.LogX << ", log Y " << a.LogY);
        ext.AxisX.Log = a.LogX;
        ext.AxisY.Log = a.LogY;
        // A positive walk over four decades of X, many points a column at its right end.
        std::vector<std::pair<double, double>> points;
        double v = 0;
        for (int i = 0; i < 20000; ++i) {
            v += (Rng() & 1) ? 0.01 : -0.01;
            points.push_back({1 + i * 0.5, std::exp(v)});
        }
        TFuncForGraph& f = Series(points);
        f.MinX();
        FitWindow(f);
        EXPECT_EQ(PictureDifference(Chart), "");
        // Values the axes cannot show: the line is drawn in parts, each reduced.
        for (int i = 3000; i < 20000; i += 4001)
            points[static_cast<std::size_t>(i)] = {a.LogX ? -1.0 : points[std::size_t(i)].first,
                                                   a.LogY ? 0.0 : points[std::size_t(i)].second};
        TFuncForGraph& g = Series(points);
        g.MinX();
        EXPECT_EQ(PictureDifference(Chart), "") << "in parts";
        EXPECT_GE(Chart.Picture.RecordsOf<TMfPolyline>().size(), 5u);
        EXPECT_EQ(Chart.Graph.GetScale().LogX, a.LogX);
        EXPECT_EQ(Chart.Graph.GetScale().LogY, a.LogY);
        EXPECT_LE(LinePoints(Chart), 4u * 205 + 8) << "not reduced";
    }
}

TEST_F(SeriesReductionTest, LineEndingInsideADenseColumnKeepsItsLastPixelExact) {
    // Whether the line's very last pixel is painted depends on where the walk went before it in
    // its column; random endings on few columns try every way, through the index (long
    // ascending series) and through the full pass (short ones).
    for (int round = 0; round < 300; ++round) {
        const int n = round % 2 ? 1200 + static_cast<int>(Rng() % 400) : 40 + round;
        const int perColumn = 5 + static_cast<int>(Rng() % 60);
        const int rows = 2 + static_cast<int>(Rng() % 8);
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < n; ++i)
            p.push_back({static_cast<double>(i / perColumn), static_cast<double>(Rng() % rows)});
        Series(p);
        Chart.SetWindow(0, 199, 0, 99);
        ASSERT_EQ(PictureDifference(Chart), "") << "round " << round;
    }
    // The walk 0, 5, 3, 5 ends on its highest row, which it had left before: painted.
    Series({{0, 0}, {1, 9}, {1, 4}, {1, 6}, {1, 2}, {1, 4}, {1, 9}});
    Chart.SetWindow(0, 199, 0, 99);
    EXPECT_EQ(PictureDifference(Chart), "");
}

TEST_F(SeriesReductionTest, RemappedSeriesIsReducedThroughTheStoredOrder) {
    TFuncForGraph& f = Series(RandomWalk(20000, 0.25));
    f.SetYRemap(-50, 150, f.MinY(), f.MaxY());
    Chart.SetWindow(0, 19999, -60, 160);
    EXPECT_EQ(PictureDifference(Chart), "");
    EXPECT_LE(LinePoints(Chart), 4u * 205 + 8);
}

TEST_F(SeriesReductionTest, WideLinesAreThePixelsOfEverySegment) {
    // Round ends and joins reach past the points; the reduced line must still cover exactly the
    // pixels of every segment. Even widths, whose edges run through pixel centres, keep every
    // point and must of course agree too.
    struct Case {
        const char* what;
        std::function<std::vector<std::pair<double, double>>()> points;
        double fromX, toX, fromY, toY;
    };
    auto jagged = [](int N) {
        std::vector<std::pair<double, double>> p;
        for (int i = 0; i < N; ++i)
            p.push_back({static_cast<double>(i), std::sin(static_cast<double>(i))});
        return p;
    };
    const Case cases[] = {
        {"y = sin x, every segment long", [&] { return jagged(5000); }, 0, 1, 0, 1},
        {"y = sin x, X window inside", [&] { return jagged(5000); }, 0.3, 0.6, 0, 1},
        {"random walk", [&] { return RandomWalk(8000); }, 0, 1, 0, 1},
        {"random walk, X window inside", [&] { return RandomWalk(20000); }, 0.3, 0.45, 0, 1},
        {"random walk, both windows inside", [&] { return RandomWalk(8000); }, 0.1, 0.9, 0.4, 0.6},
        {"random walk, window just right of the data", [&] { return RandomWalk(3000); }, 1.005, 1.3,
         0, 1},
        {"few points a column, line ending inside one",
         [&] {
             std::vector<std::pair<double, double>> p;
             for (int i = 0; i < 1003; ++i)
                 p.push_back({std::floor(i / 7.0), static_cast<double>(Rng() % 30)});
             return p;
         },
         0, 1, 0, 1},
        {"reversed X, steps of one row",
         [&] {
             auto p = RandomWalk(6000);
             for (auto& q : p)
                 q.first = -q.first;
             return p;
         },
         0, 1, 0, 1},
    };
    // A wide pen draws no dashes, so a dashed style is reduced as a solid one.
    const std::pair<std::uint8_t, std::uint8_t> pens[] = {
        {pseSolid, 2}, {pseSolid, 3}, {pseSolid, 4},     {pseSolid, 5},
        {pseDash, 3},  {pseDot, 4},   {pseDashDotDot, 5}};
    for (const auto& [lineStyle, width] : pens) {
        Chart.Style(1).LineStyle = lineStyle;
        Chart.Style(1).LineWidth = width;
        for (const Case& c : cases) {
            TFuncForGraph& f = Series(c.points());
            f.MinX();
            FitWindow(f, c.fromX, c.toX, c.fromY, c.toY);
            EXPECT_EQ(PictureDifference(Chart), "")
                << c.what << ", width " << int(width) << ", line style " << int(lineStyle);
            if (width % 2 == 1) {
                EXPECT_LE(LinePoints(Chart), 6u * 215 + 8) << c.what << ": not reduced";
            }
        }
    }
}

TEST_F(SeriesReductionTest, DashedLinesAreThePixelsOfEverySegment) {
    // A dash pattern runs on pixel by pixel along the whole line, so the line keeps every point
    // but those on the pixel of the point before; where it paints over itself the replay takes a
    // route of its own, which must leave the pixels of painting segment after segment.
    auto everyPixel = [&](const TFuncForGraph& f) {
        std::vector<TPoint> out;
        for (int i = 1; i <= f.Count(); ++i) {
            const TPoint p{Chart.Graph.WorldToPixelX(f.GetX(i)),
                           Chart.Graph.WorldToPixelY(f.GetY(i))};
            if (out.empty() || !(out.back() == p))
                out.push_back(p);
        }
        return out;
    };
    struct Case {
        const char* what;
        std::function<std::vector<std::pair<double, double>>()> points;
        double fromX, toX, fromY, toY;
    };
    const Case cases[] = {
        {"y = sin x, every segment long",
         [&] {
             std::vector<std::pair<double, double>> p;
             for (int i = 0; i < 5000; ++i)
                 p.push_back({static_cast<double>(i), std::sin(static_cast<double>(i))});
             return p;
         },
         0, 1, 0, 1},
        {"y = sin x, both windows inside",
         [&] {
             std::vector<std::pair<double, double>> p;
             for (int i = 0; i < 5000; ++i)
                 p.push_back({static_cast<double>(i), std::sin(static_cast<double>(i))});
             return p;
         },
         0.2, 0.7, 0.3, 0.8},
        {"random walk", [&] { return RandomWalk(20000); }, 0, 1, 0, 1},
        {"random walk, X window inside", [&] { return RandomWalk(20000); }, 0.3, 0.45, 0, 1},
        {"random walk, few points", [&] { return RandomWalk(300); }, 0, 1, 0, 1},
    };
    for (const std::uint8_t lineStyle : {pseDash, pseDot, pseDashDot, pseDashDotDot})
        for (const Case& c : cases) {
            Chart.Style(1).LineStyle = lineStyle;
            TFuncForGraph& f = Series(c.points());
            f.MinX();
            FitWindow(f, c.fromX, c.toX, c.fromY, c.toY);
            EXPECT_EQ(PictureDifference(Chart), "") << c.what << ", line style " << int(lineStyle);
            const auto lines = Chart.Picture.RecordsOf<TMfPolyline>();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].Points, everyPixel(f)) << c.what;
        }
}

TEST_F(SeriesReductionTest, MarkersAndColumnsAreThoseOfEveryPoint) {
    struct Case {
        const char* what;
        std::uint8_t pointStyle;
        bool handler;
        double fromX, toX;
    };
    const Case cases[] = {
        {"squares", pstSquare, false, 0, 1},
        {"circles", pstCircle, false, 0, 1},
        {"stars, zoomed", pstStar, false, 0.4, 0.5},
        {"triangles", pstTriangleUp, false, 0, 1},
        {"columns", pstColumns, false, 0, 1},
        {"columns, zoomed", pstColumns, false, 0.2, 0.3},
        {"coloured columns", pstColumns, true, 0, 1},
    };
    for (const Case& c : cases) {
        Chart.Style(1).PointStyle = c.pointStyle;
        Chart.Style(1).LineStyle = pseClear; // markers alone
        TFuncForGraph& f = Series(RandomWalk(6000));
        if (c.handler)
            f.OnPointColor = [](std::uint32_t& color, double x) {
                if (static_cast<long>(x) % 7 == 0)
                    color = 0x00FF00FF;
                else if (static_cast<long>(x) % 5 == 0)
                    color = 0x0000FFFF; // otherwise keeps the colour before
            };
        FitWindow(f, c.fromX, c.toX);
        EXPECT_EQ(PictureDifference(Chart), "") << c.what;
        // Only distinct positions reach the display list.
        EXPECT_LT(Chart.Picture.Count(), 6000u) << c.what;
    }
}

} // namespace
} // namespace kestrom
