/*
 * Tests TFontRec, a 47-byte font record: a length byte and 32 name bytes, then colour, a signed
 * size, style bits, a character set and an angle, all little-endian. The tests check each field's
 * offset and the round trip through the bytes. They also cover truncation of long names, equality
 * that ignores name bytes past the length, and style flags that set and clear independently.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/render/font_rec.h"

namespace kestrom {
namespace {

TEST(FontRecTest, FieldsSitAtTheirFileOffsets) {
    // The colour starts at offset 33, the size at 37 (four bytes), the style at 41, the character
    // set at 42 and the angle at 43 (two bytes).
    const TFontRec rec = TFontRec::Make("Arial", 0x00112233, -12, TFontRec::kBold, 204, 270);
    std::uint8_t b[47];
    FontRecToBytes(rec, b);
    EXPECT_EQ(b[0], 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b + 1), 5), "Arial");
    EXPECT_EQ(b[6], 0); // unused name bytes are zero
    EXPECT_EQ(b[33], 0x33);
    EXPECT_EQ(b[35], 0x11);
    EXPECT_EQ(b[37], 0xF4); // -12
    EXPECT_EQ(b[40], 0xFF);
    EXPECT_EQ(b[41], 1);
    EXPECT_EQ(b[42], 204);
    EXPECT_EQ(b[43], 0x0E); // 270
    EXPECT_EQ(b[44], 0x01);
    EXPECT_EQ(FontRecFromBytes(b), rec);
}

// SetName keeps only the first 32 bytes, and Name() never reads more than 32 even if the length
// byte claims more.
TEST(FontRecTest, NameKeepsAtMostThirtyTwoBytes) {
    TFontRec rec;
    const std::string longName(40, 'x');
    rec.SetName(longName);
    EXPECT_EQ(rec.NameLength, 32);
    EXPECT_EQ(rec.Name(), longName.substr(0, 32));

    // A damaged length byte from a file does not read past the name.
    rec.NameLength = 200;
    EXPECT_EQ(rec.Name().size(), 32u);

    // Windows-1251 bytes pass through untouched.
    rec.SetName("\xD2\xE5\xF1\xF2");
    EXPECT_EQ(rec.Name(), "\xD2\xE5\xF1\xF2");
}

// Only the first NameLength name bytes take part in equality; every other field does.
TEST(FontRecTest, EqualityIgnoresNameBytesPastTheLength) {
    TFontRec a = TFontRec::Make("Arial", 0, 8, 0, 204);
    TFontRec b = a;
    b.NameChars[10] = 'z';
    EXPECT_EQ(a, b);
    b.SetName("Arial2");
    EXPECT_NE(a, b);
    b = a;
    b.Angle = 90;
    EXPECT_NE(a, b);
}

// Each setter changes only its own bit in Style, leaving the others as they were.
TEST(FontRecTest, StyleBitsAreIndependent) {
    TFontRec rec;
    rec.SetItalic(true);
    rec.SetStrikeOut(true);
    EXPECT_EQ(rec.Style, TFontRec::kItalic | TFontRec::kStrikeOut);
    EXPECT_FALSE(rec.Bold());
    EXPECT_TRUE(rec.Italic());
    EXPECT_FALSE(rec.Underline());
    EXPECT_TRUE(rec.StrikeOut());
    rec.SetItalic(false);
    rec.SetBold(true);
    rec.SetUnderline(true);
    EXPECT_EQ(rec.Style, TFontRec::kBold | TFontRec::kUnderline | TFontRec::kStrikeOut);
}

} // namespace
} // namespace kestrom
