#include "app/cli/picture_output.h"

#include "app/cli/output_files.h"
#include "core/memory_guard.h"

#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace kestrom::cli {

namespace {

TPictureTarget PictureKindTargetOf(const TParsedOptions& Options) {
    TPictureTarget Target;
    Target.FileName = Options.Text("out", "");
    if (Target.FileName.empty())
        throw EUsage("option '--out' needs a file name");
    if (Options.Has("format")) {
        const std::string Format = Options.Text("format", "");
        const std::optional<TPictureKind> Kind = PictureKindOf("picture." + Format);
        if (!Kind)
            throw EUsage("--format must be png, svg or pdf, not '" + Format + "'");
        Target.Kind = *Kind;
        return Target;
    }
    if (Target.FileName == StandardOutputName)
        throw EUsage("say the picture's format with --format when it goes to standard output");
    const std::optional<TPictureKind> Kind = PictureKindOf(Target.FileName);
    if (!Kind)
        throw EUsage("the picture file must end in .png, .svg or .pdf: '" + Target.FileName + "'");
    Target.Kind = *Kind;
    return Target;
}

void ReadPictureLayout(const TParsedOptions& Options, TPictureTarget& Target) {
    if (Options.Has("scale")) {
        const double Scale = Options.Float("scale", 1);
        Options.Require("scale", Scale >= 1 && Scale <= kMaxPictureRatio, "a number from 1 to 4");
        if (Target.Kind != TPictureKind::Png)
            throw EUsage("option '--scale' is for PNG pictures only");
        Target.Layout.Scale = Scale;
    }
    if (Options.Has("page")) {
        std::string Page = Options.Text("page", "");
        std::transform(Page.begin(), Page.end(), Page.begin(),
                       [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
        Options.Require("page", Page == "a4" || Page == "letter", "a4 or letter");
        if (Target.Kind != TPictureKind::Pdf)
            throw EUsage("option '--page' is for PDF pictures only");
        Target.Layout.Page.Paper = Page == "a4" ? TPaperSize::A4 : TPaperSize::Letter;
    }
    if (Options.Flag("landscape")) {
        if (Target.Layout.Page.Paper == TPaperSize::Picture)
            throw EUsage("option '--landscape' goes with '--page a4' or '--page letter'");
        Target.Layout.Page.Landscape = true;
    }
}

} // namespace

TPictureTarget PictureTargetOf(const TParsedOptions& Options) {
    TPictureTarget Target = PictureKindTargetOf(Options);
    ReadPictureLayout(Options, Target);
    return Target;
}

TOptionSpec PictureOutSpec() {
    return {"out", "FILE",
            "the picture: .png, .svg or .pdf by its extension, - for standard output", true};
}

TOptionSpec PictureFormatSpec() {
    return {"format", "png|svg|pdf", "the picture's format whatever the name (default: extension)"};
}

std::vector<TOptionSpec> PictureLayoutSpecs() {
    return {
        {"scale", "N",
         "PNG: device pixels per picture pixel, 1 to 4, the same layout sharper (default 1)"},
        {"page", "a4|letter", "PDF: fit the chart to a paper sheet (default: a page of its size)"},
        {"landscape", "", "PDF: the paper sheet of --page in landscape"},
    };
}

std::vector<std::uint8_t> PictureBytes(const TMetafile& Picture, TPictureKind Kind,
                                       const TPictureLayout& Layout) {
    const double Scale = Kind == TPictureKind::Png ? Layout.Scale : 1;
    const auto Width = static_cast<std::uint64_t>(std::ceil(Picture.Width() * Scale));
    const auto Height = static_cast<std::uint64_t>(std::ceil(Picture.Height() * Scale));
    const std::string What = "рисунка " + std::to_string(Width) + "×" + std::to_string(Height);
    // A PNG is painted into an image of 4 bytes a pixel first, then a palette copy of 1.
    if (Kind == TPictureKind::Png)
        CheckMemoryFor(What, Width * Height * 5);
    return WithMemoryFor(What, [&] {
        const QByteArray Bytes = MetafileToPictureBytes(Picture, Kind, Layout);
        return std::vector<std::uint8_t>(Bytes.begin(), Bytes.end());
    });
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
        throw EUsage(
            "option '--size': the size must be WIDTHxHEIGHT in pixels, 1 to 20000 each: '" + Text +
            "'");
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
    // Outside a desktop session Qt has no runtime folder and warns at every start: a private one
    // of this run's own, removed at its end, keeps it quiet.
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::string folder =
            (std::filesystem::temp_directory_path() / "kestrom-cli-XXXXXX").string();
        if (::mkdtemp(folder.data()) != nullptr) {
            FRuntimeFolder = folder;
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        }
    }
    FImpl = std::make_unique<TImpl>();
    // Pictures are written by Qt's own PNG, SVG and PDF writers, and nothing here reads an image.
    // With plugin folders left, saving a PNG would load every image-format plugin installed, only
    // to ask each whether it writes PNG.
    QCoreApplication::setLibraryPaths({});
}

TOffscreenQt::~TOffscreenQt() {
    FImpl.reset();
    if (!FRuntimeFolder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(FRuntimeFolder, error);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

} // namespace kestrom::cli
