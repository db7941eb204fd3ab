/*
 * Checks the graph environment record against a byte image built independently of the struct. The
 * tests require four things: the defaults match byte for byte, typed fields read the expected
 * defaults, the 1-based style index lands inside the record and rejects anything else, and any
 * 2238-byte image survives a read and a write unchanged. DefaultsFromTheTable fills an
 * ExpectedImage through little-endian writers. The first test compares it with EnvironmentToBytes
 * of DefaultEnvironment.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/render/graph_environment.h"

namespace kestrom {
namespace {

// The defaults image written out field by field from the documented layout, independently of the
// struct, so a misplaced field or a wrong default shows as a byte difference at its offset.
class ExpectedImage {
public:
    // Every byte starts at zero, so any offset the builder never writes is expected to be zero.
    // at() throws on an offset past 2237 rather than writing beyond the image.
    ExpectedImage() : bytes_(2238, 0) {}

    void U8(std::size_t at, std::uint8_t v) { bytes_.at(at) = v; }
    // Little-endian: 0x11223344 puts 0x44 at the offset and 0x11 three bytes later.
    void U32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    }
    // Ten-byte extended real: the 64-bit significand with its explicit leading bit, then the sign
    // and biased exponent. For 20 = 1.25 × 2^4 the significand is 0xA000000000000000 and the
    // exponent 0x3FFF + 4 = 0x4003.
    void Ext(std::size_t at, std::uint64_t significand, std::uint16_t se) {
        for (int i = 0; i < 8; ++i)
            bytes_.at(at + i) = static_cast<std::uint8_t>(significand >> (8 * i));
        U8(at + 8, static_cast<std::uint8_t>(se));
        U8(at + 9, static_cast<std::uint8_t>(se >> 8));
    }
    // A 47-byte font entry: a length byte, the name in bytes 1 to 32, then four 32-bit and two
    // 8-bit values. Only the size and the angle differ between entries.
    void Font(std::size_t at, std::int32_t size, std::int32_t angle) {
        U8(at, 5);
        std::memcpy(&bytes_.at(at + 1), "Arial", 5);
        U32(at + 33, 0);
        U32(at + 37, static_cast<std::uint32_t>(size));
        U8(at + 41, 0);
        U8(at + 42, 204);
        U32(at + 43, static_cast<std::uint32_t>(angle));
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

ExpectedImage DefaultsFromTheTable() {
    ExpectedImage e;
    const std::uint8_t flags[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                    1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0};
    for (int i = 0; i < 25; ++i)
        e.U8(i, flags[i]);
    e.Font(25, 8, 0);
    e.Font(72, 8, 0);
    e.Font(119, 10, 0);
    // Ten caption fonts, 47 bytes apart, fill offsets 166 to 635, followed by their ten show bytes
    // at 636 to 645. Only the last two captions are rotated.
    for (int k = 0; k < 10; ++k) {
        e.Font(166 + 47 * k, 8, k == 8 ? 90 : k == 9 ? 270 : 0);
        e.U8(636 + k, 1);
    }
    const std::uint32_t colors[9] = {0x000000, 0x000000, 0xFF0000, 0xFFFFFF, 0xFFFFFF,
                                     0x808080, 0x808080, 0x000000, 0xFFFFFF};
    for (int i = 0; i < 9; ++i)
        e.U32(646 + 4 * i, colors[i]);
    e.U8(682, 2);
    e.U8(683, 2);
    e.Ext(684, 0x8000000000000000ull, 0x3FFF); // 1
    e.Ext(694, 0xA000000000000000ull, 0x4003); // 20
    e.Ext(704, 0xCCCCCCCCCCCCCCCDull, 0xBFFB); // -0.1
    e.Ext(714, 0xCCCCCCCCCCCCCCCDull, 0x3FFB); // 0.1
    e.Ext(724, 0xC800000000000000ull, 0xC005); // -100
    e.Ext(734, 0xC800000000000000ull, 0x4005); // 100
    e.Ext(744, 0x8000000000000000ull, 0xBFFF); // -1
    e.Ext(754, 0x8000000000000000ull, 0x3FFF); // 1
    e.Ext(764, 0x8000000000000000ull, 0x3FFF); // 1
    e.Ext(774, 0xA000000000000000ull, 0x4002); // 10
    e.Ext(784, 0, 0);                          // 0
    e.Ext(794, 0x8000000000000000ull, 0x3FFF); // 1
    // After the twelve extendeds at 684 to 803 come four 32-bit values and two bytes. Four more
    // 32-bit values follow at 822 to 837, and the index test reads the last of them as
    // FrameHeight.
    for (int i = 0; i < 4; ++i)
        e.U32(804 + 4 * i, 1);
    e.U8(820, 2);
    e.U8(821, 2);
    e.U32(822, 50);
    e.U32(826, 50);
    e.U32(830, 200);
    e.U32(834, 200);

    // One entry per style, 1 to 100: a hexadecimal colour, a slash and a decimal point-style kind,
    // with spaces between entries.
    const char* pointTable =
        "0000FF/1 008000/2 FF0000/3 000000/4 FFFF00/5 800080/6 00FFFF/7 00FF00/1 008080/2 808080/3 "
        "FF00FF/4 808080/5 800000/6 C0C0C0/7 808000/5 C0C0C0/6 FFFFFF/7 FFFFFF/6 008080/2 808080/3 "
        "0000FF/4 008000/5 FF0000/6 000000/7 FFFF00/7 FFFF00/6 00FFFF/3 00FF00/1 C0C0C0/0 000080/7 "
        "000080/6 C0C0C0/1 800000/2 008000/11 808000/0 808080/4 FFFFFF/6 FFFF00/7 000000/0 "
        "FF0000/10 "
        "808080/3 FF00FF/4 808080/5 800080/3 00FF00/7 C0C0C0/1 000080/2 800000/3 008080/4 800080/5 "
        "0000FF/0 008000/0 FF0000/0 000000/0 FFFFFF/0 800080/6 00FFFF/7 00FF00/1 008080/2 808080/3 "
        "FF00FF/4 808080/5 800000/6 C0C0C0/7 808000/5 C0C0C0/6 000080/7 FFFFFF/1 008080/2 808080/3 "
        "0000FF/4 008000/5 FF0000/6 000000/7 FFFF00/1 800080/2 00FFFF/3 00FF00/4 C0C0C0/0 FF00FF/6 "
        "000080/7 C0C0C0/1 800000/2 800080/3 808080/4 808000/5 FFFFFF/6 FFFF00/7 000000/1 FF0000/2 "
        "808080/3 FF00FF/4 808080/5 008000/11 00FF00/7 C0C0C0/1 000080/2 800000/3 008080/4 "
        "800080/5";
    const char* p = pointTable;
    for (int i = 1; i <= 100; ++i) {
        char* end = nullptr;
        // strtoul stops at the slash, so end + 1 is the kind. After the kind, end rests on the
        // space, which the next hexadecimal read skips as leading whitespace.
        const auto color = static_cast<std::uint32_t>(std::strtoul(p, &end, 16));
        const auto kind = static_cast<std::uint8_t>(std::strtoul(end + 1, &end, 10));
        p = end;
        // Entries are 14 bytes and style 1 starts at 838, just after the value at 834, so the base
        // is 838 - 14 = 824. Style 100 ends at 2237, the last byte of the image.
        const std::size_t at = 824 + 14 * static_cast<std::size_t>(i);
        std::uint32_t lineColor = 0;
        std::uint8_t lineStyle = 0, height = 3, width = 3, legend = 1;
        // Only these styles depart from the common entry: line colour 0, line style 0, 3 by 3,
        // shown in the legend.
        if (i == 28 || i == 78)
            lineStyle = 5;
        if (i == 35 || i == 39) {
            lineStyle = 2;
            legend = 0;
        }
        if (i >= 51 && i <= 54)
            legend = 0;
        if (i == 55) {
            lineColor = 0xFFFFFF;
            lineStyle = 5;
            height = width = 1;
            legend = 0;
        }
        e.U32(at, lineColor);
        e.U32(at + 4, color);
        e.U8(at + 8, lineStyle);
        e.U8(at + 9, kind);
        e.U8(at + 10, 1);
        e.U8(at + 11, height);
        e.U8(at + 12, width);
        e.U8(at + 13, legend);
    }
    return e;
}

TEST(GraphEnvironmentTest, DefaultsTemplateMatchesTheDocumentedImageByteForByte) {
    const std::vector<std::uint8_t> expected = DefaultsFromTheTable().Bytes();
    const TGraphEnvironmentImage actual = EnvironmentToBytes(DefaultEnvironment());
    // Each offset is checked on its own, so a failure names the differing byte.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<int>(actual[i]), static_cast<int>(expected[i])) << "offset " << i;
}

TEST(GraphEnvironmentTest, TypedFieldsReadTheDefaults) {
    const TGraphEnvironment& env = DefaultEnvironment();
    EXPECT_EQ(env.ViewMinY.Get(), -0.1);
    EXPECT_EQ(env.ViewMaxY.Get(), 0.1);
    EXPECT_EQ(env.RangeMinX.Get(), -100.0);
    EXPECT_EQ(env.TickStartY.Get(), 0.0);
    EXPECT_EQ(env.FontCaptions[kCaptionRight].Angle, 270);
    EXPECT_EQ(env.FontLegends.Name(), "Arial");
    EXPECT_EQ(env.GridStyleY, pseDot);
    // Styles 34 and 40 carry kinds 11 and 10 in the table above.
    EXPECT_EQ(env.FuncStyles[34].PointStyle, pstColumns);
    EXPECT_EQ(env.FuncStyles[40].PointStyle, pstStar);
}

TEST(GraphEnvironmentTest, StyleIndexAddressesEntriesOneToHundredInsideTheRecord) {
    TGraphEnvironment env{};
    env.FuncStyles[1].LineColor = 0x11223344;
    env.FuncStyles[100].ShowInLegend = 0xAB;
    const TGraphEnvironmentImage image = EnvironmentToBytes(env);
    EXPECT_EQ(image[838], 0x44);
    EXPECT_EQ(image[841], 0x11);
    EXPECT_EQ(image[2237], 0xAB);
    EXPECT_EQ(image[837], 0); // FrameHeight, untouched

    // Bad indices must throw on both the mutable and the const path and leave the record equal to
    // this copy.
    const TGraphEnvironment before = env;
    for (int bad : {0, -1, 101, 255}) {
        EXPECT_THROW(env.FuncStyles[bad], Exception) << bad;
        const TGraphEnvironment& cenv = env;
        EXPECT_THROW(cenv.FuncStyles[bad], Exception) << bad;
    }
    EXPECT_EQ(env, before);
}

TEST(GraphEnvironmentTest, AnyImageRoundTripsUnchanged) {
    // Odd bytes everywhere: non-0/1 booleans, reserved bytes, NaN-like extendeds, style values
    // outside their ranges. The record keeps them all.
    std::vector<std::uint8_t> bytes(2238);
    // i * 131 + 7, taken mod 256, changes from byte to byte, so a field that dropped or moved
    // bytes would show up in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    const TGraphEnvironment env = EnvironmentFromBytes(bytes.data());
    const TGraphEnvironmentImage back = EnvironmentToBytes(env);
    EXPECT_EQ(std::memcmp(back.data(), bytes.data(), bytes.size()), 0);

    // Setting every extended field to the value it already reads as keeps its ten bytes.
    TGraphEnvironment copy = env;
    TExtended* fields[] = {&copy.ViewMinX,   &copy.ViewMaxX,  &copy.ViewMinY,   &copy.ViewMaxY,
                           &copy.RangeMinX,  &copy.RangeMaxX, &copy.RangeMinY,  &copy.RangeMaxY,
                           &copy.TickStartX, &copy.TickStepX, &copy.TickStartY, &copy.TickStepY};
    for (TExtended* f : fields)
        f->Set(f->Get());
    EXPECT_EQ(copy, env);
}

TEST(GraphEnvironmentTest, PatternedPenStylesSpellTheirDashAndGap) {
    EXPECT_EQ(PatternDashPixels(pseBmpD1S1), 1);
    EXPECT_EQ(PatternGapPixels(pseBmpD1S1), 1);
    EXPECT_EQ(PatternGapPixels(pseBmpD1S16), 16);
    // These two checks fix the enumerator values themselves, so a renumbering shows here.
    EXPECT_EQ(pseBmpD1S16, 12);
    EXPECT_EQ(pseBmpD2S1, 13);
    EXPECT_EQ(PatternDashPixels(pseBmpD2S1), 2);
    EXPECT_EQ(PatternDashPixels(pseBmpD8S4), 8);
    EXPECT_EQ(PatternGapPixels(pseBmpD8S4), 4);
    EXPECT_EQ(PatternDashPixels(pseBmpD16S16), 16);
    EXPECT_EQ(PatternGapPixels(pseBmpD16S16), 16);
}

} // namespace
} // namespace kestrom
