/*
 * Builds and checks the bytes of the options file. The first part is a fixed 2252-byte image:
 * identifier, record and a checksum of the record only. An optional extension block follows, and
 * its checksum continues from the sum of all 2252 image bytes. A damaged image throws and nothing
 * is assigned. A damaged extension block only gives a warning and default settings. Errors from
 * the shared read and write code come out as EOptionsFileIO.
 */
#include "core/files/options_file.h"

#include "core/files/atomic_file.h"
#include "core/files/extension_block.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kestrom {

namespace {

constexpr std::uint8_t kIdentifier[9] = {8, 'O', 'P', 'T', 'G', 'R', 'A', 'P', 'H'};

// Each byte adds 0..255, and the unsigned sum wraps modulo 2^32.
std::uint32_t SumBytes(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

// The shared file code's errors, under this unit's own exception: the file and the system's
// reason.
template <typename TAction> auto WithOptionsErrors(TAction Action) {
    try {
        return Action();
    } catch (const EInOutError& e) {
        throw EOptionsFileIO(e.Text(), e.Reason());
    }
}

} // namespace

std::uint32_t OptionsSum(const TGraphEnvironment& env) {
    const TGraphEnvironmentImage image = EnvironmentToBytes(env);
    return SumBytes(image.data(), image.size());
}

TOptionsImage OptionsToImage(const TGraphEnvironment& env) {
    TOptionsImage image{};
    std::memcpy(image.data(), kIdentifier, sizeof kIdentifier);
    image[9] = 0;
    const TGraphEnvironmentImage record = EnvironmentToBytes(env);
    std::memcpy(image.data() + kOptionsRecordOffset, record.data(), record.size());
    // Only the record is summed, without the identifier or the pad byte, so OptionsSum(env) equals
    // the stored checksum.
    const std::uint32_t sum = SumBytes(record.data(), record.size());
    for (int i = 0; i < 4; ++i)
        image[kOptionsSumOffset + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    return image;
}

TGraphEnvironment OptionsFromImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kOptionsFileSize)
        throw EaFormEnvironment(kOptionsFileError);
    if (!std::equal(std::begin(kIdentifier), std::end(kIdentifier), bytes.begin()))
        throw EaFormEnvironment(kOptionsFileError);
    std::uint32_t stored = 0;
    // Little-endian, read from byte 3 down. The bytes 0x10, 0x02, 0, 0 give 0x0210 = 528.
    for (int i = 3; i >= 0; --i)
        stored = (stored << 8) | bytes[kOptionsSumOffset + i];
    // The record runs from offset 10 up to the checksum at 2248.
    if (SumBytes(bytes.data() + kOptionsRecordOffset, kGraphEnvironmentSize) != stored)
        throw EaFormEnvironment(kOptionsFileError);
    return EnvironmentFromBytes(bytes.data() + kOptionsRecordOffset);
}

std::vector<std::uint8_t> OptionsToBytes(const TGraphEnvironment& env,
                                         const TGraphExtension& extension) {
    const TOptionsImage image = OptionsToImage(env);
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    const std::vector<std::uint8_t> block = ExtensionBlockBytes(
        extension, TExtensionScope::Settings, SumBytes(bytes.data(), bytes.size()));
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

TOptionsContent ReadOptionsBytes(std::span<const std::uint8_t> bytes) {
    TOptionsContent content;
    content.Environment = OptionsFromImage(bytes);
    try {
        // OptionsFromImage has already ensured at least 2252 bytes, so subspan is in range.
        // Nothing after the image reads as defaults.
        content.Extension =
            ReadExtensionBlock(bytes.subspan(kOptionsFileSize),
                               SumBytes(bytes.data(), kOptionsFileSize), TExtensionScope::Settings);
    } catch (const EExtensionBlock&) {
        content.Warning = kOptionsExtensionDamaged;
    }
    return content;
}

void ApplyOptionsExtension(const TGraphExtension& fromFile, TGraphExtension& chart) {
    // The chart's annotations are kept aside and restored. Anything the file's extension carries
    // in Annotations is dropped.
    std::vector<TAnnotation> annotations = std::move(chart.Annotations);
    chart = fromFile;
    chart.Annotations = std::move(annotations);
}

void SaveOptionsFile(const std::filesystem::path& path, const TGraphEnvironment& env,
                     const TGraphExtension& extension) {
    const std::vector<std::uint8_t> bytes = OptionsToBytes(env, extension);
    WithOptionsErrors([&] { WriteFileReplacing(path, bytes); });
}

std::string LoadOptionsFile(const std::filesystem::path& path, TGraphEnvironment& env,
                            TGraphExtension& extension, TReadSource source) {
    const std::vector<std::uint8_t> bytes = WithOptionsErrors(
        [&] { return ReadFileBytes(path, kOptionsFileSize + kOptionsExtensionMax, source); });
    // A damaged record throws here, before env or extension is assigned.
    TOptionsContent content = ReadOptionsBytes(bytes);
    env = content.Environment;
    // With a damaged block this resets the chart's settings to defaults; its annotations stay.
    ApplyOptionsExtension(content.Extension, extension);
    return content.Warning;
}

void SaveOptionsFile(const std::filesystem::path& path, const TGraphEnvironment& env) {
    // Without an extension the file is the bare image, with no block.
    const TOptionsImage image = OptionsToImage(env);
    WithOptionsErrors([&] { WriteFileReplacing(path, image); });
}

void LoadOptionsFile(const std::filesystem::path& path, TGraphEnvironment& env,
                     TReadSource source) {
    // Only the first kOptionsFileSize bytes count; the rest of a longer file is not read.
    const std::vector<std::uint8_t> bytes =
        WithOptionsErrors([&] { return ReadFileBytes(path, kOptionsFileSize, source); });
    env = OptionsFromImage(bytes);
}

std::string OptionsSavedMessage(std::uint32_t sum) {
    // This always reports the image size, also for a file that carries an extension block.
    return "SizeOf(Rec) = " + std::to_string(kOptionsFileSize) +
           ", Rec.Sum = " + std::to_string(sum);
}

} // namespace kestrom
