#include "core/render/axis_text.h"

#include "core/text/number_text.h"

#include <cmath>

namespace kestrom {

namespace {

void CutTo(std::string& s, std::size_t n) {
    if (s.size() > n)
        s.resize(n);
}

// Values this small are shown as a bare zero: they are rounding noise of a window around 0.
constexpr double ZeroNoise = 1e-8;

} // namespace

std::string FormatAxisNumber(std::uint8_t Decimals, bool Fixed, double X, char Separator) {
    std::string s;
    if (Fixed) {
        s = std::fabs(X) <= ZeroNoise ? "0" : text::FormatFixed(X, Decimals, Separator);
    } else if (X == 0.0) {
        s = "0";
    } else if (!std::isfinite(X)) {
        // The mantissa loop below would never end on these.
        s = text::FormatFixed(X, Decimals, Separator);
    } else {
        double m = X;
        int e = 0;
        if (std::fabs(m) >= 1.0) {
            while (std::fabs(m) >= 10.0) {
                m /= 10.0;
                ++e;
            }
        } else {
            do {
                m *= 10.0;
                --e;
            } while (std::fabs(m) < 1.0);
        }
        s = text::FormatFixed(m, Decimals, Separator) + "E" + std::to_string(e);
    }
    CutTo(s, MaxAxisNumberText);
    return s;
}

std::string FloatToEditText(std::uint8_t Decimals, double X, char Separator) {
    const double value = std::fabs(X) <= ZeroNoise ? 0.0 : X;
    return text::FormatFixedSignificant(value, Decimals, 10, Separator);
}

} // namespace kestrom
