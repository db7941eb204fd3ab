#include "gui/paint/metafile_painter.h"

#include "core/memory_guard.h"

#include "gui/paint/line_raster.h"
#include "gui/paint/qt_colors.h"
#include "gui/paint/qt_fonts.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kestrom {

namespace {

// The platform's 8 x 8 hatch patterns, rows top first, bit 7 the left pixel, aligned to the
// picture's origin.
constexpr std::uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00}, // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08}, // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08}, // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // diagonal cross
};

// Dash patterns of one-pixel pens, in pixels: dash, gap, ...
const QList<qreal>& DashPattern(TPenStyle style) {
    static const QList<qreal> dash{18, 6};
    static const QList<qreal> dot{3, 3};
    static const QList<qreal> dashDot{9, 6, 3, 6};
    static const QList<qreal> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case TPenStyle::psDash:
        return dash;
    case TPenStyle::psDot:
        return dot;
    case TPenStyle::psDashDot:
        return dashDot;
    default:
        return dashDotDot;
    }
}

// Lengths in device pixels: a pattern keeps its look at n device pixels per picture pixel.
TRasterDash RasterDashFor(TPenStyle style, std::uint32_t gapPixel, int n) {
    switch (style) {
    case TPenStyle::psDash:
        return TRasterDash::FromLengths({18 * n, 6 * n}, gapPixel);
    case TPenStyle::psDot:
        return TRasterDash::FromLengths({3 * n, 3 * n}, gapPixel);
    case TPenStyle::psDashDot:
        return TRasterDash::FromLengths({9 * n, 6 * n, 3 * n, 6 * n}, gapPixel);
    default:
        return TRasterDash::FromLengths({9 * n, 3 * n, 3 * n, 3 * n, 3 * n, 3 * n}, gapPixel);
    }
}

bool IsDashed(TPenStyle style) {
    return style == TPenStyle::psDash || style == TPenStyle::psDot ||
           style == TPenStyle::psDashDot || style == TPenStyle::psDashDotDot;
}

bool IsInvisible(TPenStyle style) {
    // Styles past the seven known ones draw solid, as an unknown style byte must not hide data.
    return style == TPenStyle::psClear;
}

QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

template <class... F> struct Overloaded : F... { using F::operator()...; };

// One replay of a display list onto one painter: holds the GDI-like state (pen, brush, background,
// position, clip) while walking the records. Not reusable and not a paint device of its own.
class TReplay {
public:
    // With manualClip the replay cuts every drawing to the clip itself, for painters that do not
    // clip (the SVG generator ignores clipping).
    // A raster target with scale above 1 holds that many device pixels per picture pixel (the
    // painter carries the same scale): see ThickLine for the one-pixel lines.
    TReplay(QPainter& painter, const TMetafile& metafile, std::optional<TRasterTarget> raster,
            bool manualClip = false, double scale = 1)
        : P(painter), Mf(metafile), Raster(raster), ManualClip(manualClip && !raster),
          Scale(raster ? scale : 1), Scaled(Scale != 1),
          Thickness(std::max(1, static_cast<int>(std::lround(Scale)))) {
        // The raster target's clip on entry is its memory; no drawing may leave it.
        if (Raster)
            Memory = QRect(Raster->Clip.Left, Raster->Clip.Top, Raster->Clip.Width(),
                           Raster->Clip.Height());
    }

    void Run() {
        P.save();
        P.setRenderHint(QPainter::Antialiasing, false);
        P.setRenderHint(QPainter::TextAntialiasing, false);
        P.setBrushOrigin(0, 0);
        SetPen(TMfPen{});
        SetBrush(TMfBrush{});
        SetBack(TMfBackColor{});
        Clip = QRect(0, 0, Mf.Width(), Mf.Height());
        ApplyClip();
        for (const TMfRecord& rec : Mf.Records())
            std::visit(Overloaded{[this](const TMfPen& r) { SetPen(r); },
                                  [this](const TMfBrush& r) { SetBrush(r); },
                                  [this](const TMfBackColor& r) { SetBack(r); },
                                  [this](const TMfMoveTo& r) {
                                      Pos = r.P;
                                      if (Dash)
                                          Dash->Phase = 0;
                                  },
                                  [this](const TMfLineTo& r) {
                                      Line(Pos, r.P);
                                      Pos = r.P;
                                  },
                                  [this](const TMfPolyline& r) { Polyline(r.Points); },
                                  [this](const TMfRectangle& r) { Rectangle(r.R); },
                                  [this](const TMfFillRect& r) { FillRect(r.R); },
                                  [this](const TMfEllipse& r) { Ellipse(r.R); },
                                  [this](const TMfPolygon& r) { Polygon(r.Points); },
                                  [this](const TMfClipRect& r) { ClipTo(r.R); },
                                  [this](const TMfText& r) { Text(r); },
                                  [this](const TMfImage& r) { Image(r); },
                                  [this](const TMfBlendPolygon& r) { BlendPolygon(r); }},
                       rec);
        P.restore();
    }

private:
    // ---- state ----

    void SetPen(const TMfPen& pen) {
        Pen = pen;
        // A damaged style record must not ask for a stroke wider than any picture.
        Pen.Width = std::clamp(pen.Width, 0, 1000);
        const QColor color = ColorRefToQColor(pen.Color);
        Wide = Pen.Width > 1;
        if (IsInvisible(pen.Style)) {
            QtPen = QPen(Qt::NoPen);
        } else if (Wide) {
            // Geometric pens: round ends and joins; dashes exist only for one-pixel pens.
            QtPen = QPen(color, Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        } else {
            // Width 0 is Qt's cosmetic one-pixel pen; vector output gets a real 1-unit line.
            // A scaled image gets a pen of one picture pixel, as thick as the rasterized lines.
            QtPen =
                QPen(color, Raster && !Scaled ? 0 : 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            if (IsDashed(pen.Style))
                QtPen.setDashPattern(DashPattern(pen.Style));
        }
        // Opaque mode only where it means something: Qt rasterizes ellipses differently in it.
        P.setBackgroundMode(IsDashed(pen.Style) && !Wide ? Qt::OpaqueMode : Qt::TransparentMode);
        FastLines = Raster && !Wide && !IsInvisible(pen.Style);
        Pixel = ColorRefToPixel(pen.Color);
        UpdateDash();
    }

    // The dash pattern runs on along a chain of lines and starts again at a move or a new pen.
    void UpdateDash() {
        Dash.reset();
        if (IsDashed(Pen.Style) && !Wide)
            Dash = RasterDashFor(Pen.Style, Back.rgb() | 0xFF000000u, Thickness);
    }

    void SetBrush(const TMfBrush& brush) {
        Brush = brush;
        UpdateQtBrush();
    }

    void SetBack(const TMfBackColor& back) {
        Back = ColorRefToQColor(back.Color);
        P.setBackground(QBrush(Back));
        if (Dash)
            Dash->GapPixel = Back.rgb() | 0xFF000000u;
        if (Brush.Style != TBrushStyle::bsSolid && Brush.Style != TBrushStyle::bsClear)
            UpdateQtBrush();
    }

    void UpdateQtBrush() {
        const QColor color = ColorRefToQColor(Brush.Color);
        switch (Brush.Style) {
        case TBrushStyle::bsSolid:
            QtBrush = QBrush(color);
            Hatch = -1;
            return;
        case TBrushStyle::bsClear:
            QtBrush = QBrush(Qt::NoBrush);
            Hatch = -1;
            return;
        default:
            break;
        }
        const int index =
            static_cast<int>(Brush.Style) - static_cast<int>(TBrushStyle::bsHorizontal);
        Hatch = index;
        if (index < 0 || index >= 6) {
            Hatch = -1;
            QtBrush = QBrush(color); // an unknown style fills solid
            return;
        }
        // Opaque hatch: the gaps take the background colour, baked into the tile.
        QImage tile(8, 8, QImage::Format_RGB32);
        const QRgb fore = color.rgb();
        const QRgb back = Back.rgb();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixel(x, y, (kHatches[index][y] & (0x80 >> x)) ? fore : back);
        QtBrush = QBrush(tile);
    }

    void ClipTo(const TRect& r) {
        Clip = Clip.intersected(ToQRect(r));
        ApplyClip();
    }

    void ApplyClip() {
        if (!ManualClip)
            P.setClipRect(Clip);
        if (Raster) {
            const QRect onDevice(QPoint(Device(Clip.left()), Device(Clip.top())),
                                 QPoint(Device(Clip.left() + Clip.width()) - 1,
                                        Device(Clip.top() + Clip.height()) - 1));
            const QRect inside = (Clip.isEmpty() ? QRect() : onDevice).intersected(Memory);
            Raster->Clip = TRect{inside.left(), inside.top(), inside.left() + inside.width(),
                                 inside.top() + inside.height()};
            if (inside.isEmpty())
                Raster->Clip = TRect{};
        }
    }

    bool HasBrush() const { return Brush.Style != TBrushStyle::bsClear; }

    // ---- manual clipping ----

    QRectF ClipF() const { return QRectF(Clip); }

    // Cuts a line to the clip rectangle (Liang-Barsky); false when nothing is left.
    bool ClipLine(QLineF& line) const {
        if (!ManualClip)
            return true;
        const QRectF c = ClipF();
        if (c.isEmpty())
            return false;
        const double x0 = line.x1(), y0 = line.y1();
        const double dx = line.dx(), dy = line.dy();
        double t0 = 0, t1 = 1;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 - c.left(), c.right() - x0, y0 - c.top(), c.bottom() - y0};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0)
                    return false;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
        if (t0 > t1)
            return false;
        line = QLineF(x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy);
        return true;
    }

    // Fills a pixel rectangle with a colour or the current brush, within the clip. Without a
    // painter clip a hatch is laid out as rectangles of its own, since vector output may not know
    // image patterns.
    void Fill(QRect r, const QBrush& brush) {
        if (ManualClip)
            r = r.intersected(Clip);
        if (r.isEmpty())
            return;
        if (!ManualClip || brush.style() != Qt::TexturePattern || Hatch < 0) {
            P.fillRect(r, brush);
            return;
        }
        P.fillRect(r, Back);
        const QColor fore = ColorRefToQColor(Brush.Color);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const std::uint8_t row = kHatches[Hatch][y & 7];
            int x = r.left();
            while (x <= r.right()) {
                if ((row & (0x80 >> (x & 7))) == 0) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end + 1 <= r.right() && (row & (0x80 >> ((end + 1) & 7))) != 0)
                    ++end;
                P.fillRect(QRect(x, y, end - x + 1, 1), fore);
                x = end + 1;
            }
        }
    }

    // Whether a shape with this bounding box needs cutting, or can be drawn as it is or skipped.
    enum class TClipCase { Inside, Outside, Partly };
    TClipCase Classify(const QRectF& box) const {
        if (!ManualClip)
            return TClipCase::Inside;
        const QRectF c = ClipF();
        if (c.contains(box))
            return TClipCase::Inside;
        if (!c.intersects(box))
            return TClipCase::Outside;
        return TClipCase::Partly;
    }

    // A shape partly outside the clip: its inside and its outline stroke as clipped paths.
    void FillClippedShape(const QPainterPath& shape, bool outline) {
        QPainterPath clip;
        clip.addRect(ClipF());
        P.setPen(Qt::NoPen);
        if (HasBrush()) {
            P.setBrush(Hatch >= 0 ? QBrush(Back) : QtBrush);
            P.drawPath(shape.intersected(clip));
        }
        if (outline && !IsInvisible(Pen.Style)) {
            QPainterPathStroker stroker;
            stroker.setWidth(std::max(1, Pen.Width));
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            P.setBrush(ColorRefToQColor(Pen.Color));
            P.drawPath(stroker.createStroke(shape).intersected(clip));
        }
    }

    // ---- lines ----

    static QPointF Centre(TPoint p) { return QPointF(p.X + 0.5, p.Y + 0.5); }

    // The device pixel where picture pixel v starts on a scaled image: the first one whose centre
    // lies in it, as the painter fills a scaled rectangle.
    int Device(int v) const { return Scaled ? PictureToDevice(v, Scale) : v; }
    // Where the device pixels of picture pixel v end (exclusive).
    int DeviceEnd(int v) const {
        return Device(std::min(v, std::numeric_limits<std::int32_t>::max() - 1) + 1);
    }

    // A one-pixel line on a scaled image: the same line between device pixels of its ends'
    // blocks, drawn Thickness times side by side across its main direction. It is as thick as a
    // picture pixel and as crisp as the device allows (no blur, no blocky stairs). Each end is
    // taken at the side of its block the line comes from, so the end-point rule holds: a line
    // paints its whole start block and stops before its end block, and an axis-parallel line
    // covers exactly the blocks of its picture pixels, whichever way it runs.
    void ThickLine(TPoint a, TPoint b) {
        const bool backX = b.X < a.X;
        const bool backY = b.Y < a.Y;
        const auto at = [this](std::int32_t v, bool back) {
            return back ? DeviceEnd(v) - 1 : Device(v);
        };
        const TPoint from{at(a.X, backX), at(a.Y, backY)};
        const TPoint to{at(b.X, backX), at(b.Y, backY)};
        const bool steep =
            std::abs(std::int64_t{to.Y} - from.Y) > std::abs(std::int64_t{to.X} - from.X);
        // The strands grow into the block from the side the ends were taken at.
        const int across = (steep ? backX : backY) ? -1 : 1;
        // The start pixel is painted whole, as on a picture of ratio 1: then a line that leaves
        // a pixel slantwise covers it as one that leaves it straight does, and a reduced series
        // line keeps the pixels of the full one.
        // (A straight line covers it already.)
        if (!Dash && a.X != b.X && a.Y != b.Y)
            for (std::int32_t y = Device(a.Y); y < DeviceEnd(a.Y); ++y)
                RasterLine(*Raster, {Device(a.X), y}, {DeviceEnd(a.X), y}, Pixel);
        const std::optional<TRasterDash> start = Dash;
        for (int k = Thickness - 1; k >= 0; --k) {
            const TPoint shift{steep ? across * k : 0, steep ? 0 : across * k};
            // Every strand runs the pattern from the same phase; the last leaves it for the next.
            if (Dash)
                Dash = start;
            RasterLine(*Raster, {from.X + shift.X, from.Y + shift.Y},
                       {to.X + shift.X, to.Y + shift.Y}, Pixel, Dash ? &*Dash : nullptr);
        }
    }

    void Line(TPoint a, TPoint b) {
        if (a == b || IsInvisible(Pen.Style))
            return;
        if (FastLines && Scaled) {
            ThickLine(a, b);
            return;
        }
        if (FastLines) {
            RasterLine(*Raster, a, b, Pixel, Dash ? &*Dash : nullptr);
            return;
        }
        QLineF line(Centre(a), Centre(b)); // a flat cap stops at the end point
        if (!ClipLine(line))
            return;
        P.setPen(QtPen);
        P.drawLine(line);
    }

    void Polyline(const std::vector<TPoint>& pts) {
        if (pts.size() < 2 || IsInvisible(Pen.Style))
            return;
        if (FastLines && Scaled) {
            if (Dash)
                Dash->Phase = 0;
            for (std::size_t i = 1; i < pts.size(); ++i)
                if (!(pts[i - 1] == pts[i]))
                    ThickLine(pts[i - 1], pts[i]);
            return;
        }
        if (FastLines) {
            if (Dash)
                Dash->Phase = 0;
            RasterPolyline(*Raster, pts.data(), pts.size(), Pixel, Dash ? &*Dash : nullptr);
            return;
        }
        P.setPen(QtPen);
        if (Wide && Raster && Pen.Width % 2 == 1 && pts.size() > kWidePiece) {
            WidePolylineInPieces(pts);
            return;
        }
        if (Wide && !ManualClip) {
            QPolygonF poly;
            poly.reserve(static_cast<qsizetype>(pts.size()));
            for (const TPoint& p : pts)
                poly << Centre(p);
            P.drawPolyline(poly);
            return;
        }
        // Segments one by one keep the end-point rule; drawPolyline would paint the last point.
        std::vector<QLineF> lines;
        lines.reserve(pts.size() - 1);
        for (std::size_t i = 1; i < pts.size(); ++i)
            if (!(pts[i - 1] == pts[i])) {
                QLineF line(Centre(pts[i - 1]), Centre(pts[i]));
                if (ClipLine(line))
                    lines.push_back(line);
            }
        P.drawLines(lines.data(), static_cast<int>(lines.size()));
    }

    // A long wide line that folds over itself (a dense series: up and down the plot in every
    // column) costs the painter's fill far more than its pieces do, so it is stroked a few
    // columns at a time. A piece ends and the next begins in the middle of a long vertical
    // segment, at least half the pen plus a pixel from either end: the two round ends meeting
    // there lie inside the stroke of that segment, whose straight edges run between pixel
    // centres at odd widths, so the pieces cover exactly the pixels of the whole line, and every
    // other join and end is stroked as it was.
    static constexpr std::size_t kWidePiece = 16;

    void WidePolylineInPieces(const std::vector<TPoint>& pts) {
        const std::int64_t keep = Pen.Width / 2 + 1; // rows from either end of the segment
        QPolygonF piece;
        piece << Centre(pts[0]);
        for (std::size_t i = 1; i < pts.size(); ++i) {
            const TPoint a = pts[i - 1];
            const TPoint b = pts[i];
            const std::int64_t rise = std::int64_t{b.Y} - a.Y;
            if (piece.size() >= static_cast<qsizetype>(kWidePiece) && a.X == b.X &&
                std::abs(rise) >= 2 * keep) {
                const TPoint middle{a.X, static_cast<std::int32_t>(a.Y + rise / 2)};
                piece << Centre(middle);
                P.drawPolyline(piece);
                piece.clear();
                piece << Centre(middle);
            }
            piece << Centre(b);
        }
        P.drawPolyline(piece);
    }

    // ---- shapes ----

    // GDI Rectangle: outline on columns Left and Right-1 and rows Top and Bottom-1; with no pen
    // the filled area is one pixel smaller.
    void Rectangle(const TRect& r) {
        const int w = r.Right - r.Left;
        const int h = r.Bottom - r.Top;
        if (w <= 0 || h <= 0)
            return;
        if (IsInvisible(Pen.Style)) {
            if (HasBrush() && w > 1 && h > 1)
                Fill(QRect(r.Left, r.Top, w - 1, h - 1), QtBrush);
            return;
        }
        if (Wide && Classify(ShapeRectF(r).adjusted(-w, -h, w, h)) != TClipCase::Inside) {
            QPainterPath shape;
            shape.addRect(ShapeRectF(r));
            FillClippedShape(shape, true);
            return;
        }
        if (Wide) {
            P.setPen(QtPen);
            P.setBrush(QtBrush);
            P.drawRect(ShapeRectF(r));
            return;
        }
        if (HasBrush() && w > 2 && h > 2)
            Fill(QRect(r.Left + 1, r.Top + 1, w - 2, h - 2), QtBrush);
        if (!IsDashed(Pen.Style)) {
            const QColor c = ColorRefToQColor(Pen.Color);
            Fill(QRect(r.Left, r.Top, w, 1), c);
            Fill(QRect(r.Left, r.Bottom - 1, w, 1), c);
            Fill(QRect(r.Left, r.Top, 1, h), c);
            Fill(QRect(r.Right - 1, r.Top, 1, h), c);
            return;
        }
        // Dashed: the outline as a closed chain, so the pattern runs round the corners.
        Polyline({{r.Left, r.Top},
                  {r.Right - 1, r.Top},
                  {r.Right - 1, r.Bottom - 1},
                  {r.Left, r.Bottom - 1},
                  {r.Left, r.Top}});
    }

    // The outline path of a wide pen runs through pixel centres; an inside-frame pen keeps it
    // within the rectangle.
    QRectF ShapeRectF(const TRect& r) const {
        QRectF f(r.Left + 0.5, r.Top + 0.5, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
        if (Pen.Style == TPenStyle::psInsideFrame) {
            const qreal half = Pen.Width / 2.0 - 0.5;
            f.adjust(half, half, -half, -half);
        }
        return f;
    }

    void Ellipse(const TRect& r) {
        const int w = r.Right - r.Left;
        const int h = r.Bottom - r.Top;
        if (w <= 0 || h <= 0)
            return;
        const qreal grow = std::max(1, Pen.Width);
        switch (Classify(QRectF(ToQRect(r)).adjusted(-grow, -grow, grow, grow))) {
        case TClipCase::Outside:
            return;
        case TClipCase::Partly: {
            QPainterPath shape;
            shape.addEllipse(ShapeRectF(r));
            FillClippedShape(shape, true);
            return;
        }
        case TClipCase::Inside:
            break;
        }
        P.setPen(QtPen);
        P.setBrush(QtBrush);
        if (Wide)
            P.drawEllipse(ShapeRectF(r));
        else if (Scaled) // the pen of one picture pixel, through the outer pixels' centres
            P.drawEllipse(QRectF(r.Left + 0.5, r.Top + 0.5, w - 1, h - 1));
        else
            P.drawEllipse(QRect(r.Left, r.Top, w - 1, h - 1)); // covers w columns, h rows
    }

    // Inside with the brush, then the outline as a closed chain of lines, so every vertex is
    // painted as GDI does (QPainter's own outline leaves out the lower-right vertices).
    void Polygon(const std::vector<TPoint>& pts) {
        if (pts.size() < 2)
            return;
        QPolygonF centres;
        centres.reserve(static_cast<qsizetype>(pts.size()));
        for (const TPoint& p : pts)
            centres << Centre(p);
        const TClipCase where =
            Classify(centres.boundingRect().adjusted(-Pen.Width, -Pen.Width, Pen.Width, Pen.Width));
        if (where == TClipCase::Outside)
            return;
        if (where == TClipCase::Partly) {
            QPainterPath shape;
            shape.setFillRule(Qt::OddEvenFill);
            shape.addPolygon(centres);
            shape.closeSubpath();
            FillClippedShape(shape, Wide);
            if (Wide)
                return;
        } else if (HasBrush()) {
            P.setPen(Qt::NoPen);
            P.setBrush(QtBrush);
            P.drawPolygon(centres, Qt::OddEvenFill);
        }
        if (IsInvisible(Pen.Style))
            return;
        if (Wide) {
            P.setPen(QtPen);
            P.setBrush(Qt::NoBrush);
            P.drawPolygon(centres);
            return;
        }
        std::vector<TPoint> closed(pts);
        closed.push_back(pts.front());
        Polyline(closed);
    }

    void FillRect(const TRect& r) {
        if (r.Right <= r.Left || r.Bottom <= r.Top || !HasBrush())
            return;
        Fill(ToQRect(r), QtBrush);
    }

    // ---- text and images ----

    struct TFontEntry {
        QFont Font;
        QFontMetrics Metrics;
    };

    const TFontEntry& FontFor(const TFontRec& rec) {
        TFontRec key = rec;
        key.Angle = 0;
        key.Color = 0;
        std::string bytes(sizeof key, '\0');
        FontRecToBytes(key, reinterpret_cast<std::uint8_t*>(bytes.data()));
        auto it = Fonts.find(bytes);
        if (it == Fonts.end()) {
            QFont font = FontRecToFont(key);
            it = Fonts.emplace(bytes, TFontEntry{font, QFontMetrics(font)}).first;
        }
        return it->second;
    }

    void Text(const TMfText& t) {
        if (t.Text.empty())
            return;
        const TFontEntry& f = FontFor(t.Font);
        const QString text = Cp1251ToQString(t.Text);
        const QRect cell(0, 0, f.Metrics.horizontalAdvance(text),
                         f.Metrics.ascent() + f.Metrics.descent());
        QTransform turn;
        turn.translate(t.P.X, t.P.Y);
        turn.rotate(-t.Font.Angle); // counter-clockwise on screen
        const QColor colour = ColorRefToQColor(t.Font.Color);

        if (ManualClip) {
            QRectF clip = ClipF();
            if (t.Clipped)
                clip = clip.intersected(QRectF(ToQRect(t.Clip).normalized()));
            // Judged by the ink, not the cell: a cell often reaches past its clip by the descent
            // where no glyph does, and such text should stay text.
            QRectF ink = f.Metrics.tightBoundingRect(text).translated(0, f.Metrics.ascent());
            if (t.Opaque)
                ink = ink.united(QRectF(cell));
            const QRectF box = turn.mapRect(ink);
            if (!clip.intersects(box))
                return;
            if (!clip.contains(box)) {
                // Cut glyph outlines: the only way to clip text without a painter clip.
                QPainterPath glyphs;
                glyphs.addText(0, f.Metrics.ascent(), f.Font, text);
                QPainterPath cellPath;
                cellPath.addRect(QRectF(cell));
                QPainterPath clipPath;
                clipPath.addRect(clip);
                P.setPen(Qt::NoPen);
                if (t.Opaque) {
                    P.setBrush(ColorRefToQColor(t.BackColor));
                    P.drawPath(turn.map(cellPath).intersected(clipPath));
                }
                P.setBrush(colour);
                P.drawPath(turn.map(glyphs).intersected(clipPath));
                return;
            }
        }
        P.save();
        if (t.Clipped)
            P.setClipRect(ToQRect(t.Clip).normalized(), Qt::IntersectClip);
        P.setTransform(turn, true);
        P.setFont(f.Font);
        if (t.Opaque)
            P.fillRect(cell, ColorRefToQColor(t.BackColor));
        P.setBackgroundMode(Qt::TransparentMode);
        P.setPen(colour);
        P.drawText(0, f.Metrics.ascent(), text);
        P.restore();
    }

    void Image(const TMfImage& r) {
        const TPatternImage* src = r.Image.get();
        if (src == nullptr || src->Width <= 0 || src->Height <= 0)
            return;
        auto it = Images.find(src);
        if (it == Images.end()) {
            QImage img(src->Width, src->Height, QImage::Format_RGB32);
            for (int y = 0; y < src->Height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < src->Width; ++x)
                    line[x] = ColorRefToPixel(src->Pixel(x, y));
            }
            it = Images.emplace(src, std::move(img)).first;
        }
        QRect target(r.P.X, r.P.Y, src->Width, src->Height);
        if (ManualClip)
            target = target.intersected(Clip);
        if (target.isEmpty())
            return;
        P.drawImage(target.topLeft(), it->second, target.translated(-r.P.X, -r.P.Y));
    }

    // Painted by the painter with its alpha; vector output keeps the opacity as the fill's.
    void BlendPolygon(const TMfBlendPolygon& r) {
        if (r.Points.size() < 3 || r.Alpha == 0)
            return;
        QPolygon polygon;
        polygon.reserve(static_cast<int>(r.Points.size()));
        for (const TPoint& p : r.Points)
            polygon << QPoint(p.X, p.Y);
        QColor colour = ColorRefToQColor(r.Color);
        colour.setAlpha(r.Alpha);
        P.save();
        P.setPen(Qt::NoPen);
        P.setBrush(colour);
        if (ManualClip) {
            QPainterPath shape;
            shape.setFillRule(Qt::OddEvenFill);
            shape.addPolygon(polygon);
            QPainterPath clip;
            clip.addRect(ClipF());
            P.drawPath(shape.intersected(clip));
        } else {
            P.drawPolygon(polygon, Qt::OddEvenFill);
        }
        P.restore();
    }

    QPainter& P;
    const TMetafile& Mf;
    std::optional<TRasterTarget> Raster;
    QRect Memory; // the raster target's pixels
    bool ManualClip;
    double Scale;  // device pixels per picture pixel on the raster target
    bool Scaled;   // Scale is not 1
    int Thickness; // device pixels across a one-pixel line

    TMfPen Pen;
    QPen QtPen;
    bool Wide = false;
    bool FastLines = false;
    std::uint32_t Pixel = 0;
    std::optional<TRasterDash> Dash;
    TMfBrush Brush;
    QBrush QtBrush;
    int Hatch = -1; // index into kHatches, or -1
    QColor Back = Qt::white;
    QRect Clip;
    TPoint Pos;
    std::map<std::string, TFontEntry> Fonts;
    std::unordered_map<const TPatternImage*, QImage> Images;
};

} // namespace

namespace {

bool FastImageFormat(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

namespace {

// The scale of a transform that only enlarges both directions alike from the origin (as an
// image's device pixel ratio does); none for any other transform.
std::optional<double> UniformScale(const QTransform& t) {
    if (t.isIdentity())
        return 1.0;
    if (t.type() != QTransform::TxScale || t.m11() != t.m22() || t.m11() < 1 || t.dx() != 0 ||
        t.dy() != 0)
        return std::nullopt;
    return t.m11();
}

} // namespace

void PaintMetafile(QPainter& painter, const TMetafile& metafile) {
    // A painter on a 32-bit image without a transform, or enlarged by the image's device pixel
    // ratio, gets the exact one-pixel lines as well.
    QPaintDevice* device = painter.device();
    const std::optional<double> scale = UniformScale(painter.deviceTransform());
    if (device != nullptr && device->devType() == QInternal::Image && scale) {
        auto* image = static_cast<QImage*>(device);
        if (FastImageFormat(image->format())) {
            TRasterTarget target;
            target.Bits = reinterpret_cast<std::uint32_t*>(image->bits());
            target.Stride = image->bytesPerLine() / 4;
            // A picture larger than the image must not be written past its pixels.
            target.Clip = TRect{0, 0, image->width(), image->height()};
            TReplay(painter, metafile, target, false, *scale).Run();
            return;
        }
    }
    TReplay(painter, metafile, std::nullopt).Run();
}

void PaintMetafileFitted(QPainter& painter, const TMetafile& metafile, const QRectF& area) {
    if (metafile.Width() <= 0 || metafile.Height() <= 0 || area.isEmpty())
        return;
    const double scale =
        std::min(area.width() / metafile.Width(), area.height() / metafile.Height());
    painter.save();
    painter.translate(area.center().x() - metafile.Width() * scale / 2,
                      area.center().y() - metafile.Height() * scale / 2);
    painter.scale(scale, scale);
    TReplay(painter, metafile, std::nullopt).Run();
    painter.restore();
}

int PictureToDevice(int Pixel, double Ratio) {
    if (Ratio == 1)
        return Pixel;
    // A damaged record's far-off point stays far off without leaving the integers, with room for
    // the strands of a thick line beside it.
    constexpr double kFar = 2147483647.0 - 8;
    return static_cast<int>(std::clamp(std::ceil(Pixel * Ratio - 0.5), -kFar, kFar));
}

void PaintMetafileOnImage(const TMetafile& metafile, QImage& image) {
    // A null image has no pixels, and converting it gives a null image again.
    if (image.isNull())
        return;
    if (!FastImageFormat(image.format())) {
        QImage work = image.convertToFormat(QImage::Format_RGB32);
        PaintMetafileOnImage(metafile, work);
        image = work.convertToFormat(image.format());
        return;
    }
    QPainter painter(&image);
    PaintMetafile(painter, metafile);
}

QImage MetafileToImage(const TMetafile& metafile, const QColor& background, double ratio) {
    if (!(ratio >= 1 && ratio <= kMaxPictureRatio))
        ratio = 1;
    QImage image(PictureToDevice(std::max(metafile.Width(), 1), ratio),
                 PictureToDevice(std::max(metafile.Height(), 1), ratio), QImage::Format_RGB32);
    // Qt gives a null image when the pixels cannot be had.
    if (image.isNull())
        ThrowOutOfMemoryFor("рисунка " + std::to_string(image.width()) + "×" +
                            std::to_string(image.height()));
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    PaintMetafileOnImage(metafile, image);
    return image;
}

namespace {

// A PNG chunk: length, type, data, and the CRC of type and data.
void AppendPngChunk(QByteArray& png, const char (&type)[5], const std::uint8_t* data,
                    std::size_t size) {
    const auto append32 = [&png](std::uint32_t value) {
        const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                               static_cast<char>(value >> 8), static_cast<char>(value)};
        png.append(bytes, 4);
    };
    append32(static_cast<std::uint32_t>(size));
    png.append(type, 4);
    png.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0) // zlib takes no data for a request of its initial value
        crc = crc32_z(crc, data, size);
    append32(static_cast<std::uint32_t>(crc));
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// The zlib stream's header (its first two bytes) names the smallest window that holds DataSize
// bytes, as PNG allows for up to 16 KiB of rows and Qt's writer does: a reader then needs no more
// memory than the image.
void NarrowZlibWindow(std::uint8_t* header, std::uint64_t dataSize) {
    unsigned windowCode = header[0] >> 4; // the window is 2 ^ (windowCode + 8) bytes
    if (dataSize > 16384 || (header[0] & 0x0F) != Z_DEFLATED || windowCode > 7)
        return;
    while (windowCode > 0 && dataSize <= 1u << (windowCode + 7))
        --windowCode;
    header[0] = static_cast<std::uint8_t>(windowCode << 4 | Z_DEFLATED);
    // The check bits make the two bytes, read as one number, a multiple of 31.
    unsigned flags = header[1] & 0xE0;
    flags += 31 - ((unsigned{header[0]} << 8) + flags) % 31;
    header[1] = static_cast<std::uint8_t>(flags);
}

// The PNG of an opaque image of at most 256 colours with a palette of its colours in the order
// met, or nothing for any other image. The file is the one Qt's own writer makes of the same
// palette image at quality 60 (unfiltered rows, zlib level 3, IDAT chunks of 8 KiB): a palette
// image compresses well enough at that light setting, still smaller than the full colour file,
// and several times faster. Writing it here maps the pixels to the palette and compresses each
// row in one pass, without a palette copy of the image and without Qt's search of its image
// format plugins for a PNG writer.
std::optional<QByteArray> PalettePng(const QImage& image) {
    if (image.isNull() || image.hasAlphaChannel() || !image.textKeys().isEmpty() ||
        image.colorSpace().isValid())
        return std::nullopt;
    const QImage rgb = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return std::nullopt;
    // QImage's accessors are calls into Qt: kept out of the loop over every pixel.
    const int width = rgb.width(), height = rgb.height();

    // A small image gets the smallest window that holds all its rows, as PNG allows and as Qt's
    // writer does.
    int windowBits = 15;
    const std::uint64_t dataSize = (static_cast<std::uint64_t>(width) + 1) * height;
    if (dataSize <= 16384)
        for (std::uint64_t half = 1u << (windowBits - 1); dataSize + 262 <= half; half >>= 1)
            --windowBits;
    z_stream zip{};
    if (deflateInit2(&zip, 3, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    const std::unique_ptr<z_stream, int (*)(z_stream*)> zipEnd(&zip, deflateEnd);
    QByteArray idat;
    constexpr std::size_t kIdatSize = 8192;
    std::uint8_t out[kIdatSize];
    const auto appendIdat = [&](std::size_t size) {
        if (idat.isEmpty())
            NarrowZlibWindow(out, dataSize);
        AppendPngChunk(idat, "IDAT", out, size);
    };
    const auto compress = [&](std::uint8_t* data, std::size_t size, int flush) {
        zip.next_in = data;
        zip.avail_in = static_cast<uInt>(size);
        do {
            if (zip.avail_out == 0) {
                appendIdat(kIdatSize);
                zip.next_out = out;
                zip.avail_out = kIdatSize;
            }
            const int result = deflate(&zip, flush);
            if (result == Z_STREAM_END)
                return true;
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
        } while (zip.avail_in > 0 || zip.avail_out == 0);
        return flush != Z_FINISH;
    };
    zip.next_out = out;
    zip.avail_out = kIdatSize;

    std::vector<QRgb> colors;
    // Colour -> index, open addressing; 0 marks a free slot, so colours are stored with the
    // (unused) alpha byte set.
    constexpr std::size_t kSlots = 1024;
    std::uint32_t keys[kSlots] = {};
    std::uint8_t values[kSlots] = {};
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) + 1, 0); // filter 0: none
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint8_t* indices = row.data() + 1;
        QRgb last = 0;
        std::uint8_t lastIndex = 0;
        bool haveLast = false;
        for (int x = 0; x < width; ++x) {
            const QRgb c = in[x] | 0xFF000000u;
            if (haveLast && c == last) {
                indices[x] = lastIndex; // runs of one colour are most of a chart
                continue;
            }
            std::size_t slot = (c * 2654435761u) >> 22 & (kSlots - 1);
            while (keys[slot] != 0 && keys[slot] != c)
                slot = (slot + 1) & (kSlots - 1);
            if (keys[slot] == 0) {
                if (colors.size() == 256)
                    return std::nullopt;
                keys[slot] = c;
                values[slot] = static_cast<std::uint8_t>(colors.size());
                colors.push_back(c);
            }
            last = c;
            lastIndex = values[slot];
            haveLast = true;
            indices[x] = lastIndex;
        }
        if (!compress(row.data(), row.size(), Z_NO_FLUSH))
            return std::nullopt;
    }
    if (!compress(nullptr, 0, Z_FINISH))
        return std::nullopt;
    appendIdat(kIdatSize - zip.avail_out);

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    std::uint8_t header[13] = {};
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header + 4, static_cast<std::uint32_t>(height));
    // Where index i is the grey of level i, the indices are the grey levels themselves, and the
    // file needs no palette.
    bool greyLevels = true;
    for (std::size_t i = 0; i < colors.size() && greyLevels; ++i) {
        const int level = static_cast<int>(i);
        greyLevels = colors[i] == qRgb(level, level, level);
    }
    header[8] = 8;                  // bits per index or grey level
    header[9] = greyLevels ? 0 : 3; // grey or palette; compression, filter and interlace stay 0
    AppendPngChunk(png, "IHDR", header, sizeof header);
    if (!greyLevels) {
        std::vector<std::uint8_t> palette;
        for (const QRgb c : colors)
            palette.insert(palette.end(), {static_cast<std::uint8_t>(qRed(c)),
                                           static_cast<std::uint8_t>(qGreen(c)),
                                           static_cast<std::uint8_t>(qBlue(c))});
        AppendPngChunk(png, "PLTE", palette.data(), palette.size());
    }
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        std::uint8_t physical[9] = {};
        Put32(physical, static_cast<std::uint32_t>(std::max(image.dotsPerMeterX(), 0)));
        Put32(physical + 4, static_cast<std::uint32_t>(std::max(image.dotsPerMeterY(), 0)));
        physical[8] = 1; // per metre
        AppendPngChunk(png, "pHYs", physical, sizeof physical);
    }
    png.append(idat);
    AppendPngChunk(png, "IEND", nullptr, 0);
    return png;
}

} // namespace

QByteArray ImageToPng(const QImage& image) {
    if (std::optional<QByteArray> palette = PalettePng(image))
        return *std::move(palette);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
}

bool SaveMetafileToPng(const TMetafile& metafile, const QString& fileName) {
    const QByteArray bytes = ImageToPng(MetafileToImage(metafile));
    QFile file(fileName);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

namespace {

void PaintSvg(const TMetafile& metafile, QIODevice* device) {
    QSvgGenerator svg;
    svg.setOutputDevice(device);
    svg.setSize(QSize(metafile.Width(), metafile.Height()));
    svg.setViewBox(QRect(0, 0, metafile.Width(), metafile.Height()));
    svg.setResolution(96);
    svg.setTitle(Cp1251ToQString(metafile.Creator));
    svg.setDescription(Cp1251ToQString(metafile.Description));
    QPainter painter(&svg);
    TReplay(painter, metafile, std::nullopt, true).Run();
}

} // namespace

QByteArray MetafileToSvg(const TMetafile& metafile) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PaintSvg(metafile, &buffer);
    return bytes;
}

bool SaveMetafileToSvg(const TMetafile& metafile, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    PaintSvg(metafile, &file);
    return file.error() == QFileDevice::NoError;
}

namespace {

// The margin round a chart fitted to a paper sheet.
constexpr double kPaperMarginMm = 10;

bool PaintPdfOnPaper(const TMetafile& metafile, QIODevice* device, const TPdfPage& page) {
    QPdfWriter pdf(device);
    // Fine enough that fitting the picture to the sheet moves no line visibly.
    pdf.setResolution(1200);
    pdf.setPageLayout(
        QPageLayout(QPageSize(page.Paper == TPaperSize::Letter ? QPageSize::Letter : QPageSize::A4),
                    page.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(kPaperMarginMm, kPaperMarginMm, kPaperMarginMm, kPaperMarginMm),
                    QPageLayout::Millimeter));
    pdf.setCreator(Cp1251ToQString(metafile.Creator));
    pdf.setTitle(Cp1251ToQString(metafile.Description));
    QPainter painter(&pdf);
    if (!painter.isActive())
        return false;
    // The painter's origin is the corner of the printable area.
    PaintMetafileFitted(painter, metafile,
                        QRectF(QPointF(0, 0), pdf.pageLayout().paintRectPixels(1200).size()));
    return painter.end();
}

bool PaintPdf(const TMetafile& metafile, QIODevice* device, const TPdfPage& page) {
    if (page.Paper != TPaperSize::Picture)
        return PaintPdfOnPaper(metafile, device, page);
    QPdfWriter pdf(device);
    pdf.setResolution(96);
    // One picture pixel is one pdf pixel at 96 per inch; the page is the picture.
    pdf.setPageSize(QPageSize(QSizeF(std::max(metafile.Width(), 1) * 72.0 / 96.0,
                                     std::max(metafile.Height(), 1) * 72.0 / 96.0),
                              QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator(Cp1251ToQString(metafile.Creator));
    pdf.setTitle(Cp1251ToQString(metafile.Description));
    QPainter painter(&pdf);
    if (!painter.isActive())
        return false;
    PaintMetafile(painter, metafile);
    return painter.end();
}

} // namespace

QByteArray MetafileToPdf(const TMetafile& metafile, const TPdfPage& page) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!PaintPdf(metafile, &buffer, page))
        return {};
    return bytes;
}

bool SaveMetafileToPdf(const TMetafile& metafile, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (!PaintPdf(metafile, &file, TPdfPage{}))
        return false;
    return file.error() == QFileDevice::NoError;
}

} // namespace kestrom
