#pragma once
// Colours of records and files (0x00BBGGRR, or a system colour when the high bit is set) as Qt
// colours and back. System colours resolve to fixed values of the classic desktop scheme, so a
// picture looks the same on every machine and in every export; they are not theme-aware.
#include "core/render/metafile.h"

#include <QColor>

namespace kestrom {

QColor ColorRefToQColor(TColorRef color);
// Plain RGB of any colour: a system colour becomes its fixed value.
TColorRef ColorToRGB(TColorRef color);
TColorRef QColorToColorRef(const QColor& color);
// The same colour as a pixel of a 32-bit RGB image (0xFFRRGGBB).
std::uint32_t ColorRefToPixel(TColorRef color);

} // namespace kestrom
