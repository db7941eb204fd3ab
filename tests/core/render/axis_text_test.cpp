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
    const std::string s = FormatAxisNumber(25, true, 1e20);
    EXPECT_EQ(s.size(), MaxAxisNumberText);
    EXPECT_EQ(s, "100000000000000000000.000000000000000000");
}

// A number longer than the room is never cut into a different number: decimals are rounded away,
// and a whole part too long for the room turns into the exponent form.
TEST(FormatAxisNumber, TooLongForFixedTextKeepsItsValue) {
    const AxisNumberCase cases[] = {
        // 2^130, forty digits: the widest whole part that fits.
        {0, true, 1361129467683753853853498429727072845824.0, '.',
         "1361129467683753850000000000000000000000"},
        {0, true, 5.0291e255, '.', "5.03E255"},
        {0, true, -5.0291e255, ',', "-5,03E255"},
        {3, true, 5.0291e255, '.', "5.029E255"},
        {0, true, 4e40, '.', "4.00E40"},
        {0, true, 9.999e45, '.', "1.00E46"},
        {25, true, 1.7976931348623157e308, '.', "1.7976931348623157081452742E308"},
        // The whole part fits: the decimals that do not are rounded, not cut.
        {25, true, 123456789012345678.0, '.', "123456789012345680.000000000000000000000"},
        {2, true, -1e36, '.', "-1000000000000000040000000000000000000.0"},
    };
    for (const auto& c : cases) {
        const std::string s = FormatAxisNumber(c.decimals, c.fixed, c.x, c.separator);
        EXPECT_EQ(s, c.text) << c.x << " decimals " << int(c.decimals);
        EXPECT_LE(s.size(), MaxAxisNumberText);
    }
}

struct EditTextCase {
    std::uint8_t decimals;
    double x;
    char separator;
    const char* text;
};

TEST(FloatToEditText, FixedTextWithTenSignificantDigits) {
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
