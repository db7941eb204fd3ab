#pragma once
// A chart picture as a PNG, SVG or PDF file, for the window's picture export and the headless
// program alike. The whole file is produced in memory and checked before anything touches the
// disk, then written through the safe-save routine, so a failed save never leaves half a picture
// or destroys the one that was there.
#include "core/render/metafile.h"
#include "gui/paint/metafile_painter.h"

#include <QByteArray>

#include <filesystem>
#include <optional>

namespace kestrom {

enum class TPictureKind { Png, Svg, Pdf };

// The kind a file name asks for by its extension (any letter case); none for other names.
std::optional<TPictureKind> PictureKindOf(const std::filesystem::path& FileName);

// How a picture is laid out in its file: a PNG at Scale device pixels per picture pixel (1 to
// kMaxPictureRatio, the same layout in finer pixels), a PDF on its own page or a paper sheet.
struct TPictureLayout {
    double Scale = 1;
    TPdfPage Page;
};

// The picture's bytes in the file format; throws Exception when the writer fails.
QByteArray MetafileToPictureBytes(const TMetafile& Picture, TPictureKind Kind,
                                  const TPictureLayout& Layout = {});

// Writes the picture to FileName; throws EInOutError when the file cannot be written and
// Exception when the picture cannot be produced.
void SavePictureFile(const TMetafile& Picture, const std::filesystem::path& FileName,
                     TPictureKind Kind);

} // namespace kestrom
