#pragma once
// Replay of a TMetafile: the one place that turns the display list into pixels or vector output,
// keeping GDI's pixel rules on QPainter (no antialiasing, lines without their end point, shapes
// without their right and bottom edge, opaque gaps in dashed pens and hatches, text from the
// top-left corner of its cell turned about it). The same list gives the screen image, PNG, SVG and
// PDF. It only replays: recording is TCanvasWMF's job, showing the image the chart widget's.
#include "core/render/metafile.h"
#include "core/render/picture_layout.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestrom {

// Replays onto any painter in picture coordinates (one unit = one pixel); the painter's own
// transform, if any, applies. On a 32-bit image without a transform one-pixel solid lines are
// written straight into the pixels; elsewhere they go through QPainter one segment at a time
// (QPainter may step a diagonal differently by a pixel).
void PaintMetafile(QPainter& painter, const TMetafile& metafile);

// Replays onto a painter of any device (a printer, a PDF page), the whole picture as large as
// fits into area (painter coordinates), centred, its proportions kept; vectors and text stay
// vectors and text.
void PaintMetafileFitted(QPainter& painter, const TMetafile& metafile, const QRectF& area);

// Replays onto an image of format RGB32 or ARGB32_Premultiplied (others are converted back and
// forth), without clearing it first. One-pixel solid lines are written straight into the image.
void PaintMetafileOnImage(const TMetafile& metafile, QImage& image);

// The device pixel where picture pixel Pixel starts at Ratio device pixels per picture pixel:
// the first whose centre lies in it, as a painter fills a scaled rectangle.
int PictureToDevice(int Pixel, double Ratio);

// A new RGB32 image of the picture's size, filled with background, with the picture on it.
// At a ratio above 1 (up to kMaxPictureRatio; others count as 1) the image has ratio times as
// many pixels each way and that device pixel ratio: the same layout, with lines, texts and
// markers at the finer resolution. A one-pixel line becomes a line as thick as a picture pixel,
// rasterized between the device pixels of its ends, so it stays sharp, with its start pixel
// painted whole and its end pixel left out as at ratio 1; at ratio 1 nothing changes.
QImage MetafileToImage(const TMetafile& metafile, const QColor& background = Qt::white,
                       double ratio = 1);

// The image as PNG bytes; empty when encoding fails. An opaque image of at most 256 colours (as
// charts are) is written with a palette: the same pixels read back, a third of the data to
// compress, and a smaller file. Other images are written in full colour by Qt's writer.
QByteArray ImageToPng(const QImage& image);

// Exports; false when the file cannot be written.
bool SaveMetafileToPng(const TMetafile& metafile, const QString& fileName);
QByteArray MetafileToSvg(const TMetafile& metafile);
bool SaveMetafileToSvg(const TMetafile& metafile, const QString& fileName);
// The sheet (TPdfPage) is described in core/render/picture_layout.h.
// The picture as a one-page PDF; empty when it cannot be made.
QByteArray MetafileToPdf(const TMetafile& metafile, const TPdfPage& page = {});
bool SaveMetafileToPdf(const TMetafile& metafile, const QString& fileName);

} // namespace kestrom
