#pragma once
// What a chart picture file is, without painting it: its kind (PNG, SVG or PDF) as its name asks,
// the device pixels of a PNG, and the sheet of a PDF. The painting itself is the gui's
// (gui/paint/picture_file.h); these are here so that a program can read and check a request for
// a picture without loading a toolkit.
#include <filesystem>
#include <optional>

namespace kestrom {

enum class TPictureKind { Png, Svg, Pdf };

// The kind a file name asks for by its extension (any letter case); none for other names.
std::optional<TPictureKind> PictureKindOf(const std::filesystem::path& FileName);

// The largest device pixel ratio a picture is painted at.
inline constexpr double kMaxPictureRatio = 4;

// The sheet a PDF picture goes on. Picture: the page is the picture, one pixel a 96th of an inch;
// A4 or Letter: the picture is fitted to the sheet within 10 mm margins.
enum class TPaperSize { Picture, A4, Letter };
struct TPdfPage {
    TPaperSize Paper = TPaperSize::Picture;
    bool Landscape = false; // for a paper sheet
};

// How a picture is laid out in its file: a PNG at Scale device pixels per picture pixel (1 to
// kMaxPictureRatio, the same layout in finer pixels), a PDF on its own page or a paper sheet.
struct TPictureLayout {
    double Scale = 1;
    TPdfPage Page;
};

} // namespace kestrom
