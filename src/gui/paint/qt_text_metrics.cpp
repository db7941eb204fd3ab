/*
 * Measures text for layout with QFontMetrics and keeps the metrics of the last font, so a run of
 * texts in one font builds them only once.
 */
#include "gui/paint/qt_text_metrics.h"

#include "gui/paint/qt_fonts.h"

namespace kestrom {

const QFontMetrics& TQtTextMetrics::MetricsFor(const TFontRec& font) const {
    TFontRec key = font;
    key.Angle = 0; // sizes are measured unrotated
    // Colour does not change sizes, so texts that differ only in colour share one cached entry.
    key.Color = 0;
    if (!FKey || !(*FKey == key)) {
        FMetrics.emplace(FontRecToFont(key));
        FKey = key;
    }
    return *FMetrics;
}

std::int32_t TQtTextMetrics::TextWidth(const TFontRec& font, std::string_view text) const {
    return MetricsFor(font).horizontalAdvance(Cp1251ToQString(text));
}

std::int32_t TQtTextMetrics::TextHeight(const TFontRec& font, std::string_view) const {
    const QFontMetrics& m = MetricsFor(font);
    // The text is ignored: every text in one font gets the same height.
    return m.ascent() + m.descent();
}

} // namespace kestrom
