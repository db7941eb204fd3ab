#pragma once
// TCanvasWMF: the canvas the renderer draws a chart through. It records every drawing operation
// into a TMetafile (the picture is replaced: a new canvas starts an empty display list) and adds
// what a plain canvas lacks: text in a font given as a TFontRec, at any angle, placed by the
// top-left corner of its rotated box, with optional clipping. Pen and brush are public state as on
// the platform canvas; they reach the display list only when a drawing operation needs them.
// It does not paint pixels or own a font engine: text sizes come from a TTextMetrics.
//
// The font state mimics a built platform font: a font is "built" at the first text operation after
// the description changed and reused until it changes again; FontBuildCount/FontSelectCount make
// that observable.
#include "core/render/font_rec.h"
#include "core/render/metafile.h"
#include "core/render/text_metrics.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kestrom {

struct TCanvasPen {
    TColorRef Color = 0x00000000;
    TPenStyle Style = TPenStyle::psSolid;
    std::int32_t Width = 1;
};

struct TCanvasBrush {
    TColorRef Color = 0x00FFFFFF;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TTextSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    friend bool operator==(const TTextSize&, const TTextSize&) = default;
};

class TCanvasWMF {
public:
    // The metafile and the metrics must outlive the canvas. Metafile's records are cleared; its
    // size stays.
    TCanvasWMF(TMetafile& metafile, const TTextMetrics& metrics);
    ~TCanvasWMF();
    TCanvasWMF(const TCanvasWMF&) = delete;
    TCanvasWMF& operator=(const TCanvasWMF&) = delete;

    // ---- platform canvas state and operations ----
    TCanvasPen Pen;
    TCanvasBrush Brush;

    TPoint PenPos() const { return FPenPos; }
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y); // end point not painted
    // One record for the whole line; fewer than two points draw nothing. Does not move PenPos.
    void Polyline(std::vector<TPoint> points);
    void Polyline(const TPoint* points, std::size_t count);
    // Corners in either order; right and bottom edge excluded.
    void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void FillRect(const TRect& rect); // brush only, right and bottom exclusive
    void Polygon(std::vector<TPoint> points);
    void Polygon(const TPoint* points, std::size_t count);
    // Fills the polygon in Color at Alpha over the picture, without outline; pen and brush stay.
    void BlendPolygon(std::vector<TPoint> points, TColorRef color, std::uint8_t alpha);
    // The image at its own size with its top-left pixel at (x, y).
    void Draw(std::int32_t x, std::int32_t y, const TPatternImage& image);
    void Draw(std::int32_t x, std::int32_t y, std::shared_ptr<const TPatternImage> image);

    // ---- text and clipping ----
    void SetFontRec(const TFontRec& rec); // angle normalised to 0 .. 359
    TFontRec GetFontRec() const { return FFontRec; }
    bool FontChanged() const { return FFontChanged; }

    // Intersects the clip region with the rectangle (right and bottom exclusive) for good.
    void ClipToRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void SetBackColor(TColorRef color);

    std::int32_t PlainTextWidth(std::string_view text);
    std::int32_t PlainTextHeight(std::string_view text);
    TTextSize PlainTextSize(std::string_view text);

    // Size of the rotated box of text in rec's font; with visible true rec becomes the current
    // font, with visible false the result is 0 and nothing changes.
    std::int32_t TextExtentX(const TFontRec& rec, std::string_view text, bool visible);
    std::int32_t TextExtentY(const TFontRec& rec, std::string_view text, bool visible);

    // Turns the wanted top-left corner of the rotated text box into the text's start point.
    void RotatedTextOrigin(std::int32_t& x, std::int32_t& y, std::string_view text);
    void TextOutRotated(std::int32_t x, std::int32_t y, std::string_view text);
    void TextOutClipped(const TRect& clip, std::int32_t x, std::int32_t y, std::string_view text);

    // How many fonts were built and how many times one was selected (one per text operation).
    int FontBuildCount() const { return FFontBuildCount; }
    int FontSelectCount() const { return FFontSelectCount; }

    const TMetafile& Metafile() const { return FMetafile; }
    const TTextMetrics& Metrics() const { return FMetrics; }

    // Angle in degrees reduced to 0 .. 359 (-90 -> 270, 450 -> 90).
    static std::int32_t NormalizeAngle(std::int32_t angle);

private:
    void SelectFontRec();
    void RestoreFont();
    void SyncPen();
    void SyncBrush();
    void AddText(std::int32_t x, std::int32_t y, std::string_view text, const TRect* clip);

    TMetafile& FMetafile;
    const TTextMetrics& FMetrics;
    TFontRec FFontRec;
    bool FFontChanged = true;
    int FFontBuildCount = 0;
    int FFontSelectCount = 0;
    TPoint FPenPos;
    TMfPen FEmittedPen;
    TMfBrush FEmittedBrush;
    TColorRef FBackColor = 0x00FFFFFF;
};

} // namespace kestrom
