/*
 * Builds the defaults template of the settings record and provides the record's 1-based style
 * access, its raw byte image and its bytewise equality. MakeDefaultEnvironment fills a zero record
 * field by field, then overrides a few series styles. DefaultEnvironment builds that record once,
 * on its first call, and returns the same object after. The byte conversions and operator== handle
 * the whole packed 2238-byte image with memcpy and memcmp, so every byte, the reserved ones
 * included, round-trips and counts.
 */
#include "core/render/graph_environment.h"

#include "core/errors.h"

namespace kestrom {

namespace {

// The charset byte given to every default font.
constexpr std::uint8_t kCyrillicCharset = 204;

// Marker fill colour (0xBBGGRR) and kind of style entries 1..100.
struct TStyleDefault {
    std::uint32_t PointColor;
    std::uint8_t PointStyle;
};

// clang-format off
constexpr TStyleDefault kStyleDefaults[TFuncStyles::kCount] = {
    {0x0000FF, 1}, {0x008000, 2}, {0xFF0000, 3}, {0x000000, 4}, {0xFFFF00, 5},
    {0x800080, 6}, {0x00FFFF, 7}, {0x00FF00, 1}, {0x008080, 2}, {0x808080, 3},  // 1-10
    {0xFF00FF, 4}, {0x808080, 5}, {0x800000, 6}, {0xC0C0C0, 7}, {0x808000, 5},
    {0xC0C0C0, 6}, {0xFFFFFF, 7}, {0xFFFFFF, 6}, {0x008080, 2}, {0x808080, 3},  // 11-20
    {0x0000FF, 4}, {0x008000, 5}, {0xFF0000, 6}, {0x000000, 7}, {0xFFFF00, 7},
    {0xFFFF00, 6}, {0x00FFFF, 3}, {0x00FF00, 1}, {0xC0C0C0, 0}, {0x000080, 7},  // 21-30
    {0x000080, 6}, {0xC0C0C0, 1}, {0x800000, 2}, {0x008000, 11}, {0x808000, 0},
    {0x808080, 4}, {0xFFFFFF, 6}, {0xFFFF00, 7}, {0x000000, 0}, {0xFF0000, 10}, // 31-40
    {0x808080, 3}, {0xFF00FF, 4}, {0x808080, 5}, {0x800080, 3}, {0x00FF00, 7},
    {0xC0C0C0, 1}, {0x000080, 2}, {0x800000, 3}, {0x008080, 4}, {0x800080, 5},  // 41-50
    {0x0000FF, 0}, {0x008000, 0}, {0xFF0000, 0}, {0x000000, 0}, {0xFFFFFF, 0},
    {0x800080, 6}, {0x00FFFF, 7}, {0x00FF00, 1}, {0x008080, 2}, {0x808080, 3},  // 51-60
    {0xFF00FF, 4}, {0x808080, 5}, {0x800000, 6}, {0xC0C0C0, 7}, {0x808000, 5},
    {0xC0C0C0, 6}, {0x000080, 7}, {0xFFFFFF, 1}, {0x008080, 2}, {0x808080, 3},  // 61-70
    {0x0000FF, 4}, {0x008000, 5}, {0xFF0000, 6}, {0x000000, 7}, {0xFFFF00, 1},
    {0x800080, 2}, {0x00FFFF, 3}, {0x00FF00, 4}, {0xC0C0C0, 0}, {0xFF00FF, 6},  // 71-80
    {0x000080, 7}, {0xC0C0C0, 1}, {0x800000, 2}, {0x800080, 3}, {0x808080, 4},
    {0x808000, 5}, {0xFFFFFF, 6}, {0xFFFF00, 7}, {0x000000, 1}, {0xFF0000, 2},  // 81-90
    {0x808080, 3}, {0xFF00FF, 4}, {0x808080, 5}, {0x008000, 11}, {0x00FF00, 7},
    {0xC0C0C0, 1}, {0x000080, 2}, {0x800000, 3}, {0x008080, 4}, {0x800080, 5},  // 91-100
};
// clang-format on

// The extended values nearest to the decimals -0.1 and 0.1 (not the widened doubles).
constexpr std::uint64_t kTenthSignificand = 0xCCCCCCCCCCCCCCCDull;
// ViewMinY adds the sign bit 0x8000 to this exponent for the negative bound; FromRaw is used
// because Set would store the double's bytes instead.
constexpr std::uint16_t kTenthExponent = 0x3FFB;

// Starts from a value-initialized record, so any field not assigned here stays zero bytes.
TGraphEnvironment MakeDefaultEnvironment() {
    TGraphEnvironment env;
    env.ShowLegends = 1;
    env.LegendsHorizontal = 1;
    env.ShowMarksX = 1;
    env.ShowMarksY = 1;
    env.ShowMarksYRight = 1;
    env.LabelMarksX = 1;
    env.LabelMarksY = 1;
    env.ShowGridX = 1;
    env.ShowGridY = 1;
    env.ShowZeroLines = 1;
    env.AutoScaleX = 1;
    env.AutoScaleY = 1;
    // The reserved bytes are 1 in the template, so new charts write them that way.
    env.Reserved1 = 1;
    env.Reserved2 = 1;
    env.IntegerTicksX = 0;
    env.AutoDecimalsX = 1;
    env.AutoDecimalsY = 1;
    env.AutoTicksX = 1;
    env.AutoTicksY = 1;
    env.AutoLabelStepX = 1;
    env.AutoLabelStepY = 1;
    env.ScrollX = 0;
    env.ScrollY = 0;
    env.AutoPlotPos = 1;
    env.SquarePlot = 0;

    // One font value is copied into the mark, legend and caption fonts. The legend font then
    // differs only by size 10, and the left and right captions only by their angles, 90 and 270.
    const TFontRec arial8 = TFontRec::Make("Arial", 0x00000000, 8, 0, kCyrillicCharset, 0);
    env.FontMarksX = arial8;
    env.FontMarksY = arial8;
    env.FontLegends = arial8;
    env.FontLegends.Size = 10;
    for (int k = 0; k < kCaptionCount; ++k) {
        env.FontCaptions[k] = arial8;
        env.ShowCaptions[k] = 1;
    }
    env.FontCaptions[kCaptionLeft].Angle = 90;
    env.FontCaptions[kCaptionRight].Angle = 270;

    env.ColorOuterBorder = 0x00000000;
    env.ColorPlotBorder = 0x00000000;
    env.ColorZeroLines = 0x00FF0000;
    env.ColorOuterBack = 0x00FFFFFF;
    env.ColorPlotBack = 0x00FFFFFF;
    env.ColorGridX = 0x00808080;
    env.ColorGridY = 0x00808080;
    env.ColorLegendsBorder = 0x00000000;
    env.ColorLegendsBack = 0x00FFFFFF;
    env.GridStyleX = pseDot;
    env.GridStyleY = pseDot;

    // On a zero record, Set compares the stored +0.0 with the new value. Only an exact bit match
    // keeps the bytes, as with TickStartY.Set(0.0), whose ten zero bytes are already the image of
    // +0.0.
    env.ViewMinX.Set(1.0);
    env.ViewMaxX.Set(20.0);
    env.ViewMinY = TExtended::FromRaw(kTenthSignificand, 0x8000 | kTenthExponent);
    env.ViewMaxY = TExtended::FromRaw(kTenthSignificand, kTenthExponent);
    env.RangeMinX.Set(-100.0);
    env.RangeMaxX.Set(100.0);
    env.RangeMinY.Set(-1.0);
    env.RangeMaxY.Set(1.0);
    env.TickStartX.Set(1.0);
    env.TickStepX.Set(10.0);
    env.TickStartY.Set(0.0);
    env.TickStepY.Set(1.0);

    env.LabelStartX = 1;
    env.LabelStepX = 1;
    env.LabelStartY = 1;
    env.LabelStepY = 1;
    env.DecimalsX = 2;
    env.DecimalsY = 2;
    env.FrameLeft = 50;
    env.FrameTop = 50;
    env.FrameWidth = 200;
    env.FrameHeight = 200;

    // Goes through the 1-based operator[], so i runs from 1 to 100 and kStyleDefaults is read at i
    // - 1. Every style first gets black lines, a solid pen, width 1, 3 by 3 markers and a legend
    // entry.
    for (int i = 1; i <= TFuncStyles::kCount; ++i) {
        TFuncStyle& s = env.FuncStyles[i];
        s.LineColor = 0x000000;
        s.PointColor = kStyleDefaults[i - 1].PointColor;
        s.LineStyle = pseSolid;
        s.PointStyle = kStyleDefaults[i - 1].PointStyle;
        s.LineWidth = 1;
        s.PointHeight = 3;
        s.PointWidth = 3;
        s.ShowInLegend = 1;
    }
    // These overrides must follow the common fill, which would otherwise overwrite them.
    for (int i : {28, 78})
        env.FuncStyles[i].LineStyle = pseClear;
    for (int i : {35, 39}) {
        env.FuncStyles[i].LineStyle = pseDot;
        env.FuncStyles[i].ShowInLegend = 0;
    }
    for (int i = 51; i <= 54; ++i)
        env.FuncStyles[i].ShowInLegend = 0;
    // Style 55 keeps its table marker kind and fill but draws a white, clear line with 1 by 1
    // markers.
    TFuncStyle& white = env.FuncStyles[55];
    white.LineColor = 0xFFFFFF;
    white.LineStyle = pseClear;
    white.PointHeight = 1;
    white.PointWidth = 1;
    white.ShowInLegend = 0;
    return env;
}

} // namespace

// Maps the 1-based index to Entries[index - 1]. Zero, negative values and values above 100 throw
// before any access, so a bad StyleIndex never reaches neighbouring bytes of the record.
TFuncStyle& TFuncStyles::operator[](int index) {
    if (!ValidIndex(index))
        throw Exception("Индекс вышел за границы");
    return Entries[index - 1];
}

const TFuncStyle& TFuncStyles::operator[](int index) const {
    if (!ValidIndex(index))
        throw Exception("Индекс вышел за границы");
    return Entries[index - 1];
}

// A function-local static, initialized on the first call; later calls return the same object, so
// callers copy it to get a chart's own record.
const TGraphEnvironment& DefaultEnvironment() {
    static const TGraphEnvironment kDefault = MakeDefaultEnvironment();
    return kDefault;
}

// Copies exactly 2238 bytes. The static_asserts on size and offsets tie this image to the file
// layout.
TGraphEnvironmentImage EnvironmentToBytes(const TGraphEnvironment& env) {
    TGraphEnvironmentImage image;
    std::memcpy(image.data(), &env, image.size());
    return image;
}

// Reads 2238 bytes from the pointer with no check of null, length or any field value.
TGraphEnvironment EnvironmentFromBytes(const std::uint8_t* bytes2238) {
    TGraphEnvironment env;
    std::memcpy(&env, bytes2238, sizeof env);
    return env;
}

// Compares raw bytes, so records holding +0 and -0 extended values, or font names that differ only
// past NameLength, are unequal here even where TFontRec's own == calls the fonts equal.
bool operator==(const TGraphEnvironment& a, const TGraphEnvironment& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace kestrom
