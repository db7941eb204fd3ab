#pragma once
// TTextMetrics: how wide and how tall a text is in a given font, unrotated, in pixels. Layout and
// the canvas ask this interface so that core never needs a font engine: the gui answers with Qt's
// font metrics, tests answer with TFixedTextMetrics and get exact, reproducible layouts. It only
// measures; drawing is the replay's job. The font's angle is ignored.
#include "core/render/font_rec.h"

#include <cstdint>
#include <string_view>

namespace kestrom {

class TTextMetrics {
public:
    virtual ~TTextMetrics() = default;
    // Text is Windows-1251 bytes.
    virtual std::int32_t TextWidth(const TFontRec& font, std::string_view text) const = 0;
    virtual std::int32_t TextHeight(const TFontRec& font, std::string_view text) const = 0;
};

// Fake metrics for tests: every byte is CharWidth pixels wide, every text (the empty one too, as
// with a real font's line height) is Height pixels tall, whatever the font.
class TFixedTextMetrics : public TTextMetrics {
public:
    explicit TFixedTextMetrics(std::int32_t charWidth = 7, std::int32_t height = 16)
        : FCharWidth(charWidth), FHeight(height) {}

    std::int32_t TextWidth(const TFontRec&, std::string_view text) const override {
        return static_cast<std::int32_t>(text.size()) * FCharWidth;
    }
    std::int32_t TextHeight(const TFontRec&, std::string_view) const override { return FHeight; }

    std::int32_t CharWidth() const { return FCharWidth; }
    std::int32_t Height() const { return FHeight; }

private:
    std::int32_t FCharWidth;
    std::int32_t FHeight;
};

} // namespace kestrom
