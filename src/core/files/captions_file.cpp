#include "core/files/captions_file.h"

#include "core/files/atomic_file.h"
#include "core/files/work_buf.h"

#include <vector>

namespace kestrom {

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Splits the first ten lines off Text. Complete tells whether all ten ended with a line end inside
// Text, so a caller that read only a prefix of a file knows whether its lines are whole.
TCaptions SplitCaptions(std::string_view Text, bool& Complete) {
    TCaptions captions;
    std::size_t pos = 0;
    std::size_t slot = 0;
    Complete = false;
    while (slot < CaptionCount && pos < Text.size()) {
        std::size_t end = pos;
        while (end < Text.size() && !IsLineEnd(Text[end]))
            ++end;
        captions[slot++] = std::string(Text.substr(pos, end - pos));
        if (end == Text.size())
            return captions;
        // One line end: CR LF, LF or a lone CR.
        pos = end + ((Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n') ? 2 : 1);
    }
    Complete = slot == CaptionCount;
    return captions;
}

// The lines of a UTF-8 file as Windows-1251. Line ends are plain ASCII in both encodings, so the
// lines split from the raw bytes are the lines of the text.
void DecodeCaptions(TCaptions& Captions) {
    std::string all;
    for (const std::string& caption : Captions)
        all += caption;
    if (!text::IsUtf8FileText(all))
        return;
    if (Captions[0].starts_with(text::kUtf8Bom))
        Captions[0].erase(0, text::kUtf8Bom.size());
    for (std::string& caption : Captions)
        caption = text::Utf8ToCp1251(caption);
}

} // namespace

std::string StoredCaption(std::string_view Text) {
    return std::string(Text.substr(0, CaptionCapacity));
}

std::string CaptionsFileText(const TCaptions& Captions, text::TTextEncoding Encoding) {
    std::string out;
    for (const std::string& caption : Captions) {
        for (const char c : caption)
            out += IsLineEnd(c) ? ' ' : c;
        out += "\r\n";
    }
    return text::EncodeText(out, Encoding);
}

TCaptions CaptionsFromText(std::string_view Text) {
    bool complete = false;
    return SplitCaptions(Text, complete);
}

void SaveCaptionsFile(const std::filesystem::path& FileName, const TCaptions& Captions,
                      text::TTextEncoding Encoding) {
    WriteFileReplacing(FileName, std::string_view(CaptionsFileText(Captions, Encoding)));
}

TCaptions ReadCaptionsFile(const std::filesystem::path& FileName, TReadSource Source) {
    // One byte past the limit tells whether the file goes on beyond what was read.
    const std::vector<std::uint8_t> bytes =
        ReadFileBytes(FileName, kMaxCaptionsFileRead + 1, Source);
    const bool cut = bytes.size() > kMaxCaptionsFileRead;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()),
                                cut ? kMaxCaptionsFileRead : bytes.size());
    bool complete = false;
    TCaptions captions = SplitCaptions(text, complete);
    if (cut && !complete)
        throw EWorkBuf(kFileTooLong);
    DecodeCaptions(captions);
    return captions;
}

void LoadCaptionsFile(const std::filesystem::path& FileName, TCaptions& Captions,
                      TReadSource Source) {
    TCaptions read = ReadCaptionsFile(FileName, Source);
    for (std::string& caption : read)
        caption = StoredCaption(caption);
    Captions = std::move(read);
}

} // namespace kestrom
