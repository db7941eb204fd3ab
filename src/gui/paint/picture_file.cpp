/*
 * Builds a chart picture's file bytes in memory for the chosen kind and checks that they look
 * complete before anything is written. MetafileToPictureBytes builds and checks them and throws
 * when the writer failed. SavePictureFile always uses the default layout and hands the checked
 * bytes to WriteFileReplacing as an unsigned byte span.
 */
#include "gui/paint/picture_file.h"

#include "core/errors.h"
#include "core/files/atomic_file.h"
#include "gui/paint/metafile_painter.h"

#include <QBuffer>
#include <QImage>

#include <span>

namespace kestrom {

QByteArray MetafileToPictureBytes(const TMetafile& Picture, TPictureKind Kind,
                                  const TPictureLayout& Layout) {
    QByteArray bytes;
    bool ok = false;
    switch (Kind) {
    case TPictureKind::Png:
        bytes = ImageToPng(MetafileToImage(Picture, Qt::white, Layout.Scale));
        // An empty result from ImageToPng lacks the PNG signature, so a failed encode throws
        // below.
        ok = bytes.startsWith("\x89PNG");
        break;
    // A writer that stopped part-way leaves a document without its end: no file is better than
    // a truncated one.
    case TPictureKind::Svg:
        bytes = MetafileToSvg(Picture);
        ok = bytes.trimmed().endsWith("</svg>");
        break;
    case TPictureKind::Pdf:
        bytes = MetafileToPdf(Picture, Layout.Page);
        // A PDF must both start with its header and end with its end-of-file marker; trailing
        // whitespace is trimmed before the end is checked.
        ok = bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
        break;
    }
    // Also reached for a Kind outside the enum's values, since ok is still false.
    if (!ok)
        throw Exception("Не удалось построить изображение");
    return bytes;
}

void SavePictureFile(const TMetafile& Picture, const std::filesystem::path& FileName,
                     TPictureKind Kind) {
    const QByteArray bytes = MetafileToPictureBytes(Picture, Kind);
    WriteFileReplacing(FileName, std::span<const std::uint8_t>(
                                     reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size())));
}

} // namespace kestrom
