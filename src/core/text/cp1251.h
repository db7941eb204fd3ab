#pragma once
// Windows-1251 is the code page of every text in records and files; the rest of the program speaks
// UTF-8. This is the one place that converts between the two.
#include <string>
#include <string_view>

namespace kestrom::text {

// A character that code page 1251 cannot hold becomes '?'; each byte of invalid UTF-8 (stray
// continuation bytes, overlong forms, surrogates, truncated sequences) likewise.
std::string Utf8ToCp1251(std::string_view utf8);

// Every byte has a character except 0x98, which the code page leaves undefined: it becomes
// U+FFFD, which converts back as '?'.
std::string Cp1251ToUtf8(std::string_view cp1251);

} // namespace kestrom::text
