/*
 * Tests the number text routines: parsing doubles and 32-bit integers with a chosen decimal
 * separator, and writing doubles in fixed, general, significant-digit and shortest forms. Most
 * cases are written with '.' and run a second time with ',' through WithComma, so the separator
 * must be the only difference. One test holds the buffer writer WriteGeneral to FormatGeneral over
 * a large set of edge and random values. Each failing parse is checked two ways: a false return
 * that leaves the output untouched, and an EConvertError with a fixed message quoting the text.
 */
#include "core/errors.h"
#include "core/text/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kestrom::text {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Same case with ',' instead of '.': the separator must be the only thing that changes.
std::string WithComma(std::string s) {
    // Replaces every '.', so an expected text must hold no '.' except the separator; signs, digits
    // and exponents stay the same.
    for (char& c : s) {
        if (c == '.') {
            c = ',';
        }
    }
    return s;
}

struct FixedCase {
    double value;
    int decimals;
    const char* expected; // with '.'
};

// A field takes either decimal point whatever the locale's is; a wrong text keeps its message.
TEST(ParseFieldFloat, TakesEitherDecimalPoint) {
    struct TCase {
        const char* Text;
        char Separator;
        double Value;
    };
    // Either separator is taken with either setting, and surrounding spaces are trimmed, as the '
    // -1,25e2 ' case shows with the '.' setting.
    for (const TCase& c :
         {TCase{"0.5", ',', 0.5}, TCase{"0,5", ',', 0.5}, TCase{"0.5", '.', 0.5},
          TCase{"0,5", '.', 0.5}, TCase{" -1,25e2 ", '.', -125.0}, TCase{"40", ',', 40.0}}) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseFieldFloat(c.Text, c.Separator), c.Value);
        double out = 0;
        EXPECT_TRUE(TryParseFieldFloat(c.Text, c.Separator, out));
        EXPECT_EQ(out, c.Value);
    }
    // Texts that mix both separators, hold two separators or have no digits fail;
    // TryParseFieldFloat then leaves out at 7, and ParseFieldFloat throws with the text quoted.
    for (const char* bad : {"1,000.5", "1.2.3", ",", "abc", ""}) {
        SCOPED_TRACE(bad);
        double out = 7;
        EXPECT_FALSE(TryParseFieldFloat(bad, ',', out));
        EXPECT_EQ(out, 7);
        try {
            ParseFieldFloat(bad, ',');
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(bad) + "' is not a valid floating point value");
        }
    }
}

TEST(FormatFixed, RoundsHalfAwayOnEighteenDigits) {
    // The value is rounded to 18 significant digits first and then to the decimals, half away from
    // zero. For 1000.005, the digits 1000.00499999999999 are followed by 545, so the first
    // rounding gives 1000.00500000000000, and the second rounds that tie up to 1000.01. A result
    // that rounds to zero carries no minus sign.
    const std::vector<FixedCase> cases = {
        {0.125, 2, "0.13"},       // exact tie: away from zero, not to even
        {-0.125, 2, "-0.13"},     //
        {0.135, 2, "0.14"},       // 0.13500000000000000888
        {2.675, 2, "2.67"},       // 2.67499999999999982236: 18 digits keep it below the tie
        {1000.005, 2, "1000.01"}, // 1000.00499999999999545: its 18 digits are the tie itself
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.49, 0, "0"},
        {9.999, 2, "10.00"}, // carry into a new integer digit
        {99.95, 1, "100.0"},
        {0.0004, 3, "0.000"},
        {0.0005, 3, "0.001"},
        {0.00005, 3, "0.000"}, // below the last digit shown by more than one place
        {0.5, 2, "0.50"},
        {0.1, 20, "0.10000000000000000600"}, // digits past the 18th are zeros
        {123.456, 0, "123"},
        {1e20, 2, "100000000000000000000.00"},
        {123456789012345678901.0, 0, "123456789012345684000"},
        {-1e-300, 2, "0.00"}, // rounds to zero: no sign
        {-0.004, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {0.0, 0, "0"},
        {-0.5, 0, "-1"},
        {0.25, -3, "0"}, // negative decimals count as 0
        {0.2502502502502511, 2, "0.25"},
        {0.5005005005004958, 2, "0.50"},
        {-0.1, 2, "-0.10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " decimals " << c.decimals);
        EXPECT_EQ(FormatFixed(c.value, c.decimals, '.'), c.expected);
        EXPECT_EQ(FormatFixed(c.value, c.decimals, ','), WithComma(c.expected));
    }
}

TEST(FormatFixed, LargestDoubleWritesEveryIntegerDigit) {
    // DBL_MAX has 309 integer digits: its 18 significant ones and then 291 zeros, because digits
    // past the eighteenth are written as zeros.
    EXPECT_EQ(FormatFixed(DBL_MAX, 1, '.'), "179769313486231571" + std::string(291, '0') + ".0");
}

TEST(FormatFixed, NonFiniteValues) {
    // Non-finite values ignore both the decimals and the separator.
    EXPECT_EQ(FormatFixed(kNaN, 2, '.'), "NAN");
    EXPECT_EQ(FormatFixed(kInf, 2, ','), "INF");
    EXPECT_EQ(FormatFixed(-kInf, 0, '.'), "-INF");
}

TEST(FormatFixed, SmallestDenormalShowsItsDigitsWithEnoughDecimals) {
    // denorm_min is about 4.94E-324, so its first digit is the 324th decimal: 323 zeros and 18
    // digits make the 341 decimals asked for.
    const std::string text = FormatFixed(std::numeric_limits<double>::denorm_min(), 341, '.');
    EXPECT_EQ(text, "0." + std::string(323, '0') + "494065645841246544");
}

struct GeneralCase {
    double value;
    const char* expected; // with '.'
};

TEST(FormatGeneral, FifteenDigitsNoTrailingZeros) {
    // The value is first rounded to 15 significant digits. The fixed form is used from 0.0001 up
    // to fifteen integer digits, and the E form outside that range, with no '+' and no leading
    // zeros in the exponent. The rounding can move a value across the limit: 999999999999999.9
    // becomes 1E15.
    const std::vector<GeneralCase> cases = {
        {0.0, "0"},
        {-0.0, "0"},
        {30.0, "30"},
        {100.0 - 30.0, "70"},
        {0.1 + 0.2, "0.3"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {12.5, "12.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {-2.0 / 3.0, "-0.666666666666667"},
        {0.0001, "0.0001"}, // the smallest magnitude written without exponent
        {-0.0001, "-0.0001"},
        {0.00009999, "9.999E-5"},
        {1.5e-5, "1.5E-5"},
        {-1e-10, "-1E-10"},
        {1.23456789012345678e-7, "1.23456789012346E-7"},
        {123456789012345.0, "123456789012345"}, // fifteen integer digits: still fixed
        {1e15, "1E15"},
        {999999999999999.9, "1E15"}, // rounding adds the sixteenth digit
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {-1.5e20, "-1.5E20"},
        {0.000123456789, "0.000123456789"},
        {1.0000000000000002, "1"},
        {0.30000000000000004, "0.3"},
        {DBL_MAX, "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {0.2502502502502511, "0.250250250250251"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        EXPECT_EQ(FormatGeneral(c.value, '.'), c.expected);
        EXPECT_EQ(FormatGeneral(c.value, ','), WithComma(c.expected));
        char buf[GeneralTextMax];
        // The text is taken from the buffer and WriteGeneral's result, so the writer need not end
        // it with a NUL.
        EXPECT_EQ(std::string(buf, WriteGeneral(buf, c.value, ',')), WithComma(c.expected));
    }
}

// The export's writer against the string form, on values chosen to sit on every rounding edge:
// halfway between 15-digit numbers, just beside the exponent-form limits, at the ends of its
// integer-only range, and a spread of random values of every magnitude.
TEST(WriteGeneral, GivesTheGeneralTextForEveryValue) {
    std::vector<double> values;
    const double inf = std::numeric_limits<double>::infinity();
    // Adds v, -v and the three nearest doubles on each side of both, so each edge is reached from
    // below, exactly and from above.
    auto around = [&](double v) {
        double lo = v, hi = v;
        values.push_back(v);
        values.push_back(-v);
        for (int k = 0; k < 3; ++k) {
            lo = std::nextafter(lo, -inf);
            hi = std::nextafter(hi, inf);
            values.insert(values.end(), {lo, hi, -lo, -hi});
        }
    };
    // At both ends pow gives 0 and infinity; their neighbours, the smallest denormal and DBL_MAX,
    // are covered as well.
    for (int e = -330; e <= 310; ++e) {
        around(std::pow(10.0, e));
        around(5 * std::pow(10.0, e)); // a halfway digit after the first
    }
    // Powers of two from 2^-20 to 2^60 pass 2^53, above which not every integer is a double.
    for (int e = -20; e <= 60; ++e)
        around(std::ldexp(1.0, e)); // the ends of the integer-only range and beyond
    // Decimal texts that strtod rounds to the nearest double, landing on or just beside a tie;
    // 999999999999999.5 is exact and lies halfway between two 15-digit integers.
    for (const char* text :
         {"0.000100000000000000005", "999999999999999.5", "0.0000999999999999995",
          "1.000000000000005", "2.675", "1.0000000000000050000001", "12345678901234.03125",
          "72057594037927935", "72057594037927936"})
        around(std::strtod(text, nullptr));
    // A fixed seed gives the same 600000 random values on every run, so a failure can be replayed.
    std::mt19937_64 rng(99);
    for (int i = 0; i < 200000; ++i) {
        // Random bits over the whole range, and random values with few digits (ties are common).
        values.push_back(std::bit_cast<double>(rng()));
        // Up to 17 digits, scaled by a power of ten from 1E-30 to 1E9.
        const double digits = static_cast<double>(rng() % 100000000000000000ull);
        values.push_back(digits * std::pow(10.0, static_cast<int>(rng() % 40) - 30));
        // Whole numbers of every length, the 15- and 16-digit ones too.
        const auto whole = static_cast<double>(rng() % 100000000000000000ull >> (rng() % 57));
        values.push_back(i % 2 == 0 ? whole : -whole);
    }
    // 9007199254740993 is not a double; the literal rounds to 2^53.
    for (double w : {999999999999999.0, 1e15, 1e15 + 2, 123456789012345.0, 9007199254740993.0})
        around(w);
    values.insert(values.end(), {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN()});
    char buf[GeneralTextMax];
    for (double v : values) {
        for (char separator : {'.', ','}) {
            const std::string written(buf, WriteGeneral(buf, v, separator));
            // ASSERT stops at the first mismatch, since a single fault would otherwise be reported
            // for many values.
            ASSERT_EQ(written, FormatGeneral(v, separator)) << "value " << v;
        }
    }
}

TEST(FormatGeneralSignificant, OtherDigitCounts) {
    EXPECT_EQ(FormatGeneralSignificant(2.0 / 3.0, 4, '.'), "0.6667");
    // Five integer digits need more than four.
    EXPECT_EQ(FormatGeneralSignificant(12345.0, 4, '.'), "1.235E4");
    EXPECT_EQ(FormatGeneralSignificant(1234.0, 4, ','), "1234");
    EXPECT_EQ(FormatGeneralSignificant(0.1, 18, '.'), "0.100000000000000006");
    EXPECT_EQ(FormatGeneralSignificant(0.25, 0, '.'), "0.3"); // clamped to one digit
}

TEST(FormatGeneral, NonFiniteValues) {
    EXPECT_EQ(FormatGeneral(kNaN, '.'), "NAN");
    EXPECT_EQ(FormatGeneral(kInf, '.'), "INF");
    EXPECT_EQ(FormatGeneral(-kInf, ','), "-INF");
}

struct SignificantCase {
    double value;
    int decimals;
    int significant;
    const char* expected; // with '.'
};

TEST(FormatFixedSignificant, RoundsToTheSignificantDigitsThenToTheDecimals) {
    // The value is rounded to the significant digits first and to the decimals second; more
    // integer digits than significant ones switch to the E form, and a result that rounds to zero
    // drops its minus sign.
    const std::vector<SignificantCase> cases = {
        {1234.56789, 2, 10, "1234.57"},
        {0.123456789012, 12, 10, "0.123456789000"}, // digits past the tenth are zeros
        {1.4999999999, 0, 10, "2"},                 // 1.500000000 first, then a whole number
        {1.499999999, 0, 10, "1"},                  // ten digits already: one rounding
        {0.1249999999996, 2, 10, "0.13"},           // 0.1250000000, then two decimals
        {-0.1249999999996, 2, 10, "-0.13"},
        {0.12499999, 2, 10, "0.12"},
        {-1234.5, 0, 10, "-1235"},
        {9999999999.0, 2, 10, "9999999999.00"},  // ten integer digits still fixed
        {12345678901.0, 2, 10, "1.23456789E10"}, // eleven need the exponent form
        {9999999999.6, 0, 10, "1E10"},           // rounding adds the eleventh digit
        {-12345678901.0, 2, 10, "-1.23456789E10"},
        {0.0, 3, 10, "0.000"},
        {-0.0001, 2, 10, "0.00"},
        {0.5, 0, 10, "1"},
        {0.000012345678912, 15, 10, "0.000012345678910"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " decimals " << c.decimals);
        EXPECT_EQ(FormatFixedSignificant(c.value, c.decimals, c.significant, '.'), c.expected);
        EXPECT_EQ(FormatFixedSignificant(c.value, c.decimals, c.significant, ','),
                  WithComma(c.expected));
    }
    // Non-finite values come out as in the other formats, whatever the digit counts.
    EXPECT_EQ(FormatFixedSignificant(kNaN, 2, 10, '.'), "NAN");
    EXPECT_EQ(FormatFixedSignificant(-kInf, 2, 10, '.'), "-INF");
}

TEST(FormatShortest, ReadsBackToTheSameDouble) {
    // Unlike FormatGeneral, this form uses a lower-case 'e' with a sign and only as many digits as
    // reading back needs; ParseFloat must return the very same double.
    EXPECT_EQ(FormatShortest(0.1), "0.1");
    EXPECT_EQ(FormatShortest(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(FormatShortest(-2.5), "-2.5");
    EXPECT_EQ(FormatShortest(1e20), "1e+20");
    for (double v : {0.2502502502502511, DBL_MAX, std::numeric_limits<double>::denorm_min(),
                     -1.0 / 3.0, 12345.678}) {
        EXPECT_EQ(ParseFloat(FormatShortest(v), '.'), v) << FormatShortest(v);
    }
}

struct ParseFloatCase {
    const char* text; // with '.' as the decimal point
    bool ok;
    double value;
};

TEST(ParseFloat, AcceptsWhatTheUserTypes) {
    // Only spaces are trimmed, so a tab fails. A sign, digits on either side of the separator and
    // an exponent with digits are accepted. Hex, INF and NaN are refused, and so is overflow,
    // while underflow gives a zero that keeps its sign.
    const std::vector<ParseFloatCase> cases = {
        {"1.5", true, 1.5},
        {"  1.5  ", true, 1.5},
        {"+2", true, 2.0},
        {"-2.5e3", true, -2500.0},
        {"1E-2", true, 0.01},
        {"1e+2", true, 100.0},
        {".5", true, 0.5},
        {"5.", true, 5.0},
        {"0", true, 0.0},
        {"007", true, 7.0},
        {"0.1", true, 0.1},
        {"1.7976931348623157e308", true, DBL_MAX},
        {"1e-310", true, 1e-310}, // a denormal is a value
        {"1e-400", true, 0.0},    // underflow is not an error
        {"-1e-400", true, -0.0},
        {"", false, 0},
        {"   ", false, 0},
        {".", false, 0},
        {"-", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"--1", false, 0},
        {"+-1", false, 0},
        {"1 2", false, 0},
        {"- 1", false, 0},
        {"abc", false, 0},
        {"1.5x", false, 0},
        {"1.2.3", false, 0},
        {"0x10", false, 0},
        {"INF", false, 0},
        {"nan", false, 0},
        {"\t1", false, 0},
        {"1e400", false, 0}, // overflow is an error
        {"1.8e308", false, 0},
        {"-1e99999999999999999999", false, 0},
        {"1e-99999999999999999999", true, 0.0},
    };
    for (const auto& c : cases) {
        for (char separator : {'.', ','}) {
            // Each text is tried only with its own separator; mixing them is covered in
            // TheOtherPointIsAnError.
            const std::string text = separator == '.' ? c.text : WithComma(c.text);
            SCOPED_TRACE(testing::Message() << "text '" << text << "'");
            // 42 marks the output, so a failed parse must leave it unchanged.
            double value = 42.0;
            EXPECT_EQ(TryParseFloat(text, separator, value), c.ok);
            if (c.ok) {
                EXPECT_EQ(value, c.value);
                // -0.0 compares equal to 0.0, so the sign is checked apart for the -1e-400 case.
                EXPECT_EQ(std::signbit(value), std::signbit(c.value));
                EXPECT_EQ(ParseFloat(text, separator), c.value);
            } else {
                EXPECT_EQ(value, 42.0); // untouched
                EXPECT_THROW(ParseFloat(text, separator), EConvertError);
            }
        }
    }
}

TEST(ParseFloat, TheOtherPointIsAnError) {
    // Unlike ParseFieldFloat, only the separator given is accepted.
    double value = 0;
    EXPECT_FALSE(TryParseFloat("1.5", ',', value));
    EXPECT_FALSE(TryParseFloat("1,5", '.', value));
    EXPECT_FALSE(TryParseFloat("1,000.5", '.', value)); // no thousands separators
    EXPECT_TRUE(TryParseFloat("-0,25", ',', value));
    EXPECT_EQ(value, -0.25);
}

TEST(ParseFloat, ManyDigitsAreRoundedCorrectly) {
    // The first text is the exact value of the double 0.1. The 400 zeros before the exponent, or
    // after the point, must be scaled back exactly instead of being lost or causing an overflow.
    EXPECT_EQ(ParseFloat("0.1000000000000000055511151231257827021181583404541015625", '.'), 0.1);
    EXPECT_EQ(ParseFloat("1" + std::string(400, '0') + "e-400", '.'), 1.0);
    EXPECT_EQ(ParseFloat("0," + std::string(400, '0') + "1e401", ','), 1.0);
}

TEST(ParseFloat, MessageQuotesTheOriginalText) {
    // The message quotes the text unchanged, spaces included, and is also caught through its
    // Exception base.
    try {
        ParseFloat(" 1,5 ", '.');
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "' 1,5 ' is not a valid floating point value");
    }
    try {
        ParseFloat("", ',');
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
    }
}

struct ParseIntCase {
    const char* text;
    bool ok;
    int value;
};

TEST(ParseInt, DecimalAndHexWithinThirtyTwoBits) {
    // Hex needs a leading '$', with any sign before it, while '0x' is refused. The range is that
    // of a 32-bit int, so -$80000000 fits and $80000000 does not. Spaces around the text are
    // trimmed, as " -7 " shows.
    const std::vector<ParseIntCase> cases = {
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+0", true, 0},
        {"-0", true, 0},
        {"0040", true, 40},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"$FF", true, 255},
        {"$ff", true, 255},
        {"-$10", true, -16},
        {"$7FFFFFFF", true, 2147483647},
        {"-$80000000", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"$80000000", false, 0},
        {"$", false, 0},
        {"$G", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"1,0", false, 0},
        {"1e3", false, 0},
        {"12a", false, 0},
        {"- 5", false, 0},
        {"1 2", false, 0},
        {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "text '" << c.text << "'");
        // 42 marks the output, so a failed parse must leave it unchanged.
        int value = 42;
        EXPECT_EQ(TryParseInt(c.text, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(ParseInt(c.text), c.value);
        } else {
            EXPECT_EQ(value, 42); // untouched
            EXPECT_THROW(ParseInt(c.text), EConvertError);
        }
    }
}

TEST(ParseInt, MessageQuotesTheOriginalText) {
    // The leading space stays in the quoted text.
    try {
        ParseInt(" 4.5");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "' 4.5' is not a valid integer value");
    }
}

} // namespace
} // namespace kestrom::text
