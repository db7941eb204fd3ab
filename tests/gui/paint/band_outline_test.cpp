// A band's outline reduced to the ends of each column's run fills the very pixels of the whole
// outline.
#include "core/render/band_outline.h"
#include "core/render/canvas_wmf.h"
#include "core/render/text_metrics.h"
#include "gui/paint/metafile_painter.h"

#include <QImage>
#include <gtest/gtest.h>

#include <random>

namespace kestrom {
namespace {

QImage Filled(const std::vector<TPoint>& Outline) {
    TFixedTextMetrics metrics;
    TMetafile picture(240, 160);
    {
        TCanvasWMF canvas(picture, metrics);
        canvas.ClipToRect(10, 10, 230, 150);
        canvas.BlendPolygon(Outline, 0x00C08040, 200);
    }
    return MetafileToImage(picture);
}

TEST(BandOutline, ColumnEndsFillTheSamePixelsAsEveryPoint) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // An upper edge of many points a column, wandering and crossing the lower one, then a
        // lower edge back; points beyond the clip too.
        std::vector<TPoint> outline;
        std::uniform_int_distribution<int> wander(-9, 9);
        int y = 60;
        for (int x = 0; x < 250; x += 1 + round % 3)
            for (int k = 0; k < 1 + round % 5; ++k) {
                y = std::clamp(y + wander(random), -20, 180);
                outline.push_back({x, y});
            }
        for (int x = 250; x >= 0; x -= 2)
            for (int k = 0; k < 3; ++k)
                outline.push_back({x, 90 + wander(random) * 3});
        std::vector<TPoint> reduced = outline;
        KeepColumnEnds(reduced);
        EXPECT_LT(reduced.size(), outline.size());
        ASSERT_EQ(Filled(reduced), Filled(outline));
    }
    std::vector<TPoint> run = {{1, 1}, {1, 5}, {1, 2}, {2, 2}, {2, 2}, {3, 0}};
    KeepColumnEnds(run);
    EXPECT_EQ(run, (std::vector<TPoint>{{1, 1}, {1, 2}, {2, 2}, {2, 2}, {3, 0}}));
}

} // namespace
} // namespace kestrom
