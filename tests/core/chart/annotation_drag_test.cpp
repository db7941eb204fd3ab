// Placing and dragging annotations by pixels lands them on exactly the pixels asked for.
#include "core/chart/annotation_drag.h"

#include <gtest/gtest.h>

namespace kestrom {
namespace {

// For three scales, one with a tiny Y range and one with X near a million, a new annotation at
// pixel (x, y) must map back to exactly that pixel, and a drag of (3, -2) must land exactly on (x
// + 3, y - 2).
TEST(AnnotationDrag, NewAndDraggedAnnotationsLandOnTheirPixels) {
    struct TCase {
        double MinX, MaxX, MinY, MaxY;
    };
    const TCase scales[] = {{0, 10, 0, 100}, {-3.7, 12.1, -0.003, 0.0071}, {1e6, 1e6 + 7, -9, 9}};
    for (const TCase& c : scales) {
        TGraphScale scale;
        scale.AxisMinX = c.MinX;
        scale.AxisMaxX = c.MaxX;
        scale.AxisMinY = c.MinY;
        scale.AxisMaxY = c.MaxY;
        scale.OriginX = 41;
        scale.OriginY = 33;
        // The axis ranges span 377 by 211 pixels from the origin (41, 33), and the loops step
        // across that area.
        scale.ScaleX = 377 / (c.MaxX - c.MinX);
        scale.ScaleY = 211 / (c.MaxY - c.MinY);
        for (std::int32_t x = 41; x < 41 + 377; x += 7) {
            for (std::int32_t y = 33; y < 33 + 211; y += 5) {
                const TAnnotation a = NewAnnotationAt(scale, x, y);
                ASSERT_EQ(scale.WorldToPixelX(a.X), x);
                ASSERT_EQ(scale.WorldToPixelY(a.Y), y);
                const TAnnotation moved = DraggedAnnotation(a, 3, -2, scale);
                ASSERT_EQ(scale.WorldToPixelX(moved.X), x + 3);
                ASSERT_EQ(scale.WorldToPixelY(moved.Y), y - 2);
            }
        }
    }
    // With an arrow only the text moves.
    TGraphScale scale;
    scale.AxisMaxX = scale.AxisMaxY = 1;
    scale.ScaleX = scale.ScaleY = 100;
    TAnnotation a = NewAnnotationAt(scale, 50, 50);
    a.Arrow = true;
    a.OffsetX = 12;
    a.OffsetY = -30;
    const TAnnotation moved = DraggedAnnotation(a, -4, 9, scale);
    EXPECT_EQ(moved.X, a.X);
    EXPECT_EQ(moved.Y, a.Y);
    // The arrow's offsets take the drag: 12 - 4 = 8 and -30 + 9 = -21.
    EXPECT_EQ(moved.OffsetX, 8);
    EXPECT_EQ(moved.OffsetY, -21);
}

} // namespace
} // namespace kestrom
