#pragma once
// The arithmetic between an axis window and a scroll bar, without any bar: where a bar stands and
// how big its page step is for a given range and window, and which window a bar position means.
// The chart state applies these to its record; the widget only copies the results into its bars.
// Everything is computed in extended precision (long double), as the window values are ten-byte
// reals in the settings record.
#include "core/render/axis.h"

#include <cstdint>

namespace kestrom {

struct TExtended;

// The bars keep this position range for their whole life.
constexpr int ScrollBarMin = 1;
constexpr int ScrollBarMax = 100;
// The largest page step a bar can hold (its large change is a 16-bit quantity).
constexpr int ScrollBarMaxLargeChange = 32767;

// One axis: the extent over which the window can scroll, and the visible window.
struct TAxisWindow {
    long double RangeMin = 0;
    long double RangeMax = 0;
    long double ViewMin = 0;
    long double ViewMax = 0;

    friend bool operator==(const TAxisWindow&, const TAxisWindow&) = default;
};

// What a bar shows. Position and LargeChange mean something only while Visible; a hidden bar
// keeps whatever position it had.
struct TScrollBarSetting {
    bool Visible = false;
    int Position = ScrollBarMin;
    int LargeChange = 1;

    friend bool operator==(const TScrollBarSetting&, const TScrollBarSetting&) = default;
};

// The bar of an axis for its window with scrolling on or off. The bar is shown when scrolling is
// on and the window lies strictly inside the range at one end at least. A bar counts from the
// end where its axis starts on screen: X's from the low end, Y's (drawn downwards) from the top,
// so that ScrollBarMin shows ViewMax at RangeMax. Its end positions mean that the window touches
// that end: a window strictly inside at the starting end never stands at ScrollBarMin, one
// strictly inside at the other end never at ScrollBarMax.
TScrollBarSetting ScrollBarFor(TAxisId Axis, const TAxisWindow& Window, bool Scroll);

// The window of the same width that the bar of an axis at Position shows. The range is kept.
TAxisWindow WindowAt(TAxisId Axis, const TAxisWindow& Window, int Position);

// Exact value of a ten-byte real in extended precision, and back. The store keeps the ten bytes
// when they already hold this very value.
long double ExtendedToLongDouble(const TExtended& Value);
void SetExtendedFromLongDouble(TExtended& Target, long double Value);

} // namespace kestrom
