#pragma once
// The chart picture on the clipboard: the vector picture as SVG (image/svg+xml) together with a
// PNG of the same picture, so vector-aware programs paste the drawing and others the image.
// It only puts data there; which picture to copy is the chart control's business.
#include "core/render/metafile.h"

class QMimeData;

namespace kestrom {

// A new mime data object (owned by the caller until handed to the clipboard).
QMimeData* MetafileToMimeData(const TMetafile& metafile);
void CopyMetafileToClipboard(const TMetafile& metafile);

} // namespace kestrom
