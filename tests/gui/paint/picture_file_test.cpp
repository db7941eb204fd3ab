// Picture files: made whole in memory and checked, so a writer's failure never reaches the disk.
#include "gui/paint/picture_file.h"

#include "core/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace kestrom {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureFileTest, EachKindIsWholeAndAFailedPictureLeavesTheOldFile) {
    const fs::path dir =
        fs::temp_directory_path() / ("kestrom_picture_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    TMetafile picture(120, 80);
    struct TCase {
        const char* Name;
        TPictureKind Kind;
        const char* Start;
        const char* End;
    };
    for (const TCase& c : {TCase{"a.PNG", TPictureKind::Png, "\x89PNG", "IEND\xAE\x42\x60\x82"},
                           TCase{"a.svg", TPictureKind::Svg, "<?xml", "</svg>\n"},
                           TCase{"a.pdf", TPictureKind::Pdf, "%PDF-", "%%EOF\n"}}) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(PictureKindOf(c.Name), c.Kind);
        const fs::path target = dir / c.Name;
        SavePictureFile(picture, target, c.Kind);
        const std::string bytes = ReadAll(target);
        EXPECT_EQ(bytes.rfind(c.Start, 0), 0u);
        EXPECT_EQ(bytes.substr(bytes.size() - std::string(c.End).size()), c.End);
    }
    EXPECT_FALSE(PictureKindOf("a.bmp"));
    EXPECT_FALSE(PictureKindOf("png"));

    // A picture whose rows are too long for an image cannot be a PNG: the writer's failure is
    // reported before the old file is touched.
    std::ofstream(dir / "old.png") << "old";
    EXPECT_THROW(SavePictureFile(TMetafile(600000000, 1), dir / "old.png", TPictureKind::Png),
                 Exception);
    EXPECT_EQ(ReadAll(dir / "old.png"), "old");
    fs::remove_all(dir);
}

} // namespace
} // namespace kestrom
