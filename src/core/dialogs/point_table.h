#pragma once
// TPointTable: the table behind the point editor of the series page, one row a point, an X and a
// Y column. A cell holds a number, nothing, or a text the user typed that is not a number (kept
// as typed, so it can be shown and corrected). Numbers are shown and read with the decimal
// separator given; a cell whose text is entered again unchanged keeps its number exactly. Blocks
// of text pasted from the clipboard are split into cells; a table turns into points only when
// every row that is not wholly empty holds two numbers. It shows nothing and knows no series.
//
// Rows and columns are 0-based here, as the table view counts them; messages number the points
// from 1.
#include "core/errors.h"
#include "core/series/func_for_graph.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrom {

// A cell that keeps the table from being points: "Точка 3, Y: 'abc' is not a valid floating point
// value". Row and Col say where it is.
class EPointTable : public EConvertError {
public:
    EPointTable(const std::string& Message, int Row, int Col)
        : EConvertError(Message), FRow(Row), FCol(Col) {}
    int Row() const { return FRow; }
    int Col() const { return FCol; }

private:
    int FRow;
    int FCol;
};

class TPointTable {
public:
    static constexpr int ColX = 0;
    static constexpr int ColY = 1;
    static constexpr int ColCount = 2;

    enum class TCellState : std::uint8_t { Number, Empty, Bad };

    // A block of cells: its first row and column and its size.
    struct TArea {
        int Row = 0;
        int Col = 0;
        int Rows = 0;
        int Cols = 0;
        friend bool operator==(const TArea&, const TArea&) = default;
    };

    explicit TPointTable(char Separator = '.') : FSeparator(Separator) {}

    char Separator() const { return FSeparator; }

    // One row a point. The size is checked first (EMemoryGuard), and nothing changes then.
    void SetPoints(std::span<const TFuncPoint> Points);
    int RowCount() const { return static_cast<int>(FRows.size()); }

    // Cells outside the table read as empty.
    TCellState State(int Row, int Col) const;
    // Whether OK would refuse the cell: not a number, or empty beside a filled cell of its row.
    // The editor marks such cells as they are made.
    bool Faulty(int Row, int Col) const;
    double Value(int Row, int Col) const; // 0 unless the cell holds a number
    // The cell's text: the general text of its number, nothing, or the text typed (Windows-1251).
    std::string CellText(int Row, int Col) const;

    // Enters a typed text: blanks only empty the cell, a number is stored, anything else is kept
    // as a bad cell. A text equal to what the cell shows changes nothing, so opening and leaving a
    // cell's editor never rounds its number. Cells outside the table are left alone.
    void SetCellText(int Row, int Col, std::string_view Text);

    // Count empty rows before Row (Row = RowCount appends); Row is brought into 0 .. RowCount.
    // The new size is checked first (EMemoryGuard), and nothing changes then.
    void InsertRows(int Row, int Count);
    // Throws EMemoryGuard when a table of Rows rows cannot be held.
    static void CheckRowCount(std::int64_t Rows);
    // Removes the rows Row .. Row + Count - 1 that exist.
    void RemoveRows(int Row, int Count);

    // Pastes a block of text at (Row, Col): one table row per line that has a byte above a blank,
    // fields split at tabs and semicolons, blanks around a field and empty fields at the end of a
    // line dropped. A block of two or more fields a line fills X and Y from the X column (a third
    // field and more are left out); a block of one field a line fills the column Col. Rows past
    // the end are appended. The new size is checked first (EMemoryGuard), and nothing changes
    // then. Returns the block of cells filled (no rows for a text without a field).
    TArea Paste(int Row, int Col, std::string_view Text);

    // The texts of the cells of Area that exist, cells separated by tabs and rows ended by a line
    // feed, as spreadsheets copy them.
    std::string CopyText(const TArea& Area) const;

    // The first bad cell, or empty cell of a row that is not wholly empty, in reading order.
    struct TCellRef {
        int Row = 0;
        int Col = 0;
        friend bool operator==(const TCellRef&, const TCellRef&) = default;
    };
    std::optional<TCellRef> FirstFault() const;

    // The points of the rows that are not wholly empty, in order. Throws EPointTable for the
    // first fault.
    std::vector<TFuncPoint> Points() const;

private:
    struct TRow {
        std::array<double, ColCount> Values{};
        std::array<TCellState, ColCount> States{TCellState::Empty, TCellState::Empty};
        // The typed texts of bad cells; none for most rows.
        std::unique_ptr<std::array<std::string, ColCount>> Texts;
    };

    static bool Inside(int Row, int Col, int Rows) {
        return Row >= 0 && Row < Rows && Col >= 0 && Col < ColCount;
    }
    std::string FaultMessage(int Row, int Col) const;

    char FSeparator;
    std::vector<TRow> FRows;
};

} // namespace kestrom
