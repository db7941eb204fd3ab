#pragma once
// Windows-1251 is the code page of every text in records and files; the rest of the program speaks
// UTF-8. This is the one place that converts between the two.
#include <string>
#include <string_view>

namespace kestrom::text {

// A character that code page 1251 cannot hold becomes '?'; invalid UTF-8 bytes likewise.
std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);

} // namespace kestrom::text
