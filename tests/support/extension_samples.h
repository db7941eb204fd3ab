/*
 * SampleAnnotation fills every annotation field with a non-default value. SampleExtensions builds
 * named cases through a local helper that starts each case from a default TGraphExtension and
 * applies one change, so each case differs from the default only in what its lambda sets.
 */
#pragma once
// Extensions that use every setting of TGraphExtension, one setting at a time and all together,
// for the round trips through the options and chart files.
#include "core/render/graph_extension.h"

#include <string>
#include <utility>
#include <vector>

namespace kestrom::testing_support {

inline TAnnotation SampleAnnotation(double X, double Y, std::string Text) {
    TAnnotation a;
    a.X = X;
    a.Y = Y;
    a.Text = std::move(Text);
    // Bold and italic are ORed together, so both flags must survive.
    a.Font = TFontRec::Make("Arial", 0x00112233, 11, TFontRec::kBold | TFontRec::kItalic, 204, 30);
    a.Color = 0x00405060;
    a.Arrow = true;
    // A negative X offset and a positive Y offset keep each sign visible after a round trip.
    a.OffsetX = -40;
    a.OffsetY = 25;
    return a;
}

// Named extensions; the last one sets everything at once.
inline std::vector<std::pair<std::string, TGraphExtension>> SampleExtensions() {
    std::vector<std::pair<std::string, TGraphExtension>> cases;
    // Change is a generic parameter, so each case can pass its own lambda type.
    auto add = [&](std::string Name, auto Change) {
        TGraphExtension e;
        Change(e);
        cases.emplace_back(std::move(Name), std::move(e));
    };
    add("log X", [](TGraphExtension& e) { e.AxisX.Log = true; });
    add("tidy Y", [](TGraphExtension& e) { e.AxisY.TidyTicks = true; });
    add("date X with a format", [](TGraphExtension& e) {
        e.AxisX.Date = true;
        // The format ends in a byte above 0x7F, so non-ASCII text must pass through unchanged.
        e.AxisX.DateFormat = "dd.MM.yyyy \xE3.";
    });
    add("right axis log", [](TGraphExtension& e) { e.AxisY2.Log = true; });
    add("right axis style", [](TGraphExtension& e) { e.Style(3).RightAxis = true; });
    add("right axis title", [](TGraphExtension& e) { e.AxisY2.Title = "\xCC\xCE\xCF"; });
    add("band", [](TGraphExtension& e) {
        e.Style(100).BandTo = 1;
        e.Style(100).BandColor = 0x00C08040;
        e.Style(100).BandOpacity = 0;
    });
    // Only BandOpacity is set, to the largest byte value.
    add("opacity alone", [](TGraphExtension& e) { e.Style(1).BandOpacity = 255; });
    add("annotation", [](TGraphExtension& e) {
        // A Y of -1e300 checks that a very large magnitude survives.
        e.Annotations.push_back(SampleAnnotation(0.25, -1e300, "\xCF\xE8\xEA"));
    });
    add("everything", [](TGraphExtension& e) {
        // Braced values follow the member order of the axis settings; AxisY2's title is 300
        // characters long, more than 255.
        e.AxisX = {true, true, true, "MMM yyyy", ""};
        e.AxisY = {true, true, false, "", "y"};
        e.AxisY2 = {false, true, false, "x", std::string(300, 't')};
        // Styles run from 1 to kStyleCount inclusive; e.g. i = 2 gives true, 2, 0x020406, 2.
        for (int i = 1; i <= TGraphExtension::kStyleCount; ++i)
            e.Style(i) = {i % 2 == 0, static_cast<std::uint8_t>(i % 7),
                          static_cast<std::uint32_t>(i * 0x010203), static_cast<std::uint8_t>(i)};
        e.Annotations.push_back(SampleAnnotation(1, 2, ""));
        // Together with the empty annotation above, this covers an empty and a 300-character text
        // and both arrow states.
        TAnnotation plain = SampleAnnotation(-3.5, 4e-9, std::string(300, 'z'));
        plain.Arrow = false;
        e.Annotations.push_back(plain);
    });
    return cases;
}

} // namespace kestrom::testing_support
