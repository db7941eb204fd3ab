#pragma once
// The pictures of the chart library's small controls (line-style box, colour swatch, three-dot
// button), drawn through the canvas into a display list, so a control shows a line style with
// exactly the pixels the chart's grid has in that style. Each function draws one picture in the
// canvas's coordinates and leaves pen and brush as it set them; replaying the list and showing
// it is the gui's job.
#include "core/render/canvas_wmf.h"

#include <cstdint>

namespace kestrom {

// The sample of line style Index (a TPenStyleExt value) in the item rectangle R of a list whose
// items are ItemHeight pixels tall: a white item with a black frame 2 pixels inside R and the style
// drawn in black across it at ItemHeight div 2 below R.Top. Styles 0 .. 6 are pen lines, 7 a
// one-pixel strip of the vertical hatch, 8 .. 32 their pattern strips; any other index leaves
// only the frame.
void DrawStyleItem(TCanvasWMF& Canvas, int Index, const TRect& R, std::int32_t ItemHeight);

// The three-dot picture of a button whose client area is ClientWidth x ClientHeight: 8 pixels
// smaller each way, none at all when that leaves less than 5 in either direction.
struct TThreeDotsSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Empty() const { return Width <= 0 || Height <= 0; }
};
TThreeDotsSize ThreeDotsPictureSize(std::int32_t ClientWidth, std::int32_t ClientHeight);

// Fills Width x Height white (the picture's transparent colour) and draws three filled circles of
// radius max(1, Height div 10) in DotColor, centred on Height div 2, at Width div 2 and
// (3 * Width) div 8 to either side of it.
void DrawThreeDots(TCanvasWMF& Canvas, std::int32_t Width, std::int32_t Height, TColorRef DotColor);

// The face of a colour swatch control of Width x Height with a button ButtonWidth wide at its
// right: the background, a sunken edge (black top and left, FaceColor right and bottom) and the
// swatch, a rectangle in Swatch with a black outline.
void DrawColorEditFace(TCanvasWMF& Canvas, std::int32_t Width, std::int32_t Height,
                       std::int32_t ButtonWidth, TColorRef Background, TColorRef FaceColor,
                       TColorRef Swatch);

} // namespace kestrom
