#include "gui/paint/qt_colors.h"

#include <array>

namespace kestrom {

namespace {

// RGB (0xRRGGBB) of the system colours by index, the platform's default scheme.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC8C8C8, // scroll bar
    0x000000, // desktop
    0x99B4D1, // active caption
    0xBFCDDB, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xF4F7FC, // inactive border
    0xABABAB, // application workspace
    0x3399FF, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // grey text
    0x000000, // button text
    0x434E54, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3D dark shadow
    0xE3E3E3, // 3D light
    0x000000, // info text
    0xFFFFE1, // info background
    0x000000, // (unused)
    0x0066CC, // hot light
    0xB9D1EA, // gradient active caption
    0xD7E4F2, // gradient inactive caption
    0x3399FF, // menu highlight
    0xF0F0F0, // menu bar
};

} // namespace

TColorRef ColorToRGB(TColorRef color) {
    if ((color & 0x80000000u) != 0) {
        const std::uint32_t index = color & 0xFFu;
        const std::uint32_t rgb = index < kSystemColors.size() ? kSystemColors[index] : 0;
        return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
    }
    return color & 0x00FFFFFFu; // palette flags in the high byte carry no colour of their own
}

QColor ColorRefToQColor(TColorRef color) {
    const TColorRef rgb = ColorToRGB(color);
    return QColor(static_cast<int>(rgb & 0xFFu), static_cast<int>((rgb >> 8) & 0xFFu),
                  static_cast<int>((rgb >> 16) & 0xFFu));
}

TColorRef QColorToColorRef(const QColor& color) {
    const QColor c = color.toRgb();
    return static_cast<TColorRef>(c.red()) | (static_cast<TColorRef>(c.green()) << 8) |
           (static_cast<TColorRef>(c.blue()) << 16);
}

std::uint32_t ColorRefToPixel(TColorRef color) {
    const TColorRef rgb = ColorToRGB(color);
    return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

} // namespace kestrom
