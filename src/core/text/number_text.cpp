#include "core/text/number_text.h"

#include "core/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace kestrom::text {

namespace {

// Digits past the 18th of a double are noise that no text of the program has ever shown.
constexpr int kMaxDigits = 18;

// Enough decimals to reach the last digit of the smallest denormal; more would only add zeros.
constexpr int kMaxDecimals = 1100;

// A value's significant decimal digits, the raw material of every text here. It is not a number
// type: it only holds what a text needs after rounding.
struct DecimalDigits {
    bool negative = false;
    std::string digits; // first one nonzero, no trailing zeros; empty for zero
    int exponent = 0;   // value = 0.digits × 10^exponent
};

void TrimTrailingZeros(DecimalDigits& d) {
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
}

// The exact binary value rounded to 18 significant digits (to_chars rounds correctly).
DecimalDigits ToDecimalDigits(double value) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    if (value == 0) {
        return d;
    }
    char buf[48];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, kMaxDigits - 1);
    // "d.ddddddddddddddddde+XX"
    d.digits.push_back(buf[0]);
    const char* p = buf + 2;
    while (p < res.ptr && *p != 'e') {
        d.digits.push_back(*p++);
    }
    ++p; // 'e'
    const bool negativeExponent = *p == '-';
    ++p; // sign, always written
    int e10 = 0;
    std::from_chars(p, res.ptr, e10);
    d.exponent = (negativeExponent ? -e10 : e10) + 1;
    TrimTrailingZeros(d);
    return d;
}

// Keeps `keep` significant digits, rounding half away from zero on the digits held.
void RoundDigits(DecimalDigits& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) {
        return;
    }
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') {
            d.digits.pop_back();
        }
        if (d.digits.empty()) {
            d.digits = "1";
            ++d.exponent;
        } else {
            ++d.digits.back();
        }
    }
    TrimTrailingZeros(d);
}

// The digit of the power of ten `power`.
char DigitAt(const DecimalDigits& d, int power) {
    const int index = d.exponent - 1 - power;
    if (index < 0 || index >= static_cast<int>(d.digits.size())) {
        return '0';
    }
    return d.digits[static_cast<std::size_t>(index)];
}

std::string NonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

// Fixed text of already rounded digits; zero never carries a sign.
std::string RenderFixed(const DecimalDigits& d, int decimals, char separator) {
    std::string out;
    if (d.negative && !d.digits.empty()) {
        out.push_back('-');
    }
    for (int power = std::max(d.exponent - 1, 0); power >= 0; --power) {
        out.push_back(DigitAt(d, power));
    }
    if (decimals > 0) {
        out.push_back(separator);
        for (int power = -1; power >= -decimals; --power) {
            out.push_back(DigitAt(d, power));
        }
    }
    return out;
}

// Exponent form of nonzero digits: "1.5E-5", "-1E20".
std::string RenderExponent(const DecimalDigits& d, char separator) {
    std::string out;
    if (d.negative) {
        out.push_back('-');
    }
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
        out.push_back(separator);
        out.append(d.digits, 1);
    }
    out.push_back('E');
    out += std::to_string(d.exponent - 1);
    return out;
}

int ClampSignificant(int significant) {
    return std::clamp(significant, 1, kMaxDigits);
}

std::string FloatError(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string IntegerError(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Checks the grammar itself (from_chars knows neither our separator nor a '+'), then lets
// from_chars do the correctly rounded conversion of a '.' copy.
bool ParseFloatText(std::string_view text, char separator, double& out) {
    const std::string_view s = TrimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string mantissa;
    // Decimal exponent of the first nonzero digit, to tell overflow from underflow.
    std::int64_t leadPower = 0;
    bool seenNonzero = false;
    std::int64_t intDigits = 0;
    std::int64_t fracDigits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        mantissa.push_back(s[i]);
        if (!seenNonzero && s[i] != '0') {
            seenNonzero = true;
            leadPower = -intDigits; // fixed up once the integer part's length is known
        }
        ++intDigits;
        ++i;
    }
    if (seenNonzero) {
        leadPower += intDigits - 1;
    }
    if (i < s.size() && s[i] == separator) {
        ++i;
        mantissa.push_back('.');
        while (i < s.size() && IsDigit(s[i])) {
            mantissa.push_back(s[i]);
            ++fracDigits;
            if (!seenNonzero && s[i] != '0') {
                seenNonzero = true;
                leadPower = -fracDigits;
            }
            ++i;
        }
    }
    if (intDigits + fracDigits == 0) {
        return false;
    }
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negativeExponent = s[i] == '-';
            ++i;
        }
        if (i == s.size() || !IsDigit(s[i])) {
            return false;
        }
        while (i < s.size() && IsDigit(s[i])) {
            // Saturate: any exponent this large is out of range whatever the digits.
            exponent = std::min<std::int64_t>(exponent * 10 + (s[i] - '0'), 1'000'000'000);
            ++i;
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (i != s.size()) {
        return false;
    }
    if (!seenNonzero) {
        out = negative ? -0.0 : 0.0;
        return true;
    }
    const std::int64_t magnitude = leadPower + exponent;
    if (magnitude > 400) {
        return false; // overflow
    }
    if (magnitude < -400) {
        out = negative ? -0.0 : 0.0; // underflow is not an error
        return true;
    }
    if (negative) {
        mantissa.insert(mantissa.begin(), '-');
    }
    mantissa.push_back('e');
    mantissa += std::to_string(exponent);
    double value = 0;
    const auto res = std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        if (magnitude > 0) {
            return false;
        }
        value = negative ? -0.0 : 0.0;
    } else if (res.ec != std::errc() || res.ptr != mantissa.data() + mantissa.size()) {
        return false;
    }
    out = value;
    return true;
}

bool ParseIntText(std::string_view text, int& out) {
    const std::string_view s = TrimBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    const bool hex = i < s.size() && s[i] == '$';
    if (hex) {
        ++i;
    }
    if (i == s.size()) {
        return false;
    }
    constexpr std::int64_t kLimit = std::int64_t{1} << 31; // magnitude of INT_MIN
    std::int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const int digit = hex ? HexValue(s[i]) : (IsDigit(s[i]) ? s[i] - '0' : -1);
        if (digit < 0) {
            return false;
        }
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > kLimit) {
            return false;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > kLimit - 1) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

} // namespace

std::string FormatFixed(double value, int decimals, char separator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    DecimalDigits d = ToDecimalDigits(value);
    RoundDigits(d, d.exponent + decimals);
    return RenderFixed(d, decimals, separator);
}

std::string FormatGeneral(double value, char separator) {
    return FormatGeneralSignificant(value, 15, separator);
}

std::string FormatGeneralSignificant(double value, int significant, char separator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    significant = ClampSignificant(significant);
    DecimalDigits d = ToDecimalDigits(value);
    RoundDigits(d, significant);
    if (d.digits.empty()) {
        return "0";
    }
    if (d.exponent > significant || d.exponent < -3) {
        return RenderExponent(d, separator);
    }
    const int decimals = std::max(static_cast<int>(d.digits.size()) - d.exponent, 0);
    return RenderFixed(d, decimals, separator);
}

std::string FormatFixedSignificant(double value, int decimals, int significant, char separator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    significant = ClampSignificant(significant);
    DecimalDigits d = ToDecimalDigits(value);
    // Two roundings, as edit fields have always shown numbers: first to the significant digits,
    // then to the decimals (0.1249999999996 with 2 decimals is 0.1250000000, then "0.13").
    RoundDigits(d, significant);
    if (d.exponent > significant) {
        return RenderExponent(d, separator);
    }
    RoundDigits(d, d.exponent + decimals);
    return RenderFixed(d, decimals, separator);
}

std::string FormatShortest(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

double ParseFloat(std::string_view text, char separator) {
    double value = 0;
    if (!ParseFloatText(text, separator, value)) {
        throw EConvertError(FloatError(text));
    }
    return value;
}

int ParseInt(std::string_view text) {
    int value = 0;
    if (!ParseIntText(text, value)) {
        throw EConvertError(IntegerError(text));
    }
    return value;
}

bool TryParseFloat(std::string_view text, char separator, double& out) {
    return ParseFloatText(text, separator, out);
}

bool TryParseInt(std::string_view text, int& out) {
    return ParseIntText(text, out);
}

} // namespace kestrom::text
