/*
 * Tests TExtended, a ten-byte record holding an x87 extended-precision value: a 64-bit significand
 * with an explicit leading bit and a 16-bit word whose top bit is the sign. It covers encoding
 * from double and long double and the exact byte layout. It also covers decoding to double with
 * round-to-nearest-even, overflow to infinity and underflow to denormals or zero, and NaNs. A last
 * test checks that Set leaves the stored bytes alone when the new double is what they already read
 * as.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/render/extended.h"

namespace kestrom {
namespace {

// Comparing bit patterns tells -0.0 from 0.0 and lets a NaN equal itself, which == on doubles does
// not.
std::uint64_t Bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// A double whose conversion to and from the ten-byte form loses nothing, with the significand and
// sign/exponent word it must encode to.
struct ExactCase {
    double value;
    std::uint64_t significand;
    std::uint16_t signExponent;
};

// Doubles and their exact ten-byte images, worked out by hand from the format.
const ExactCase kExact[] = {
    {0.0, 0, 0x0000},
    {-0.0, 0, 0x8000},
    {1.0, 0x8000000000000000ull, 0x3FFF},
    {-1.0, 0x8000000000000000ull, 0xBFFF},
    {0.5, 0x8000000000000000ull, 0x3FFE},
    {20.0, 0xA000000000000000ull, 0x4003},
    {-100.0, 0xC800000000000000ull, 0xC005},
    {10.0, 0xA000000000000000ull, 0x4002},
    {1e300, 0xBF21E44003ACE000ull, 0x43E3},
    {DBL_MAX, 0xFFFFFFFFFFFFF800ull, 0x43FE},
    {DBL_MIN, 0x8000000000000000ull, 0x3C01},
    {std::numeric_limits<double>::denorm_min(), 0x8000000000000000ull, 0x3BCD},
    {3 * std::numeric_limits<double>::denorm_min(), 0xC000000000000000ull, 0x3BCE},
    {std::numeric_limits<double>::infinity(), 0x8000000000000000ull, 0x7FFF},
    {-std::numeric_limits<double>::infinity(), 0x8000000000000000ull, 0xFFFF},
};

// Each case checks both directions: the fields FromDouble produces, and Get on a record built from
// those fields.
TEST(ExtendedTest, ExactValuesEncodeAndDecode) {
    for (const ExactCase& c : kExact) {
        SCOPED_TRACE(c.value);
        const TExtended e = TExtended::FromDouble(c.value);
        EXPECT_EQ(e.Significand(), c.significand);
        EXPECT_EQ(e.SignAndExponent(), c.signExponent);
        EXPECT_EQ(Bits(TExtended::FromRaw(c.significand, c.signExponent).Get()), Bits(c.value));
    }
}

// Values computed in extended precision go into the record with all their bits and come back.
TEST(ExtendedTest, LongDoublesKeepEveryBitTheRecordHolds) {
    // For exactly representable values, the long double path must agree with the double path.
    for (const ExactCase& c : kExact) {
        SCOPED_TRACE(c.value);
        const TExtended e = TExtended::FromLongDouble(c.value);
        EXPECT_EQ(e, TExtended::FromDouble(c.value));
        EXPECT_EQ(e.GetLong(), static_cast<long double>(c.value));
    }
    // The rest needs long double to have 64 significand bits; elsewhere these values cannot be
    // formed.
    if (std::numeric_limits<long double>::digits != 64)
        GTEST_SKIP() << "long double is not the x87 format here";
    // 0.03 / 6 has no double; a double-wide sum of two maxima has no double either.
    for (const long double v : {0.03L / 6, -2.0L * DBL_MAX, 1.0L / 3, 1e-4940L}) {
        SCOPED_TRACE(static_cast<double>(v));
        const TExtended e = TExtended::FromLongDouble(v);
        EXPECT_EQ(e.GetLong(), v);
        long double stored;
        // The record's first ten bytes must be exactly what the hardware would store for the same
        // long double.
        std::memcpy(&stored, e.Bytes, 10);
        EXPECT_EQ(stored, v); // the very bytes the x87 unit uses
        TExtended kept = e;
        // Setting the same long double again must not change the record.
        kept.SetLong(v);
        EXPECT_EQ(kept, e);
    }
}

// The significand's eight bytes come first, least significant first, then the two bytes of the
// sign/exponent word, also low byte first.
TEST(ExtendedTest, BytesAreLittleEndianSignificandThenExponent) {
    // 20.0 as the settings record stores it.
    const TExtended e = TExtended::FromDouble(20.0);
    const std::uint8_t expected[10] = {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x03, 0x40};
    EXPECT_EQ(std::memcmp(e.Bytes, expected, 10), 0);
}

// A raw ten-byte image and the double that Get must round it to.
struct RoundCase {
    const char* what;
    std::uint64_t significand;
    std::uint16_t signExponent;
    double expected;
};

const RoundCase kRounding[] = {
    {"nearest extended to 0.1", 0xCCCCCCCCCCCCCCCDull, 0x3FFB, 0.1},
    {"nearest extended to -0.1", 0xCCCCCCCCCCCCCCCDull, 0xBFFB, -0.1},
    {"just below half ulp", 0x80000000000003FFull, 0x3FFF, 1.0},
    {"half ulp, tie to even down", 0x8000000000000400ull, 0x3FFF, 1.0},
    {"just above half ulp", 0x8000000000000401ull, 0x3FFF, 1.0 + DBL_EPSILON},
    {"half ulp, tie to even up", 0x8000000000000C00ull, 0x3FFF, 1.0 + 2 * DBL_EPSILON},
    {"rounds up into next binade", 0xFFFFFFFFFFFFFFFFull, 0x3FFF, 2.0},
    {"rounds to max", 0xFFFFFFFFFFFFFBFFull, 0x43FE, DBL_MAX},
    {"rounds past max", 0xFFFFFFFFFFFFFC00ull, 0x43FE, HUGE_VAL},
    {"beyond range", 0x8000000000000000ull, 0x7FFE, HUGE_VAL},
    {"beyond range negative", 0x8000000000000000ull, 0xC400, -HUGE_VAL},
    {"three quarters of the smallest denormal", 0xC000000000000000ull, 0x3BCC,
     std::numeric_limits<double>::denorm_min()},
    {"2.5 denormal units, tie to even down", 0xA000000000000000ull, 0x3BCE,
     2 * std::numeric_limits<double>::denorm_min()},
    {"3.5 denormal units, tie to even up", 0xE000000000000000ull, 0x3BCE,
     4 * std::numeric_limits<double>::denorm_min()},
    {"half the smallest denormal, tie to zero", 0x8000000000000000ull, 0x3BCC, 0.0},
    {"above half the smallest denormal", 0x8000000000000001ull, 0x3BCC,
     std::numeric_limits<double>::denorm_min()},
    {"denormal rounding up into the normals", 0xFFFFFFFFFFFFFFF0ull, 0x3C00, DBL_MIN},
    {"far too small", 0x8000000000000000ull, 0x0001, 0.0},
    {"far too small negative", 0x8000000000000000ull, 0x8001, -0.0},
    {"extended denormal", 0x0000000000000001ull, 0x0000, 0.0},
    {"unnormal read by value", 0x4000000000000000ull, 0x3FFF, 0.5},
};

// Covers ties to even in the normal and denormal ranges, carries into the next power of two,
// overflow to infinity, underflow to signed zero, and records whose leading bit is clear.
TEST(ExtendedTest, DecodingRoundsToNearestEven) {
    for (const RoundCase& c : kRounding) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Bits(TExtended::FromRaw(c.significand, c.signExponent).Get()), Bits(c.expected));
    }
}

// A quiet NaN keeps its exact bits through the round trip. Raw NaN forms, including a zero
// significand with the top exponent, must also read as NaN, not as infinity or a number.
TEST(ExtendedTest, NaNsStayNaN) {
    const double qnan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(TExtended::FromDouble(qnan).Get()));
    EXPECT_EQ(Bits(TExtended::FromDouble(qnan).Get()), Bits(qnan));
    // Real indefinite, a payload only in the low bits, and a pseudo-infinity.
    EXPECT_TRUE(std::isnan(TExtended::FromRaw(0xC000000000000000ull, 0xFFFF).Get()));
    EXPECT_TRUE(std::isnan(TExtended::FromRaw(0x8000000000000001ull, 0x7FFF).Get()));
    EXPECT_TRUE(std::isnan(TExtended::FromRaw(0, 0x7FFF).Get()));
}

// Random bit patterns cover normals, denormals, infinities and NaN payloads; the fixed seed makes
// failures reproducible, and ASSERT stops at the first one.
TEST(ExtendedTest, EveryDoubleRoundTripsBitForBit) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        const double d = std::bit_cast<double>(bits);
        ASSERT_EQ(Bits(TExtended::FromDouble(d).Get()), bits) << std::hex << bits;
    }
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The hardware's own conversion is the reference for canonical extended values around and beyond
// double's range, denormal results included.
TEST(ExtendedTest, DecodingAgreesWithTheHardwareConversion) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Setting the top bit keeps every record in the canonical normal form the hardware
        // expects.
        const std::uint64_t significand = random() | 0x8000000000000000ull;
        // The bias is 16383, so exponents run from 1100 below it to 1149 above, well past double's
        // range at both ends.
        const int exponent = 16383 - 1100 + static_cast<int>(random() % 2250);
        const std::uint16_t se = static_cast<std::uint16_t>(exponent | ((random() & 1) << 15));
        const TExtended e = TExtended::FromRaw(significand, se);
        long double native = 0;
        // The hardware's own long double to double cast is the reference result.
        std::memcpy(&native, e.Bytes, 10);
        ASSERT_EQ(Bits(e.Get()), Bits(static_cast<double>(native)))
            << std::hex << significand << " " << se;
    }
}
#endif

// The nearest extended to 0.1 reads as the double 0.1, and writing that double back must keep the
// finer extended bytes, not replace them with the widened double.
TEST(ExtendedTest, SetKeepsTheBytesOfAnUnchangedValue) {
    TExtended tenth = TExtended::FromRaw(0xCCCCCCCCCCCCCCCDull, 0x3FFB);
    const TExtended original = tenth;
    tenth.Set(tenth.Get());
    EXPECT_EQ(tenth, original);
    tenth.Set(0.1); // the same double: still the nearest extended, not the widened double
    EXPECT_EQ(tenth, original);

    // A finite extended too large for a double reads as +inf; writing that +inf back must keep the
    // original finite bytes.
    TExtended huge = TExtended::FromRaw(0x8000000000000000ull, 0x7000);
    const TExtended hugeOriginal = huge;
    huge.Set(huge.Get()); // +inf read back from a finite extended stays that extended
    EXPECT_EQ(huge, hugeOriginal);

    // A genuinely different value is encoded afresh, exactly as FromDouble would do.
    tenth.Set(0.2);
    EXPECT_EQ(tenth, TExtended::FromDouble(0.2));

    TExtended zero;
    zero.Set(-0.0); // a different double, so the sign byte changes
    EXPECT_EQ(zero.SignAndExponent(), 0x8000);
}

} // namespace
} // namespace kestrom
