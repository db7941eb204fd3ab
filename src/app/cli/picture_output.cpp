#include "app/cli/picture_output.h"

#include "app/cli/commands.h"
#include "gui/paint/picture_file.h"

#include <QGuiApplication>
#include <QString>

#include <charconv>
#include <cstdlib>
#include <unistd.h>

namespace kestrom::cli {

void CheckPictureName(const std::string& FileName) {
    if (FileName.empty())
        throw EUsage("option '--out' needs a file name");
    if (!PictureKindOf(FileName))
        throw EUsage("the picture file must end in .png, .svg or .pdf: '" + FileName + "'");
}

void SavePicture(const TMetafile& Picture, const std::string& FileName) {
    CheckPictureName(FileName);
    SavePictureFile(Picture, FileName, *PictureKindOf(FileName));
}

std::vector<std::uint8_t> PictureBytes(const TMetafile& Picture, const std::string& FileName) {
    CheckPictureName(FileName);
    const QByteArray Bytes = MetafileToPictureBytes(Picture, *PictureKindOf(FileName));
    return {Bytes.begin(), Bytes.end()};
}

void ParseSize(const std::string& Text, int& Width, int& Height) {
    const auto X = Text.find_first_of("xX");
    auto ReadPart = [&](std::string_view Part, int& Value) {
        const char* End = Part.data() + Part.size();
        auto [Ptr, Ec] = std::from_chars(Part.data(), End, Value);
        return Ec == std::errc() && Ptr == End && Value >= 1 && Value <= 20000;
    };
    if (X == std::string::npos || !ReadPart(std::string_view(Text).substr(0, X), Width) ||
        !ReadPart(std::string_view(Text).substr(X + 1), Height))
        throw EUsage("the size must be WIDTHxHEIGHT in pixels, 1 to 20000 each: '" + Text + "'");
}

struct TOffscreenQt::TImpl {
    int Argc = 1;
    char Arg0[12] = "kestrom-cli";
    char* Argv[2] = {Arg0, nullptr};
    QGuiApplication App{Argc, Argv};
};

TOffscreenQt::TOffscreenQt() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    FImpl = std::make_unique<TImpl>();
}

TOffscreenQt::~TOffscreenQt() = default;

} // namespace kestrom::cli
