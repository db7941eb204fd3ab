#pragma once
// The axis label file (.leg) and the label grid: a label list (TLegendsAxis) as the labels dialog
// shows it in its two-column grid and as the grid saves it, and back. Row 0 is the header
// "Значение" / "Текст"; row i (1-based) holds label i, its value as the general number text with
// the given decimal separator and its text as the list reads it back (at most 40 bytes). Cells and
// texts are Windows-1251 bytes.
//
// Reading takes the first non-blank line for the header whatever it holds, column 0 for values
// and column 1 for texts; because the fields are split at blanks, tabs and semicolons, a text
// containing one of them comes back only up to it. It converts and checks; it shows nothing.
#include "core/files/grid_file.h"
#include "core/series/legends_axis.h"

#include <filesystem>
#include <string>

namespace kestrom {

// The header cells, Windows-1251.
std::string LabelValueHeader();
std::string LabelTextHeader();

// The grid of List in its current order: 2 columns, Count + 1 rows, but 2 rows (the second one
// empty) for an empty list.
TGridCells LegendsToGrid(const TLegendsAxis& List, char Separator);

// A value whose shown text does not read back as the same finite number (NaN, the infinities, a
// value so near the largest double that its 15-digit text overflows) would make a label file that
// cannot be loaded: EConvertError "'<its text>' is not a valid floating point value".
void CheckLabelValue(double Value, char Separator);

// Replaces List by the labels of rows 1 .. last of Cells (value from column 0, text from column 1
// cut to 255 bytes), sorted by value. A value that is not a number, or that CheckLabelValue
// refuses, throws EConvertError and leaves List as it was.
void GridToList(const TGridCells& Cells, char Separator, TLegendsAxis& List);

// The label file of List: its labels sorted by value (on a copy), the header first. Throws
// EInOutError; a failed save leaves an existing file as it was.
void SaveLegendsFile(const std::filesystem::path& FileName, const TLegendsAxis& List,
                     char Separator, text::TTextEncoding Encoding = text::TTextEncoding::Cp1251);

// Replaces List by the labels of the file, Windows-1251 or UTF-8. Throws EWorkBuf "File too long"
// above kMaxWorkBufFile bytes, EInOutError when the file cannot be read, EConvertError for a value
// that is not a number; on any error List is left as it was.
void LoadLegendsFile(const std::filesystem::path& FileName, char Separator, TLegendsAxis& List,
                     TReadSource Source = TReadSource::AnyFile);

} // namespace kestrom
