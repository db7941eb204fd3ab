#pragma once
// Replay of a TMetafile: the one place that turns the display list into pixels or vector output,
// keeping GDI's pixel rules on QPainter (no antialiasing, lines without their end point, shapes
// without their right and bottom edge, opaque gaps in dashed pens and hatches, text from the
// top-left corner of its cell turned about it). The same list gives the screen image, PNG, SVG and
// PDF. It only replays: recording is TCanvasWMF's job, showing the image the chart widget's.
#include "core/render/metafile.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

namespace kestrom {

// Replays onto any painter in picture coordinates (one unit = one pixel); the painter's own
// transform, if any, applies. On a 32-bit image without a transform one-pixel solid lines are
// written straight into the pixels; elsewhere they go through QPainter one segment at a time
// (QPainter may step a diagonal differently by a pixel).
void PaintMetafile(QPainter& painter, const TMetafile& metafile);

// Replays onto an image of format RGB32 or ARGB32_Premultiplied (others are converted back and
// forth), without clearing it first. One-pixel solid lines are written straight into the image.
void PaintMetafileOnImage(const TMetafile& metafile, QImage& image);

// A new RGB32 image of the picture's size, filled with background, with the picture on it.
QImage MetafileToImage(const TMetafile& metafile, const QColor& background = Qt::white);

// The image as PNG bytes; empty when encoding fails. An image of at most 256 colours (as charts
// are) is written with a palette: the same pixels read back, a third of the data to filter and
// compress, and a smaller file. Other images are written in full colour as before.
QByteArray ImageToPng(const QImage& image);

// Exports; false when the file cannot be written.
bool SaveMetafileToPng(const TMetafile& metafile, const QString& fileName);
QByteArray MetafileToSvg(const TMetafile& metafile);
bool SaveMetafileToSvg(const TMetafile& metafile, const QString& fileName);
// The picture as a one-page PDF; empty when it cannot be made.
QByteArray MetafileToPdf(const TMetafile& metafile);
bool SaveMetafileToPdf(const TMetafile& metafile, const QString& fileName);

} // namespace kestrom
