#pragma once
// Writing a chart picture to a file for the headless commands: the kind (PNG, SVG, PDF) comes from
// the file's extension, and the file appears only when it is complete, so a failed run never leaves
// half a picture or destroys the one that was there.
#include "core/render/metafile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrom::cli {

// Throws EUsage for an extension that is neither .png, .svg nor .pdf, and kestrom::Exception when
// the file cannot be written.
void SavePicture(const TMetafile& Picture, const std::string& FileName);

// The picture's file in memory, of the kind FileName's extension says; throws EUsage for another
// extension and kestrom::Exception when the picture cannot be made.
std::vector<std::uint8_t> PictureBytes(const TMetafile& Picture, const std::string& FileName);

// Checks the extension before any work is done; throws EUsage.
void CheckPictureName(const std::string& FileName);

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
};

} // namespace kestrom::cli
