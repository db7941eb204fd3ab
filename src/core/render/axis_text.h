#pragma once
// Number texts of the chart: the texts of axis numbers under the ticks, and the fixed text of
// numbers in the settings dialog's edit fields and the coordinates readout. Texts only; where they
// go is the renderer's and the dialogs' business. The decimal separator is a parameter (the user's
// locale in the gui).
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrom {

// Longest axis number text, in bytes.
constexpr std::size_t MaxAxisNumberText = 40;

// The text of one axis number. Fixed notation: "0" when |X| <= 1e-8, else X with Decimals digits
// after the separator; a text longer than MaxAxisNumberText keeps only the decimals that fit
// (rounded), and a value whose whole part alone does not fit is written "5.03E255" with Decimals
// (2 ... 30) digits in the mantissa, so no number is ever shown cut short. Mantissa-exponent
// notation: "0" for exactly 0, else m "E" e with 1 <= |m| < 10 and Decimals digits in m (0.00005
// with 2 decimals: "5.00E-5"; -12345: "-1.23E4"). NaN and infinities give "NAN", "INF", "-INF". At
// most MaxAxisNumberText bytes.
std::string FormatAxisNumber(std::uint8_t Decimals, bool Fixed, double X, char Separator = '.');

// The fixed text of edit fields and the readout: "0..." when |X| <= 1e-8, else X rounded to 10
// significant digits and written with Decimals digits after the separator (trailing zeros kept).
// When the integer part needs more than 10 digits, the exponent form "1.23456789E12" instead.
std::string FloatToEditText(std::uint8_t Decimals, double X, char Separator = '.');

} // namespace kestrom
