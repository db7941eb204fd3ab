#include "core/render/axis_text.h"

#include "core/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrom {

namespace {

void CutTo(std::string& s, std::size_t n) {
    if (s.size() > n)
        s.resize(n);
}

// Values this small are shown as a bare zero: they are rounding noise of a window around 0.
constexpr double ZeroNoise = 1e-8;

// Digits after the point of a mantissa written because the fixed text would not fit: at least two,
// so the neighbouring ticks of a huge axis (whose automatic decimals are 0) stay apart, and no more
// than the text has room for.
constexpr int MinOverflowDecimals = 2;
constexpr int MaxOverflowDecimals = 30;

// X as "m.mmE<e>", m correctly rounded (a carry to 10 raises the exponent).
std::string ExponentText(double X, int Decimals, char Separator) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", Decimals, X);
    std::string s(buf);
    const std::size_t e = s.find('e');
    std::string mantissa = s.substr(0, e);
    for (char& c : mantissa)
        if (c == '.')
            c = Separator;
    return mantissa + "E" + std::to_string(std::stoi(s.substr(e + 1)));
}

// The fixed text of X when it fits MaxAxisNumberText bytes. Decimals that do not fit are rounded
// away (a text cut short would read as a different number); when not even the whole part fits,
// the exponent form with the axis' decimals instead.
std::string FixedText(std::uint8_t Decimals, double X, char Separator) {
    std::string s = text::FormatFixed(X, Decimals, Separator);
    if (s.size() <= MaxAxisNumberText)
        return s;
    // Each decimal dropped shortens the text by one, unless rounding carries into a new digit.
    const int over = static_cast<int>(s.size() - MaxAxisNumberText);
    for (int d = static_cast<int>(Decimals) - over; d >= 0; --d) {
        s = text::FormatFixed(X, d, Separator);
        if (s.size() <= MaxAxisNumberText)
            return s;
    }
    return ExponentText(X, std::clamp<int>(Decimals, MinOverflowDecimals, MaxOverflowDecimals),
                        Separator);
}

} // namespace

std::string FormatAxisNumber(std::uint8_t Decimals, bool Fixed, double X, char Separator) {
    std::string s;
    if (Fixed) {
        s = std::fabs(X) <= ZeroNoise ? "0" : FixedText(Decimals, X, Separator);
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
