/*
 * Converts between TFontRec and QFont, and between cp1251 text and QString by way of UTF-8.
 * FontRecToFont registers the face substitutions before building a font and sizes it in pixels
 * through FontPixelHeight. FontToFontRec goes the other way: it prefers the font's point size and
 * otherwise derives points from the pixel size.
 */
#include "gui/paint/qt_fonts.h"

#include "core/text/cp1251.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kestrom {

void InstallFontSubstitutions() {
    // call_once registers the substitutions a single time, even when several threads make the
    // first call together.
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        const QString ui = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), ui);
    });
}

int FontPixelHeight(std::int32_t size) {
    if (size == 0)
        size = TFontRec::kDefaultSize;
    // Example: 10 points gives 960 / 72 = 13 pixels; -10 gives -13, made positive below.
    std::int64_t px = std::int64_t{size} * 96 / 72; // C++ division truncates toward zero
    if (px < 0)
        px = -px;
    // A damaged size of 100000 points gives 133333 pixels and is clamped to kMaxFontPixels.
    return static_cast<int>(std::clamp<std::int64_t>(px, 1, kMaxFontPixels));
}

QFont FontRecToFont(const TFontRec& rec) {
    InstallFontSubstitutions();
    QFont font(Cp1251ToQString(rec.Name()));
    font.setPixelSize(FontPixelHeight(rec.Size));
    font.setWeight(rec.Bold() ? QFont::Bold : QFont::Normal);
    font.setItalic(rec.Italic());
    font.setUnderline(rec.Underline());
    font.setStrikeOut(rec.StrikeOut());
    return font;
}

void FontToFontRec(const QFont& font, TFontRec& rec) {
    rec.SetName(QStringToCp1251(font.family()));
    // A font with neither a point nor a pixel size set leaves rec.Size unchanged.
    if (font.pointSizeF() > 0)
        rec.Size = static_cast<std::int32_t>(std::lround(font.pointSizeF()));
    else if (font.pixelSize() > 0)
        // The smallest point size that gives this pixel height back.
        rec.Size = static_cast<std::int32_t>((font.pixelSize() * 3 + 3) / 4);
    // DemiBold and heavier count as bold; FontRecToFont writes back only Bold or Normal.
    rec.SetBold(font.weight() >= QFont::DemiBold);
    rec.SetItalic(font.italic());
    rec.SetUnderline(font.underline());
    rec.SetStrikeOut(font.strikeOut());
}

QString Cp1251ToQString(std::string_view cp1251) {
    const std::string utf8 = text::Cp1251ToUtf8(cp1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToCp1251(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return text::Utf8ToCp1251(std::string_view(utf8.constData(), utf8.size()));
}

} // namespace kestrom
