/*
 * Tests the work buffer helpers the text readers are built on. Positions and ranges count from 1
 * and are clipped to the text. NextLine cuts a line and moves its position past the following line
 * breaks. CountFields and GetField treat runs of delimiters as one gap. LoadFileToWorkBuf reads a
 * whole file of at most 65500 bytes, and leaves buffer and size unchanged when it refuses one.
 */
#include "core/files/work_buf.h"
#include "support/file_test_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kestrom {
namespace {

namespace fs = std::filesystem;

// Every line NextLine cuts from Text, in order.
std::vector<std::string> Lines(std::string_view Text) {
    // Walks the text from position 1; each NextLine call advances pos, and the loop ends once pos
    // passes the last character.
    std::vector<std::string> lines;
    std::int32_t pos = 1;
    while (pos <= static_cast<std::int32_t>(Text.size()))
        lines.emplace_back(NextLine(Text, pos));
    return lines;
}

TEST(WorkBufTest, AllocFreeAndCopy) {
    TWorkBuf buf;
    // Allocation gives zero bytes, and a size of 0 or below gives an empty buffer.
    AllocWorkBuf(buf, 5);
    EXPECT_EQ(buf.Data, std::vector<std::uint8_t>(5, 0));
    AllocWorkBuf(buf, 0);
    EXPECT_EQ(buf.Size(), 0);
    EXPECT_TRUE(buf.Data.empty());
    AllocWorkBuf(buf, -3);
    EXPECT_EQ(buf.Size(), 0);

    // CopyWorkBuf copies characters From to To inclusive. From 0 acts as 1 and To past the end is
    // cut to 6, while From above To or past the end gives empty text.
    const struct {
        int From, To;
        const char* Expected;
    } cases[] = {
        {1, 3, "abc"}, {2, 2, "b"}, {4, 9, "def"}, {0, 2, "ab"}, {3, 2, ""}, {7, 9, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + ".." + std::to_string(c.To));
        CopyWorkBuf("abcdef", c.From, c.To, buf);
        EXPECT_EQ(buf.Text(), c.Expected);
    }
    AllocWorkBuf(buf, 4);
    FreeWorkBuf(buf);
    EXPECT_EQ(buf.Size(), 0);
}

// After a line, every following CR and LF is skipped, so empty lines between others vanish. At the
// start, the empty line before the first break is still returned, and a line of blanks is kept.
TEST(WorkBufTest, NextLineSplitsAtCrLfAndPassesOverEmptyLines) {
    const struct {
        const char* Name;
        std::string Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"CR LF", "a b\r\nc\r\n", {"a b", "c"}},
        {"LF", "a\nb", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"empty lines between", "a\r\n\r\n\n\rb", {"a", "b"}},
        {"leading empty line", "\r\nx", {"", "x"}},
        {"blank line kept", "a\r\n   \r\nb", {"a", "   ", "b"}},
        {"no text", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Lines(c.Text), c.Lines);
    }

    std::int32_t pos = 1;
    EXPECT_EQ(NextLine("ab\r\n\r\ncd", pos), "ab");
    // "ab" plus two CR LF pairs is six characters, so the next line starts at position 7.
    EXPECT_EQ(pos, 7); // past the two CR LF pairs
    // A position past the end returns empty text and leaves pos unchanged.
    pos = 20;
    EXPECT_EQ(NextLine("ab", pos), "");
    EXPECT_EQ(pos, 20);
}

// GridDelimiters contains space, tab and semicolon. Field numbers start at 1, and a number past
// the count, or 0 or below, gives empty text.
TEST(WorkBufTest, FieldsAreRunsBetweenDelimiters) {
    const struct {
        const char* Line;
        int Count;
        std::vector<std::string> Fields; // fields 1 .. Count + 1
    } cases[] = {
        {"1 2", 2, {"1", "2", ""}},
        {"   1.5    abc  ", 2, {"1.5", "abc", ""}},
        {";\t ;x;;y", 2, {"x", "y", ""}},
        {"one", 1, {"one", ""}},
        {"", 0, {""}},
        {" ;\t", 0, {""}},
        {"a\tb c;d", 4, {"a", "b", "c", "d", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(CountFields(c.Line, GridDelimiters), c.Count);
        for (std::size_t n = 0; n < c.Fields.size(); ++n)
            EXPECT_EQ(GetField(c.Line, GridDelimiters, static_cast<int>(n) + 1), c.Fields[n]);
        EXPECT_EQ(GetField(c.Line, GridDelimiters, 0), "");
        EXPECT_EQ(GetField(c.Line, GridDelimiters, -1), "");
    }
    // Other delimiter sets.
    EXPECT_EQ(CountFields("a,b,,c", ","), 3);
    EXPECT_EQ(GetField("a,b,,c", ",", 3), "c");
}

// Only lines holding a character above code 32 count: "  Value  Text", "1 a;b" and "2" make 3, and
// "1 a;b" has the most fields.
TEST(WorkBufTest, TextLinesAndWidestLine) {
    const std::string text = "  Value  Text\r\n\r\n   \t \r\n1 a;b\r\n2\r\n";
    EXPECT_EQ(CountTextLinesIn(text), 3);
    EXPECT_EQ(MaxFieldsPerLine(text, GridDelimiters), 3);
    EXPECT_EQ(CountTextLinesIn(""), 0);
    EXPECT_EQ(MaxFieldsPerLine("", GridDelimiters), 0);
    // Cyrillic bytes are above code 32.
    EXPECT_EQ(CountTextLinesIn("\xC0\r\n\x1F\x01\r\n"), 1);
    EXPECT_TRUE(IsTextLine(";"));
    EXPECT_FALSE(IsTextLine(" \t\x01"));
}

class WorkBufFileTest : public TFileTestDir {};

// 65500 bytes load, and 65501 throw "File too long" with the old buffer and size kept. An empty
// file loads as size 0.
TEST_F(WorkBufFileTest, LoadsUpTo65500BytesAndRefusesOneMore) {
    TWorkBuf buf;
    std::int32_t size = -1;
    const std::string fits(65500, 'x');
    LoadFileToWorkBuf(Write("fits.leg", fits), buf, size);
    EXPECT_EQ(size, 65500);
    EXPECT_EQ(buf.Text(), fits);

    CopyWorkBuf("old", 1, 3, buf);
    size = 3;
    try {
        LoadFileToWorkBuf(Write("long.leg", std::string(65501, 'x')), buf, size);
        FAIL() << "a file of 65501 bytes was read";
    } catch (const EWorkBuf& e) {
        EXPECT_STREQ(e.what(), "File too long");
    }
    EXPECT_EQ(buf.Text(), "old");
    EXPECT_EQ(size, 3);

    LoadFileToWorkBuf(Write("empty.leg", ""), buf, size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(buf.Size(), 0);
}

TEST_F(WorkBufFileTest, MissingFileIsAnInputOutputError) {
    TWorkBuf buf;
    std::int32_t size = 0;
    EXPECT_THROW(LoadFileToWorkBuf(Dir / "absent.leg", buf, size), EInOutError);
    EXPECT_THROW(CountTextLines(Dir / "absent.leg"), EInOutError);
    // The lines "a", " b" and "c" count, while the empty line and the line holding only a tab do
    // not.
    EXPECT_EQ(CountTextLines(Write("three.txt", "a\n\n b\r\n\t\r\nc")), 3);
}

} // namespace
} // namespace kestrom
