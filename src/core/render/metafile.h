#pragma once
// TMetafile: the display list a chart is drawn into. It is a picture size and a flat sequence of
// small drawing records in the order they were issued, with GDI's meaning: a pen or brush record
// changes the state for the records after it, a clip record narrows the clip for the rest of the
// picture, a text record carries everything it needs (font, colour, background, its own clip).
// It records and holds; it does not draw (the gui replays it on a QPainter) and it does not
// measure text (TTextMetrics does). Records are plain values, so tests compare them directly.
//
// Pixel rules are GDI's: a line excludes its end point, Rectangle/Ellipse/FillRect exclude their
// right and bottom edge, pen width 0 is one pixel, the background colour fills the gaps of dashed
// pens and hatched brushes.
#include "core/render/font_rec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kestrom {

// A colour as 0x00BBGGRR; a set high bit marks a system colour (low byte = its index).
using TColorRef = std::uint32_t;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Corners of a rectangle; Right and Bottom are exclusive wherever GDI makes them so.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The seven platform pen styles, numbered as the settings record stores them.
enum class TPenStyle : std::uint8_t {
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5,
    psInsideFrame = 6,
};

enum class TBrushStyle : std::uint8_t {
    bsSolid = 0,
    bsClear = 1,
    bsHorizontal = 2,
    bsVertical = 3,
    bsFDiagonal = 4,
    bsBDiagonal = 5,
    bsCross = 6,
    bsDiagCross = 7,
};

// A small picture copied 1:1 (a grid pattern strip). Pixels are row-major 0x00BBGGRR values.
struct TPatternImage {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::uint32_t> Pixels; // Width * Height entries

    TPatternImage() = default;
    TPatternImage(std::int32_t width, std::int32_t height, std::uint32_t fill = 0)
        : Width(width > 0 ? width : 0), Height(height > 0 ? height : 0),
          Pixels(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), fill) {}

    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
    void SetPixel(std::int32_t x, std::int32_t y, std::uint32_t color) {
        Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
               static_cast<std::size_t>(x)] = color;
    }
    friend bool operator==(const TPatternImage&, const TPatternImage&) = default;
};

// ---- records ----

struct TMfPen {
    TColorRef Color = 0;
    TPenStyle Style = TPenStyle::psSolid;
    std::int32_t Width = 1; // 0 and 1 are both one pixel
    friend bool operator==(const TMfPen&, const TMfPen&) = default;
};

struct TMfBrush {
    TColorRef Color = 0x00FFFFFF;
    TBrushStyle Style = TBrushStyle::bsSolid;
    friend bool operator==(const TMfBrush&, const TMfBrush&) = default;
};

// The colour shown in the gaps of dashed pens and hatched brushes.
struct TMfBackColor {
    TColorRef Color = 0x00FFFFFF;
    friend bool operator==(const TMfBackColor&, const TMfBackColor&) = default;
};

struct TMfMoveTo {
    TPoint P;
    friend bool operator==(const TMfMoveTo&, const TMfMoveTo&) = default;
};

// From the current position to P, P not painted; P becomes the current position.
struct TMfLineTo {
    TPoint P;
    friend bool operator==(const TMfLineTo&, const TMfLineTo&) = default;
};

// Segments between consecutive points, each without its end point (so the last point is not
// painted). One record holds a whole series line; it does not move the current position.
struct TMfPolyline {
    std::vector<TPoint> Points;
    friend bool operator==(const TMfPolyline&, const TMfPolyline&) = default;
};

// Outline with the pen, inside with the brush; covers Left .. Right-1, Top .. Bottom-1.
// The corners are stored normalised (Left <= Right, Top <= Bottom).
struct TMfRectangle {
    TRect R;
    friend bool operator==(const TMfRectangle&, const TMfRectangle&) = default;
};

// Brush only, no outline; right and bottom exclusive.
struct TMfFillRect {
    TRect R;
    friend bool operator==(const TMfFillRect&, const TMfFillRect&) = default;
};

// The ellipse inscribed in R (normalised), right and bottom edge excluded like Rectangle.
struct TMfEllipse {
    TRect R;
    friend bool operator==(const TMfEllipse&, const TMfEllipse&) = default;
};

// Closed polygon, outline with the pen, inside with the brush (alternate fill).
struct TMfPolygon {
    std::vector<TPoint> Points;
    friend bool operator==(const TMfPolygon&, const TMfPolygon&) = default;
};

// Intersects the clip region with R for the rest of the picture.
struct TMfClipRect {
    TRect R;
    friend bool operator==(const TMfClipRect&, const TMfClipRect&) = default;
};

// Text drawn from its start point P (top-left corner of its unrotated cell), turned about P by
// Font.Angle degrees counter-clockwise, in colour Font.Color. Text is Windows-1251 bytes.
// With Opaque the unrotated cell is first filled with BackColor. With Clipped nothing is painted
// outside Clip (for this record only; the picture's clip applies as well).
struct TMfText {
    TPoint P;
    std::string Text;
    TFontRec Font;
    bool Opaque = false;
    TColorRef BackColor = 0x00FFFFFF;
    bool Clipped = false;
    TRect Clip;
    friend bool operator==(const TMfText& a, const TMfText& b) {
        return a.P == b.P && a.Text == b.Text && a.Font == b.Font && a.Opaque == b.Opaque &&
               a.BackColor == b.BackColor && a.Clipped == b.Clipped && a.Clip == b.Clip;
    }
};

// Image copied 1:1 with its top-left pixel at P. Shared, because one strip is drawn at every tick.
struct TMfImage {
    TPoint P;
    std::shared_ptr<const TPatternImage> Image;
    friend bool operator==(const TMfImage& a, const TMfImage& b) {
        return a.P == b.P && (a.Image == b.Image || (a.Image && b.Image && *a.Image == *b.Image));
    }
};

// A polygon filled in Color at Alpha (0 transparent .. 255 opaque) over what is already there,
// with no outline and alternate fill; pen and brush are neither used nor changed. The one record
// that blends: filled bands between series are drawn with it.
struct TMfBlendPolygon {
    std::vector<TPoint> Points;
    TColorRef Color = 0;
    std::uint8_t Alpha = 255;
    friend bool operator==(const TMfBlendPolygon&, const TMfBlendPolygon&) = default;
};

using TMfRecord = std::variant<TMfPen, TMfBrush, TMfBackColor, TMfMoveTo, TMfLineTo, TMfPolyline,
                               TMfRectangle, TMfFillRect, TMfEllipse, TMfPolygon, TMfClipRect,
                               TMfText, TMfImage, TMfBlendPolygon>;

// The picture: its size and its records in drawing order. A replay starts with pen black solid
// width 1, brush white solid, background white, position (0, 0) and no clip beyond the picture.
// It is a plain container; it neither records through a canvas nor paints.
class TMetafile {
public:
    TMetafile() = default;
    TMetafile(std::int32_t width, std::int32_t height) : FWidth(width), FHeight(height) {}

    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    void SetSize(std::int32_t width, std::int32_t height) {
        FWidth = width;
        FHeight = height;
    }

    // Who made the picture and what it shows (the SVG/PDF exports carry them).
    std::string Creator;
    std::string Description;

    const std::vector<TMfRecord>& Records() const { return FRecords; }
    std::size_t Count() const { return FRecords.size(); }
    bool Empty() const { return FRecords.empty(); }
    void Clear() { FRecords.clear(); }

    template <class R> void Add(R&& record) { FRecords.emplace_back(std::forward<R>(record)); }

    // Records of one kind, in order (for tests and the exporters' checks).
    template <class R> std::vector<R> RecordsOf() const {
        std::vector<R> out;
        for (const TMfRecord& rec : FRecords)
            if (const R* r = std::get_if<R>(&rec))
                out.push_back(*r);
        return out;
    }

private:
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    std::vector<TMfRecord> FRecords;
};

} // namespace kestrom
