#pragma once
// TQtTextMetrics: text sizes measured with Qt's font metrics for the fonts the replay draws with,
// so layout and picture agree. Width is the advance of the whole text, height the font's ascent
// plus descent (the text cell, as the platform measures it). The last font is kept, because the
// renderer measures many texts in one font in a row.
#include "core/render/text_metrics.h"

#include <QFontMetrics>

#include <optional>

namespace kestrom {

class TQtTextMetrics : public TTextMetrics {
public:
    std::int32_t TextWidth(const TFontRec& font, std::string_view text) const override;
    std::int32_t TextHeight(const TFontRec& font, std::string_view text) const override;

private:
    const QFontMetrics& MetricsFor(const TFontRec& font) const;

    mutable std::optional<TFontRec> FKey;
    mutable std::optional<QFontMetrics> FMetrics;
};

} // namespace kestrom
