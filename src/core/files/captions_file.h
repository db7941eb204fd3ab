#pragma once
// The captions file: the ten caption texts of a chart as a plain text file in Windows-1251, one
// line per caption in caption order (top 1 to 4, bottom 1 to 4, left, right), each ended by CR LF,
// exactly ten lines. Reading takes the first ten lines; a shorter file leaves the remaining texts
// empty, lines after the tenth are ignored. This unit reads and writes texts only; whether a
// caption is shown and in which font is the settings record's business. The file may also be
// written in UTF-8; reading takes either (text::IsUtf8FileText decides over the ten lines).
#include "core/files/atomic_file.h"
#include "core/render/draw_params.h"
#include "core/text/cp1251.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kestrom {

// Lines of a captions file are read from its first 16 MiB: ten captions never come near it.
inline constexpr std::size_t kMaxCaptionsFileRead = 16u * 1024 * 1024;

// A caption text as stored: its first CaptionCapacity (255) bytes.
std::string StoredCaption(std::string_view Text);

// The file text of ten captions, each as it stands. A CR or LF inside a text is written as a
// blank, so the file keeps its ten lines and reads back slot for slot.
std::string CaptionsFileText(const TCaptions& Captions,
                             text::TTextEncoding Encoding = text::TTextEncoding::Cp1251);

// The first ten lines of Text, each whole (lines end at CR LF, LF or CR); missing lines are empty.
TCaptions CaptionsFromText(std::string_view Text);

// Writes the file through the safe-save routine; a failed save leaves an existing file as it was.
// Throws EInOutError.
void SaveCaptionsFile(const std::filesystem::path& FileName, const TCaptions& Captions,
                      text::TTextEncoding Encoding = text::TTextEncoding::Cp1251);

// The ten lines of the file, each whole (the captions dialog shows them so and cuts them to 255
// bytes only when it is confirmed). Throws EInOutError when the file cannot be read, and EWorkBuf
// "File too long" when its first ten lines do not end within kMaxCaptionsFileRead bytes.
TCaptions ReadCaptionsFile(const std::filesystem::path& FileName,
                           TReadSource Source = TReadSource::AnyFile);

// Captions := the ten lines of the file, each cut to 255 bytes; on any error Captions is left as
// it was.
void LoadCaptionsFile(const std::filesystem::path& FileName, TCaptions& Captions,
                      TReadSource Source = TReadSource::AnyFile);

} // namespace kestrom
