#include "core/render/extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestrom {

namespace {

constexpr std::uint64_t kIntegerBit = 0x8000000000000000ull;
constexpr std::uint64_t kDoubleFraction = 0x000FFFFFFFFFFFFFull;
constexpr std::uint64_t kDoubleInfBits = 0x7FF0000000000000ull;
constexpr std::uint64_t kDoubleQuietBit = 0x0008000000000000ull;
constexpr int kExtBias = 16383;
constexpr int kDoubleBias = 1023;

double FromBits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

// value / 2^shift rounded to nearest, ties to even; shift in 0..64+.
std::uint64_t ShiftRoundEven(std::uint64_t value, int shift) {
    if (shift <= 0)
        return value;
    if (shift > 64)
        return 0;
    const std::uint64_t q = shift == 64 ? 0 : value >> shift;
    const std::uint64_t rem = shift == 64 ? value : value & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rem > half || (rem == half && (q & 1) != 0))
        return q + 1;
    return q;
}

} // namespace

std::uint64_t TExtended::Significand() const {
    std::uint64_t m = 0;
    for (int i = 7; i >= 0; --i)
        m = (m << 8) | Bytes[i];
    return m;
}

std::uint16_t TExtended::SignAndExponent() const {
    return static_cast<std::uint16_t>(Bytes[8] | (Bytes[9] << 8));
}

TExtended TExtended::FromRaw(std::uint64_t significand, std::uint16_t signAndExponent) {
    TExtended e;
    for (int i = 0; i < 8; ++i)
        e.Bytes[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    e.Bytes[8] = static_cast<std::uint8_t>(signAndExponent);
    e.Bytes[9] = static_cast<std::uint8_t>(signAndExponent >> 8);
    return e;
}

double TExtended::Get() const {
    const std::uint64_t m = Significand();
    const std::uint16_t se = SignAndExponent();
    const std::uint64_t sign = (se & 0x8000u) ? kIntegerBit : 0;
    const int exponent = se & 0x7FFF;

    if (exponent == 0x7FFF) {
        if (m == kIntegerBit)
            return FromBits(sign | kDoubleInfBits);
        // NaN (pseudo-infinities and pseudo-NaNs included): keep the top payload bits, and make
        // sure a payload that lived only in the low bits still reads as a NaN.
        std::uint64_t fraction = (m >> 11) & kDoubleFraction;
        if (fraction == 0)
            fraction = kDoubleQuietBit;
        return FromBits(sign | kDoubleInfBits | fraction);
    }
    if (m == 0)
        return FromBits(sign);

    // value = m * 2^(e - bias - 63) with e = 1 for the denormal exponent; normalise m so that its
    // top bit is set, then value = 1.f * 2^unbiased.
    const int lz = std::countl_zero(m);
    const std::uint64_t mn = m << lz;
    const int unbiased = (exponent == 0 ? 1 : exponent) - kExtBias - lz;
    if (unbiased > kDoubleBias)
        return FromBits(sign | kDoubleInfBits);

    // Normal results keep 53 bits (the hidden bit lands in the exponent field by addition, which
    // also carries a rounding overflow into the exponent); denormal results are counted in units
    // of 2^-1074.
    std::uint64_t base = 0;
    int shift = 11;
    if (unbiased >= 1 - kDoubleBias)
        base = static_cast<std::uint64_t>(unbiased + kDoubleBias - 1) << 52;
    else
        shift = (-1011) - unbiased;
    std::uint64_t bits = base + ShiftRoundEven(mn, shift);
    if (bits >= kDoubleInfBits)
        bits = kDoubleInfBits;
    return FromBits(sign | bits);
}

TExtended TExtended::FromDouble(double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & kDoubleFraction;

    if (exponent == 0x7FF) // inf keeps a bare integer bit; NaN keeps its payload and quiet bit
        return FromRaw(kIntegerBit | (fraction << 11), sign | 0x7FFF);
    if (exponent == 0) {
        if (fraction == 0)
            return FromRaw(0, sign);
        // A double denormal is a normal extended number.
        const int lz = std::countl_zero(fraction);
        const int e = 1 - kDoubleBias - 52 + 63 - lz + kExtBias;
        return FromRaw(fraction << lz, static_cast<std::uint16_t>(sign | e));
    }
    const int e = exponent - kDoubleBias + kExtBias;
    return FromRaw(kIntegerBit | (fraction << 11), static_cast<std::uint16_t>(sign | e));
}

void TExtended::Set(double value) {
    const double current = Get();
    if (std::bit_cast<std::uint64_t>(current) == std::bit_cast<std::uint64_t>(value))
        return;
    *this = FromDouble(value);
}

long double TExtended::GetLong() const {
    const std::uint64_t m = Significand();
    const std::uint16_t se = SignAndExponent();
    const int exponent = se & 0x7FFF;
    const bool negative = (se & 0x8000u) != 0;
    if (exponent == 0x7FFF) {
        if (m == kIntegerBit)
            return negative ? -std::numeric_limits<long double>::infinity()
                            : std::numeric_limits<long double>::infinity();
        return std::numeric_limits<long double>::quiet_NaN();
    }
    // Unnormals and denormals alike: the significand times two to the unbiased exponent.
    const long double v =
        std::ldexp(static_cast<long double>(m), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    return negative ? -v : v;
}

TExtended TExtended::FromLongDouble(long double value) {
    if (std::isnan(value) || std::isinf(value) || value == 0)
        return FromDouble(static_cast<double>(value));
    const std::uint16_t sign = std::signbit(value) ? 0x8000u : 0u;
    int e = 0;
    const long double fraction = std::frexp(std::fabs(value), &e); // 0.5 <= fraction < 1
    std::uint64_t significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    int exponent = e - 1 + 16383;
    if (exponent >= 0x7FFF)
        return FromRaw(kIntegerBit, static_cast<std::uint16_t>(sign | 0x7FFF));
    if (exponent <= 0) {
        const int shift = 1 - exponent;
        significand = shift >= 64 ? 0 : significand >> shift;
        exponent = 0;
    }
    return FromRaw(significand, static_cast<std::uint16_t>(sign | exponent));
}

void TExtended::SetLong(long double value) {
    const TExtended image = FromLongDouble(value);
    if (!(GetLong() == value))
        *this = image;
}

bool operator==(const TExtended& a, const TExtended& b) {
    return std::memcmp(a.Bytes, b.Bytes, sizeof a.Bytes) == 0;
}

} // namespace kestrom
