#pragma once
// The chart file and the data export. A chart file holds one chart whole: identifier, counts,
// settings record, captions, both axis label lists, series headers and points, and a byte-sum
// checksum; the data export is the points of all series as semicolon-separated text. These
// functions only turn a chart's parts (a TDrawParams bundle) into bytes and back; they do not
// redraw anything: the chart state does that after a load.
//
// Chart file layout (little-endian; short string[n] = length byte + n bytes of Windows-1251):
//   [0]      10    the byte 9 and "DATAGRAPH"
//   [10]     4     int32 S, number of series
//   [14]     4     int32 NX, number of X labels
//   [18]     4     int32 NY, number of Y labels
//   [22]     2238  the settings record, byte for byte
//   [2260]   2560  ten captions, short string[255] each
//   [4820]   56*NX X labels: short string[40], 7 zero bytes, double value
//   then     56*NY Y labels
//   then     68*S  series headers: short string[50] name, 0, int32 N, int32 1, byte 0,
//                  byte StyleIndex, byte Visible, 0, int32 offset of its points (16 * earlier N)
//   then     16*N per series: its N Y values (as the series reports them, remap applied), then
//                  its N X values
//   then     4     int32 checksum: sum of all bytes before it, wrapping in 32 bits
//   then           only when the chart uses settings beyond the record (TGraphExtension): their
//                  extension block, whose last four bytes are again the sum of all bytes before
//                  them. A reader that reads the sections in sequence and checks the last four
//                  bytes against the rest takes such a file and never looks at the block; one
//                  that insists on the length its counts give refuses it, which is why a chart
//                  without such settings writes no block and stays byte for byte as it was.
#include "core/errors.h"
#include "core/files/atomic_file.h"
#include "core/render/draw_params.h"
#include "core/text/cp1251.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kestrom {

class TListFuncs;

// A damaged chart file. The message is one of ChartFileError, ChartFileBadId, ChartFileBadSum.
class EChartFile : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be created, opened, read, written or renamed into place; the message names
// the file and the system's reason.
class EChartFileIO : public EInOutError {
public:
    using EInOutError::EInOutError;
};

inline constexpr const char* ChartFileError = "Ошибка в файле с графиком.";
inline constexpr const char* ChartFileBadId = "Ошибка в файле с графиком. Неправильный ID";
inline constexpr const char* ChartFileBadSum =
    "Ошибка в файле с графиком. Не совпадает контрольная сумма.";
// The chart loaded, but the settings after it were damaged and left out.
inline constexpr const char* ChartFileExtensionDamaged =
    "Дополнительные настройки в файле с графиком повреждены и не загружены.";

inline constexpr std::size_t ChartIdSize = 10;
inline constexpr std::size_t ChartCountsOffset = 10;
inline constexpr std::size_t ChartEnvironmentOffset = 22;
inline constexpr std::size_t ChartCaptionsOffset = 2260;
inline constexpr std::size_t ChartCaptionSlotSize = 256;
inline constexpr std::size_t ChartLabelsOffset = 4820;
inline constexpr std::size_t ChartLabelRecordSize = 56;
inline constexpr std::size_t ChartSeriesHeaderSize = 68;
inline constexpr std::size_t ChartPointSize = 16;
inline constexpr std::size_t ChartChecksumSize = 4;
// A chart without labels and series.
inline constexpr std::size_t ChartEmptySize = ChartLabelsOffset + ChartChecksumSize; // 4824
// Longest extension block a reader takes; a longer one is reported as damaged.
inline constexpr std::size_t ChartExtensionMax = std::size_t{1} << 26;
// Longest label text and series name a file holds, in bytes.
inline constexpr std::size_t ChartLabelTextCapacity = 40;
inline constexpr std::size_t ChartSeriesNameCapacity = 50;

// Byte sum of a block, each byte 0..255, wrapping in 32 bits.
std::uint32_t ChartChecksum(const std::uint8_t* Block, std::size_t Size);

// Size of the chart file of Chart: 4824 + 56 * (NX + NY) + 68 * S + 16 * (sum of point counts),
// plus the extension block when Chart.Extension has anything to store.
std::size_t ChartFileSize(const TDrawParams& Chart);

// Writes the file image of Chart into Block. Size must be ChartFileSize(Chart).
void FillChartBuffer(const TDrawParams& Chart, std::uint8_t* Block, std::size_t Size);

// The whole file image of Chart.
std::vector<std::uint8_t> ChartToBytes(const TDrawParams& Chart);

// Receives the pieces of a file as they are made, in order.
using TPieceWriter = std::function<void(const std::uint8_t* Data, std::size_t Size)>;

// The bytes of ChartToBytes handed to Write in large pieces, straight from the series' arrays:
// no image of the whole file in memory.
void WriteChartPieces(const TDrawParams& Chart, const TPieceWriter& Write);

// Writes the file to a temporary file beside FileName and renames it over FileName only once it
// is complete, so a failed save leaves an existing file as it was. The points go out straight from
// the series' arrays, with no image of the whole file in memory. Throws EChartFileIO.
void SaveChartToFile(const TDrawParams& Chart, const std::filesystem::path& FileName);

// Identifier first (ChartFileBadId), then the checksum (ChartFileBadSum). A block too short to
// hold an identifier and a checksum throws ChartFileError.
void CheckChartBuffer(const std::uint8_t* Block, std::size_t Size);

// Replaces the record, the captions, both label lists, all series and (when Chart.Extension is
// set) the extension of Chart with the file's. The whole block is checked first - identifier,
// checksum, and that its length is what its counts say - so a damaged block throws EChartFile and
// changes nothing; nothing is read beyond Size. Series come back without a remap, holding the
// remapped values. Bytes after the counted content are the extension block: when the content's
// own checksum holds, a damaged block is left out (the extension gets its defaults) and the
// chart loads; the warning ChartFileExtensionDamaged is returned. Otherwise the result is empty.
std::string ReadChartBuffer(const std::uint8_t* Block, std::size_t Size, const TDrawParams& Chart);

// Reads the file as ReadChartBuffer reads a block, with the same checks and errors in the same
// order. A regular file is read piece by piece with the points going straight into the new
// series' arrays (no image of the whole file); a pipe is read whole. Its size is not capped: the
// memory guard refuses points that cannot fit beside the chart's own (EMemoryGuard, before they
// are read). A device is refused at once, with ChartFileError. A file shorter than 10 bytes throws
// ChartFileError; with RegularFileOnly, anything but a regular file throws EChartFileIO with
// NotRegularFileError; a file that cannot be read throws EChartFileIO. Nothing changes on failure.
// Returns the warning of a damaged extension block, as ReadChartBuffer.
std::string LoadChartFromFile(const std::filesystem::path& FileName, const TDrawParams& Chart,
                              TReadSource Source = TReadSource::AnyFile);

// The data export as Windows-1251 text: a header line "name_X;name_Y;" per series, then one line
// per point number up to the largest count, "X;Y;" per series or " ; ;" where a series has no
// such point; every line ends with CR LF. Numbers in the general float text with Separator as
// the decimal point; Y values with the remap applied. Hidden series are written too. In UTF-8 only
// the names change: the numbers are ASCII either way.
std::string ChartDataText(const TListFuncs& Funcs, char Separator,
                          text::TTextEncoding Encoding = text::TTextEncoding::Cp1251);

// The text of ChartDataText handed to Write a large piece at a time, as it is made.
void WriteDataTextPieces(const TListFuncs& Funcs, char Separator, const TPieceWriter& Write,
                         text::TTextEncoding Encoding = text::TTextEncoding::Cp1251);

// Writes ChartDataText to FileName, replacing it (through a temporary file, as SaveChartToFile).
// The text goes out in large pieces as it is made, so memory stays small whatever the points.
void SaveDataToText(const TListFuncs& Funcs, const std::filesystem::path& FileName, char Separator,
                    text::TTextEncoding Encoding = text::TTextEncoding::Cp1251);

} // namespace kestrom
