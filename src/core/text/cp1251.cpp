/*
 * Converts between Windows-1251 bytes and UTF-8 one character at a time. Bytes map to code points
 * in three ranges: ASCII as it is, 0xC0-0xFF by a fixed offset into Cyrillic, and a 64-entry table
 * for the rest; encoding inverts this and searches the table linearly. UTF-8 input goes through
 * one strict sequence decoder, shared with the validity check, and each byte it rejects becomes
 * '?' and is skipped alone. File bytes are read as UTF-8 only with a byte order mark, or when they
 * are valid and hold a non-ASCII byte.
 */
#include "core/text/cp1251.h"

#include <array>
#include <cstdint>

namespace kestrom::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Bytes 0x80-0xBF; 0xC0-0xFF are А-я in order (U+0410-U+044F).
constexpr std::array<char32_t, 64> kUpperHalf = {
    0x0402,       0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x20AC,       0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88-8F
    0x0452,       0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    kReplacement, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98-9F
    0x00A0,       0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0-A7
    0x0401,       0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8-AF
    0x00B0,       0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0-B7
    0x0451,       0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8-BF
};

char32_t ByteToCodePoint(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= 0xC0) {
        // For example, 0xC5 gives 0x0410 + 5 = U+0415.
        return 0x0410 + (byte - 0xC0);
    }
    return kUpperHalf[byte - 0x80];
}

char CodePointToByte(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<char>(cp);
    }
    // The inverse of the offset: U+0415 gives 0xC0 + 5 = 0xC5.
    if (cp >= 0x0410 && cp <= 0x044F) {
        return static_cast<char>(0xC0 + (cp - 0x0410));
    }
    // The replacement code point is excluded, so it falls through to '?' instead of matching the
    // table slot that holds it.
    if (cp != kReplacement) {
        for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
            if (kUpperHalf[i] == cp) {
                return static_cast<char>(0x80 + i);
            }
        }
    }
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // Two bytes carry 11 bits: U+0415 gives 0xD0 0x95.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // Every character of the code page lies in the basic plane.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one well-formed UTF-8 sequence at `pos`; returns its length, or 0 when the bytes there
// are not one (the caller then skips a single byte).
std::size_t DecodeUtf8(std::string_view s, std::size_t pos, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is rejected.
    if (pos + length > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[pos + k]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong forms, where the value is below the minimum for its length (C0 80 decodes
    // to 0, below 0x80), values past U+10FFFF, and surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    // Each decoded character yields exactly one byte, so the output is never longer than the
    // input.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, pos, cp);
        if (length == 0) {
            out.push_back('?');
            ++pos;
        } else {
            out.push_back(CodePointToByte(cp));
            pos += length;
        }
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    // Most bytes take one or two UTF-8 bytes; characters needing three bytes can still grow the
    // string beyond this reserve.
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) {
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

bool ParseTextEncoding(std::string_view Name, TTextEncoding& Encoding) {
    std::string lower;
    // Lower-cases ASCII letters only, so that the names below match in any case.
    for (const char c : Name)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    if (lower == "cp1251") {
        Encoding = TTextEncoding::Cp1251;
        return true;
    }
    if (lower == "utf-8" || lower == "utf8") {
        Encoding = TTextEncoding::Utf8;
        return true;
    }
    return false;
}

bool IsValidUtf8(std::string_view Bytes) {
    std::size_t pos = 0;
    while (pos < Bytes.size()) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(Bytes, pos, cp);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::string EncodeText(std::string_view Text, TTextEncoding Encoding) {
    // The text is already Windows-1251, so for that encoding it is returned unchanged.
    return Encoding == TTextEncoding::Utf8 ? Cp1251ToUtf8(Text) : std::string(Text);
}

bool IsUtf8FileText(std::string_view Bytes) {
    if (Bytes.starts_with(kUtf8Bom))
        return true;
    // Without any byte above 0x7F the bytes are not taken as UTF-8, and the full validity pass is
    // skipped.
    bool high = false;
    for (const char c : Bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    return high && IsValidUtf8(Bytes);
}

std::string DecodeFileText(std::string_view Bytes) {
    if (!IsUtf8FileText(Bytes))
        return std::string(Bytes);
    if (Bytes.starts_with(kUtf8Bom))
        Bytes.remove_prefix(kUtf8Bom.size());
    return Utf8ToCp1251(Bytes);
}

} // namespace kestrom::text
