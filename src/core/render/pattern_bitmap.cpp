/*
 * Builds a strip one pixel thick that starts all background and has each dash overwritten with the
 * line colour, counted from the strip's start.
 */
#include "core/render/pattern_bitmap.h"

#include "core/render/graph_environment.h"

#include <algorithm>

namespace kestrom {

TPatternImage MakePatternBitmap(TColorRef Fore, TColorRef Back, int Style, std::int32_t Width,
                                std::int32_t Height) {
    const bool column = Width == 1;
    const std::int32_t length = column ? Height : Width;
    if (length < 1)
        return TPatternImage{};
    TPatternImage image = column ? TPatternImage(1, length, Back) : TPatternImage(length, 1, Back);

    std::int32_t dash = 1;
    std::int32_t gap = 1;
    if (Style >= pseBmpD1S1 && Style <= pseBmpD16S16) {
        dash = PatternDashPixels(Style);
        gap = PatternGapPixels(Style);
    }
    // Dashes start at 0, 0 + d + s, ...; a dash that runs past the end is cut there.
    for (std::int32_t pos = 0; pos < length; pos += dash + gap) {
        // With dash 2, gap 1 and length 7, dashes start at 0, 3 and 6, and the last is cut to
        // pixel 6 alone, so pixels 0, 1, 3, 4 and 6 get Fore.
        const std::int32_t end = std::min(pos + dash, length);
        for (std::int32_t p = pos; p < end; ++p)
            image.Pixels[static_cast<std::size_t>(p)] = Fore;
    }
    return image;
}

} // namespace kestrom
