#include "core/text/number_text.h"

#include "core/errors.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

namespace {

// 5^0 ... 5^32 in 128 bits.
constexpr unsigned __int128 Pow5(int n) {
    unsigned __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 5;
    return p;
}

constexpr std::uint64_t kPow17 = 100'000'000'000'000'000ull;
constexpr std::uint64_t kPow18 = 1'000'000'000'000'000'000ull;
constexpr std::uint64_t kPow14 = 100'000'000'000'000ull;
constexpr std::uint64_t kPow15 = 1'000'000'000'000'000ull;

// The 15 significant digits of FormatGeneral for 2^-49 <= |value| < 2^56, exactly: value times a
// power of ten, as m * 5^p * 2^(e + p), is exact in 128 bits, so the digits taken to 18 and then
// to 15 are those of the decimal conversion, halfway cases included. Digits receives 15 digits,
// Exponent the power of ten of the first; false for values outside the range.
bool General15Digits(double value, std::uint64_t& Digits, int& Exponent) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    // value = m * 2^e with 2^52 <= m < 2^53.
    const int e = biased - 1075;
    if (biased == 0 || e < -101 || e > 3)
        return false;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    // k0 = floor(log10(2^(e + 52))) is the decimal exponent of value or one less.
    const int k0 = ((e + 52) * 1233) >> 12;
    const int p = 17 - k0; // 1 .. 32
    static constexpr unsigned __int128 kPowers[33] = {
        Pow5(0),  Pow5(1),  Pow5(2),  Pow5(3),  Pow5(4),  Pow5(5),  Pow5(6),  Pow5(7),  Pow5(8),
        Pow5(9),  Pow5(10), Pow5(11), Pow5(12), Pow5(13), Pow5(14), Pow5(15), Pow5(16), Pow5(17),
        Pow5(18), Pow5(19), Pow5(20), Pow5(21), Pow5(22), Pow5(23), Pow5(24), Pow5(25), Pow5(26),
        Pow5(27), Pow5(28), Pow5(29), Pow5(30), Pow5(31), Pow5(32)};
    const unsigned __int128 product = static_cast<unsigned __int128>(m) * kPowers[p];
    // value * 10^p = N + Rest / Unit, with 10^17 <= N < 10^19.
    const int e2 = e + p;
    const int shift = e2 < 0 ? -e2 : 0;
    std::uint64_t n = static_cast<std::uint64_t>(e2 < 0 ? product >> shift : product << e2);
    unsigned __int128 rest =
        e2 < 0 ? product & ((static_cast<unsigned __int128>(1) << shift) - 1) : 0;
    unsigned __int128 unit = static_cast<unsigned __int128>(1) << shift; // one of N
    int k = k0;
    if (n < kPow17)
        return false; // cannot happen with a right k0; the general path would still be right
    if (n >= kPow18) {
        // One digit too many: the last one joins the rest.
        rest += static_cast<unsigned __int128>(n % 10) * unit;
        unit *= 10;
        n /= 10;
        ++k;
    }
    // To 18 digits, ties to even as the decimal conversion does (a tie here never decides the
    // 15-digit result, but the digits are kept exact).
    const unsigned __int128 twice = rest * 2;
    if (twice > unit || (twice == unit && (n & 1) != 0))
        ++n;
    if (n == kPow18) {
        n = kPow17;
        ++k;
    }
    // Then to 15, half away from zero on those 18 digits.
    std::uint64_t d = n / 1000;
    if (n % 1000 >= 500)
        ++d;
    if (d == kPow15) {
        d = kPow14;
        ++k;
    }
    Digits = d;
    Exponent = k;
    return true;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

void WriteTwo(char* Out, std::uint32_t Value) {
    std::memcpy(Out, kDigitPairs + 2 * Value, 2);
}

void WriteFour(char* Out, std::uint32_t Value) {
    WriteTwo(Out, Value / 100);
    WriteTwo(Out + 2, Value % 100);
}

char* WriteUnsigned(char* Out, unsigned Value) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    while (n > 0)
        *Out++ = digits[--n];
    return Out;
}

} // namespace

char* WriteGeneral(char* Out, double value, char separator) {
    std::uint64_t digits = 0;
    int k = 0;
    if (value == 0) {
        *Out++ = '0';
        return Out;
    }
    // A whole number below 10^15 is its own 15-digit text: counters, indexes, prices in cents.
    if (value > -1e15 && value < 1e15) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value) {
            std::uint64_t magnitude = static_cast<std::uint64_t>(whole < 0 ? -whole : whole);
            if (std::signbit(value))
                *Out++ = '-';
            char text[16];
            char* at = text + sizeof text;
            while (magnitude >= 100) {
                at -= 2;
                WriteTwo(at, static_cast<std::uint32_t>(magnitude % 100));
                magnitude /= 100;
            }
            if (magnitude >= 10) {
                at -= 2;
                WriteTwo(at, static_cast<std::uint32_t>(magnitude));
            } else {
                *--at = static_cast<char>('0' + magnitude);
            }
            const auto length = static_cast<std::size_t>(text + sizeof text - at);
            std::memcpy(Out, at, length);
            return Out + length;
        }
    }
    if (!General15Digits(value, digits, k)) {
        const std::string text = FormatGeneral(value, separator);
        std::memcpy(Out, text.data(), text.size());
        return Out + text.size();
    }
    // The 15 digits, trailing zeros dropped.
    char d[15];
    const auto high = static_cast<std::uint32_t>(digits / 100'000'000); // 7 digits
    const auto low = static_cast<std::uint32_t>(digits % 100'000'000);  // 8 digits
    d[0] = static_cast<char>('0' + high / 1'000'000);
    WriteTwo(d + 1, high / 10'000 % 100);
    WriteFour(d + 3, high % 10'000);
    WriteFour(d + 7, low / 10'000);
    WriteFour(d + 11, low % 10'000);
    int count = 15;
    while (d[count - 1] == '0')
        --count;
    if (std::signbit(value))
        *Out++ = '-';
    if (k >= 15 || k < -4) {
        *Out++ = d[0];
        if (count > 1) {
            *Out++ = separator;
            std::memcpy(Out, d + 1, static_cast<std::size_t>(count - 1));
            Out += count - 1;
        }
        *Out++ = 'E';
        if (k < 0)
            *Out++ = '-';
        return WriteUnsigned(Out, static_cast<unsigned>(k < 0 ? -k : k));
    }
    if (k >= 0) {
        // k + 1 digits before the separator, zeros where the digits end.
        const int whole = k + 1;
        for (int i = 0; i < whole; ++i)
            *Out++ = i < count ? d[i] : '0';
        if (count > whole) {
            *Out++ = separator;
            std::memcpy(Out, d + whole, static_cast<std::size_t>(count - whole));
            Out += count - whole;
        }
        return Out;
    }
    *Out++ = '0';
    *Out++ = separator;
    for (int i = 0; i < -k - 1; ++i)
        *Out++ = '0';
    std::memcpy(Out, d, static_cast<std::size_t>(count));
    return Out + count;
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

namespace {

std::string WithSeparator(std::string_view text, char separator) {
    std::string typed(text);
    for (char& c : typed)
        if (c == '.' || c == ',')
            c = separator;
    return typed;
}

} // namespace

double ParseFieldFloat(std::string_view text, char separator) {
    double value = 0;
    if (!ParseFloatText(WithSeparator(text, separator), separator, value))
        throw EConvertError(FloatError(text));
    return value;
}

bool TryParseFieldFloat(std::string_view text, char separator, double& out) {
    return ParseFloatText(WithSeparator(text, separator), separator, out);
}

bool TryParseInt(std::string_view text, int& out) {
    return ParseIntText(text, out);
}

} // namespace kestrom::text
