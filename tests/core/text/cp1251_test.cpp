/*
 * Checks the Windows-1251 conversions in both directions: each upper-half byte against its UTF-8
 * character, a round trip over every byte but one, the replacement character for the one byte
 * without a character, Russian text, and question marks for UTF-8 that is unmappable or malformed.
 * A short test of EscapeControls follows in the same namespace.
 */
#include "core/text/cp1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrom::text {
namespace {

struct ByteCase {
    unsigned char byte;
    const char* utf8;
};

// The table holds each byte from 0x80 to 0xBF except 0x98, plus 0xC0, 0xDF, 0xE0 and 0xFF; each is
// checked both ways, so on these bytes the mapping must be one to one.
TEST(Cp1251, UpperHalfMapsToItsCharacters) {
    const std::vector<ByteCase> cases = {
        {0x80, "Ђ"}, {0x81, "Ѓ"},      {0x82, "‚"},      {0x83, "ѓ"}, {0x84, "„"}, {0x85, "…"},
        {0x86, "†"}, {0x87, "‡"},      {0x88, "€"},      {0x89, "‰"}, {0x8A, "Љ"}, {0x8B, "‹"},
        {0x8C, "Њ"}, {0x8D, "Ќ"},      {0x8E, "Ћ"},      {0x8F, "Џ"}, {0x90, "ђ"}, {0x91, "‘"},
        {0x92, "’"}, {0x93, "“"},      {0x94, "”"},      {0x95, "•"}, {0x96, "–"}, {0x97, "—"},
        {0x99, "™"}, {0x9A, "љ"},      {0x9B, "›"},      {0x9C, "њ"}, {0x9D, "ќ"}, {0x9E, "ћ"},
        {0x9F, "џ"}, {0xA0, "\u00A0"}, {0xA1, "Ў"},      {0xA2, "ў"}, {0xA3, "Ј"}, {0xA4, "¤"},
        {0xA5, "Ґ"}, {0xA6, "¦"},      {0xA7, "§"},      {0xA8, "Ё"}, {0xA9, "©"}, {0xAA, "Є"},
        {0xAB, "«"}, {0xAC, "¬"},      {0xAD, "\u00AD"}, {0xAE, "®"}, {0xAF, "Ї"}, {0xB0, "°"},
        {0xB1, "±"}, {0xB2, "І"},      {0xB3, "і"},      {0xB4, "ґ"}, {0xB5, "µ"}, {0xB6, "¶"},
        {0xB7, "·"}, {0xB8, "ё"},      {0xB9, "№"},      {0xBA, "є"}, {0xBB, "»"}, {0xBC, "ј"},
        {0xBD, "Ѕ"}, {0xBE, "ѕ"},      {0xBF, "ї"},      {0xC0, "А"}, {0xDF, "Я"}, {0xE0, "а"},
        {0xFF, "я"},
    };
    for (const auto& c : cases) {
        // The byte is streamed as an int, because a char would be written as the raw byte itself.
        SCOPED_TRACE(testing::Message() << "byte " << int(c.byte));
        // A one-byte string built from the unsigned value; the cast keeps the bit pattern whether
        // char is signed or not.
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1251ToUtf8(byte), c.utf8);
        EXPECT_EQ(Utf8ToCp1251(c.utf8), byte);
    }
}

TEST(Cp1251, EveryDefinedByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        // 0x98 is left out because it decodes to U+FFFD, which encodes back as '?', so it cannot
        // round trip.
        if (b != 0x98) {
            all.push_back(static_cast<char>(b));
        }
    }
    // The string is built with push_back, so its length counts byte 0 and neither conversion may
    // stop there.
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all); // NUL included
}

// U+FFFD is itself unmappable, so the way back gives '?' rather than the byte it came from.
TEST(Cp1251, UndefinedByteIsAReplacementCharacter) {
    EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\uFFFDz");
    EXPECT_EQ(Utf8ToCp1251("a\uFFFDz"), "a?z");
}

TEST(Cp1251, RussianText) {
    EXPECT_EQ(Utf8ToCp1251("Расчет: Ёлка №1"), "\xD0\xE0\xF1\xF7\xE5\xF2: \xA8\xEB\xEA\xE0 \xB9"
                                               "1");
    EXPECT_EQ(Cp1251ToUtf8("\xCC\xCE\xCF"), "МОП");
}

// Malformed UTF-8 gives one '?' per byte, so a truncated three-byte lead before 'z' gives two and
// the four-byte value above U+10FFFF gives four; a well-formed but unmappable character gives one
// '?' for the whole character, so the two CJK characters give two.
TEST(Cp1251, UnmappableAndInvalidBecomeQuestionMarks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"日本", "??"},               // outside the code page
        {"ä", "?"},                   // Latin-1, but not in 1251
        {"x😀y", "x?y"},               // four-byte sequence
        {"\x80", "?"},                // stray continuation byte
        {"a\xC3", "a?"},              // truncated at the end
        {"\xE2\x82z", "??z"},         // truncated before a plain byte
        {"\xC0\xAF", "??"},           // overlong '/'
        {"\xE0\x80\xAF", "???"},      // overlong, three bytes
        {"\xED\xA0\x80", "???"},      // surrogate
        {"\xF4\x90\x80\x80", "????"}, // above U+10FFFF
        {"\xFF\xFE", "??"},           // never valid
        {"", ""},
    };
    for (const auto& [utf8, expected] : cases) {
        // The message gives the size, not the text, since the input may be invalid UTF-8 or empty.
        EXPECT_EQ(Utf8ToCp1251(utf8), expected) << "input of " << utf8.size() << " bytes";
    }
}

} // namespace
} // namespace kestrom::text

#include "core/text/escape.h"

namespace kestrom::text {
namespace {

// Every control byte, 0x7F included, becomes a backslash, 'x' and two lower-case hex digits, while
// a backslash already present is kept as it is, so escaping twice gives the same text; the bytes
// of UTF-8 letters pass unchanged.
TEST(EscapeControlsTest, ControlBytesAndBackslashAreEscapedTheRestKept) {
    EXPECT_EQ(EscapeControls("ab"), "ab");
    EXPECT_EQ(EscapeControls("\x1b[31m"), "\\x1b[31m");
    // Built with an explicit length of 5, so the NUL stays in the string.
    EXPECT_EQ(EscapeControls(std::string("a\0\r\n\x7f", 5)), "a\\x00\\x0d\\x0a\\x7f");
    EXPECT_EQ(EscapeControls(EscapeControls("\x1b")), "\\x1b");
    EXPECT_EQ(EscapeControls("Ошибка"), "Ошибка");
}

} // namespace
} // namespace kestrom::text
