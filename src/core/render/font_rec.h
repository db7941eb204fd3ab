#pragma once
// TFontRec: the fixed 47-byte font description that the settings record holds thirteen times and
// that therefore travels byte for byte inside options and chart files. It is a plain packed record,
// not a font object: building a real font from it is the canvas's and the gui's job.
//
// Access rule: the record is packed, so code never takes the address of (or binds a reference to)
// a multi-byte member. Read and assign fields by value, or use the helpers below.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kestrom {

#pragma pack(push, 1)
struct TFontRec {
    static constexpr int kMaxNameLength = 32;
    // Size 0 asks for the default text height, as the platform reads a font height of 0: the
    // height of the system's 8-point default font. A damaged record thus stays readable.
    static constexpr std::int32_t kDefaultSize = 8;

    // Style bits.
    static constexpr std::uint8_t kBold = 1;
    static constexpr std::uint8_t kItalic = 2;
    static constexpr std::uint8_t kUnderline = 4;
    static constexpr std::uint8_t kStrikeOut = 8;

    std::uint8_t NameLength = 0;         // 0 .. 32
    char NameChars[kMaxNameLength] = {}; // Windows-1251; bytes past NameLength not significant
    std::uint32_t Color = 0;             // 0x00BBGGRR, or a system-colour code (high bit set)
    std::int32_t Size = 0;               // points
    std::uint8_t Style = 0;              // kBold | kItalic | kUnderline | kStrikeOut
    std::uint8_t Charset = 0;            // 204 = Cyrillic
    std::int32_t Angle = 0;              // degrees, counter-clockwise

    // The face name as Windows-1251 bytes (a length byte above 32 is read as 32).
    std::string Name() const;
    // Stores at most the first 32 bytes; the bytes past the new length are zeroed so that equal
    // names give equal records on disk.
    void SetName(std::string_view cp1251);

    bool Bold() const { return (Style & kBold) != 0; }
    bool Italic() const { return (Style & kItalic) != 0; }
    bool Underline() const { return (Style & kUnderline) != 0; }
    bool StrikeOut() const { return (Style & kStrikeOut) != 0; }
    void SetStyleBit(std::uint8_t bit, bool on) { Style = on ? (Style | bit) : (Style & ~bit); }
    void SetBold(bool on) { SetStyleBit(kBold, on); }
    void SetItalic(bool on) { SetStyleBit(kItalic, on); }
    void SetUnderline(bool on) { SetStyleBit(kUnderline, on); }
    void SetStrikeOut(bool on) { SetStyleBit(kStrikeOut, on); }

    // Makes a record from its parts (name in Windows-1251).
    static TFontRec Make(std::string_view name, std::uint32_t color, std::int32_t size,
                         std::uint8_t style, std::uint8_t charset, std::int32_t angle = 0);
};
#pragma pack(pop)

static_assert(sizeof(TFontRec) == 47, "TFontRec is a 47-byte file record");

// Same font: the name compares by its significant bytes only, every other field exactly.
bool operator==(const TFontRec& a, const TFontRec& b);
inline bool operator!=(const TFontRec& a, const TFontRec& b) {
    return !(a == b);
}

// Raw image of the record as stored in files.
inline void FontRecToBytes(const TFontRec& rec, std::uint8_t* out47) {
    std::memcpy(out47, &rec, sizeof rec);
}
inline TFontRec FontRecFromBytes(const std::uint8_t* in47) {
    TFontRec rec;
    std::memcpy(&rec, in47, sizeof rec);
    return rec;
}

} // namespace kestrom
