#pragma once
// TDrawParams: what one drawing (or one run of the settings dialog) works on: the chart's series,
// its two axis label lists, its ten captions, its settings record and the settings beyond it. A
// plain bundle of non-owning pointers; whoever builds it keeps the objects alive while it is in
// use.
#include <array>
#include <cstddef>
#include <string>

namespace kestrom {

class TListFuncs;
class TLegendsAxis;
struct TGraphEnvironment;
struct TGraphExtension;

// The ten captions of a chart, Windows-1251 bytes, in caption order: 0..3 top captions 1 to 4,
// 4..7 bottom captions 1 to 4, 8 the left caption, 9 the right caption. Each holds at most
// CaptionCapacity bytes: files store a length byte and 255 character bytes, so a longer text is
// cut to its first 255 bytes wherever it is stored or drawn. Caption numbers: kCaptionTop1 etc. in
// graph_environment.h.
constexpr std::size_t CaptionCount = 10;
constexpr std::size_t CaptionCapacity = 255;
using TCaptions = std::array<std::string, CaptionCount>;

struct TDrawParams {
    TListFuncs* Funcs = nullptr;              // the chart's series
    TLegendsAxis* LegendsX = nullptr;         // X axis labels
    TLegendsAxis* LegendsY = nullptr;         // Y axis labels
    TCaptions* Captions = nullptr;            // the ten captions
    TGraphEnvironment* Environment = nullptr; // the settings record; the renderer writes some
                                              // computed values back into it
    TGraphExtension* Extension = nullptr;     // the settings beyond the record; none: defaults
};

} // namespace kestrom
