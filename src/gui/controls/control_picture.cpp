/*
 * Turns a canvas recording into a picture. Record draws into a Width x Height metafile, which is
 * then replayed onto a white RGB32 image of the same size.
 */
#include "gui/controls/control_picture.h"

#include "core/render/metafile.h"
#include "core/render/text_metrics.h"
#include "gui/paint/metafile_painter.h"

namespace kestrom {

QImage RecordedPicture(int Width, int Height, const std::function<void(TCanvasWMF&)>& Record) {
    QImage image(std::max(Width, 0), std::max(Height, 0), QImage::Format_RGB32);
    // A zero or negative size gives a null image. It is returned as it is, without calling Record.
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    TMetafile picture(Width, Height);
    {
        // The pictures hold no text; the metrics are never asked.
        const TFixedTextMetrics metrics;
        TCanvasWMF canvas(picture, metrics);
        Record(canvas);
    }
    PaintMetafileOnImage(picture, image);
    return image;
}

} // namespace kestrom
