/*
 * Holds a whole small text file as one block of bytes and walks it with 1-based, inclusive
 * positions. NextLine cuts one line at a time and moves its position past the line ends.
 * CountFields and GetField split a line into runs of non-delimiter bytes. ForEachLine drives
 * NextLine for the counting routines. LoadFileToWorkBuf caps the file's length, while
 * CountTextLines checks the file's size against the memory guard before it reads.
 */
#include "core/files/work_buf.h"

#include "core/files/atomic_file.h"
#include "core/memory_guard.h"

#include <algorithm>
#include <system_error>

namespace kestrom {

namespace {

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool IsDelimiter(char c, std::string_view Delims) {
    return Delims.find(c) != std::string_view::npos;
}

// Calls Visit for every line of Text as NextLine cuts it.
template <typename TVisit> void ForEachLine(std::string_view Text, TVisit Visit) {
    // Starting at 1 and stopping once pos passes the size visits each line once. NextLine always
    // moves pos forward, so the loop ends. For example, "ab\r\n\ncd" (7 bytes) gives "ab" with pos
    // moved to 6, then "cd" with pos 8.
    std::int32_t pos = 1;
    const auto size = static_cast<std::int32_t>(Text.size());
    while (pos <= size)
        Visit(NextLine(Text, pos));
}

} // namespace

void AllocWorkBuf(TWorkBuf& Buf, std::int32_t N) {
    if (N > 0)
        Buf.Data.assign(static_cast<std::size_t>(N), 0);
    else
        FreeWorkBuf(Buf);
}

void FreeWorkBuf(TWorkBuf& Buf) {
    // Swapping with an empty vector also gives back the capacity, which clear would keep.
    std::vector<std::uint8_t>().swap(Buf.Data);
}

void CopyWorkBuf(std::string_view Text, std::int32_t From, std::int32_t To, TWorkBuf& Buf) {
    const auto size = static_cast<std::int32_t>(Text.size());
    // Clamping to 1 .. size: with 5 bytes of text, From 0 and To 9 copy bytes 1..5, while From 4
    // and To 2 give an empty block.
    From = std::max(From, 1);
    To = std::min(To, size);
    if (From > To) {
        FreeWorkBuf(Buf);
        return;
    }
    const auto* first = reinterpret_cast<const std::uint8_t*>(Text.data()) + (From - 1);
    Buf.Data.assign(first, first + (To - From + 1));
}

std::string_view NextLine(std::string_view Text, std::int32_t& Pos) {
    const auto size = static_cast<std::int32_t>(Text.size());
    if (Pos < 1)
        Pos = 1;
    if (Pos > size)
        return {};
    std::int32_t end = Pos;
    while (end <= size && !IsLineEnd(Text[static_cast<std::size_t>(end - 1)]))
        ++end;
    const std::string_view line =
        Text.substr(static_cast<std::size_t>(Pos - 1), static_cast<std::size_t>(end - Pos));
    // Every following CR and LF is skipped, so a CRLF pair and any blank lines after it make one
    // break and are never visited as lines.
    while (end <= size && IsLineEnd(Text[static_cast<std::size_t>(end - 1)]))
        ++end;
    Pos = end;
    return line;
}

int CountFields(std::string_view Line, std::string_view Delims) {
    int count = 0;
    bool inField = false;
    for (const char c : Line) {
        // A delimiter only closes a run; a field is counted at its first byte. With
        // GridDelimiters, "\t a;b  c;" gives 3.
        if (IsDelimiter(c, Delims)) {
            inField = false;
        } else if (!inField) {
            inField = true;
            ++count;
        }
    }
    return count;
}

std::string_view GetField(std::string_view Line, std::string_view Delims, int N) {
    int count = 0;
    std::size_t i = 0;
    while (i < Line.size()) {
        while (i < Line.size() && IsDelimiter(Line[i], Delims))
            ++i;
        if (i == Line.size())
            break;
        const std::size_t start = i;
        while (i < Line.size() && !IsDelimiter(Line[i], Delims))
            ++i;
        // An N of 0 or below never matches and falls through to the empty result.
        if (++count == N)
            return Line.substr(start, i - start);
    }
    return {};
}

void LoadFileToWorkBuf(const std::filesystem::path& FileName, TWorkBuf& Buf, std::int32_t& Size,
                       TReadSource Source) {
    // One byte past the limit tells a file that is too long without reading the rest of it.
    std::vector<std::uint8_t> bytes =
        ReadFileBytes(FileName, static_cast<std::size_t>(kMaxWorkBufFile) + 1, Source);
    // The check comes before the move, so on the throw Buf and Size keep their old contents.
    if (bytes.size() > static_cast<std::size_t>(kMaxWorkBufFile))
        throw EWorkBuf(kFileTooLong);
    Buf.Data = std::move(bytes);
    Size = Buf.Size();
}

bool IsTextLine(std::string_view Line) {
    // Bytes are compared unsigned, so bytes 128..255 (Cyrillic letters) count as text, while a
    // line of only blanks and tabs does not.
    return std::any_of(Line.begin(), Line.end(),
                       [](char c) { return static_cast<unsigned char>(c) > 32; });
}

int CountTextLinesIn(std::string_view Text) {
    int count = 0;
    ForEachLine(Text, [&](std::string_view Line) {
        if (IsTextLine(Line))
            ++count;
    });
    return count;
}

int CountTextLines(const std::filesystem::path& FileName) {
    // The whole file is read; one larger than the memory the program may take is refused first.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(FileName, error);
    // When the size cannot be found, the check is skipped and ReadFileBytes meets the failure
    // itself.
    if (!error)
        CheckMemoryFits(size);
    const std::vector<std::uint8_t> bytes = ReadFileBytes(FileName);
    return CountTextLinesIn(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int MaxFieldsPerLine(std::string_view Text, std::string_view Delims) {
    int most = 0;
    // most starts at 0, so a text with no lines gives 0.
    ForEachLine(Text,
                [&](std::string_view Line) { most = std::max(most, CountFields(Line, Delims)); });
    return most;
}

} // namespace kestrom
