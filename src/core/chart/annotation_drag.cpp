#include "core/chart/annotation_drag.h"

namespace kestrom {

namespace {

// The world value at the middle of a pixel: its edge maps back to the pixel before it as often
// as not, the middle maps back to the pixel itself.
double MiddleX(const TGraphScale& Scale, std::int32_t Px) {
    return (Scale.PixelToWorldX(Px) + Scale.PixelToWorldX(Px + 1)) / 2;
}

double MiddleY(const TGraphScale& Scale, std::int32_t Py) {
    return (Scale.PixelToWorldY(Py) + Scale.PixelToWorldY(Py + 1)) / 2;
}

} // namespace

TAnnotation NewAnnotationAt(const TGraphScale& Scale, std::int32_t X, std::int32_t Y) {
    TAnnotation a;
    a.X = MiddleX(Scale, X);
    a.Y = MiddleY(Scale, Y);
    a.Font = TFontRec::Make("Arial", 0, 10, 0, 204);
    a.Color = 0;
    return a;
}

TAnnotation DraggedAnnotation(const TAnnotation& Start, std::int32_t Dx, std::int32_t Dy,
                              const TGraphScale& Scale) {
    TAnnotation a = Start;
    if (Start.Arrow) {
        a.OffsetX = Start.OffsetX + Dx;
        a.OffsetY = Start.OffsetY + Dy;
    } else {
        a.X = MiddleX(Scale, Scale.WorldToPixelX(Start.X) + Dx);
        a.Y = MiddleY(Scale, Scale.WorldToPixelY(Start.Y) + Dy);
    }
    return a;
}

} // namespace kestrom
