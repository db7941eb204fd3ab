#pragma once
// MakePatternBitmap: the picture of a patterned line style (pseBmpD1S1 .. pseBmpD16S16) as a strip
// one pixel wide or one pixel high, d pixels in the line colour then s in the background colour,
// repeated from the strip's start. The grid drawing copies it at each tick and the line-style box
// shows it as the style's sample. It only makes the strip; it draws nothing.
#include "core/render/metafile.h"

#include <cstdint>

namespace kestrom {

// A new strip, owned by the caller. Width 1 gives a column of Height pixels; any other Width gives
// a row of Width pixels (Height is then taken as 1). Style 8 .. 32 gives dashes of
// 2^((Style-8) div 5) and gaps of 2^((Style-8) mod 5) pixels; any other style alternates single
// pixels. A length below 1 gives an empty image.
TPatternImage MakePatternBitmap(TColorRef Fore, TColorRef Back, int Style, std::int32_t Width,
                                std::int32_t Height);

} // namespace kestrom
