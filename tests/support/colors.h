#pragma once
// Pure colours as the settings record stores them (0x00BBGGRR), for pictures whose pixels tests
// look for.
#include "core/render/metafile.h"

namespace kestrom::testing_support {

inline constexpr TColorRef kRed = 0x000000FF;
inline constexpr TColorRef kGreen = 0x0000FF00;
inline constexpr TColorRef kBlue = 0x00FF0000;

} // namespace kestrom::testing_support
