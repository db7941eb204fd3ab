#include "gui/chart/readout_painter.h"

#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_colors.h"
#include "gui/paint/qt_fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <cstring>

namespace kestrom {

namespace {

// Copies the pixels of Source's Area onto Target with Area's top-left corner at At, row by row,
// without blending. Both images are 32-bit; Area lies on Source, At + Area's size on Target.
void CopyRows(const QImage& Source, const QRect& Area, QImage& Target, QPoint At) {
    const auto bytes = static_cast<std::size_t>(Area.width()) * 4;
    for (int row = 0; row < Area.height(); ++row) {
        const uchar* from = Source.constScanLine(Area.top() + row) + Area.left() * 4;
        uchar* to = Target.scanLine(At.y() + row) + At.x() * 4;
        std::memcpy(to, from, bytes);
    }
}

QPoint ToQPoint(TPoint P) {
    return QPoint(P.X, P.Y);
}

// The device pixels of a picture rectangle on an image of the given device pixel ratio.
QRect OnDevice(const TRect& R, double Ratio) {
    const int left = PictureToDevice(R.Left, Ratio);
    const int top = PictureToDevice(R.Top, Ratio);
    return QRect(left, top, PictureToDevice(R.Right, Ratio) - left,
                 PictureToDevice(R.Bottom, Ratio) - top);
}

} // namespace

void TSavedPixels::Save(const QImage& Image, const TRect& Area) {
    Drop();
    const QRect area = OnDevice(Area, Image.devicePixelRatio()).intersected(Image.rect());
    if (area.isEmpty() || Image.depth() != 32)
        return;
    FArea = area;
    FPixels = QImage(area.size(), Image.format());
    CopyRows(Image, area, FPixels, QPoint(0, 0));
}

void TSavedPixels::Restore(QImage& Image) {
    // A picture of another size or format came in the meantime: these pixels do not belong to it.
    if (!Empty() && Image.format() == FPixels.format() && Image.rect().contains(FArea))
        CopyRows(FPixels, FPixels.rect(), Image, FArea.topLeft());
    Drop();
}

void TSavedPixels::Drop() {
    FPixels = QImage();
    FArea = QRect();
}

void PaintReadoutBubble(QImage& Bubble, const TReadout& Readout) {
    QPainter p(&Bubble);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor outline = ColorRefToQColor(ReadoutPenColor);
    const QColor silver = ColorRefToQColor(ReadoutBrushColor);

    // A cosmetic one-pixel pen; a Qt outline covers one column and row more than the platform's
    // shapes, which leave out their right and bottom edge.
    // On finer device pixels the pen is a picture pixel wide, its path through pixel centres.
    const bool scaled = Bubble.devicePixelRatio() != 1;
    const qreal width = scaled ? 1 : 0;
    p.save();
    if (scaled)
        p.translate(0.5, 0.5);
    QPen pen(outline, width);
    p.setPen(pen);
    p.setBrush(silver);
    const TRect& body = Readout.Body;
    p.drawRoundedRect(QRect(body.Left, body.Top, body.Width() - 1, body.Height() - 1),
                      Readout.CornerWidth / 2.0, Readout.CornerHeight / 2.0);

    QPolygon tail;
    for (const TPoint& corner : Readout.Tail)
        tail << ToQPoint(corner);
    p.drawPolygon(tail);

    // The outline between tail and body goes; a flat cap leaves the end point out, as a line
    // of the platform does.
    QPen gap(silver, width);
    gap.setCapStyle(Qt::FlatCap);
    p.setPen(gap);
    p.drawLine(ToQPoint(Readout.Tail[0]), ToQPoint(Readout.Tail[2]));
    p.restore();

    const TFontRec fontRec = ReadoutFont();
    const QFont font = FontRecToFont(fontRec);
    const QFontMetrics metrics(font);
    p.setFont(font);
    p.setPen(ColorRefToQColor(fontRec.Color));
    // Text cells start at their top-left corner; Qt draws from the baseline.
    p.drawText(Readout.YTextPos.X, Readout.YTextPos.Y + metrics.ascent(),
               Cp1251ToQString(Readout.Texts.YLine));
    p.drawText(Readout.XTextPos.X, Readout.XTextPos.Y + metrics.ascent(),
               Cp1251ToQString(Readout.Texts.XLine));
}

void ShowReadoutOnImage(QImage& Image, const TReadout& Readout, TSavedPixels& Background) {
    Background.Save(Image, Readout.ReadoutRect);
    if (Background.Empty() || Readout.Width() <= 0 || Readout.Height() <= 0)
        return;
    // The bubble starts as the pixels beneath it; the parts off the image stay white and are not
    // copied back.
    const QRect whole = OnDevice(Readout.ReadoutRect, Image.devicePixelRatio());
    QImage bubble(whole.size(), Image.format());
    bubble.setDevicePixelRatio(Image.devicePixelRatio());
    bubble.fill(Qt::white);
    const QPoint origin = whole.topLeft();
    const QRect onBubble = Background.Area().translated(-origin);
    CopyRows(Background.Pixels(), Background.Pixels().rect(), bubble, onBubble.topLeft());
    PaintReadoutBubble(bubble, Readout);
    CopyRows(bubble, onBubble, Image, Background.Area().topLeft());
}

} // namespace kestrom
