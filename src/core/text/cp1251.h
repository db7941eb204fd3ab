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

// The encoding a text file is written in. Windows-1251 is the default, so files stay as the
// program has always written them; UTF-8 is for terminals and spreadsheets that read nothing else.
enum class TTextEncoding { Cp1251, Utf8 };

// "cp1251" or "utf-8" (any case, "utf8" too); false for anything else, leaving Encoding as it was.
bool ParseTextEncoding(std::string_view Name, TTextEncoding& Encoding);

// Whether Bytes are well-formed UTF-8 (no stray or missing continuation bytes, overlong forms,
// surrogates or code points above U+10FFFF).
bool IsValidUtf8(std::string_view Bytes);

// The bytes of the Windows-1251 Text in Encoding (no byte order mark is written).
std::string EncodeText(std::string_view Text, TTextEncoding Encoding);

// The UTF-8 byte order mark, when Bytes start with one.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Whether the bytes of a file are to be read as UTF-8: they start with the byte order mark, or
// they are valid UTF-8 holding at least one byte above 0x7F. Windows-1251 text with Cyrillic in
// it is practically never valid UTF-8, and plain ASCII reads the same either way.
bool IsUtf8FileText(std::string_view Bytes);

// The Windows-1251 text of a file's bytes: UTF-8 (IsUtf8FileText) is converted without its byte
// order mark, anything else is taken as it stands.
std::string DecodeFileText(std::string_view Bytes);

} // namespace kestrom::text
