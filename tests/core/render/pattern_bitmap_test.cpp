/*
 * Tests the strip images used for patterned lines. MakePatternBitmap returns an image one pixel
 * tall or one pixel wide, filled with the foreground and background colours. Picture flattens its
 * pixels into a string of 'F' and 'b' for comparison. Each style must read the same as a row and
 * as a column, and a length of zero or less gives no pixels.
 */
#include "core/render/graph_environment.h"
#include "core/render/pattern_bitmap.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrom {
namespace {

constexpr TColorRef Fore = 0x00112233;
// The two colours differ, so every pixel maps to exactly one letter; any other colour shows as
// '?'.
constexpr TColorRef Back = 0x00FFFFFF;

// The strip as a string of 'F' and 'b', along its length.
std::string Picture(const TPatternImage& image) {
    std::string s;
    for (const TColorRef c : image.Pixels)
        s += c == Fore ? 'F' : c == Back ? 'b' : '?';
    return s;
}

struct PatternCase {
    int style;
    int length;
    const char* picture;
};

// Worked case: pseBmpD4S2 repeats 4 foreground and 2 background pixels, so 12 pixels read
// FFFFbbFFFFbb.
TEST(MakePatternBitmap, DashesAndGapsAlongTheStrip) {
    const PatternCase cases[] = {
        {pseBmpD4S2, 12, "FFFFbbFFFFbb"},
        {pseBmpD1S1, 5, "FbFbF"},
        {pseBmpD2S1, 8, "FFbFFbFF"},
        {pseBmpD1S4, 12, "FbbbbFbbbbFb"},
        {pseBmpD16S16, 40, "FFFFFFFFFFFFFFFFbbbbbbbbbbbbbbbbFFFFFFFF"}, // last dash cut at the end
        {pseBmpD8S1, 1, "F"},
        // Styles outside 8..32 alternate single pixels.
        {pseSolid, 6, "FbFbFb"},
        {pseBrushVertHorz, 6, "FbFbFb"},
        {33, 5, "FbFbF"},
        {255, 4, "FbFb"},
    };
    for (const auto& c : cases) {
        const TPatternImage row = MakePatternBitmap(Fore, Back, c.style, c.length, 1);
        EXPECT_EQ(row.Width, c.length);
        EXPECT_EQ(row.Height, 1);
        EXPECT_EQ(Picture(row), c.picture) << "row, style " << c.style;

        // Swapping width and length gives the same pattern running down a column.
        const TPatternImage column = MakePatternBitmap(Fore, Back, c.style, 1, c.length);
        EXPECT_EQ(column.Width, 1);
        EXPECT_EQ(column.Height, c.length);
        EXPECT_EQ(Picture(column), c.picture) << "column, style " << c.style;
    }
}

TEST(MakePatternBitmap, RowIgnoresHeightAndEmptyLengthsGiveNoImage) {
    // Width other than 1 makes a row, whatever height is asked for.
    const TPatternImage row = MakePatternBitmap(Fore, Back, pseBmpD2S2, 6, 3);
    EXPECT_EQ(row.Height, 1);
    EXPECT_EQ(Picture(row), "FFbbFF");

    // A column of height 0 or −5, or a row of width 0, gives an empty pixel vector.
    EXPECT_TRUE(MakePatternBitmap(Fore, Back, pseBmpD2S2, 1, 0).Pixels.empty());
    EXPECT_TRUE(MakePatternBitmap(Fore, Back, pseBmpD2S2, 1, -5).Pixels.empty());
    EXPECT_TRUE(MakePatternBitmap(Fore, Back, pseBmpD2S2, 0, 1).Pixels.empty());
}

} // namespace
} // namespace kestrom
