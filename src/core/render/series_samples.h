#pragma once
// The samples of a series style that the series page and the series style dialog show: the line
// and marker of a series in its list item, the 54 x 36 sample picture, and one marker kind of the
// marker list. They are drawn through the canvas with the renderer's own marker and column
// functions, so a sample has exactly the pixels of the chart and its legend box. Texts beside a
// sample are the gui's.
#include "core/render/canvas_wmf.h"
#include "core/render/graph_environment.h"

#include <cstdint>

namespace kestrom {

// Horizontal room a series sample takes in a list item of ItemHeight pixels: its line starts 10
// pixels in and is 2 x ItemHeight long; the item's text starts 20 pixels after the line's start
// plus that length.
constexpr std::int32_t FuncSampleLineLength(std::int32_t ItemHeight) {
    return 2 * ItemHeight;
}
constexpr std::int32_t FuncSampleTextLeft(std::int32_t ItemHeight) {
    return 20 + FuncSampleLineLength(ItemHeight);
}

// The sample of Style in a list item R whose items are ItemHeight tall: R filled white, then on
// the line y = R.Top + ItemHeight div 2 either the column symbol (marker kind 11) centred at
// R.Left + 10 + L div 2, or a line from R.Left + 10 to R.Left + 10 + L in the style's line colour,
// width and style, with the style's marker at its middle (L = 2 x ItemHeight).
void DrawFuncListSample(TCanvasWMF& Canvas, const TFuncStyle& Style, const TRect& R,
                        std::int32_t ItemHeight);

// The sample picture of Width x Height: a black frame on white over the whole picture, then the
// column symbol centred (marker kind 11), or a line from 10 pixels in on either side across the
// middle with the marker at the centre.
void DrawFuncSample(TCanvasWMF& Canvas, const TFuncStyle& Style, std::int32_t Width,
                    std::int32_t Height);

// Item Kind of the marker list in R: R filled white and marker kind Kind of Style's colours and
// sizes centred in it (kinds 0 and 11 draw no marker).
void DrawPointStyleItem(TCanvasWMF& Canvas, const TFuncStyle& Style, int Kind, const TRect& R);

} // namespace kestrom
