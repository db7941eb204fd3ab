/*
 * Builds the coordinates-readout bubble from a clicked pixel, without drawing anything.
 * MakeReadout runs the chain. ReadoutPointInside rejects pixels outside the drawn window, and
 * WorldAt turns the pixel into world values. ReadoutTextsFor then writes the Y line, adding the
 * right axis' level value when there is one. It writes the X line from a nearby label or the
 * number. ReadoutFont measures the texts, ReadoutMeasuresFor derives padding and tail sizes, and
 * ReadoutLayout places the bubble toward the larger part of the window. No state is kept between
 * calls.
 */
#include "core/chart/readout.h"

#include "core/render/axis_text.h"
#include "core/render/text_metrics.h"
#include "core/series/legends_axis.h"

#include <algorithm>
#include <cmath>

namespace kestrom {

namespace {

// The platform's window-text colour, the colour of a fresh canvas' font.
constexpr std::uint32_t kWindowTextColor = 0x80000008;

// A scale that is NaN, infinite, zero or negative makes ReadoutPointInside false before WorldAt is
// ever asked for values.
bool Usable(double Scale) {
    return std::isfinite(Scale) && Scale > 0.0;
}

// The right axis' value level with the left axis' value WY: the same share of each window, in
// decades where an axis is logarithmic.
double RightValueAt(const TGraphScale& Scale, double WY) {
    using Ext = long double;
    const auto along = [](double v, bool log) {
        return log ? std::log10(static_cast<Ext>(v)) : static_cast<Ext>(v);
    };
    // t is WY's share of the left window, and the same share is taken of the right window.
    // Example: left 0..10 with WY 5 gives t = 0.5, so a linear right window of 100..200 gives 150.
    // A logarithmic right window of 1..100 spans decades 0..2, and 10^1 gives 10.
    const Ext t = (along(WY, Scale.LogY) - along(Scale.AxisMinY, Scale.LogY)) /
                  (along(Scale.AxisMaxY, Scale.LogY) - along(Scale.AxisMinY, Scale.LogY));
    const Ext lo = along(Scale.AxisMinY2, Scale.LogY2);
    const Ext v = lo + t * (along(Scale.AxisMaxY2, Scale.LogY2) - lo);
    return static_cast<double>(Scale.LogY2 ? std::pow(10.0L, v) : v);
}

} // namespace

TFontRec ReadoutFont() {
    return TFontRec::Make("MS Sans Serif", kWindowTextColor, 8, 0, 1, 0);
}

bool ReadoutPointInside(const TGraphScale& Scale, std::int32_t X, std::int32_t Y) {
    if (!Usable(Scale.ScaleX) || !Usable(Scale.ScaleY))
        return false;
    const TWorldPoint w = WorldAt(Scale, X, Y);
    return Scale.AxisMinX <= w.X && w.X <= Scale.AxisMaxX && Scale.AxisMinY <= w.Y &&
           w.Y <= Scale.AxisMaxY;
}

TReadoutTexts ReadoutTextsFor(const TGraphScale& Scale, std::uint8_t DecimalsX,
                              std::uint8_t DecimalsY, const TLegendsAxis& LegendsX, double WX,
                              double WY, char Separator) {
    TReadoutTexts texts;
    texts.YLine = "Y: " + FloatToEditText(DecimalsY, WY, Separator);
    if (Scale.HasY2)
        texts.YLine +=
            "  Y2: " + FloatToEditText(Scale.Y2Decimals, RightValueAt(Scale, WY), Separator);

    // Compared in extended precision, as the window values are kept.
    using Ext = long double;
    // The tolerance is 1% of the X window's width: a window of 0..50 gives 0.5, so WX 10.4 matches
    // a label at 10. Labels are numbered from 1, and the first match returns at once.
    const Ext tolerance = std::fabs(static_cast<Ext>(Scale.AxisMaxX) - Scale.AxisMinX) / 100;
    for (int i = 1; i <= LegendsX.Count(); ++i) {
        if (std::fabs(static_cast<Ext>(LegendsX.GetValue(i)) - WX) <= tolerance) {
            texts.XLine = "X: " + LegendsX.GetText(i);
            // The cut counts the "X: " prefix, so at most 40 bytes of the label remain.
            if (texts.XLine.size() > MaxReadoutLabelLine)
                texts.XLine.resize(MaxReadoutLabelLine);
            return texts;
        }
    }
    texts.XLine = "X: " + FloatToEditText(DecimalsX, WX, Separator);
    return texts;
}

TReadoutMeasures ReadoutMeasuresFor(const TReadoutTextSizes& Sizes) {
    // Fractions of whole pixels, truncated: n * 2 / 10 is exactly trunc(0.2 * n) for the sizes a
    // text can have, without a binary fraction in the way.
    TReadoutMeasures m;
    m.Th = Sizes.Height;
    m.H = 2 * m.Th;
    m.W = std::max(Sizes.YWidth, Sizes.XWidth);
    // Example: height 13 and widths 60 and 80 give Th 13, H 26, W 80, Pv 5, HBody 36, Ph 16, WBody
    // 112, Tail 10 and TailWidth 44.
    m.Pv = m.H * 2 / 10;
    m.HBody = m.H + 2 * m.Pv;
    m.Ph = m.W * 2 / 10;
    m.WBody = m.W + 2 * m.Ph;
    m.Tail = m.HBody * 3 / 10;
    m.TailWidth = m.WBody * 4 / 10;
    return m;
}

TReadout ReadoutLayout(const TGraphScale& Scale, std::int32_t X, std::int32_t Y,
                       const TWorldPoint& Value, const TReadoutTexts& Texts,
                       const TReadoutTextSizes& Sizes) {
    using Ext = long double;
    TReadout r;
    r.Texts = Texts;
    r.Value = Value;
    r.Point = {X, Y};
    const TReadoutMeasures m = ReadoutMeasuresFor(Sizes);
    r.Measures = m;

    // Towards the larger part of the window, so the bubble stays on the plot.
    r.Right =
        static_cast<Ext>(Scale.AxisMaxX) - Value.X > static_cast<Ext>(Value.X) - Scale.AxisMinX;
    r.Below =
        static_cast<Ext>(Scale.AxisMaxY) - Value.Y < static_cast<Ext>(Value.Y) - Scale.AxisMinY;

    const std::int32_t width = m.WBody;
    const std::int32_t height = m.Tail + m.HBody;
    // The clicked pixel sits at the rectangle's corner on the point's side. Right and below makes
    // (X, Y) the top-left; with width 112 and height 46, left and above gives Left X - 112 and Top
    // Y - 46.
    r.ReadoutRect.Left = r.Right ? X : X - width;
    r.ReadoutRect.Top = r.Below ? Y : Y - height;
    r.ReadoutRect.Right = r.ReadoutRect.Left + width;
    r.ReadoutRect.Bottom = r.ReadoutRect.Top + height;

    // Below puts the tail strip on top and the body under it; above puts the body at the top with
    // the tail strip beneath.
    const std::int32_t top = r.Below ? m.Tail : 0;
    r.Body = {0, top, width, top + m.HBody};
    r.CornerWidth = 2 * m.Ph;
    r.CornerHeight = 2 * m.Pv;

    const std::int32_t ax = r.Right ? m.Ph : width - m.Ph;
    // Above, the base lies on height - Tail - 1, the body's last row, because Body's bottom is
    // exclusive.
    const std::int32_t ay = r.Below ? m.Tail : height - m.Tail - 1;
    r.Tail[0] = {ax, ay};
    // Right and below puts the tip at local (0, 0), the clicked pixel, Ph left of and Tail above
    // the base at (Ph, Tail).
    r.Tail[1] = {r.Right ? ax - m.Ph : ax + m.Ph, r.Below ? ay - m.Tail : ay + m.Tail};
    r.Tail[2] = {r.Right ? ax + m.TailWidth : ax - m.TailWidth, ay};

    const auto centred = [&](std::int32_t TextWidth) {
        // Centres a text between the side paddings. Example: width 112, Ph 16 and a text of 60
        // give (112 - 32 - 60) / 2 + 16 = 26.
        return (width - 2 * m.Ph - TextWidth) / 2 + m.Ph;
    };
    r.YTextPos = {centred(Sizes.YWidth), r.Below ? m.Tail + m.Pv : m.Pv};
    // The X line starts one text height under the Y line.
    r.XTextPos = {centred(Sizes.XWidth), r.YTextPos.Y + m.Th};
    return r;
}

std::optional<TReadout> MakeReadout(const TGraphScale& Scale, std::uint8_t DecimalsX,
                                    std::uint8_t DecimalsY, const TLegendsAxis& LegendsX,
                                    std::int32_t X, std::int32_t Y, const TTextMetrics& Metrics,
                                    char Separator) {
    if (!ReadoutPointInside(Scale, X, Y))
        return std::nullopt;
    const TWorldPoint value = WorldAt(Scale, X, Y);
    const TReadoutTexts texts =
        ReadoutTextsFor(Scale, DecimalsX, DecimalsY, LegendsX, value.X, value.Y, Separator);
    const TFontRec font = ReadoutFont();
    const TReadoutTextSizes sizes{Metrics.TextWidth(font, texts.YLine),
                                  Metrics.TextWidth(font, texts.XLine),
                                  Metrics.TextHeight(font, texts.YLine)};
    return ReadoutLayout(Scale, X, Y, value, texts, sizes);
}

} // namespace kestrom
