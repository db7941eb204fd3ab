#pragma once
// TGridCells: the plain table of texts behind a string grid that loads itself from and saves
// itself to a padded text file (the axis label file is one). Cells are Windows-1251 bytes
// addressed as (column, row), both 0-based. This unit holds the table and its file layout only:
// showing the table is the gui's TStringGridFile, what the columns mean is its user's.
//
// File layout: one line per row, from row 0; each cell of the saved columns right-aligned in a
// field two characters wider than the longest text of its column; lines end with CR LF. Reading
// splits lines at tab, blank and ";" (GridDelimiters) and passes over lines with no byte above
// code 32. A file is written in Windows-1251 or, on request, UTF-8 (fields padded by characters,
// so columns stay aligned either way); reading takes either (text::IsUtf8FileText decides).
#include "core/files/atomic_file.h"
#include "core/files/work_buf.h"
#include "core/text/cp1251.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kestrom {

class TGridCells {
public:
    // One column and one row, the smallest grid.
    TGridCells() = default;
    TGridCells(int ColCount, int RowCount) { SetSize(ColCount, RowCount); }

    int ColCount() const { return FColCount; }
    int RowCount() const { return FRowCount; }
    // Counts below 1 become 1; cells inside both sizes keep their texts, new cells are empty.
    void SetSize(int ColCount, int RowCount);
    void SetColCount(int ColCount) { SetSize(ColCount, FRowCount); }
    void SetRowCount(int RowCount) { SetSize(FColCount, RowCount); }

    // A cell outside the table reads as empty; writing one does nothing.
    const std::string& Cell(int Col, int Row) const;
    void SetCell(int Col, int Row, std::string_view Text);
    // Empties every cell; the sizes stay.
    void ClearCells();

    // The greatest length of a text in column Col (0-based) over all rows; 0 for a column that
    // does not exist.
    int ColumnTextWidth(int Col) const;

    // Same sizes and the same text in every cell.
    friend bool operator==(const TGridCells& A, const TGridCells& B);

private:
    bool Inside(int Col, int Row) const {
        return Col >= 0 && Col < FColCount && Row >= 0 && Row < FRowCount;
    }

    int FColCount = 1;
    int FRowCount = 1;
    // Each row holds its texts up to its last written cell, so a table costs what its texts do,
    // however many columns its widest line makes.
    std::vector<std::vector<std::string>> FRows = std::vector<std::vector<std::string>>(1);
};

// The table of a grid file's text: one row per line with a byte above code 32, as many columns as
// the line with the most fields (at least one of each); field j of a line goes to column j - 1,
// cells beyond a line's fields stay empty.
TGridCells GridFromText(std::string_view Text);

// Reads the file (at most kMaxWorkBufFile bytes) into a new table. Throws EWorkBuf "File too
// long" for a longer file and EInOutError when it cannot be read.
TGridCells LoadGridFile(const std::filesystem::path& FileName,
                        TReadSource Source = TReadSource::AnyFile);

// The file text of columns From .. To (numbered from 1 here) of every row. Empty unless From >= 1
// and the table has at least To columns.
std::string GridColumnsText(const TGridCells& Cells, int From, int To);

// Writes GridColumnsText through the safe-save routine, row by row, replacing the file; does
// nothing (no file is made) unless From >= 1 and the table has at least To columns. Throws
// EInOutError.
void SaveGridColumnsToFile(const TGridCells& Cells, const std::filesystem::path& FileName, int From,
                           int To, text::TTextEncoding Encoding = text::TTextEncoding::Cp1251);
// All columns.
void SaveGridToFile(const TGridCells& Cells, const std::filesystem::path& FileName,
                    text::TTextEncoding Encoding = text::TTextEncoding::Cp1251);

} // namespace kestrom
