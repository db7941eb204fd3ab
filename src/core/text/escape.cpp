/*
 * Copies the text byte by byte and writes each control byte as a four-character escape, so ESC
 * (0x1B) becomes \x1b.
 */
#include "core/text/escape.h"

namespace kestrom::text {

std::string EscapeControls(std::string_view Text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(Text.size());
    for (const char c : Text) {
        const auto u = static_cast<unsigned char>(c);
        // DEL is 0x7F; bytes of 0x80 and above, such as parts of UTF-8 sequences, pass through
        // unchanged.
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace kestrom::text
