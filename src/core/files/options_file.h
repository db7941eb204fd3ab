#pragma once
// The options file: one chart's settings record between the identifier "OPTGRAPH" and a byte-sum
// checksum, 2252 bytes in all, so that another chart can be given the same look. This unit only
// turns records into files and back; it knows nothing of the settings dialog that uses it.
//
// Layout: [0] 8, [1..8] "OPTGRAPH", [9] pad (written 0, ignored), [10..2247] the record,
// [2248..2251] OptionsSum of the record, little-endian. Then, only when the chart uses settings
// beyond the record, their extension block (see TGraphExtension), which older readers never read:
// they stop after 2252 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/files/atomic_file.h"
#include "core/render/graph_environment.h"
#include "core/render/graph_extension.h"

namespace kestrom {

// A damaged options file (too short, another identifier, wrong checksum): "Ошибка в файле опций".
class EaFormEnvironment : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened, created, written or renamed into place. The message names the
// file and gives the system's reason.
class EOptionsFileIO : public EInOutError {
public:
    using EInOutError::EInOutError;
};

inline constexpr std::size_t kOptionsFileSize = 2252;
inline constexpr std::size_t kOptionsRecordOffset = 10;
inline constexpr std::size_t kOptionsSumOffset = 2248;
inline constexpr const char* kOptionsFileError = "Ошибка в файле опций";
// The record loaded, but the settings after it were damaged and left out.
inline constexpr const char* kOptionsExtensionDamaged =
    "Дополнительные настройки в файле опций повреждены и не загружены.";
// Longest extension block a reader takes; a longer one is reported as damaged.
inline constexpr std::size_t kOptionsExtensionMax = std::size_t{1} << 20;

using TOptionsImage = std::array<std::uint8_t, kOptionsFileSize>;

// Unsigned sum of the record's 2238 bytes, each counted 0..255.
std::uint32_t OptionsSum(const TGraphEnvironment& env);

// The complete file image of a record.
TOptionsImage OptionsToImage(const TGraphEnvironment& env);

// The record in a file image. Only the first 2252 bytes count; more are ignored, fewer, another
// identifier or a wrong checksum throw EaFormEnvironment.
TGraphEnvironment OptionsFromImage(std::span<const std::uint8_t> bytes);

// What an options file holds: the record, the extension's settings (never annotations: those are
// a chart's content) and, when the extension block was damaged and left out, the warning
// kOptionsExtensionDamaged.
struct TOptionsContent {
    TGraphEnvironment Environment;
    TGraphExtension Extension;
    std::string Warning;
};

// The whole file: the 2252-byte image, then the extension block when Extension has settings for
// it. With a default extension (annotations aside) the bytes are OptionsToImage's.
std::vector<std::uint8_t> OptionsToBytes(const TGraphEnvironment& env,
                                         const TGraphExtension& extension);

// The record as OptionsFromImage reads it, with its errors; then the bytes after the first 2252 as
// an extension block. A damaged block (or bytes after the record that are none) leaves the
// defaults and the warning: the record still loads.
TOptionsContent ReadOptionsBytes(std::span<const std::uint8_t> bytes);

// Applies the settings of an options file's extension to a chart's: everything but the chart's
// own annotations.
void ApplyOptionsExtension(const TGraphExtension& fromFile, TGraphExtension& chart);

// Writes the image to a temporary file beside path and renames it over path only once it is
// complete, so a failed save leaves an existing file as it was. Throws EOptionsFileIO.
void SaveOptionsFile(const std::filesystem::path& path, const TGraphEnvironment& env);
// The same with the settings beyond the record (annotations are not stored).
void SaveOptionsFile(const std::filesystem::path& path, const TGraphEnvironment& env,
                     const TGraphExtension& extension);

// Reads and checks the file; env is replaced only when the whole file is sound. Throws
// EOptionsFileIO when the file cannot be read, EaFormEnvironment when it is damaged. The window
// passes RegularFileOnly, so that a FIFO or a device is refused instead of blocking it.
void LoadOptionsFile(const std::filesystem::path& path, TGraphEnvironment& env,
                     TReadSource source = TReadSource::AnyFile);
// The same, also applying the file's extension to extension (ApplyOptionsExtension: annotations
// stay). Returns the warning of a damaged extension block, empty when there is none; env and
// extension then get the record and default extension settings.
std::string LoadOptionsFile(const std::filesystem::path& path, TGraphEnvironment& env,
                            TGraphExtension& extension, TReadSource source = TReadSource::AnyFile);

// The text shown after a save: "SizeOf(Rec) = 2252, Rec.Sum = <sum>".
std::string OptionsSavedMessage(std::uint32_t sum);

} // namespace kestrom
