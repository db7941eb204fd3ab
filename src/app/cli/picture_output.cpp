/*
 * Turns a command's picture options into a checked target, makes picture bytes after a memory
 * check, parses sizes and loads the painting module. PictureTargetOf first settles the file name
 * and the kind, from --format or else the name's extension, then reads the layout options, which
 * depend on that kind. StartPictureMaker has to run before PictureBytes, which draws through the
 * maker it returns. Mistakes in the options throw EUsage.
 */
#include "app/cli/picture_output.h"

#include "app/cli/output_files.h"
#include "core/errors.h"
#include "core/memory_guard.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <dlfcn.h>

namespace kestrom::cli {

namespace {

TPictureTarget PictureKindTargetOf(const TParsedOptions& Options) {
    TPictureTarget Target;
    Target.FileName = Options.Text("out", "");
    if (Target.FileName.empty())
        throw EUsage("option '--out' needs a file name");
    // --format wins over the extension; prefixing "picture." lets the extension lookup judge it,
    // so "--format svg" is read as "picture.svg".
    if (Options.Has("format")) {
        const std::string Format = Options.Text("format", "");
        const std::optional<TPictureKind> Kind = PictureKindOf("picture." + Format);
        if (!Kind)
            throw EUsage("--format must be png, svg or pdf, not '" + Format + "'");
        Target.Kind = *Kind;
        return Target;
    }
    // Standard output has no extension to go by, so "-" needs --format.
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
        // The value is checked before the kind, so a bad number is reported even for an SVG or PDF
        // target.
        Options.Require("scale", Scale >= 1 && Scale <= kMaxPictureRatio, "a number from 1 to 4");
        if (Target.Kind != TPictureKind::Png)
            throw EUsage("option '--scale' is for PNG pictures only");
        Target.Layout.Scale = Scale;
    }
    if (Options.Has("page")) {
        std::string Page = Options.Text("page", "");
        // The value is lowercased first, so "A4" and "Letter" are accepted too.
        std::transform(Page.begin(), Page.end(), Page.begin(),
                       [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
        Options.Require("page", Page == "a4" || Page == "letter", "a4 or letter");
        if (Target.Kind != TPictureKind::Pdf)
            throw EUsage("option '--page' is for PDF pictures only");
        Target.Layout.Page.Paper = Page == "a4" ? TPaperSize::A4 : TPaperSize::Letter;
    }
    // This runs after --page, so a --page given on the same line already counts here; landscape
    // needs a paper sheet, not Picture.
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

std::vector<std::uint8_t> PictureBytes(const TPictureMaker& Maker, const TMetafile& Picture,
                                       TPictureKind Kind, const TPictureLayout& Layout) {
    // Only PNG is scaled; SVG and PDF are measured at their own size.
    const double Scale = Kind == TPictureKind::Png ? Layout.Scale : 1;
    // The size is rounded up to whole pixels: a 936×515 picture at scale 2 is 1872×1030, and the
    // PNG check below asks for 1872·1030·5 = 9,640,800 bytes.
    const auto Width = static_cast<std::uint64_t>(std::ceil(Picture.Width() * Scale));
    const auto Height = static_cast<std::uint64_t>(std::ceil(Picture.Height() * Scale));
    const std::string What = "рисунка " + std::to_string(Width) + "×" + std::to_string(Height);
    // A PNG is painted into an image of 4 bytes a pixel first; its writer needs up to 1 more.
    if (Kind == TPictureKind::Png)
        CheckMemoryFor(What, Width * Height * 5);
    return WithMemoryFor(What, [&] { return Maker.Bytes(Picture, Kind, Layout); });
}

void ParseSize(const std::string& Text, int& Width, int& Height) {
    const auto X = Text.find_first_of("xX");
    auto ReadPart = [&](std::string_view Part, int& Value) {
        const char* End = Part.data() + Part.size();
        // from_chars takes no leading '+' or space, and Ptr must reach the end, so "936x515"
        // passes but "936x515px" or "1x2x3" fails; the range check rejects 0 and negatives.
        auto [Ptr, Ec] = std::from_chars(Part.data(), End, Value);
        return Ec == std::errc() && Ptr == End && Value >= 1 && Value <= 20000;
    };
    if (X == std::string::npos || !ReadPart(std::string_view(Text).substr(0, X), Width) ||
        !ReadPart(std::string_view(Text).substr(X + 1), Height))
        throw EUsage(
            "option '--size': the size must be WIDTHxHEIGHT in pixels, 1 to 20000 each: '" + Text +
            "'");
}

std::unique_ptr<TPictureMaker> StartPictureMaker() {
    // The module is found from where the program itself is, never from the environment or the
    // working folder: beside it in a build, at its installed place otherwise.
    std::error_code error;
    // The link /proc/self/exe names the running program's file, which gives the folder where the
    // module is looked for.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Exception("kestrom-cli: cannot find its own file to load the picture module: " +
                        error.message());
    const std::filesystem::path folder = program.parent_path();
    std::filesystem::path module = folder / "kestrom-cli-pictures.so";
    // A failed existence test counts as absent and falls back to the installed place.
    if (!std::filesystem::exists(module, error))
        module = (folder / KESTROM_PICTURES_INSTALLED).lexically_normal();
    // RTLD_NOW resolves every symbol at load, so a module that does not match fails here rather
    // than while drawing; RTLD_LOCAL keeps its symbols away from libraries loaded later.
    void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        throw Exception("kestrom-cli: cannot load the picture module " + module.string() + ": " +
                        (why != nullptr ? why : "unknown error"));
    }
    // The module stays loaded to the end: Qt registers what it tears down at exit.
    const auto start =
        reinterpret_cast<TPictureMaker* (*)()>(::dlsym(handle, "KestromCliStartPictures"));
    if (start == nullptr)
        throw Exception("kestrom-cli: the picture module " + module.string() +
                        " has no entry KestromCliStartPictures");
    // The entry returns a new maker that the caller now owns; it is deleted through the virtual
    // destructor.
    return std::unique_ptr<TPictureMaker>(start());
}

} // namespace kestrom::cli
