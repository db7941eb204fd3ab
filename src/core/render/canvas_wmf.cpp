/*
 * Records the renderer's drawing calls as records in a TMetafile instead of painting pixels. The
 * public Pen and Brush reach the list lazily: SyncPen and SyncBrush compare them with the last
 * record they added and add a new one only on a change, just before the shape that needs it. Text
 * runs through SetFontRec, which flags a new description, then SelectFontRec, which counts a build
 * only while that flag is set, then RestoreFont, which clears the flag. Every measurement and text
 * output is bracketed this way. Rotated extents and start points are worked out from the unrotated
 * size that TTextMetrics gives and the font's angle.
 */
#include "core/render/canvas_wmf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace kestrom {

namespace {

double Radians(std::int32_t degrees) {
    return degrees / 180.0 * std::numbers::pi;
}

// Toward zero, saturating so that absurd metrics cannot overflow the conversion.
std::int32_t Trunc(double v) {
    // The int32 limits are exact as doubles, so clamping the truncated value before the cast keeps
    // an out-of-range metric from overflowing the integer conversion.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), lo, hi));
}

// Swaps each pair independently: (10, 5, 2, 8) becomes {2, 5, 10, 8}.
TRect Normalized(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return TRect{left, top, right, bottom};
}

} // namespace

// FFontChanged starts true, so the first text operation on a new canvas counts one font build.
TCanvasWMF::TCanvasWMF(TMetafile& metafile, const TTextMetrics& metrics)
    : FMetafile(metafile), FMetrics(metrics) {
    // A new canvas starts a new picture, as closing a metafile canvas replaces the old one.
    FMetafile.Clear();
    FMetafile.Creator = "Kestrom";
    FMetafile.Description.clear();
    FFontRec = TFontRec::Make("MS Sans Serif", 0x00000000, 8, 0, 1, 0);
}

TCanvasWMF::~TCanvasWMF() = default;

std::int32_t TCanvasWMF::NormalizeAngle(std::int32_t angle) {
    // For example, -90 % 360 is -90, which becomes 270, and 450 % 360 is 90.
    std::int32_t a = angle % 360; // remainder takes the sign of angle
    if (a < 0)
        a += 360;
    return a;
}

// ---- pen, brush, shapes ----

void TCanvasWMF::SyncPen() {
    // A run of lines in the same pen shares one pen record. The comparison is against what was
    // last added to the list, not against earlier calls.
    const TMfPen pen{Pen.Color, Pen.Style, Pen.Width};
    if (pen != FEmittedPen) {
        FMetafile.Add(pen);
        FEmittedPen = pen;
    }
}

void TCanvasWMF::SyncBrush() {
    const TMfBrush brush{Brush.Color, Brush.Style};
    if (brush != FEmittedBrush) {
        FMetafile.Add(brush);
        FEmittedBrush = brush;
    }
}

// Moving paints nothing, so no pen record is needed here.
void TCanvasWMF::MoveTo(std::int32_t x, std::int32_t y) {
    FPenPos = TPoint{x, y};
    FMetafile.Add(TMfMoveTo{FPenPos});
}

void TCanvasWMF::LineTo(std::int32_t x, std::int32_t y) {
    SyncPen();
    FPenPos = TPoint{x, y};
    FMetafile.Add(TMfLineTo{FPenPos});
}

void TCanvasWMF::Polyline(std::vector<TPoint> points) {
    // Too few points return before SyncPen, so no pen record is added for a shape that is not
    // drawn.
    if (points.size() < 2)
        return;
    SyncPen();
    FMetafile.Add(TMfPolyline{std::move(points)});
}

void TCanvasWMF::Polyline(const TPoint* points, std::size_t count) {
    if (count < 2)
        return;
    // The count is checked before the range is copied into the owning vector.
    Polyline(std::vector<TPoint>(points, points + count));
}

void TCanvasWMF::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom) {
    SyncPen();
    SyncBrush();
    // Corners are normalized here, so callers may pass them in either order.
    FMetafile.Add(TMfRectangle{Normalized(left, top, right, bottom)});
}

void TCanvasWMF::Ellipse(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) {
    SyncPen();
    SyncBrush();
    FMetafile.Add(TMfEllipse{Normalized(left, top, right, bottom)});
}

// FillRect takes the rectangle as given, without normalizing it as Rectangle does, and never
// touches the pen.
void TCanvasWMF::FillRect(const TRect& rect) {
    SyncBrush();
    FMetafile.Add(TMfFillRect{rect});
}

void TCanvasWMF::Polygon(std::vector<TPoint> points) {
    if (points.size() < 2)
        return;
    SyncPen();
    SyncBrush();
    FMetafile.Add(TMfPolygon{std::move(points)});
}

void TCanvasWMF::Polygon(const TPoint* points, std::size_t count) {
    if (count < 2)
        return;
    Polygon(std::vector<TPoint>(points, points + count));
}

void TCanvasWMF::BlendPolygon(std::vector<TPoint> points, TColorRef color, std::uint8_t alpha) {
    // This needs three points, where Polygon needs two. The pen and brush are not synced because
    // the record carries its own colour and alpha.
    if (points.size() < 3)
        return;
    FMetafile.Add(TMfBlendPolygon{std::move(points), color, alpha});
}

void TCanvasWMF::Draw(std::int32_t x, std::int32_t y, const TPatternImage& image) {
    // Copies the image into shared ownership, so the record does not depend on the caller's
    // object.
    Draw(x, y, std::make_shared<const TPatternImage>(image));
}

void TCanvasWMF::Draw(std::int32_t x, std::int32_t y, std::shared_ptr<const TPatternImage> image) {
    // A null or empty image adds nothing.
    if (!image || image->Width <= 0 || image->Height <= 0)
        return;
    FMetafile.Add(TMfImage{TPoint{x, y}, std::move(image)});
}

void TCanvasWMF::ClipToRect(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom) {
    // Unlike Rectangle, the corners are recorded as given.
    FMetafile.Add(TMfClipRect{TRect{left, top, right, bottom}});
}

void TCanvasWMF::SetBackColor(TColorRef color) {
    // Only a change adds a record. FBackColor starts white, so setting white first adds nothing.
    if (color == FBackColor)
        return;
    FBackColor = color;
    FMetafile.Add(TMfBackColor{color});
}

// ---- fonts ----

void TCanvasWMF::SetFontRec(const TFontRec& rec) {
    // The angle is normalized before the comparison, so 450 and 90 count as the same font.
    TFontRec normalized = rec;
    normalized.Angle = NormalizeAngle(rec.Angle);
    // An unchanged description keeps the built font: the renderer sets the same font before
    // nearly every measurement, and rebuilding each time is what the cache is there to avoid.
    if (normalized == FFontRec)
        return;
    FFontRec = normalized;
    FFontChanged = true;
}

void TCanvasWMF::SelectFontRec() {
    // Only the first select after a change counts as a build. RestoreFont clears the flag, so
    // later selects reuse the font.
    if (FFontChanged) {
        ++FFontBuildCount;
    }
    ++FFontSelectCount;
}

void TCanvasWMF::RestoreFont() {
    FFontChanged = false;
}

std::int32_t TCanvasWMF::PlainTextWidth(std::string_view text) {
    SelectFontRec();
    const std::int32_t w = FMetrics.TextWidth(FFontRec, text);
    RestoreFont();
    return w;
}

std::int32_t TCanvasWMF::PlainTextHeight(std::string_view text) {
    SelectFontRec();
    const std::int32_t h = FMetrics.TextHeight(FFontRec, text);
    RestoreFont();
    return h;
}

TTextSize TCanvasWMF::PlainTextSize(std::string_view text) {
    SelectFontRec();
    // Both measurements share one select, so a size costs one select count, not two.
    const TTextSize size{FMetrics.TextWidth(FFontRec, text), FMetrics.TextHeight(FFontRec, text)};
    RestoreFont();
    return size;
}

std::int32_t TCanvasWMF::TextExtentX(const TFontRec& rec, std::string_view text, bool visible) {
    // Returning before SetFontRec leaves the current font and its change flag untouched.
    if (!visible)
        return 0;
    SetFontRec(rec);
    const TTextSize s = PlainTextSize(text);
    const double a = Radians(FFontRec.Angle);
    // This is the width of the rotated box. With width 100, height 20 and angle 30: 0.866·100 +
    // 0.5·20 = 96.6, truncated to 96.
    return Trunc(std::abs(std::cos(a) * s.Width) + std::abs(std::sin(a) * s.Height));
}

std::int32_t TCanvasWMF::TextExtentY(const TFontRec& rec, std::string_view text, bool visible) {
    if (!visible)
        return 0;
    SetFontRec(rec);
    const TTextSize s = PlainTextSize(text);
    const double a = Radians(FFontRec.Angle);
    // With the same 100 by 20 text at 30 degrees: 0.5·100 + 0.866·20 = 67.3, giving 67.
    return Trunc(std::abs(std::sin(a) * s.Width) + std::abs(std::cos(a) * s.Height));
}

void TCanvasWMF::RotatedTextOrigin(std::int32_t& x, std::int32_t& y, std::string_view text) {
    const TTextSize s = PlainTextSize(text);
    const double w = s.Width;
    const double h = s.Height;
    // FFontRec.Angle is already reduced to 0 .. 359 by SetFontRec, so Angle / 90 picks one of four
    // quadrants.
    const double a = Radians(FFontRec.Angle);
    const double sinA = std::sin(a);
    const double cosA = std::cos(a);
    // The offsets are truncated, not the moved coordinates: the same text then starts at the
    // same place relative to its box wherever the box lies, negative coordinates included.
    switch (FFontRec.Angle / 90) {
    // For 0 .. 89 degrees, the text's end rises sin·w above its start, so the start drops by that
    // much. At 30 degrees with width 100, y grows by 50.
    case 0:
        y += Trunc(sinA * w);
        break;
    // For 90 .. 179 degrees: at 90 degrees, with width 100 and height 20, the text runs upward, so
    // y grows by 100 and x by 0.
    case 1:
        x += Trunc(std::abs(cosA * w));
        y += Trunc(std::abs(sinA * w) + std::abs(cosA * h));
        break;
    // For 180 .. 269 degrees: at 180 degrees, the text runs left and its cell hangs upward, so x
    // grows by 100 and y by 20.
    case 2:
        x += Trunc(std::abs(cosA * w) + std::abs(sinA * h));
        y += Trunc(std::abs(cosA * h));
        break;
    // For 270 .. 359 degrees: at 270 degrees, the text runs down and its cell extends left, so
    // only x moves, by 20.
    default:
        x += Trunc(std::abs(sinA * h));
        break;
    }
}

void TCanvasWMF::AddText(std::int32_t x, std::int32_t y, std::string_view text, const TRect* clip) {
    // Measuring the origin does its own select and restore, and the output below does another. So
    // each text output counts two selects and at most one build.
    RotatedTextOrigin(x, y, text);
    SelectFontRec();
    TMfText rec;
    rec.P = TPoint{x, y};
    // The record keeps its own copy of the text, because the view may not outlive the call.
    rec.Text = std::string(text);
    rec.Font = FFontRec;
    // The platform canvas paints the text cell with a solid brush and leaves it clear otherwise.
    rec.Opaque = Brush.Style == TBrushStyle::bsSolid;
    rec.BackColor = Brush.Color;
    // A clip rectangle is stored only when one is given. Clipped tells a replay whether Clip holds
    // a value.
    if (clip != nullptr) {
        rec.Clipped = true;
        rec.Clip = *clip;
    }
    FMetafile.Add(std::move(rec));
    RestoreFont();
}

void TCanvasWMF::TextOutRotated(std::int32_t x, std::int32_t y, std::string_view text) {
    AddText(x, y, text, nullptr);
}

void TCanvasWMF::TextOutClipped(const TRect& clip, std::int32_t x, std::int32_t y,
                                std::string_view text) {
    AddText(x, y, text, &clip);
}

} // namespace kestrom
