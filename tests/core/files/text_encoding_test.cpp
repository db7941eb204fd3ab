#include "core/files/captions_file.h"
#include "core/files/label_file.h"
#include "core/text/cp1251.h"
#include "support/file_test_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrom {
namespace {

using text::TTextEncoding;

std::string Cp(const char* Utf8) {
    return text::Utf8ToCp1251(Utf8);
}

// How the readers take a file's bytes: as UTF-8 only when they are valid UTF-8 with something
// beyond ASCII in them (or carry the byte order mark); anything else is Windows-1251 as it stands.
TEST(DecodeFileText, ValidUtf8DecidesTheEncoding) {
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"ascii", "Labels 1.5", "Labels 1.5"},
        {"cp1251 cyrillic", Cp("Текст"), Cp("Текст")},
        {"utf-8 cyrillic", "Текст", Cp("Текст")},
        {"utf-8 with bom", "\xEF\xBB\xBFТекст", Cp("Текст")},
        {"bom before ascii",
         "\xEF\xBB\xBF"
         "abc",
         "abc"},
        {"utf-8 then a cp1251 byte", "Текст" + Cp("ж"), "Текст" + Cp("ж")},
        {"overlong form",
         "\xC0\xAF"
         "a",
         "\xC0\xAF"
         "a"},
        {"cut sequence at the end", "a\xD0", "a\xD0"},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"utf-8 outside the code page", "€ и 日", Cp("€ и ?")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::DecodeFileText(c.bytes), c.text) << c.what;
}

TEST(ParseTextEncoding, NamesOfTheTwoEncodings) {
    TTextEncoding e = TTextEncoding::Cp1251;
    EXPECT_TRUE(text::ParseTextEncoding("UTF-8", e));
    EXPECT_EQ(e, TTextEncoding::Utf8);
    EXPECT_TRUE(text::ParseTextEncoding("utf8", e));
    EXPECT_TRUE(text::ParseTextEncoding("cp1251", e));
    EXPECT_EQ(e, TTextEncoding::Cp1251);
    for (const char* bad : {"", "koi8-r", "utf-16", "1251"})
        EXPECT_FALSE(text::ParseTextEncoding(bad, e)) << bad;
    EXPECT_EQ(e, TTextEncoding::Cp1251);
}

class TextEncodingFileTest : public TFileTestDir {};

// Label and captions files written in either encoding: the bytes are that encoding's, and they
// read back as the same texts. Windows-1251 stays byte for byte what it was.
TEST_F(TextEncodingFileTest, LabelAndCaptionsFilesRoundTripInBothEncodings) {
    TLegendsAxis labels;
    labels.Add(Cp("Пик"), 2.5);
    labels.Add("low", -1);
    TCaptions captions;
    captions[0] = Cp("Доходность счёта");
    captions[9] = "right";
    const std::string labelsCp = "  " + Cp("Значение") + "  " + Cp("Текст") + "\r\n" +
                                 "        -1    low\r\n" + "       2.5    " + Cp("Пик") + "\r\n";
    for (const TTextEncoding encoding : {TTextEncoding::Cp1251, TTextEncoding::Utf8}) {
        const bool utf8 = encoding == TTextEncoding::Utf8;
        SCOPED_TRACE(utf8 ? "utf-8" : "cp1251");
        SaveLegendsFile(Dir / "axis.leg", labels, '.', encoding);
        EXPECT_EQ(Read(Dir / "axis.leg"), utf8 ? text::Cp1251ToUtf8(labelsCp) : labelsCp);
        TLegendsAxis back;
        LoadLegendsFile(Dir / "axis.leg", '.', back);
        ASSERT_EQ(back.Count(), 2);
        EXPECT_EQ(back.GetText(1), "low");
        EXPECT_EQ(back.GetText(2), Cp("Пик"));

        SaveCaptionsFile(Dir / "caps.txt", captions, encoding);
        const std::string bytes = Read(Dir / "caps.txt");
        EXPECT_EQ(bytes.substr(0, utf8 ? 31 : 16),
                  utf8 ? std::string("Доходность счёта") : captions[0]);
        EXPECT_EQ(ReadCaptionsFile(Dir / "caps.txt"), captions);
    }
}

// A UTF-8 file from another program, with the byte order mark: the mark is no part of the first
// label or caption.
TEST_F(TextEncodingFileTest, Utf8FilesWithByteOrderMarkAreRead) {
    TLegendsAxis labels;
    LoadLegendsFile(Write("bom.leg", "\xEF\xBB\xBFЗначение Текст\r\n1 Один\r\n2 Два\r\n"), '.',
                    labels);
    ASSERT_EQ(labels.Count(), 2);
    EXPECT_EQ(labels.GetText(1), Cp("Один"));
    EXPECT_EQ(labels.GetText(2), Cp("Два"));

    const TCaptions captions = ReadCaptionsFile(Write("bom.txt", "\xEF\xBB\xBFВерх\nНиз\n"));
    EXPECT_EQ(captions[0], Cp("Верх"));
    EXPECT_EQ(captions[1], Cp("Низ"));
    EXPECT_EQ(captions[2], "");
}

} // namespace
} // namespace kestrom
