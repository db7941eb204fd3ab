/*
 * Packs a metafile into mime data as SVG and as a raster image, and hands it to the application
 * clipboard.
 */
#include "gui/paint/clipboard.h"

#include "gui/paint/metafile_painter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kestrom {

QMimeData* MetafileToMimeData(const TMetafile& metafile) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/svg+xml"), MetafileToSvg(metafile));
    data->setImageData(MetafileToImage(metafile));
    return data;
}

void CopyMetafileToClipboard(const TMetafile& metafile) {
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(MetafileToMimeData(metafile));
}

} // namespace kestrom
