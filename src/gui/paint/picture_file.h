#pragma once
// A chart picture as a PNG, SVG or PDF file, for the window's picture export and the headless
// program alike. The whole file is produced in memory and checked before anything touches the
// disk, then written through the safe-save routine, so a failed save never leaves half a picture
// or destroys the one that was there.
#include "core/render/metafile.h"
#include "core/render/picture_layout.h"
#include "gui/paint/metafile_painter.h"

#include <QByteArray>

#include <filesystem>

namespace kestrom {

// TPictureKind, PictureKindOf and TPictureLayout are in core/render/picture_layout.h.

// The picture's bytes in the file format; throws Exception when the writer fails.
QByteArray MetafileToPictureBytes(const TMetafile& Picture, TPictureKind Kind,
                                  const TPictureLayout& Layout = {});

// Writes the picture to FileName; throws EInOutError when the file cannot be written and
// Exception when the picture cannot be produced.
void SavePictureFile(const TMetafile& Picture, const std::filesystem::path& FileName,
                     TPictureKind Kind);

} // namespace kestrom
