#pragma once
// TFontRec <-> QFont, and cp1251 texts <-> QString, at the gui's boundary. Sizes use a fixed 96
// pixels per inch (pixel height = trunc(Size * 96 / 72)) so that layouts do not depend on the
// screen. "Arial" is served by Liberation Sans (same metrics) and "MS Sans Serif" by the system's
// UI font through Qt's font substitutions, so the QFont keeps the recorded face name and a round
// trip through a font dialog does not rename the font.
#include "core/render/font_rec.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrom {

// Pixel height of a font of Size points: trunc(Size * 96 / 72), as a positive number clamped to
// 1 .. kMaxFontPixels (a damaged record must not ask for a font the size of a house). Size 0 is
// the default text height (TFontRec::kDefaultSize).
inline constexpr int kMaxFontPixels = 1000;
int FontPixelHeight(std::int32_t size);

// Name, size, bold, italic, underline and strike-out; colour, character set and angle have no
// place in a QFont.
QFont FontRecToFont(const TFontRec& rec);
// Sets rec's name (first 32 characters), size and style from font; colour, character set and
// angle are left as they were.
void FontToFontRec(const QFont& font, TFontRec& rec);

// Registers the face-name substitutions; FontRecToFont calls it, needs a QGuiApplication.
void InstallFontSubstitutions();

QString Cp1251ToQString(std::string_view cp1251);
std::string QStringToCp1251(const QString& text);

} // namespace kestrom
