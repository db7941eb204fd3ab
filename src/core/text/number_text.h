#pragma once
// Number texts shared by the calculator, the chart and the files. The decimal separator is always
// a parameter: the gui passes the locale's, files and the command line pass '.'.
//
// Every decimal text here is made from the value's decimal digits taken to 18 significant digits
// (the precision the program's numbers have always been shown with), then rounded half away from
// zero to what the text needs. That two-step rounding is why 0.125 gives "0.13" and 2.675 (really
// 2.67499999999999982...) gives "2.67".
#include <string>
#include <string_view>

namespace kestrom::text {

// Fixed-point text with `decimals` digits after the separator, like "%.*f", but rounded half away
// from zero on the value's decimal digits taken to 18 significant digits (0.125 -> "0.13").
// Every integer digit is written, however large the value (digits past the 18th are zeros).
// A negative value that rounds to zero has no sign ("0.00"). `decimals` 0 writes no separator;
// a negative `decimals` counts as 0. NaN and infinities give "NAN", "INF" and "-INF".
std::string FormatFixed(double value, int decimals, char separator);

// The general float text: at most 15 significant digits, no trailing zeros, and the exponent form
// when a nonzero value is smaller in magnitude than 0.0001 or needs more than 15 digits before the
// separator. The exponent form has one digit before the separator, then "E", a minus sign only for
// a negative exponent, and no leading zeros: "1.5E-5", "1E20", "1.23456789012346E-7". Zero is
// "0"; 0.1 + 0.2 is "0.3". NaN and infinities give "NAN", "INF" and "-INF".
std::string FormatGeneral(double value, char separator);

// Room WriteGeneral needs: the longest general text ("-1.23456789012345E-308") and some.
inline constexpr int GeneralTextMax = 32;

// FormatGeneral(value, separator) written to Out, which has room for GeneralTextMax bytes;
// returns the end of the text. No string is built, and values from 2E-15 to 7E16 are converted
// in integer arithmetic alone, so exports of millions of numbers cost little more than their
// bytes.
char* WriteGeneral(char* Out, double value, char separator);

// The same general text with `significant` digits instead of 15 (clamped to 1 ... 18).
std::string FormatGeneralSignificant(double value, int significant, char separator);

// A digit count passed where the separator belongs would silently become a control character.
std::string FormatGeneral(double value, int separator) = delete;

// Fixed text of the value first rounded to `significant` significant digits (clamped to
// 1 ... 18), then to `decimals` digits after the separator, with exactly `decimals` digits after
// the separator (trailing zeros kept, at least one
// digit before it). When the rounded value needs more than `significant` digits before the
// separator the text is the exponent form of FormatGeneralSignificant(value, significant,
// separator) instead ("1.23456789E10" for 12345678901 with 10 digits). The fixed form for edit
// fields.
std::string FormatFixedSignificant(double value, int decimals, int significant, char separator);

// Shortest text that reads back to the same double, with '.' (for JSON and logs).
std::string FormatShortest(double value);

// Reads a floating-point number as the user typed it: optional blanks (spaces) around it, an
// optional sign, digits with `separator` as the only decimal point (at least one digit), an
// optional exponent "e"/"E" with an optional sign and at least one digit. Anything else throws
// EConvertError "'<text>' is not a valid floating point value". Overflow also throws it; a value
// too small for a double reads as 0 (or a denormal).
double ParseFloat(std::string_view text, char separator);

// A number typed into a field: as ParseFloat, but either "." or "," is the decimal point, since a
// trader types whichever his keyboard gives (no field takes a thousands separator). A wrong text
// throws ParseFloat's message with the text as typed.
double ParseFieldFloat(std::string_view text, char separator);
bool TryParseFieldFloat(std::string_view text, char separator, double& out);

// Reads a 32-bit signed integer (optional blanks, sign, decimal digits or $hex); anything else,
// or a value out of range, throws EConvertError "'<text>' is not a valid integer value".
int ParseInt(std::string_view text);

// Non-throwing forms for callers that do nothing on a bad text; `out` is untouched on failure.
bool TryParseFloat(std::string_view text, char separator, double& out);
bool TryParseInt(std::string_view text, int& out);

} // namespace kestrom::text
