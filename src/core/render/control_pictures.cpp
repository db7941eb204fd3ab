/*
 * Draws the pictures of small controls as canvas calls, so they end up as display-list records.
 * The two helpers set colour and style and always reset the pen width to 1. Each picture function
 * sets every pen and brush it uses, so the canvas state left by earlier calls does not matter.
 */
#include "core/render/control_pictures.h"

#include "core/render/graph_environment.h"
#include "core/render/pattern_bitmap.h"

#include <algorithm>

namespace kestrom {

namespace {

constexpr TColorRef kBlack = 0x00000000;
constexpr TColorRef kWhite = 0x00FFFFFF;

void SetPen(TCanvasWMF& Canvas, TColorRef Color, TPenStyle Style) {
    Canvas.Pen.Color = Color;
    Canvas.Pen.Style = Style;
    Canvas.Pen.Width = 1;
}

void SetBrush(TCanvasWMF& Canvas, TColorRef Color, TBrushStyle Style) {
    Canvas.Brush.Color = Color;
    Canvas.Brush.Style = Style;
}

} // namespace

// The white rectangle covers all of R, right and bottom excluded. The frame drawn after it keeps
// the white brush, so its inside stays white.
void DrawStyleItem(TCanvasWMF& Canvas, int Index, const TRect& R, std::int32_t ItemHeight) {
    SetPen(Canvas, kWhite, TPenStyle::psSolid);
    SetBrush(Canvas, kWhite, TBrushStyle::bsSolid);
    Canvas.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    SetPen(Canvas, kBlack, TPenStyle::psSolid);
    Canvas.Rectangle(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);

    const std::int32_t x1 = R.Left + 4;
    const std::int32_t x2 = R.Right - 4;
    // For example, ItemHeight 15 and R.Top 30 put the sample on row 37.
    const std::int32_t y = ItemHeight / 2 + R.Top;
    // Indices in this range are used directly as the pen style.
    if (Index >= pseSolid && Index <= pseInsideFrame) {
        SetPen(Canvas, kBlack, static_cast<TPenStyle>(Index));
        Canvas.MoveTo(x1, y);
        Canvas.LineTo(x2, y);
    } else if (Index == pseBrushVertHorz) {
        // Black vertical hatch on a white back colour, one row high, spanning x1 to x2.
        SetBrush(Canvas, kBlack, TBrushStyle::bsVertical);
        Canvas.SetBackColor(kWhite);
        Canvas.FillRect(TRect{x1, y, x2, y + 1});
    } else if (Index >= pseBmpD1S1 && Index <= pseBmpD16S16) {
        // A pattern strip x2 - x1 wide and 1 high, with its top-left pixel at (x1, y).
        Canvas.Draw(x1, y, MakePatternBitmap(kBlack, kWhite, Index, x2 - x1, 1));
    }
}

TThreeDotsSize ThreeDotsPictureSize(std::int32_t ClientWidth, std::int32_t ClientHeight) {
    // A 20 by 12 client area leaves 12 by 4, which is below 5, so the result is empty. A 20 by 20
    // area gives 12 by 12.
    if (ClientWidth - 8 < 5 || ClientHeight - 8 < 5)
        return {};
    return {ClientWidth - 8, ClientHeight - 8};
}

void DrawThreeDots(TCanvasWMF& Canvas, std::int32_t Width, std::int32_t Height,
                   TColorRef DotColor) {
    SetBrush(Canvas, kWhite, TBrushStyle::bsSolid);
    Canvas.FillRect(TRect{0, 0, Width, Height});
    SetPen(Canvas, DotColor, TPenStyle::psSolid);
    SetBrush(Canvas, DotColor, TBrushStyle::bsSolid);
    // With Width 40 and Height 12: r = max(1, 1) = 1, cy = 6, cx = 20 and d = 15, so the dots are
    // centred at columns 5, 20 and 35.
    const std::int32_t r = std::max(Height / 10, 1);
    const std::int32_t cy = Height / 2;
    const std::int32_t cx = Width / 2;
    const std::int32_t d = (3 * Width) / 8;
    for (const std::int32_t x : {cx - d, cx, cx + d})
        Canvas.Ellipse(x - r, cy - r, x + r, cy + r);
}

void DrawColorEditFace(TCanvasWMF& Canvas, std::int32_t Width, std::int32_t Height,
                       std::int32_t ButtonWidth, TColorRef Background, TColorRef FaceColor,
                       TColorRef Swatch) {
    // The pen matches the brush, so this is a plain fill one pixel inside the edges.
    SetPen(Canvas, Background, TPenStyle::psSolid);
    SetBrush(Canvas, Background, TBrushStyle::bsSolid);
    Canvas.Rectangle(1, 1, Width - 1, Height - 1);

    // The top and left edges are black. LineTo leaves out its end point, so each corner is painted
    // only once.
    SetPen(Canvas, kBlack, TPenStyle::psSolid);
    Canvas.MoveTo(0, Height);
    Canvas.LineTo(0, 0);
    Canvas.LineTo(Width, 0);
    // The right and bottom edges are in FaceColor, one pixel inside the far edges.
    SetPen(Canvas, FaceColor, TPenStyle::psSolid);
    Canvas.MoveTo(Width - 1, 1);
    Canvas.LineTo(Width - 1, Height - 1);
    Canvas.LineTo(1, Height - 1);

    SetPen(Canvas, kBlack, TPenStyle::psSolid);
    SetBrush(Canvas, Swatch, TBrushStyle::bsSolid);
    // The swatch ends 4 pixels before the button: Width 80 with ButtonWidth 16 gives right edge
    // 60.
    Canvas.Rectangle(4, 4, Width - 4 - ButtonWidth, Height - 4);
}

} // namespace kestrom
