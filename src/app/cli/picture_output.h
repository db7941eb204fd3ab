#pragma once
// Chart pictures of the headless commands: where they go, in which format (PNG, SVG, PDF), and
// their bytes, made whole in memory before any file is touched.
#include "app/cli/commands.h"
#include "core/render/metafile.h"
#include "gui/paint/picture_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrom::cli {

// Where a command's picture goes and in which format: --out names the file ("-" for standard
// output), --format or else the name's extension (.png, .svg, .pdf) gives the kind. Checked before
// any work is done; throws EUsage.
// --scale (PNG), --page and --landscape (PDF) give the layout in the file, when the command
// documents them.
struct TPictureTarget {
    std::string FileName;
    TPictureKind Kind = TPictureKind::Png;
    TPictureLayout Layout;
};
TPictureTarget PictureTargetOf(const TParsedOptions& Options);

// The two options every picture-writing command documents.
TOptionSpec PictureOutSpec();
TOptionSpec PictureFormatSpec();
// --scale, --page and --landscape.
std::vector<TOptionSpec> PictureLayoutSpecs();

// The picture's file in memory; throws kestrom::Exception when the picture cannot be made.
std::vector<std::uint8_t> PictureBytes(const TMetafile& Picture, TPictureKind Kind,
                                       const TPictureLayout& Layout = {});

// Reads "936x515" into a width and a height of at least 1 pixel; throws EUsage.
void ParseSize(const std::string& Text, int& Width, int& Height);

// Makes sure Qt can measure fonts without a display: the offscreen platform unless one is set.
// Call before any Qt object exists.
class TOffscreenQt {
public:
    TOffscreenQt();
    ~TOffscreenQt();
    TOffscreenQt(const TOffscreenQt&) = delete;
    TOffscreenQt& operator=(const TOffscreenQt&) = delete;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    std::string FRuntimeFolder; // made for this run, or empty
};

} // namespace kestrom::cli
