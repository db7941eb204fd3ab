/*
 * Keeps a text table in sparse rows and moves it to and from padded text files. Reading sizes the
 * table first from the text's field and line counts, then fills it line by line, so writes never
 * grow it. Both writers check the column range with SavableColumns and measure every column's
 * width over all rows before the first line. AppendRow then adds one line per row; GridColumnsText
 * keeps the whole text, while SaveGridColumnsToFile encodes and writes it in pieces through a
 * TFileReplacer that it commits at the end.
 */
#include "core/files/grid_file.h"

#include "core/files/atomic_file.h"

#include <algorithm>

namespace kestrom {

namespace {

// Cell returns a reference, so an absent cell needs a string that outlives every call.
const std::string kEmptyCell;

// One line of the file: each cell of columns From .. To (1-based) right-aligned in its field.
void AppendRow(std::string& Out, const TGridCells& Cells, int Row, int From, int To,
               const std::vector<int>& Widths) {
    for (int c = From; c <= To; ++c) {
        const std::string& text = Cells.Cell(c - 1, Row);
        // Widths[0] belongs to column From. With From = 2 and 5 bytes as the longest text of
        // column 3, the field is 7 and a 3-byte text gets 4 blanks. Each width is the column's
        // maximum, so the field is never shorter than the text and the subtraction cannot go below
        // zero.
        const int field = Widths[static_cast<std::size_t>(c - From)] + 2;
        Out.append(static_cast<std::size_t>(field) - text.size(), ' ');
        Out += text;
    }
    Out += "\r\n";
}

// From and To are 1-based here, unlike Cell's 0-based columns.
bool SavableColumns(const TGridCells& Cells, int From, int To) {
    return From >= 1 && Cells.ColCount() >= To;
}

// Each width scans every row, so it is computed once per save and not once per line.
std::vector<int> ColumnWidths(const TGridCells& Cells, int From, int To) {
    std::vector<int> widths;
    for (int c = From; c <= To; ++c)
        widths.push_back(Cells.ColumnTextWidth(c - 1));
    return widths;
}

} // namespace

// Rows longer than the new column count are cut. Without that, texts left outside a shrunk table
// would come back when it grew again. Shorter rows stay short.
void TGridCells::SetSize(int ColCount, int RowCount) {
    FColCount = std::max(ColCount, 1);
    FRowCount = std::max(RowCount, 1);
    FRows.resize(static_cast<std::size_t>(FRowCount));
    for (std::vector<std::string>& row : FRows)
        if (row.size() > static_cast<std::size_t>(FColCount))
            row.resize(static_cast<std::size_t>(FColCount));
}

const std::string& TGridCells::Cell(int Col, int Row) const {
    if (!Inside(Col, Row))
        return kEmptyCell;
    const std::vector<std::string>& row = FRows[static_cast<std::size_t>(Row)];
    // A column inside the table but past the row's stored texts was never written, so it reads as
    // empty.
    return static_cast<std::size_t>(Col) < row.size() ? row[static_cast<std::size_t>(Col)]
                                                      : kEmptyCell;
}

void TGridCells::SetCell(int Col, int Row, std::string_view Text) {
    if (!Inside(Col, Row))
        return;
    std::vector<std::string>& row = FRows[static_cast<std::size_t>(Row)];
    if (static_cast<std::size_t>(Col) >= row.size()) {
        // An empty text past the row's end would only add empty strings, so the row is left
        // unchanged.
        if (Text.empty())
            return;
        row.resize(static_cast<std::size_t>(Col) + 1);
    }
    row[static_cast<std::size_t>(Col)] = std::string(Text);
}

void TGridCells::ClearCells() {
    // Only the texts go; FRows keeps one vector per row, and Inside and Cell rely on that.
    for (std::vector<std::string>& row : FRows)
        row.clear();
}

int TGridCells::ColumnTextWidth(int Col) const {
    if (Col < 0 || Col >= FColCount)
        return 0;
    std::size_t widest = 0;
    for (int r = 0; r < FRowCount; ++r)
        widest = std::max(widest, Cell(Col, r).size());
    return static_cast<int>(widest);
}

// Cell is compared up to the longer stored row, so a missing entry equals an empty text: ["a", ""]
// and ["a"] are the same row.
bool operator==(const TGridCells& A, const TGridCells& B) {
    if (A.FColCount != B.FColCount || A.FRowCount != B.FRowCount)
        return false;
    for (int r = 0; r < A.FRowCount; ++r) {
        const std::size_t used = std::max(A.FRows[static_cast<std::size_t>(r)].size(),
                                          B.FRows[static_cast<std::size_t>(r)].size());
        for (std::size_t c = 0; c < used; ++c)
            if (A.Cell(static_cast<int>(c), r) != B.Cell(static_cast<int>(c), r))
                return false;
    }
    return true;
}

TGridCells GridFromText(std::string_view Text) {
    // The constructor makes both counts at least 1, so an empty text gives a 1 by 1 table.
    TGridCells cells(MaxFieldsPerLine(Text, GridDelimiters), CountTextLinesIn(Text));
    std::int32_t pos = 1;
    const auto size = static_cast<std::int32_t>(Text.size());
    int row = 0;
    while (pos <= size) {
        // NextLine moves pos, which starts at 1, past the line, so the loop ends even when lines
        // are skipped.
        const std::string_view line = NextLine(Text, pos);
        // The row count leaves out exactly these lines.
        if (!IsTextLine(line))
            continue;
        const int fields = CountFields(line, GridDelimiters);
        for (int j = 1; j <= fields; ++j)
            cells.SetCell(j - 1, row, GetField(line, GridDelimiters, j));
        ++row;
    }
    return cells;
}

TGridCells LoadGridFile(const std::filesystem::path& FileName, TReadSource Source) {
    TWorkBuf buf;
    std::int32_t size = 0;
    LoadFileToWorkBuf(FileName, buf, size, Source);
    // The block is released with buf, also when an error interrupts the loading.
    if (text::IsUtf8FileText(buf.Text()))
        return GridFromText(text::DecodeFileText(buf.Text()));
    return GridFromText(buf.Text());
}

std::string GridColumnsText(const TGridCells& Cells, int From, int To) {
    std::string out;
    if (!SavableColumns(Cells, From, To))
        return out;
    const std::vector<int> widths = ColumnWidths(Cells, From, To);
    for (int r = 0; r < Cells.RowCount(); ++r)
        AppendRow(out, Cells, r, From, To, widths);
    return out;
}

void SaveGridColumnsToFile(const TGridCells& Cells, const std::filesystem::path& FileName, int From,
                           int To, text::TTextEncoding Encoding) {
    if (!SavableColumns(Cells, From, To))
        return;
    const std::vector<int> widths = ColumnWidths(Cells, From, To);
    // Written in pieces, so a table of many wide columns never needs its whole text in memory.
    constexpr std::size_t kPiece = 64 * 1024;
    TFileReplacer file(FileName);
    std::string piece;
    for (int r = 0; r < Cells.RowCount(); ++r) {
        AppendRow(piece, Cells, r, From, To, widths);
        // Pieces end after whole rows, so an encoded piece never splits a character across two
        // writes.
        if (piece.size() >= kPiece) {
            file.Write(std::string_view(text::EncodeText(piece, Encoding)));
            piece.clear();
        }
    }
    // This write runs even when the last piece is empty. Commit follows it, so the file is
    // replaced only after every row has been written.
    file.Write(std::string_view(text::EncodeText(piece, Encoding)));
    file.Commit();
}

void SaveGridToFile(const TGridCells& Cells, const std::filesystem::path& FileName,
                    text::TTextEncoding Encoding) {
    // ColCount is always at least 1, so the whole table always passes SavableColumns.
    SaveGridColumnsToFile(Cells, FileName, 1, Cells.ColCount(), Encoding);
}

} // namespace kestrom
