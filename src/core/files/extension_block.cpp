/*
 * Encodes and decodes the extension block: a header (the id, a uint16 version and a uint32 length
 * of the fields), a run of tagged fields, then a uint32 byte sum. TWriter appends little-endian
 * values and backpatches each field's size once its content is written; TReader walks a span and
 * throws EExtensionBlock when a read would pass its end. ExtensionBlockBytes writes only axes and
 * styles that differ from their defaults, and annotations only for chart scope. ReadExtensionBlock
 * checks id, version, length and sum before it reads any field, and skips fields whose tag it does
 * not know by their stored size.
 */
#include "core/files/extension_block.h"

#include "core/render/font_rec.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace kestrom {

namespace {

// Compared byte for byte with the block's start; a block that does not begin with these nine bytes
// is refused.
constexpr std::uint8_t kId[ExtensionIdSize] = {8, 'G', 'R', 'A', 'P', 'H', 'E', 'X', 'T'};

// Tags as stored in the file; a reader that meets a tag missing here skips the field, so one value
// must keep one meaning.
enum TTag : std::uint16_t {
    kTagAxisX = 1,
    kTagAxisY = 2,
    kTagAxisY2 = 3,
    kTagStyle = 4,
    kTagAnnotation = 5,
};

// Bits of the flags byte of an axis field; the style and annotation flags use bit 0 of their own
// byte.
constexpr std::uint8_t kAxisLog = 1, kAxisTidy = 2, kAxisDate = 4;
constexpr std::uint8_t kStyleRightAxis = 1;
constexpr std::uint8_t kAnnotationArrow = 1;

// A plain 32-bit sum that wraps on overflow; Sum continues a sum begun over earlier bytes, so Sum
// 10 over bytes {1, 2} gives 13.
std::uint32_t ByteSum(std::uint32_t Sum, const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        Sum += p[i];
    return Sum;
}

// Double stores the IEEE bit pattern through bit_cast, so a value reads back with the same bits,
// NaN included.
class TWriter {
public:
    std::vector<std::uint8_t> Bytes;

    void U8(std::uint8_t v) { Bytes.push_back(v); }
    void U16(std::uint16_t v) { Le(v, 2); }
    void U32(std::uint32_t v) { Le(v, 4); }
    void I32(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
    void Double(double v) { Le(std::bit_cast<std::uint64_t>(v), 8); }
    void Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        Bytes.insert(Bytes.end(), b, b + n);
    }
    // Texts longer than a uint16 length can say are cut; nothing in the window makes one.
    void Text(std::string_view s) {
        // A 70000-byte text is stored as length 65535 followed by its first 65535 bytes.
        const std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
        U16(static_cast<std::uint16_t>(n));
        Raw(s.data(), n);
    }
    // Opens a field; EndField writes its size once the content is known.
    std::size_t BeginField(std::uint16_t Tag) {
        U16(Tag);
        // A zero placeholder for the size; the offset returned is just past it, where the content
        // begins.
        U32(0);
        return Bytes.size();
    }
    void EndField(std::size_t Start) {
        // The size counts the content only, not the tag and size before it: a style field gives 8
        // (1 + 1 + 1 + 4 + 1).
        const auto size = static_cast<std::uint32_t>(Bytes.size() - Start);
        for (int i = 0; i < 4; ++i)
            Bytes[Start - 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    }

private:
    void Le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            Bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

// Reads a field's content; running past its end is damage.
class TReader {
public:
    // The span is not copied; the bytes must outlive the reader, and Raw returns pointers into
    // them.
    explicit TReader(std::span<const std::uint8_t> Bytes) : FBytes(Bytes) {}

    std::uint8_t U8() { return static_cast<std::uint8_t>(Le(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Le(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Le(4)); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    double Double() { return std::bit_cast<double>(Le(8)); }
    const std::uint8_t* Raw(std::size_t n) {
        Need(n);
        const std::uint8_t* p = FBytes.data() + FAt;
        FAt += n;
        return p;
    }
    std::string Text() {
        const std::size_t n = U16();
        const std::uint8_t* p = Raw(n);
        return std::string(reinterpret_cast<const char*>(p), n);
    }
    std::size_t Left() const { return FBytes.size() - FAt; }

private:
    void Need(std::size_t n) const {
        if (n > Left())
            throw EExtensionBlock("extension field cut short");
    }
    // Assembled from the last byte down, so the first byte ends lowest: {0x34, 0x12} gives 0x1234.
    std::uint64_t Le(int n) {
        const std::uint8_t* p = Raw(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }

    std::span<const std::uint8_t> FBytes;
    std::size_t FAt = 0;
};

bool AxisIsDefault(const TAxisExtension& Axis) {
    return Axis == TAxisExtension{};
}

// A default axis gets no field at all; the reader then keeps the default it starts from.
void PutAxis(TWriter& W, std::uint16_t Tag, const TAxisExtension& Axis) {
    if (AxisIsDefault(Axis))
        return;
    const std::size_t field = W.BeginField(Tag);
    W.U8(static_cast<std::uint8_t>((Axis.Log ? kAxisLog : 0) | (Axis.TidyTicks ? kAxisTidy : 0) |
                                   (Axis.Date ? kAxisDate : 0)));
    W.Text(Axis.DateFormat);
    // An empty title is left out, so the field ends after DateFormat, the shape GetAxis reads back
    // as an empty title.
    if (!Axis.Title.empty())
        W.Text(Axis.Title);
    W.EndField(field);
}

TAxisExtension GetAxis(TReader& R) {
    TAxisExtension axis;
    const std::uint8_t flags = R.U8();
    axis.Log = (flags & kAxisLog) != 0;
    axis.TidyTicks = (flags & kAxisTidy) != 0;
    axis.Date = (flags & kAxisDate) != 0;
    axis.DateFormat = R.Text();
    // Added after the first files with axis fields: theirs end here.
    if (R.Left() > 0)
        axis.Title = R.Text();
    return axis;
}

void PutStyle(TWriter& W, int Index, const TFuncStyleExtension& Style) {
    const std::size_t field = W.BeginField(kTagStyle);
    W.U8(static_cast<std::uint8_t>(Index));
    W.U8(Style.RightAxis ? kStyleRightAxis : 0);
    W.U8(Style.BandTo);
    W.U32(Style.BandColor);
    W.U8(Style.BandOpacity);
    W.EndField(field);
}

void GetStyle(TReader& R, TGraphExtension& Extension) {
    // Indexes are 1-based; 0 or one above kStyleCount is damage.
    const int index = R.U8();
    if (index < 1 || index > TGraphExtension::kStyleCount)
        throw EExtensionBlock("style index out of range");
    TFuncStyleExtension style;
    style.RightAxis = (R.U8() & kStyleRightAxis) != 0;
    style.BandTo = R.U8();
    style.BandColor = R.U32();
    style.BandOpacity = R.U8();
    // Checked after every read, so a short field reports "cut short" first; the style is stored
    // only once both checks pass.
    if (style.BandTo > TGraphExtension::kStyleCount)
        throw EExtensionBlock("band style out of range");
    Extension.Style(index) = style;
}

// The font takes sizeof(TFontRec) bytes, so a change to that record changes this field's layout
// and the reader's with it.
void PutAnnotation(TWriter& W, const TAnnotation& A) {
    const std::size_t field = W.BeginField(kTagAnnotation);
    W.Double(A.X);
    W.Double(A.Y);
    W.U32(A.Color);
    W.U8(A.Arrow ? kAnnotationArrow : 0);
    W.I32(A.OffsetX);
    W.I32(A.OffsetY);
    std::uint8_t font[sizeof(TFontRec)];
    FontRecToBytes(A.Font, font);
    W.Raw(font, sizeof font);
    W.Text(A.Text);
    W.EndField(field);
}

TAnnotation GetAnnotation(TReader& R) {
    TAnnotation a;
    a.X = R.Double();
    a.Y = R.Double();
    a.Color = R.U32();
    a.Arrow = (R.U8() & kAnnotationArrow) != 0;
    a.OffsetX = R.I32();
    a.OffsetY = R.I32();
    a.Font = FontRecFromBytes(R.Raw(sizeof(TFontRec)));
    a.Text = R.Text();
    return a;
}

} // namespace

bool ExtensionHasContent(const TGraphExtension& Extension, TExtensionScope Scope) {
    if (Scope == TExtensionScope::Chart)
        return !Extension.IsDefault();
    // The settings scope ignores annotations: a copy with them cleared is compared with the
    // defaults.
    TGraphExtension settings = Extension;
    settings.Annotations.clear();
    return !settings.IsDefault();
}

std::vector<std::uint8_t> ExtensionBlockBytes(const TGraphExtension& Extension,
                                              TExtensionScope Scope, std::uint32_t PrefixSum) {
    // Nothing to write gives no bytes at all; ReadExtensionBlock turns an empty span back into all
    // defaults.
    if (!ExtensionHasContent(Extension, Scope))
        return {};
    TWriter w;
    w.Raw(kId, sizeof kId);
    w.U16(ExtensionVersion);
    w.U32(0); // the fields' length, once known
    PutAxis(w, kTagAxisX, Extension.AxisX);
    PutAxis(w, kTagAxisY, Extension.AxisY);
    PutAxis(w, kTagAxisY2, Extension.AxisY2);
    for (int i = 1; i <= TGraphExtension::kStyleCount; ++i) {
        if (!(Extension.Style(i) == TFuncStyleExtension{}))
            PutStyle(w, i, Extension.Style(i));
    }
    if (Scope == TExtensionScope::Chart) {
        for (const TAnnotation& a : Extension.Annotations)
            PutAnnotation(w, a);
    }
    // The length excludes header and sum; it goes at byte 11, after the 9-byte id and the 2-byte
    // version.
    const auto length = static_cast<std::uint32_t>(w.Bytes.size() - ExtensionHeaderSize);
    for (int i = 0; i < 4; ++i)
        w.Bytes[11 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    // The sum covers header and fields, continuing from PrefixSum.
    w.U32(ByteSum(PrefixSum, w.Bytes.data(), w.Bytes.size()));
    return std::move(w.Bytes);
}

TGraphExtension ReadExtensionBlock(std::span<const std::uint8_t> Bytes, std::uint32_t PrefixSum,
                                   TExtensionScope Scope) {
    TGraphExtension extension;
    if (Bytes.empty())
        return extension;
    TReader block(Bytes);
    if (Bytes.size() < ExtensionHeaderSize + ExtensionChecksumSize ||
        std::memcmp(Bytes.data(), kId, sizeof kId) != 0)
        throw EExtensionBlock("not an extension block");
    block.Raw(sizeof kId);
    // Any nonzero version is read; fields a newer version adds fall to the default case below.
    if (block.U16() == 0)
        throw EExtensionBlock("extension version 0");
    const std::uint32_t length = block.U32();
    // The fields must fill exactly the space between header and sum; a length one short or one
    // over is refused.
    if (length != Bytes.size() - ExtensionHeaderSize - ExtensionChecksumSize)
        throw EExtensionBlock("extension length does not fit");
    const std::size_t summed = Bytes.size() - ExtensionChecksumSize;
    std::uint32_t stored = 0;
    // The sum is stored little-endian like every other value.
    for (int i = 3; i >= 0; --i)
        stored = (stored << 8) | Bytes[summed + static_cast<std::size_t>(i)];
    // Checked before any field is read, so damaged bytes throw instead of giving half-read
    // settings.
    if (ByteSum(PrefixSum, Bytes.data(), summed) != stored)
        throw EExtensionBlock("extension checksum");

    TReader fields(Bytes.subspan(ExtensionHeaderSize, length));
    while (fields.Left() > 0) {
        const std::uint16_t tag = fields.U16();
        const std::uint32_t size = fields.U32();
        // Raw throws when size runs past the fields, and each field gets its own reader bounded by
        // size, so a field longer than its reader expects is skipped whole.
        TReader field({fields.Raw(size), size});
        // A repeated tag overwrites an axis or style read earlier; annotations are appended in
        // file order.
        switch (tag) {
        case kTagAxisX:
            extension.AxisX = GetAxis(field);
            break;
        case kTagAxisY:
            extension.AxisY = GetAxis(field);
            break;
        case kTagAxisY2:
            extension.AxisY2 = GetAxis(field);
            break;
        case kTagStyle:
            GetStyle(field, extension);
            break;
        case kTagAnnotation:
            // An options file has no chart content; a stray annotation there is not applied.
            if (Scope == TExtensionScope::Chart)
                extension.Annotations.push_back(GetAnnotation(field));
            break;
        default:
            break; // a later version's field
        }
    }
    return extension;
}

} // namespace kestrom
