#pragma once
// The text buffer of the grid text files: a whole small file in memory as a block of bytes, and
// the few routines that walk it line by line and split a line into fields. Texts are raw bytes
// (Windows-1251 in the system's files); positions are 1-based and inclusive, as the routines'
// callers count them. It knows nothing of grids or labels; TGridCells builds on it.
#include "core/errors.h"
#include "core/files/atomic_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrom {

// The text buffer's errors; "File too long" is its one message.
class EWorkBuf : public Exception {
public:
    using Exception::Exception;
};

inline constexpr std::int32_t kMaxWorkBufFile = 65500;
inline constexpr const char* kFileTooLong = "File too long";

// A block of bytes. A new block is zero-filled; an empty block has no data and size 0.
struct TWorkBuf {
    std::vector<std::uint8_t> Data;

    std::int32_t Size() const { return static_cast<std::int32_t>(Data.size()); }
    std::string_view Text() const {
        return {reinterpret_cast<const char*>(Data.data()), Data.size()};
    }
};

// The field delimiters of grid files: tab, blank and ";".
inline constexpr std::string_view GridDelimiters = "\t ;";

// N > 0 gives a zero-filled block of N bytes, anything else an empty block.
void AllocWorkBuf(TWorkBuf& Buf, std::int32_t N);
// Releases the block and leaves it empty.
void FreeWorkBuf(TWorkBuf& Buf);
// Buf := a new block holding bytes From .. To (1-based, inclusive) of Text; the range is cut to
// the text, and an empty range gives an empty block.
void CopyWorkBuf(std::string_view Text, std::int32_t From, std::int32_t To, TWorkBuf& Buf);

// The bytes from Pos (1-based) up to, not including, the next CR or LF or the end; Pos then moves
// past every CR and LF that follow, so empty lines are passed over. Pos beyond the text gives an
// empty line and leaves Pos there.
std::string_view NextLine(std::string_view Text, std::int32_t& Pos);

// Runs of bytes that are not in Delims; delimiters at the start are skipped.
int CountFields(std::string_view Line, std::string_view Delims);
// The N-th such run (1-based); empty when there are fewer.
std::string_view GetField(std::string_view Line, std::string_view Delims, int N);

// Buf := the whole file and Size := its length. A file longer than kMaxWorkBufFile bytes throws
// EWorkBuf "File too long"; a file that cannot be read throws EInOutError. On failure Buf and
// Size are left as they were.
void LoadFileToWorkBuf(const std::filesystem::path& FileName, TWorkBuf& Buf, std::int32_t& Size,
                       TReadSource Source = TReadSource::AnyFile);

// A line that holds at least one byte above code 32 (a blank line holds none).
bool IsTextLine(std::string_view Line);
// The lines of Text (split as NextLine splits) that hold at least one byte above code 32.
int CountTextLinesIn(std::string_view Text);
// The same for a file; throws EInOutError when it cannot be read.
int CountTextLines(const std::filesystem::path& FileName);
// The greatest CountFields over all lines of Text; 0 for no lines.
int MaxFieldsPerLine(std::string_view Text, std::string_view Delims);

} // namespace kestrom
