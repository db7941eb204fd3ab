#pragma once
// TGraphExtension: the display settings that the packed settings record has no room for:
// logarithmic and date axes, tidy automatic ticks, a second Y axis on the right, filled bands
// between series, and annotations. It lives beside the record (TGraphState::Extension) and is
// stored in an extension block after what older readers of the options and chart files read, so
// a chart that uses none of it writes the very bytes it always did. A default-constructed value
// is "nothing new": every chart behaves exactly as without it.
//
// Texts are Windows-1251 bytes, like every text of the record.
#include "core/render/font_rec.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

// One axis' new settings. X and Y use Log and TidyTicks; Date is read on X only.
struct TAxisExtension {
    // A logarithmic axis: decade ticks with minor ticks at 2..9, whole decades on autoscale,
    // non-positive values left out of the line.
    bool Log = false;
    // Automatic ticks at 1, 2, 2.5 or 5 x 10^k (decades on a log axis) instead of the record's
    // own tick rule.
    bool TidyTicks = false;
    // X values are days since 30.12.1899 and ticks fall on calendar steps.
    bool Date = false;
    // The date labels' format (as QDateTime formats it, Windows-1251); empty chooses one by the
    // visible span, in Russian.
    std::string DateFormat;

    bool operator==(const TAxisExtension&) const = default;
};

// A series style's new settings, numbered like TFuncStyles (1..100).
struct TFuncStyleExtension {
    // Series of this style are scaled on the right Y axis.
    bool RightAxis = false;
    // Series of this style are drawn as a band filled between themselves and the first visible
    // series of style BandTo (0: no band).
    std::uint8_t BandTo = 0;
    std::uint32_t BandColor = 0;   // 0x00BBGGRR, like the record's colours
    std::uint8_t BandOpacity = 64; // 0 transparent .. 255 opaque

    bool operator==(const TFuncStyleExtension&) const = default;
};

// A text at a world point, with an optional arrow from the text to the point.
struct TAnnotation {
    double X = 0;
    double Y = 0;
    std::string Text; // Windows-1251
    TFontRec Font;
    std::uint32_t Color = 0; // 0x00BBGGRR
    bool Arrow = false;
    // Where the text stands relative to the point, in pixels (right and down are positive).
    std::int32_t OffsetX = 0;
    std::int32_t OffsetY = 0;

    bool operator==(const TAnnotation&) const = default;
};

struct TGraphExtension {
    static constexpr int kStyleCount = 100;

    TAxisExtension AxisX;
    TAxisExtension AxisY;
    TAxisExtension AxisY2; // the right Y axis, shown when some visible series' style asks for it
    std::array<TFuncStyleExtension, kStyleCount> FuncStyles{}; // [0] is style 1
    std::vector<TAnnotation> Annotations;                      // chart files only

    // The style extension of a 1-based style index; a default one outside 1..100.
    const TFuncStyleExtension& Style(int StyleIndex) const;
    TFuncStyleExtension& Style(int StyleIndex); // throws kestrom::Exception outside 1..100

    // Nothing new is used: files write no extension block.
    bool IsDefault() const { return *this == TGraphExtension{}; }
    bool operator==(const TGraphExtension&) const = default;
};

} // namespace kestrom
