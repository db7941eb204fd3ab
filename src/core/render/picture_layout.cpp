/*
 * Picks a picture kind from the file name's extension, lower-cased first so ".PNG" matches ".png";
 * any other or missing extension gives no kind.
 */
#include "core/render/picture_layout.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kestrom {

std::optional<TPictureKind> PictureKindOf(const std::filesystem::path& FileName) {
    std::string ext = FileName.extension().string();
    // Bytes pass through unsigned char so std::tolower never gets a negative value.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png")
        return TPictureKind::Png;
    if (ext == ".svg")
        return TPictureKind::Svg;
    if (ext == ".pdf")
        return TPictureKind::Pdf;
    return std::nullopt;
}

} // namespace kestrom
