#pragma once
// The coordinates readout: the bubble a left double click puts next to a point of the plotted
// window, with the point's Y and X values. This file works out everything the widget paints: the
// two texts, the measures taken from their sizes, where the bubble goes, its rounded body, its
// pointer tail and where the texts sit. It draws nothing and keeps no pixels; the widget saves
// the image under ReadoutRect, paints the bubble as described in TReadout, and restores the
// pixels when the bubble goes away.
#include "core/chart/zoom_pan.h"
#include "core/render/custom_graph.h"
#include "core/render/font_rec.h"
#include "core/render/metafile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrom {

class TLegendsAxis;
class TTextMetrics;

// Longest X line when it carries an axis label's text, in bytes.
constexpr std::size_t MaxReadoutLabelLine = 43;
// Bubble colours: black outline, silver body.
constexpr TColorRef ReadoutPenColor = 0x000000;
constexpr TColorRef ReadoutBrushColor = 0xC0C0C0;

// The font the bubble is measured and written in: the default font of a fresh canvas.
TFontRec ReadoutFont();

// A readout may be shown for the pixel (X, Y): its world values lie inside the drawn window,
// ends included. False as well when the mapping cannot turn pixels into values.
bool ReadoutPointInside(const TGraphScale& Scale, std::int32_t X, std::int32_t Y);

// The two lines of the bubble, Windows-1251 bytes.
struct TReadoutTexts {
    std::string YLine; // "Y: " and the value with DecimalsY decimals; with a right axis also
                       // "  Y2: " and its value level with it
    std::string XLine; // "X: " and the nearby label's text, or the value with DecimalsX decimals
    friend bool operator==(const TReadoutTexts&, const TReadoutTexts&) = default;
};

// The texts for world values (WX, WY). The X line takes the text of the first label in list
// order whose value lies within 1% of the X window's width of WX (|v - WX| <= |AxisMaxX -
// AxisMinX| / 100), the whole line cut to MaxReadoutLabelLine bytes; without such a label it
// shows WX. Numbers are FloatToEditText texts with the given separator.
TReadoutTexts ReadoutTextsFor(const TGraphScale& Scale, std::uint8_t DecimalsX,
                              std::uint8_t DecimalsY, const TLegendsAxis& LegendsX, double WX,
                              double WY, char Separator = '.');

// Sizes of the two texts in ReadoutFont, in pixels.
struct TReadoutTextSizes {
    std::int32_t YWidth = 0;
    std::int32_t XWidth = 0;
    std::int32_t Height = 0; // of the Y line; both lines are set this far apart
};

// The measures of a bubble, all derived from the text sizes (trunc toward zero):
// Th = text height, H = 2 Th, W = the wider text, Pv = trunc(0.2 H), HBody = H + 2 Pv,
// Ph = trunc(0.2 W), WBody = W + 2 Ph, Tail = trunc(0.3 HBody), TailWidth = trunc(0.4 WBody).
struct TReadoutMeasures {
    std::int32_t Th = 0;
    std::int32_t H = 0;
    std::int32_t W = 0;
    std::int32_t Pv = 0;
    std::int32_t HBody = 0; // H'
    std::int32_t Ph = 0;
    std::int32_t WBody = 0; // W'
    std::int32_t Tail = 0;
    std::int32_t TailWidth = 0; // tw
    friend bool operator==(const TReadoutMeasures&, const TReadoutMeasures&) = default;
};
TReadoutMeasures ReadoutMeasuresFor(const TReadoutTextSizes& Sizes);

// Everything needed to paint one bubble. Coordinates other than ReadoutRect and Point are local
// to the bubble (0, 0 = top-left of ReadoutRect). Painting, on a copy of the image pixels under
// ReadoutRect:
// 1. pen ReadoutPenColor, brush ReadoutBrushColor: the rounded rectangle Body (right and bottom
//    exclusive) with corner ellipses CornerWidth x CornerHeight;
// 2. same pen and brush: the filled triangle Tail[0], Tail[1], Tail[2];
// 3. pen ReadoutBrushColor: the line Tail[0] -> Tail[2] (end point excluded), which removes the
//    outline between tail and body;
// 4. in ReadoutFont on the silver background: YLine at YTextPos, XLine at XTextPos (top-left);
// then copy the result onto the image at ReadoutRect's top-left corner.
struct TReadout {
    TReadoutTexts Texts;
    TWorldPoint Value; // reported through OnCursorValue once the bubble is shown
    TPoint Point;      // the clicked pixel
    TReadoutMeasures Measures;
    bool Right = false;            // the bubble lies to the right of the point (else to the left)
    bool Below = false;            // the bubble lies below the point (else above)
    TRect ReadoutRect;             // image area covered; WBody x (Tail + HBody)
    TRect Body;                    // rounded rectangle, local
    std::int32_t CornerWidth = 0;  // 2 Ph
    std::int32_t CornerHeight = 0; // 2 Pv
    TPoint Tail[3];                // P0 base on the body, P1 tip at the clicked point, P2 base
    TPoint YTextPos;               // local top-left of the Y line
    TPoint XTextPos;               // local top-left of the X line

    std::int32_t Width() const { return ReadoutRect.Width(); }
    std::int32_t Height() const { return ReadoutRect.Height(); }
};

// The bubble for the clicked pixel (X, Y) with world values Value and texts of the given sizes.
// The bubble goes right of the point when AxisMaxX - Value.X > Value.X - AxisMinX, else left;
// below it when AxisMaxY - Value.Y < Value.Y - AxisMinY, else above (so the exact middle puts it
// left and above).
TReadout ReadoutLayout(const TGraphScale& Scale, std::int32_t X, std::int32_t Y,
                       const TWorldPoint& Value, const TReadoutTexts& Texts,
                       const TReadoutTextSizes& Sizes);

// The whole readout for a double click at (X, Y): nothing when ReadoutPointInside is false, else
// texts from the mapping, the decimals and the X labels, measured in ReadoutFont with Metrics.
std::optional<TReadout> MakeReadout(const TGraphScale& Scale, std::uint8_t DecimalsX,
                                    std::uint8_t DecimalsY, const TLegendsAxis& LegendsX,
                                    std::int32_t X, std::int32_t Y, const TTextMetrics& Metrics,
                                    char Separator = '.');

} // namespace kestrom
