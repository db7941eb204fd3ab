/*
 * Checks two number-to-text functions against tables of expected texts. FormatAxisNumber writes
 * axis marks in fixed or exponent form and cuts them to MaxAxisNumberText. FloatToEditText writes
 * edit texts rounded to ten significant digits first.
 */
#include "core/render/axis_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrom {
namespace {

struct AxisNumberCase {
    std::uint8_t decimals;
    bool fixed;
    double x;
    char separator;
    const char* text;
};

TEST(FormatAxisNumber, FixedAndExponentTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    // 1e-8 either way still prints a bare 0, while 1.5e-8 already gives 0.00. 0.125 is exact in
    // binary, so two decimals round its half up to 0.13. Exponents carry no plus sign and no
    // leading zeros.
    const AxisNumberCase cases[] = {
        // Fixed notation: noise around zero is a bare "0", not "0.00".
        {2, true, 0.0, '.', "0"},
        {2, true, 1e-8, '.', "0"},
        {2, true, -1e-8, '.', "0"},
        {2, true, 1.5e-8, '.', "0.00"},
        {2, true, 3.14159, '.', "3.14"},
        {2, true, 3.14159, ',', "3,14"},
        {0, true, -20.0, '.', "-20"},
        {3, true, 0.125, '.', "0.125"},
        {2, true, 0.125, '.', "0.13"},
        // Mantissa-exponent notation.
        {2, false, 0.00005, '.', "5.00E-5"},
        {2, false, 0.00004, '.', "4.00E-5"},
        {2, false, -12345.0, '.', "-1.23E4"},
        {1, false, 0.5, ',', "5,0E-1"},
        {0, false, 7.0, '.', "7E0"},
        {2, false, 0.0, '.', "0"},
        {2, false, inf, '.', "INF"},
        {2, false, -inf, '.', "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAxisNumber(c.decimals, c.fixed, c.x, c.separator), c.text)
            << c.x << " decimals " << int(c.decimals) << " fixed " << c.fixed;
}

TEST(FormatAxisNumber, CutToFortyBytes) {
    // 1e20 with 25 decimals: the 21 digits, the point and 18 of the zeros make 40 bytes, and the
    // rest is cut off.
    const std::string s = FormatAxisNumber(25, true, 1e20);
    EXPECT_EQ(s.size(), MaxAxisNumberText);
    EXPECT_EQ(s, "100000000000000000000.000000000000000000");
}

struct EditTextCase {
    std::uint8_t decimals;
    double x;
    char separator;
    const char* text;
};

TEST(FloatToEditText, FixedTextWithTenSignificantDigits) {
    // Unlike FormatAxisNumber, tiny values print with their decimals as 0.00 and lose their sign.
    // 0.1249999999996 becomes 0.1250000000 at ten significant digits and then 0.13. 12345678901
    // has eleven integer digits and so switches to the E form.
    const EditTextCase cases[] = {
        {2, 1e-9, '.', "0.00"},
        {2, -1e-9, '.', "0.00"},
        {0, 0.0, '.', "0"},
        {2, 3.14159, '.', "3.14"},
        {2, 3.14159, ',', "3,14"},
        {4, 1.5, '.', "1.5000"},
        {2, -0.5, '.', "-0.50"},
        {15, 1.23456789012345, '.', "1.234567890000000"},
        {2, 1234567890.0, '.', "1234567890.00"},
        // Ten significant digits first, then the decimals: two roundings.
        {2, 0.1249999999996, '.', "0.13"},
        {2, 0.1249999999996, ',', "0,13"},
        {0, 2.49999999999, '.', "3"},
        // More than ten integer digits: the exponent form.
        {2, 12345678901.0, '.', "1.23456789E10"},
        {2, -12345678901.0, ',', "-1,23456789E10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToEditText(c.decimals, c.x, c.separator), c.text) << c.x;
}

} // namespace
} // namespace kestrom
