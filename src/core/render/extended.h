#pragma once
// TExtended: a ten-byte x87 extended real kept as its raw bytes, because the settings record
// stores such values and files must round-trip byte for byte on any machine. It converts to and
// from double portably (no long double involved) and it is not an arithmetic type: compute in
// double, store back with Set().
//
// Layout: bytes 0..7 the 64-bit significand with its explicit integer bit (little-endian),
// bytes 8..9 the sign (top bit) and the 15-bit exponent biased by 16383. Zero is ten zero bytes.
#include <array>
#include <cstdint>

namespace kestrom {

#pragma pack(push, 1)
struct TExtended {
    std::uint8_t Bytes[10] = {};

    // Nearest double, round-to-nearest-even from the 64-bit significand. Values beyond double's
    // range become +-inf, values below half the smallest denormal become +-0, NaN stays NaN with
    // as much payload as fits, unnormals and pseudo-denormals are read by their mathematical
    // value, and pseudo-infinities/pseudo-NaNs (exponent all ones, integer bit clear) read as NaN.
    double Get() const;

    // Stores value exactly (every double is representable). When the stored bytes already read as
    // this very double (same bits), they are kept unchanged, so an untouched value - even one
    // that has no exact double - is written back with the same ten bytes.
    void Set(double value);

    // The value with every bit the record holds, for arithmetic done in extended precision
    // (exact where long double is the x87 format, as on x86; rounded where it is narrower).
    long double GetLong() const;
    // Stores a value computed in extended precision, keeping the bytes when they already hold it.
    void SetLong(long double value);

    // The exact extended image of a double.
    static TExtended FromDouble(double value);
    // The extended image of a long double: exact for the x87 format, the significand cut to 64
    // bits for a wider one.
    static TExtended FromLongDouble(long double value);
    static TExtended FromRaw(std::uint64_t significand, std::uint16_t signAndExponent);

    std::uint64_t Significand() const;
    std::uint16_t SignAndExponent() const;
};
#pragma pack(pop)

static_assert(sizeof(TExtended) == 10, "TExtended is the ten-byte x87 format");
static_assert(alignof(TExtended) == 1, "TExtended sits unaligned inside packed records");

// Bytewise identity (so +0 and -0 differ, and two NaNs with equal bytes are equal).
bool operator==(const TExtended& a, const TExtended& b);
inline bool operator!=(const TExtended& a, const TExtended& b) {
    return !(a == b);
}

} // namespace kestrom
