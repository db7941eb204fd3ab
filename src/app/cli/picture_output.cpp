#include "app/cli/picture_output.h"

#include "app/cli/commands.h"
#include "gui/paint/metafile_painter.h"

#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace kestrom::cli {

namespace {

std::string LowerExtension(const std::string& FileName) {
    std::string Ext = std::filesystem::path(FileName).extension().string();
    std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Ext;
}

} // namespace

void CheckPictureName(const std::string& FileName) {
    if (FileName.empty())
        throw EUsage("option '--out' needs a file name");
    const std::string Ext = LowerExtension(FileName);
    if (Ext != ".png" && Ext != ".svg" && Ext != ".pdf")
        throw EUsage("the picture file must end in .png, .svg or .pdf: '" + FileName + "'");
}

void SavePicture(const TMetafile& Picture, const std::string& FileName) {
    CheckPictureName(FileName);
    const std::string Ext = LowerExtension(FileName);
    namespace fs = std::filesystem;
    const fs::path Target(FileName);
    // The temporary file keeps the extension so that every writer knows the format.
    fs::path Temp = Target;
    Temp.replace_filename("." + Target.filename().string() + ".part" + std::to_string(::getpid()) +
                          Ext);
    const QString TempName = QString::fromStdString(Temp.string());
    bool Ok = false;
    if (Ext == ".png")
        Ok = SaveMetafileToPng(Picture, TempName);
    else if (Ext == ".svg")
        Ok = SaveMetafileToSvg(Picture, TempName);
    else
        Ok = SaveMetafileToPdf(Picture, TempName);
    std::error_code Ec;
    if (Ok)
        fs::rename(Temp, Target, Ec);
    if (!Ok || Ec) {
        fs::remove(Temp, Ec);
        throw Exception("cannot write the picture '" + FileName + "'");
    }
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
