#pragma once
// Number texts shared by the calculator, the chart and the files. The decimal separator is always
// a parameter: the gui passes the locale's, files and the command line pass '.'.
#include <string>
#include <string_view>

namespace kestrom::text {

// Fixed-point text with `decimals` digits after the separator, like "%.*f", but rounded half away
// from zero on the value's decimal digits taken to 18 significant digits (0.125 -> "0.13").
// NaN and infinities give "NAN", "INF" and "-INF".
std::string FormatFixed(double value, int decimals, char separator);

// The general float text: at most 15 significant digits, no trailing zeros, and the exponent form
// "1.5E-5" / "1E20" when the exponent is below -5 or at least 15.
std::string FormatGeneral(double value, char separator);

// Shortest text that reads back to the same double, with '.' (for JSON and logs).
std::string FormatShortest(double value);

// Reads a floating-point number as the user typed it: optional blanks around it, an optional
// sign, digits with `separator` as the decimal point, an optional exponent. Anything else throws
// EConvertError "'<text>' is not a valid floating point value". Overflow also throws it.
double ParseFloat(std::string_view text, char separator);

// Reads a 32-bit signed integer (optional blanks, sign, decimal digits or $hex); anything else,
// or a value out of range, throws EConvertError "'<text>' is not a valid integer value".
int ParseInt(std::string_view text);

// Non-throwing forms for callers that do nothing on a bad text.
bool TryParseFloat(std::string_view text, char separator, double& out);
bool TryParseInt(std::string_view text, int& out);

} // namespace kestrom::text
