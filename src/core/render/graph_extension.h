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
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

// One axis' new settings. X and Y use Log and TidyTicks; Date is read on X only; the right Y axis
// uses Log, TidyTicks and Title.
struct TAxisExtension {
    // A logarithmic axis: decade ticks with minor ticks at 2..9, whole decades on autoscale,
    // non-positive values left out of the line.
    bool Log = false;
    // Automatic ticks at 1, 2, 2.5 or 5 x 10^k (decades on a log axis) instead of the record's
    // own tick rule.
    bool TidyTicks = false;
    // X values are days since 30.12.1899 (the fraction is the time of day) and automatic or given
    // ticks fall on calendar steps: years, quarters, months, Mondays, days, 6/3/1 hours, 30/15/5/1
    // minutes, the finest whose texts fit (date_ticks.h). The axis stays linear even when Log is
    // set; axis labels ("Метки") still take its place when shown.
    bool Date = false;
    // The date texts' format (Windows-1251): d dd M MM MMM yy yyyy h hh H HH m mm s ss, 'quoted'
    // text. Empty chooses Russian texts by the step: "2026", "янв 2026", "15.01", "14:30".
    std::string DateFormat;
    // The axis' title (Windows-1251). Drawn for the right Y axis only, turned, beside its marks;
    // X and the left axis have the record's captions.
    std::string Title;

    bool operator==(const TAxisExtension&) const = default;
};

// A series style's new settings, numbered like TFuncStyles (1..100).
struct TFuncStyleExtension {
    // Series of this style are scaled on the right Y axis (TGraphScale::HasY2), which then shows
    // its own marks in place of the left axis' copy.
    bool RightAxis = false;
    // Series of this style are drawn as a band filled between themselves and the first other
    // visible series of style BandTo (0: no band; no such series: no band either). The area runs
    // along the series and back along the other one, point by point as their lines are mapped,
    // and is blended over the plot under every series line, so the lines stay as its edges (a
    // clear line style hides them). The legend shows the series as a box filled the same way.
    std::uint8_t BandTo = 0;
    std::uint32_t BandColor = 0;   // 0x00BBGGRR, like the record's colours
    std::uint8_t BandOpacity = 64; // 0 transparent .. 255 opaque

    bool operator==(const TFuncStyleExtension&) const = default;
};

// A text at a world point, with an optional arrow from the text to the point, drawn over the
// series and clipped to the plot. Saved in chart files only: an options file holds a chart's
// look, and its annotations belong to the chart's content.
struct TAnnotation {
    double X = 0; // the point, in world units of the X and (left) Y axis
    double Y = 0;
    std::string Text;        // Windows-1251, one line
    TFontRec Font;           // face, size and style; its colour and angle are not used
    std::uint32_t Color = 0; // 0x00BBGGRR, of the text and the arrow
    // A line from the text's box to the point with a head at the point; none when the point lies
    // inside the box.
    bool Arrow = false;
    // The top-left corner of the text's box relative to the point's pixel (right and down are
    // positive), so the text keeps its place beside the point at every zoom.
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
    std::vector<TAnnotation> Annotations;                      // in drawing order; chart files only

    // The style extension of a 1-based style index; a default one outside 1..100.
    const TFuncStyleExtension& Style(int StyleIndex) const;
    TFuncStyleExtension& Style(int StyleIndex); // throws kestrom::Exception outside 1..100

    // The style indexes (bits 1..100) whose series are scaled on the right Y axis.
    std::bitset<kStyleCount + 1> RightAxisStyles() const;

    // Nothing new is used: files write no extension block.
    bool IsDefault() const { return *this == TGraphExtension{}; }
    bool operator==(const TGraphExtension&) const = default;
};

} // namespace kestrom
