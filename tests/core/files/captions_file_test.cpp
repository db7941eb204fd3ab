/*
 * Tests the captions file functions against files written into a temporary test folder. A file
 * maps line by line onto ten caption slots, and missing lines become empty. Saving writes exactly
 * ten CR LF lines. ReadCaptionsFile returns lines whole, while LoadCaptionsFile fills an existing
 * array, cuts each line to 255 characters, and must leave the array unchanged on any error.
 */
#include "core/files/captions_file.h"
#include "core/files/work_buf.h"
#include "core/text/cp1251.h"
#include "support/file_test_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kestrom {
namespace {

namespace fs = std::filesystem;

class CaptionsFileTest : public TFileTestDir {};

// "c0" .. "c<n-1>", each line ended by CR LF.
std::string NumberedLines(int n) {
    std::string text;
    // For n = 3 the text is "c0\r\nc1\r\nc2\r\n"; n = 0 gives an empty string.
    for (int i = 0; i < n; ++i)
        text += "c" + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(CaptionsFileTest, FilesOfZeroThreeTenAndTwelveLines) {
    // Zero lines leaves every slot empty, and 3 fills slots 0 to 2. Both 10 and 12 fill all ten
    // slots, so lines after the tenth are dropped.
    for (const int lines : {0, 3, 10, 12}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        const TCaptions captions = ReadCaptionsFile(Write("caps.txt", NumberedLines(lines)));
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(captions[i], i < lines ? "c" + std::to_string(i) : "") << i;
    }
}

TEST_F(CaptionsFileTest, SavedFileIsTenCrLfLinesInCp1251) {
    TCaptions captions;
    SaveCaptionsFile(Dir / "empty.txt", captions);
    EXPECT_EQ(Read(Dir / "empty.txt"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

    // Captions hold CP1251 bytes, so the expected file text is built with the same conversion.
    captions[0] = text::Utf8ToCp1251("Заголовок");
    captions[4] = "  blanks kept  ";
    captions[9] = "right";
    SaveCaptionsFile(Dir / "caps.txt", captions);
    EXPECT_EQ(Read(Dir / "caps.txt"), text::Utf8ToCp1251("Заголовок") +
                                          "\r\n\r\n\r\n\r\n  blanks kept  \r\n\r\n\r\n\r\n\r\n"
                                          "right\r\n");
    EXPECT_EQ(ReadCaptionsFile(Dir / "caps.txt"), captions);
}

TEST_F(CaptionsFileTest, LineEndsInsideATextDoNotShiftTheSlots) {
    TCaptions captions;
    captions[1] = "two\r\nlines";
    captions[2] = "third";
    SaveCaptionsFile(Dir / "caps.txt", captions);
    const TCaptions back = ReadCaptionsFile(Dir / "caps.txt");
    // The CR LF inside slot 1 is saved as two spaces, so slot 2 still comes back from the third
    // line.
    EXPECT_EQ(back[1], "two  lines");
    EXPECT_EQ(back[2], "third");
}

TEST(CaptionsTextTest, LinesEndAtCrLfLfOrCr) {
    const TCaptions captions = CaptionsFromText("a\nb\rc\r\n\r\ne");
    EXPECT_EQ(captions[0], "a");
    EXPECT_EQ(captions[1], "b");
    EXPECT_EQ(captions[2], "c");
    EXPECT_EQ(captions[3], "");  // an empty line is a slot of its own
    EXPECT_EQ(captions[4], "e"); // the last line needs no line end
    EXPECT_EQ(captions[5], "");
}

TEST_F(CaptionsFileTest, LinesAreReadWholeAndStoredCutTo255) {
    const std::string long300(300, 'L');
    const fs::path path = Write("long.txt", "x\r\n" + long300 + "\r\n");
    EXPECT_EQ(ReadCaptionsFile(path)[1], long300);

    TCaptions captions;
    captions.fill("old");
    // Slot 2 becomes empty rather than keeping "old", so loading replaces all ten slots.
    LoadCaptionsFile(path, captions);
    EXPECT_EQ(captions[0], "x");
    EXPECT_EQ(captions[1], std::string(255, 'L'));
    EXPECT_EQ(captions[2], "");
    EXPECT_EQ(StoredCaption(long300).size(), 255u);
}

TEST_F(CaptionsFileTest, ErrorsLeaveTheCaptionsAsTheyWere) {
    TCaptions captions;
    captions.fill("old");
    EXPECT_THROW(LoadCaptionsFile(Dir / "absent.txt", captions), EInOutError);
    EXPECT_THROW(LoadCaptionsFile(Dir, captions), EInOutError); // a folder
    // Ten lines that do not end within the part of the file that is read.
    const std::string huge(kMaxCaptionsFileRead + 10, 'h');
    EXPECT_THROW(LoadCaptionsFile(Write("huge.txt", huge), captions), EWorkBuf);
    for (const std::string& caption : captions)
        EXPECT_EQ(caption, "old");
    // Ten short lines followed by anything are read, however long the rest.
    LoadCaptionsFile(Write("tail.txt", NumberedLines(10) + huge), captions);
    EXPECT_EQ(captions[9], "c9");

    EXPECT_THROW(SaveCaptionsFile(Dir / "no" / "such" / "folder.txt", captions), EInOutError);
}

} // namespace
} // namespace kestrom
