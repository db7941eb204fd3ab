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

} // namespace

std::string StoredCaption(std::string_view Text) {
    return std::string(Text.substr(0, CaptionCapacity));
}

std::string CaptionsFileText(const TCaptions& Captions) {
    std::string out;
    for (const std::string& caption : Captions) {
        for (const char c : caption)
            out += IsLineEnd(c) ? ' ' : c;
        out += "\r\n";
    }
    return out;
}

TCaptions CaptionsFromText(std::string_view Text) {
    bool complete = false;
    return SplitCaptions(Text, complete);
}

void SaveCaptionsFile(const std::filesystem::path& FileName, const TCaptions& Captions) {
    WriteFileReplacing(FileName, std::string_view(CaptionsFileText(Captions)));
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
