#pragma once
// TGraphEnvironment: every display setting of one chart in the packed 2238-byte record that the
// chart and options files store byte for byte, plus the defaults template every new chart copies.
// It is a plain value with no behaviour of its own: the renderer reads it and writes computed
// values back, the dialogs edit copies of it. It does not validate anything; odd values read from
// a file are kept and drawn as they are.
//
// How to use the fields (the record is packed, nothing in it is aligned):
// - bool fields are bytes (std::uint8_t): test them as truth values (any nonzero byte is true,
//   as files may hold), assign true/false (stored as 1/0).
// - int32 and colour fields: read and assign by value. Never bind a reference or take a pointer to
//   one of them (std::max(env.FrameLeft, x) does not compile, by design); copy to a local first.
// - extended fields are TExtended (alignment 1, so references are fine): env.RangeMinX.Get() gives
//   a double, env.RangeMinX.Set(v) stores one and keeps the exact ten bytes when v is what they
//   already hold.
// - TFontRec, TFuncStyle and TExtended members have alignment 1 and may be used by reference.
// - FuncStyles is 1-based: env.FuncStyles[1] .. env.FuncStyles[100].
// - A default-constructed record is all zero bytes; charts start from DefaultEnvironment().
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/render/extended.h"
#include "core/render/font_rec.h"

namespace kestrom {

// Line styles of grids and the line-style box. 0..6 are the ordinary pen styles; 7 fills with a
// hatch brush instead of a pen; 8..32 are patterns of d line pixels then s background pixels,
// d = 2^((v-8) div 5), s = 2^((v-8) mod 5).
enum TPenStyleExt : std::uint8_t {
    pseSolid = 0,
    pseDash = 1,
    pseDot = 2,
    pseDashDot = 3,
    pseDashDotDot = 4,
    pseClear = 5,
    pseInsideFrame = 6,
    pseBrushVertHorz = 7,
    pseBmpD1S1 = 8,
    pseBmpD1S2,
    pseBmpD1S4,
    pseBmpD1S8,
    pseBmpD1S16,
    pseBmpD2S1,
    pseBmpD2S2,
    pseBmpD2S4,
    pseBmpD2S8,
    pseBmpD2S16,
    pseBmpD4S1,
    pseBmpD4S2,
    pseBmpD4S4,
    pseBmpD4S8,
    pseBmpD4S16,
    pseBmpD8S1,
    pseBmpD8S2,
    pseBmpD8S4,
    pseBmpD8S8,
    pseBmpD8S16,
    pseBmpD16S1,
    pseBmpD16S2,
    pseBmpD16S4,
    pseBmpD16S8,
    pseBmpD16S16 = 32,
};
constexpr int kPenStyleExtCount = 33;

// Pixels in the line colour (d) and in the background colour (s) of a patterned style 8..32.
constexpr int PatternDashPixels(int style) {
    return 1 << ((style - 8) / 5);
}
constexpr int PatternGapPixels(int style) {
    return 1 << ((style - 8) % 5);
}

// Marker kinds of a series; pstColumns draws the series as columns instead of a line.
enum TPointStyle : std::uint8_t {
    pstNone = 0,
    pstCircle = 1,
    pstSquare = 2,
    pstDiamond = 3,
    pstTriangleUp = 4,
    pstTriangleDown = 5,
    pstTriangleLeft = 6,
    pstTriangleRight = 7,
    pstDiagCross = 8,
    pstUprightCross = 9,
    pstStar = 10,
    pstColumns = 11,
};
constexpr int kPointStyleCount = 12;

#pragma pack(push, 1)

// Display style of series; shared by every series with the same StyleIndex.
struct TFuncStyle {
    std::uint32_t LineColor = 0;  // line, marker and column outlines
    std::uint32_t PointColor = 0; // marker and column fill
    std::uint8_t LineStyle = 0;   // TPenStyleExt 0..6
    std::uint8_t PointStyle = 0;  // TPointStyle 0..11
    std::uint8_t LineWidth = 0;   // pixels, 1..5
    std::uint8_t PointHeight = 0; // vertical half-size, 1..8
    std::uint8_t PointWidth = 0;  // horizontal half-size, 1..8
    std::uint8_t ShowInLegend = 0;
};

// The 100 series styles, numbered 1..100 as a series' StyleIndex counts them. An index outside
// 1..100 throws kestrom::Exception("Индекс вышел за границы") instead of reaching other fields.
struct TFuncStyles {
    static constexpr int kCount = 100;
    TFuncStyle Entries[kCount];

    static constexpr bool ValidIndex(int index) { return index >= 1 && index <= kCount; }
    TFuncStyle& operator[](int index);
    const TFuncStyle& operator[](int index) const;
};

// Caption numbering of FontCaptions, ShowCaptions and the chart's caption texts.
constexpr int kCaptionCount = 10;
constexpr int kCaptionTop1 = 0;    // top captions 0..3
constexpr int kCaptionBottom1 = 4; // bottom captions 4..7
constexpr int kCaptionLeft = 8;
constexpr int kCaptionRight = 9;

struct TGraphEnvironment {
    std::uint8_t ShowLegends = 0;
    std::uint8_t LegendsHorizontal = 0;
    std::uint8_t ShowMarksX = 0;
    std::uint8_t ShowMarksY = 0;
    std::uint8_t ShowMarksYRight = 0;
    std::uint8_t LabelMarksX = 0;
    std::uint8_t LabelMarksY = 0;
    std::uint8_t ShowGridX = 0;
    std::uint8_t ShowGridY = 0;
    std::uint8_t ShowZeroLines = 0;
    std::uint8_t AutoScaleX = 0;
    std::uint8_t AutoScaleY = 0;
    std::uint8_t Reserved1 = 0; // no meaning, kept as read
    std::uint8_t Reserved2 = 0; // no meaning, kept as read
    std::uint8_t IntegerTicksX = 0;
    std::uint8_t AutoDecimalsX = 0;
    std::uint8_t AutoDecimalsY = 0;
    std::uint8_t AutoTicksX = 0;
    std::uint8_t AutoTicksY = 0;
    std::uint8_t AutoLabelStepX = 0;
    std::uint8_t AutoLabelStepY = 0;
    std::uint8_t ScrollX = 0;
    std::uint8_t ScrollY = 0;
    std::uint8_t AutoPlotPos = 0;
    std::uint8_t SquarePlot = 0;
    TFontRec FontMarksX; // its Angle is the X tick-text angle
    TFontRec FontMarksY;
    TFontRec FontLegends; // the renderer sets its angle (0 or 270) before drawing the legend box
    TFontRec FontCaptions[kCaptionCount];
    std::uint8_t ShowCaptions[kCaptionCount] = {};
    std::uint32_t ColorOuterBorder = 0;
    std::uint32_t ColorPlotBorder = 0;
    std::uint32_t ColorZeroLines = 0;
    std::uint32_t ColorOuterBack = 0;
    std::uint32_t ColorPlotBack = 0;
    std::uint32_t ColorGridX = 0;
    std::uint32_t ColorGridY = 0;
    std::uint32_t ColorLegendsBorder = 0;
    std::uint32_t ColorLegendsBack = 0;
    TPenStyleExt GridStyleX = pseSolid;
    TPenStyleExt GridStyleY = pseSolid;
    TExtended ViewMinX; // visible window
    TExtended ViewMaxX;
    TExtended ViewMinY;
    TExtended ViewMaxY;
    TExtended RangeMinX; // axis range (scroll extent)
    TExtended RangeMaxX;
    TExtended RangeMinY;
    TExtended RangeMaxY;
    TExtended TickStartX; // fixed ticks
    TExtended TickStepX;
    TExtended TickStartY;
    TExtended TickStepY;
    std::int32_t LabelStartX = 0; // 1-based number of the first axis label used as a tick
    std::int32_t LabelStepX = 0;
    std::int32_t LabelStartY = 0;
    std::int32_t LabelStepY = 0;
    std::uint8_t DecimalsX = 0;
    std::uint8_t DecimalsY = 0;
    std::int32_t FrameLeft = 0; // plot area in pixels
    std::int32_t FrameTop = 0;
    std::int32_t FrameWidth = 0;
    std::int32_t FrameHeight = 0;
    TFuncStyles FuncStyles; // 1-based
};

#pragma pack(pop)

static_assert(sizeof(TFuncStyle) == 14);
static_assert(sizeof(TFuncStyles) == 1400);
static_assert(sizeof(TGraphEnvironment) == 2238, "the settings record is a 2238-byte file image");
static_assert(alignof(TGraphEnvironment) == 1);
static_assert(offsetof(TGraphEnvironment, FontMarksX) == 25);
static_assert(offsetof(TGraphEnvironment, FontCaptions) == 166);
static_assert(offsetof(TGraphEnvironment, ShowCaptions) == 636);
static_assert(offsetof(TGraphEnvironment, ColorOuterBorder) == 646);
static_assert(offsetof(TGraphEnvironment, GridStyleX) == 682);
static_assert(offsetof(TGraphEnvironment, ViewMinX) == 684);
static_assert(offsetof(TGraphEnvironment, TickStepY) == 794);
static_assert(offsetof(TGraphEnvironment, LabelStartX) == 804);
static_assert(offsetof(TGraphEnvironment, DecimalsX) == 820);
static_assert(offsetof(TGraphEnvironment, FrameLeft) == 822);
static_assert(offsetof(TGraphEnvironment, FuncStyles) == 838);

constexpr std::size_t kGraphEnvironmentSize = sizeof(TGraphEnvironment);
using TGraphEnvironmentImage = std::array<std::uint8_t, kGraphEnvironmentSize>;

// The defaults template, built once; a new chart's record is an exact copy of it.
const TGraphEnvironment& DefaultEnvironment();

// The record as its 2238 file bytes and back.
TGraphEnvironmentImage EnvironmentToBytes(const TGraphEnvironment& env);
TGraphEnvironment EnvironmentFromBytes(const std::uint8_t* bytes2238);

// Byte-for-byte identity of the whole record.
bool operator==(const TGraphEnvironment& a, const TGraphEnvironment& b);
inline bool operator!=(const TGraphEnvironment& a, const TGraphEnvironment& b) {
    return !(a == b);
}

} // namespace kestrom
