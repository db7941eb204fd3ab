#pragma once
// JSON results of the commands, written with nlohmann-json. Apart from the command table, as only
// the commands that print JSON need the library's large header.
#include <nlohmann/json.hpp>

#include <iosfwd>

namespace kestrom::cli {

// JSON results keep their keys in the order they are written.
using TJson = nlohmann::ordered_json;

// A number for a JSON result: null for NaN and infinities, which JSON cannot hold; a whole value
// that a double holds exactly is written without a fraction ("100", not "100.0").
TJson JsonNumber(double Value);

// Writes one JSON result and a line end. Texts that are not UTF-8 are written with replacement
// characters rather than failing.
void WriteJson(std::ostream& Out, const TJson& Value);

} // namespace kestrom::cli
