#pragma once
// The extension block: the settings of TGraphExtension as the options and chart files store them,
// after everything that older readers of those files read. Older readers never look at it, and a
// file whose extension is all defaults carries no block at all, so it keeps the very bytes it
// always had.
//
// Block layout (little-endian):
//   [0]    9   the byte 8 and "GRAPHEXT"
//   [9]    2   uint16 version (1); a later version only adds fields
//   [11]   4   uint32 L, the length of the fields
//   [15]   L   fields, each: uint16 tag, uint32 size, size bytes of content
//   [15+L] 4   uint32 checksum: the byte sum of every byte of the file before it, wrapping in 32
//              bits (for the chart file this is also the whole-file sum its readers check)
// A field of an unknown tag is skipped; a known field longer than its content is read for what is
// known and the rest skipped, so later versions can add to a field. Fields:
//   1, 2, 3  AxisX, AxisY, AxisY2: uint8 flags (1 Log, 2 TidyTicks, 4 Date), uint16 length and
//            the bytes of DateFormat, then, when it is not empty, uint16 length and the bytes of
//            Title
//   4        one series style: uint8 style index 1..100, uint8 flags (1 RightAxis), uint8 BandTo,
//            uint32 BandColor, uint8 BandOpacity
//   5        one annotation (chart files only): double X, double Y, uint32 Color, uint8 flags
//            (1 Arrow), int32 OffsetX, int32 OffsetY, the 47-byte font record, uint16 length and
//            the bytes of Text
// Only settings that differ from the defaults are written.
#include "core/errors.h"
#include "core/render/graph_extension.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestrom {

// What a file's block holds: the options file stores the look of a chart, not its content, so it
// leaves the annotations out.
enum class TExtensionScope { Settings, Chart };

// An extension block that is not sound. The files report it as a warning and load without it.
class EExtensionBlock : public Exception {
public:
    using Exception::Exception;
};

inline constexpr std::size_t ExtensionIdSize = 9;
inline constexpr std::size_t ExtensionHeaderSize = 15;
inline constexpr std::size_t ExtensionChecksumSize = 4;
inline constexpr std::uint16_t ExtensionVersion = 1;

// Whether Extension has anything for a file of Scope: without it no block is written.
bool ExtensionHasContent(const TGraphExtension& Extension, TExtensionScope Scope);

// The block for a file whose bytes before it sum to PrefixSum (wrapping in 32 bits); empty when
// Extension has nothing for Scope.
std::vector<std::uint8_t> ExtensionBlockBytes(const TGraphExtension& Extension,
                                              TExtensionScope Scope, std::uint32_t PrefixSum);

// Reads Bytes, everything of a file after its known part, as a block of Scope. Empty bytes are
// no block: defaults. Throws EExtensionBlock when the bytes are not a sound block (another
// identifier, a length past the end, a wrong checksum, a field cut short or out of range, or
// bytes after it).
TGraphExtension ReadExtensionBlock(std::span<const std::uint8_t> Bytes, std::uint32_t PrefixSum,
                                   TExtensionScope Scope);

} // namespace kestrom
