#pragma once
// Chart pictures of the headless commands: where they go, in which format (PNG, SVG, PDF), and
// their bytes, made whole in memory before any file is touched.
#include "app/cli/commands.h"
#include "core/render/metafile.h"
#include "core/render/picture_layout.h"
#include "core/render/text_metrics.h"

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

// The painting half of the program: Qt without a display, its fonts for measuring, and the
// picture writers. It is a module of its own (kestrom-cli-pictures.so: beside the program in a
// build, in the library folder's kestrom/ when installed) that only the drawing commands load,
// so that the others start without loading Qt at all.
class TPictureMaker {
public:
    virtual ~TPictureMaker() = default;
    virtual const TTextMetrics& Metrics() const = 0;
    // The picture's file; throws kestrom::Exception when the writer fails.
    virtual std::vector<std::uint8_t> Bytes(const TMetafile& Picture, TPictureKind Kind,
                                            const TPictureLayout& Layout) const = 0;
};

// Loads the module and starts Qt: the offscreen platform unless one is set. Call before any other
// picture work; one at a time. Throws kestrom::Exception when the module cannot be loaded.
std::unique_ptr<TPictureMaker> StartPictureMaker();

// The picture's file in memory, after checking that the memory for it can be had; throws
// kestrom::Exception when the picture cannot be made.
std::vector<std::uint8_t> PictureBytes(const TPictureMaker& Maker, const TMetafile& Picture,
                                       TPictureKind Kind, const TPictureLayout& Layout = {});

// Reads "936x515" into a width and a height of at least 1 pixel; throws EUsage.
void ParseSize(const std::string& Text, int& Width, int& Height);

} // namespace kestrom::cli

// The module's one entry: a new picture maker, Qt started. Its name is looked up by the program.
extern "C" kestrom::cli::TPictureMaker* KestromCliStartPictures();
