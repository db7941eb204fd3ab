/*
 * Implements the face-name accessors, the builder and the equality of the packed font record.
 * SetName, which Make also uses, keeps the name within 32 bytes and zeroes the tail, while
 * equality reads names through Name(), so bytes past the length never count.
 */
#include "core/render/font_rec.h"

#include <algorithm>

namespace kestrom {

std::string TFontRec::Name() const {
    // A damaged length byte above 32 is cut to 32, so the copy never reads past NameChars.
    const std::size_t n = std::min<std::size_t>(NameLength, kMaxNameLength);
    return std::string(NameChars, n);
}

void TFontRec::SetName(std::string_view cp1251) {
    const std::size_t n = std::min<std::size_t>(cp1251.size(), kMaxNameLength);
    std::memset(NameChars, 0, sizeof NameChars);
    std::memcpy(NameChars, cp1251.data(), n);
    NameLength = static_cast<std::uint8_t>(n);
}

TFontRec TFontRec::Make(std::string_view name, std::uint32_t color, std::int32_t size,
                        std::uint8_t style, std::uint8_t charset, std::int32_t angle) {
    TFontRec rec;
    rec.SetName(name);
    rec.Color = color;
    rec.Size = size;
    rec.Style = style;
    rec.Charset = charset;
    rec.Angle = angle;
    return rec;
}

bool operator==(const TFontRec& a, const TFontRec& b) {
    return a.Name() == b.Name() && a.Color == b.Color && a.Size == b.Size && a.Style == b.Style &&
           a.Charset == b.Charset && a.Angle == b.Angle;
}

} // namespace kestrom
