// The extension block and the options file around it: settings round trips, files without new
// settings byte for byte as before, damaged and unknown parts.
#include "core/files/extension_block.h"
#include "core/files/options_file.h"
#include "support/extension_samples.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kestrom {
namespace {

namespace fs = std::filesystem;
using testing_support::SampleAnnotation;
using testing_support::SampleExtensions;

std::vector<std::uint8_t> ImageBytes(const TGraphEnvironment& Env) {
    const TOptionsImage image = OptionsToImage(Env);
    return {image.begin(), image.end()};
}

std::uint32_t Sum(const std::vector<std::uint8_t>& B, std::size_t From, std::size_t To) {
    std::uint32_t s = 0;
    for (std::size_t i = From; i < To; ++i)
        s += B[i];
    return s;
}

// Puts the block's length and both sums right again after an edit, so only the edit remains.
void ResealOptions(std::vector<std::uint8_t>& B) {
    // The block starts right after the old 2252-byte image. Its length field, at offset 11, counts
    // only the field bytes. For example, a file of kOptionsFileSize + ExtensionHeaderSize + 20 +
    // ExtensionChecksumSize bytes gets 20.
    const std::size_t block = kOptionsFileSize;
    const auto length =
        static_cast<std::uint32_t>(B.size() - block - ExtensionHeaderSize - ExtensionChecksumSize);
    std::memcpy(B.data() + block + 11, &length, 4);
    // The trailing sum covers every byte before the last four, the old image included, and is
    // copied in host byte order.
    const std::uint32_t sum = Sum(B, 0, B.size() - 4);
    std::memcpy(B.data() + B.size() - 4, &sum, 4);
}

// Two settings differ from the defaults, so a load that keeps the defaults or drops the record is
// seen.
TGraphEnvironment Look() {
    TGraphEnvironment env = DefaultEnvironment();
    env.ShowGridX = 0;
    env.RangeMaxY.Set(77.5);
    return env;
}

// Annotations belong to the chart and are never written here, so the expected extension is the
// sample with them cleared.
TEST(OptionsExtension, EverySettingRoundTripsAndAnnotationsStayOut) {
    for (const auto& [name, extension] : SampleExtensions()) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> bytes = OptionsToBytes(Look(), extension);
        const TOptionsContent read = ReadOptionsBytes(bytes);
        EXPECT_EQ(read.Warning, "");
        EXPECT_EQ(read.Environment, Look());
        TGraphExtension expected = extension;
        expected.Annotations.clear();
        EXPECT_EQ(read.Extension, expected);
        // The first 2252 bytes are what older readers read, unchanged.
        ASSERT_GE(bytes.size(), kOptionsFileSize);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + kOptionsFileSize),
                  ImageBytes(Look()));
        // The file stays exactly the old size only when every setting other than the annotations
        // is default. Otherwise a block follows.
        EXPECT_EQ(bytes.size() == kOptionsFileSize, expected.IsDefault());
    }
}

TEST(OptionsExtension, NoNewSettingWritesTodaysBytes) {
    TGraphExtension annotated;
    annotated.Annotations.push_back(SampleAnnotation(1, 1, "a"));
    for (const TGraphExtension& e : {TGraphExtension{}, annotated})
        EXPECT_EQ(OptionsToBytes(Look(), e), ImageBytes(Look()));
}

// LoadOptionsFile returns the warning text, empty when there is none. It takes the environment and
// settings from the file but leaves the chart's annotations in place.
TEST(OptionsExtension, LoadingAppliesTheSettingsButKeepsTheChartsAnnotations) {
    const fs::path file = fs::temp_directory_path() / "kestrom_options_extension.ogr";
    TGraphExtension saved = SampleExtensions().back().second;
    SaveOptionsFile(file, Look(), saved);

    TGraphEnvironment env = DefaultEnvironment();
    TGraphExtension chart;
    chart.Annotations.push_back(SampleAnnotation(5, 6, "mine"));
    const std::vector<TAnnotation> own = chart.Annotations;
    EXPECT_EQ(LoadOptionsFile(file, env, chart), "");
    EXPECT_EQ(env, Look());
    saved.Annotations = own;
    EXPECT_EQ(chart, saved);

    // An old file gives the default settings, still keeping the annotations.
    SaveOptionsFile(file, Look());
    EXPECT_EQ(LoadOptionsFile(file, env, chart), "");
    TGraphExtension expected;
    expected.Annotations = own;
    EXPECT_EQ(chart, expected);
    fs::remove(file);
}

// In every case the old part still loads, while the extension is reported and falls back to
// default.
TEST(OptionsExtension, DamagedExtensionIsReportedAndTheRecordStillLoads) {
    TGraphExtension e;
    e.AxisY.Log = true;
    e.Style(2).BandTo = 1;
    const std::vector<std::uint8_t> good = OptionsToBytes(Look(), e);
    const std::size_t block = kOptionsFileSize;
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<TCase> cases;
    auto damaged = [&](const char* Name, auto Change) {
        std::vector<std::uint8_t> b = good;
        Change(b);
        cases.push_back({Name, b});
    };
    // No reseal here, so only the sum disagrees.
    damaged("a changed field byte", [&](auto& b) { b[block + ExtensionHeaderSize + 6] ^= 1; });
    damaged("a changed checksum", [&](auto& b) { b.back() ^= 1; });
    // Resealing puts length and sum right again, so only the wrong identifier can cause the
    // rejection.
    damaged("another identifier", [&](auto& b) {
        b[block + 1] = 'X';
        ResealOptions(b);
    });
    damaged("cut short", [&](auto& b) { b.resize(b.size() - 5); });
    damaged("a byte too many", [&](auto& b) { b.push_back(0); });
    // Three bytes are fewer than a block header.
    damaged("junk instead of a block", [&](auto& b) {
        b.resize(block);
        b.insert(b.end(), {1, 2, 3});
    });
    damaged("version 0", [&](auto& b) {
        b[block + 9] = 0;
        ResealOptions(b);
    });
    // This is a byte of the first field's length, the same byte the later-version test raises by
    // 4, so 0xFF makes the field claim more bytes than follow it.
    damaged("a field running past the end", [&](auto& b) {
        b[block + ExtensionHeaderSize + 2] = 0xFF;
        ResealOptions(b);
    });
    damaged("a style index of 0", [&](auto& b) {
        // The style field follows the Y axis field (6 + 3 bytes).
        b[block + ExtensionHeaderSize + 9 + 6] = 0;
        ResealOptions(b);
    });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TOptionsContent read = ReadOptionsBytes(c.Bytes);
        EXPECT_EQ(read.Warning, kOptionsExtensionDamaged);
        EXPECT_EQ(read.Environment, Look());
        EXPECT_TRUE(read.Extension.IsDefault());
    }
}

// A reader must skip bytes it does not know in a known field, and whole unknown fields, when the
// version is higher. The unknown field has the same six header bytes, with length 3 and three
// content bytes.
TEST(OptionsExtension, UnknownFieldsAndLongerFieldsOfALaterVersionAreSkipped) {
    TGraphExtension e;
    e.AxisX.TidyTicks = true;
    std::vector<std::uint8_t> b = OptionsToBytes(Look(), e);
    const std::size_t fields = kOptionsFileSize + ExtensionHeaderSize;
    b[kOptionsFileSize + 9] = 7; // a later version
    // The X axis field gets an empty title and two bytes more of content, and an unknown field
    // follows it.
    const std::size_t axisEnd = fields + 6 + 3;
    b.insert(b.begin() + static_cast<long>(axisEnd), {0, 0, 0xAA, 0xBB});
    // Lengthens the X axis field by the four inserted bytes.
    b[fields + 2] += 4;
    const std::vector<std::uint8_t> unknown = {0x34, 0x12, 3, 0, 0, 0, 9, 9, 9};
    b.insert(b.begin() + static_cast<long>(axisEnd + 4), unknown.begin(), unknown.end());
    ResealOptions(b);
    const TOptionsContent read = ReadOptionsBytes(b);
    EXPECT_EQ(read.Warning, "");
    EXPECT_EQ(read.Extension, e);
}

// The chart's X axis starts as logarithmic, so the reset to default by the old-style fixture is
// seen.
TEST(OptionsExtension, CommittedOldFileLoadsAsBefore) {
    TGraphEnvironment env{};
    TGraphExtension chart;
    chart.AxisX.Log = true;
    EXPECT_EQ(LoadOptionsFile(fs::path(KESTROM_FIXTURES) / "options" / "defaults.ogr", env, chart),
              "");
    EXPECT_EQ(env, DefaultEnvironment());
    EXPECT_TRUE(chart.IsDefault());
}

} // namespace
} // namespace kestrom
