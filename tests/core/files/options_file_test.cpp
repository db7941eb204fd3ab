/*
 * Tests the options file, a fixed 2252-byte image: a nine-byte identifier, one pad byte, the
 * settings record, and a four-byte sum of the record's bytes stored low byte first. OptionsToImage
 * and OptionsFromImage convert between record and image, and the file functions wrap them. A bad
 * image throws EaFormEnvironment, and a file that cannot be read or written throws EOptionsFileIO.
 * The caller's record is left as it was on any failure, and a failed save leaves the old target
 * and no other file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/files/options_file.h"

namespace kestrom {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode; a file that fails to open gives an empty vector.
std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes in binary mode, truncating any earlier content, so the test can plant damaged
// or short images.
void WriteAll(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ToVector(const TOptionsImage& image) {
    return {image.begin(), image.end()};
}

// A record that differs from the template in many places, so a load that does nothing is seen.
TGraphEnvironment ChangedEnvironment() {
    // Changes a reserved field, a font name and an entry deep in FuncStyles, so that bytes far
    // apart in the record differ from the defaults.
    TGraphEnvironment env = DefaultEnvironment();
    env.Reserved1 = 77;
    env.ShowGridX = 0;
    env.RangeMaxY.Set(12345.678);
    env.FontCaptions[3].SetName("Courier New");
    env.FuncStyles[100].PointColor = 0x00ABCDEF;
    return env;
}

// Each test gets its own directory named after the test. It is cleared before the test and removed
// after, so counts of directory entries see only this test's files.
class OptionsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kestrom_options_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// OptionsSum adds the record's bytes. All zeros give 0, and all 255s give 255 × 2238 = 570690, so
// the record is 2238 bytes and 10 + 2238 + 4 = 2252.
TEST(OptionsSumTest, SumsTheRecordBytes) {
    EXPECT_EQ(OptionsSum(DefaultEnvironment()), 55963u);

    std::vector<std::uint8_t> bytes(kGraphEnvironmentSize, 0);
    EXPECT_EQ(OptionsSum(EnvironmentFromBytes(bytes.data())), 0u);
    bytes.assign(kGraphEnvironmentSize, 255);
    EXPECT_EQ(OptionsSum(EnvironmentFromBytes(bytes.data())), 570690u);
}

// The record starts at byte 10, after the identifier and a zero pad byte, and the sum fills bytes
// 2248 to 2251.
TEST(OptionsImageTest, DefaultsImageHasIdentifierPadRecordAndChecksum) {
    const TOptionsImage image = OptionsToImage(DefaultEnvironment());
    ASSERT_EQ(image.size(), 2252u);
    const std::uint8_t identifier[9] = {0x08, 0x4F, 0x50, 0x54, 0x47, 0x52, 0x41, 0x50, 0x48};
    EXPECT_EQ(std::memcmp(image.data(), identifier, 9), 0);
    EXPECT_EQ(image[9], 0);
    const TGraphEnvironmentImage record = EnvironmentToBytes(DefaultEnvironment());
    EXPECT_EQ(std::memcmp(image.data() + 10, record.data(), record.size()), 0);
    // 55963 = 0x0000DA9B, little-endian
    EXPECT_EQ(image[2248], 0x9B);
    EXPECT_EQ(image[2249], 0xDA);
    EXPECT_EQ(image[2250], 0);
    EXPECT_EQ(image[2251], 0);
    EXPECT_EQ(OptionsSavedMessage(OptionsSum(DefaultEnvironment())),
              "SizeOf(Rec) = 2252, Rec.Sum = 55963");
}

// Flipping one bit in the length byte, the identifier, any record byte (reserved ones included,
// since the sum covers them) or the sum must be rejected with the Russian message. A short or
// empty image is rejected too.
TEST(OptionsImageTest, DamagedImagesAreRejectedAndHarmlessOnesAccepted) {
    const std::vector<std::uint8_t> good = ToVector(OptionsToImage(ChangedEnvironment()));

    struct Damage {
        const char* what;
        std::size_t offset;
    };
    for (const Damage& d : {Damage{"length byte", 0}, Damage{"identifier", 5},
                            Damage{"first record byte", 10}, Damage{"a reserved byte", 22},
                            Damage{"an extended byte", 10 + 757}, Damage{"last record byte", 2247},
                            Damage{"checksum", 2248}, Damage{"checksum high byte", 2251}}) {
        SCOPED_TRACE(d.what);
        std::vector<std::uint8_t> bad = good;
        bad[d.offset] ^= 0x01;
        try {
            OptionsFromImage(bad);
            ADD_FAILURE() << "accepted";
        } catch (const EaFormEnvironment& e) {
            EXPECT_STREQ(e.what(), "Ошибка в файле опций");
        }
    }

    std::vector<std::uint8_t> shortImage(good.begin(), good.end() - 1);
    EXPECT_THROW(OptionsFromImage(shortImage), EaFormEnvironment);
    EXPECT_THROW(OptionsFromImage(std::vector<std::uint8_t>{}), EaFormEnvironment);

    // A chart file starts with another identifier.
    std::vector<std::uint8_t> chart = good;
    // Ten bytes: a count byte and nine characters, which overwrite the identifier and the pad
    // byte.
    const char chartId[] = "\x09"
                           "DATAGRAPH";
    std::memcpy(chart.data(), chartId, 10);
    EXPECT_THROW(OptionsFromImage(chart), EaFormEnvironment);

    // The pad byte is neither checked nor summed, and bytes past 2252 are ignored.
    std::vector<std::uint8_t> pad = good;
    pad[9] = 0xEE;
    EXPECT_EQ(OptionsFromImage(pad), ChangedEnvironment());

    std::vector<std::uint8_t> longer = good;
    longer.insert(longer.end(), {1, 2, 3, 4, 5});
    EXPECT_EQ(OptionsFromImage(longer), ChangedEnvironment());
}

// The saved file is exactly the image. Saving again replaces it, and exactly one directory entry
// remains.
TEST_F(OptionsFileTest, SavedFileLoadsBackToTheSameRecord) {
    const fs::path file = dir_ / "look.ogr";
    const TGraphEnvironment saved = ChangedEnvironment();
    SaveOptionsFile(file, saved);
    EXPECT_EQ(fs::file_size(file), 2252u);
    EXPECT_EQ(ReadAll(file), ToVector(OptionsToImage(saved)));

    TGraphEnvironment loaded = DefaultEnvironment();
    LoadOptionsFile(file, loaded);
    EXPECT_EQ(loaded, saved);

    // Saving again overwrites, and leaves nothing else behind.
    SaveOptionsFile(file, DefaultEnvironment());
    LoadOptionsFile(file, loaded);
    EXPECT_EQ(loaded, DefaultEnvironment());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Format damage throws EaFormEnvironment, while a missing file or a directory path throws
// EOptionsFileIO. Across all of these env keeps its earlier value.
TEST_F(OptionsFileTest, FailedLoadLeavesTheRecordAlone) {
    const TGraphEnvironment before = ChangedEnvironment();
    TGraphEnvironment env = before;

    std::vector<std::uint8_t> image = ToVector(OptionsToImage(DefaultEnvironment()));
    image[1000] ^= 0x40;
    WriteAll(dir_ / "damaged.ogr", image);
    EXPECT_THROW(LoadOptionsFile(dir_ / "damaged.ogr", env), EaFormEnvironment);

    image = ToVector(OptionsToImage(DefaultEnvironment()));
    image.pop_back();
    WriteAll(dir_ / "short.ogr", image);
    EXPECT_THROW(LoadOptionsFile(dir_ / "short.ogr", env), EaFormEnvironment);

    WriteAll(dir_ / "empty.ogr", {});
    EXPECT_THROW(LoadOptionsFile(dir_ / "empty.ogr", env), EaFormEnvironment);

    EXPECT_THROW(LoadOptionsFile(dir_ / "missing.ogr", env), EOptionsFileIO);
    EXPECT_THROW(LoadOptionsFile(dir_, env), EOptionsFileIO);
    EXPECT_EQ(env, before);
}

TEST_F(OptionsFileTest, FailedSaveLeavesTheOldFileAndNoLeftovers) {
    // The target is a non-empty directory: the rename into place fails.
    const fs::path blocked = dir_ / "blocked.ogr";
    // A subdirectory makes the target a non-empty directory, so putting the file in place must
    // fail and the directory must survive.
    fs::create_directories(blocked / "inside");
    EXPECT_THROW(SaveOptionsFile(blocked, DefaultEnvironment()), EOptionsFileIO);
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));

    EXPECT_THROW(SaveOptionsFile(dir_ / "no_such_dir" / "x.ogr", DefaultEnvironment()),
                 EOptionsFileIO);

    // Only the blocked target remains, so no temporary file is left behind by either failed save.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"blocked.ogr"});
}

// Committed fixture files: one must equal the defaults, and one with a wrong sum must throw and
// leave the value-initialized record untouched.
TEST(OptionsFixtureTest, CommittedFilesLoadOrFailAsExpected) {
    const fs::path fixtures = fs::path(KESTROM_FIXTURES) / "options";
    TGraphEnvironment env{};
    LoadOptionsFile(fixtures / "defaults.ogr", env);
    EXPECT_EQ(env, DefaultEnvironment());

    TGraphEnvironment untouched{};
    EXPECT_THROW(LoadOptionsFile(fixtures / "bad_checksum.ogr", untouched), EaFormEnvironment);
    EXPECT_EQ(untouched, TGraphEnvironment{});
}

} // namespace
} // namespace kestrom
