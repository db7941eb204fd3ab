/*
 * Keeps the point editor's cells as rows of two values with a state each, and turns typed and
 * pasted text into those states through SetCellText. Paste splits clipboard text with ForEachLine
 * and Fields, sizes the table once, then enters each field as if typed; CopyText goes the other
 * way. Faulty, FirstFault and Points share one rule: a row counts only when wholly empty or
 * holding two numbers.
 */
#include "core/dialogs/point_table.h"

#include "core/memory_guard.h"
#include "core/text/cp1251.h"
#include "core/text/number_text.h"

#include <algorithm>
#include <iterator>

namespace kestrom {

namespace {

bool IsBlank(char c) {
    return c == ' ';
}

bool IsFieldDelimiter(char c) {
    return c == '\t' || c == ';';
}

// Compared as unsigned, so Windows-1251 letters above 0x7F count as visible while spaces and
// control bytes do not.
bool HasVisibleByte(std::string_view Line) {
    return std::any_of(Line.begin(), Line.end(),
                       [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

std::string_view Trimmed(std::string_view Field) {
    while (!Field.empty() && IsBlank(Field.front()))
        Field.remove_prefix(1);
    while (!Field.empty() && IsBlank(Field.back()))
        Field.remove_suffix(1);
    return Field;
}

// The fields of one line, blanks around them and empty fields at its end dropped.
std::vector<std::string_view> Fields(std::string_view Line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The loop runs one past the end so the last field is taken too; "\t5" gives an empty X field
    // and 5, and "1;2;;" gives just 1 and 2.
    for (std::size_t i = 0; i <= Line.size(); ++i) {
        if (i == Line.size() || IsFieldDelimiter(Line[i])) {
            fields.push_back(Trimmed(Line.substr(start, i - start)));
            start = i + 1;
        }
    }
    while (!fields.empty() && fields.back().empty())
        fields.pop_back();
    return fields;
}

// Calls Action with every line of Text that has a byte above a blank.
template <typename TAction> void ForEachLine(std::string_view Text, TAction Action) {
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Text.size();
        const std::string_view line = Text.substr(start, end - start);
        if (HasVisibleByte(line))
            Action(line);
        start = end + 1;
    }
}

const char* ColumnName(int Col) {
    return Col == TPointTable::ColX ? "X" : "Y";
}

} // namespace

void TPointTable::CheckRowCount(std::int64_t Rows) {
    // The count must suit a series and the rows' memory must fit, both checked before any caller
    // resizes.
    CheckSeriesFits(Rows);
    CheckMemoryFits(static_cast<std::uint64_t>(Rows) * sizeof(TRow));
}

void TPointTable::SetPoints(std::span<const TFuncPoint> Points) {
    CheckRowCount(static_cast<std::int64_t>(Points.size()));
    std::vector<TRow> rows(Points.size());
    for (std::size_t i = 0; i < Points.size(); ++i) {
        rows[i].Values = {Points[i].X, Points[i].Y};
        rows[i].States = {TCellState::Number, TCellState::Number};
    }
    FRows = std::move(rows);
}

TPointTable::TCellState TPointTable::State(int Row, int Col) const {
    if (!Inside(Row, Col, RowCount()))
        return TCellState::Empty;
    return FRows[static_cast<std::size_t>(Row)].States[static_cast<std::size_t>(Col)];
}

double TPointTable::Value(int Row, int Col) const {
    if (State(Row, Col) != TCellState::Number)
        return 0.0;
    return FRows[static_cast<std::size_t>(Row)].Values[static_cast<std::size_t>(Col)];
}

std::string TPointTable::CellText(int Row, int Col) const {
    switch (State(Row, Col)) {
    case TCellState::Number:
        return text::FormatGeneral(Value(Row, Col), FSeparator);
    case TCellState::Bad:
        // A bad cell always has its Texts, as SetCellText keeps them.
        return (*FRows[static_cast<std::size_t>(Row)].Texts)[static_cast<std::size_t>(Col)];
    case TCellState::Empty:
        break;
    }
    return {};
}

void TPointTable::SetCellText(int Row, int Col, std::string_view Text) {
    if (!Inside(Row, Col, RowCount()) || Text == CellText(Row, Col))
        return;
    TRow& row = FRows[static_cast<std::size_t>(Row)];
    const auto col = static_cast<std::size_t>(Col);
    double value = 0.0;
    if (!HasVisibleByte(Text)) {
        row.States[col] = TCellState::Empty;
    } else if (text::TryParseFieldFloat(Text, FSeparator, value)) {
        row.States[col] = TCellState::Number;
        row.Values[col] = value;
    } else {
        row.States[col] = TCellState::Bad;
        // Texts is made on the first bad cell of a row; returning here keeps the text just stored.
        if (!row.Texts)
            row.Texts = std::make_unique<std::array<std::string, ColCount>>();
        (*row.Texts)[col] = std::string(Text);
        return;
    }
    // A cell that stops being bad drops its text, and Texts is freed once neither column is bad,
    // so most rows carry no strings.
    if (row.Texts) {
        (*row.Texts)[col].clear();
        if (row.States[0] != TCellState::Bad && row.States[1] != TCellState::Bad)
            row.Texts.reset();
    }
}

void TPointTable::InsertRows(int Row, int Count) {
    if (Count <= 0)
        return;
    // Adding in 64 bits keeps RowCount + Count from overflowing before the check.
    CheckRowCount(static_cast<std::int64_t>(RowCount()) + Count);
    const int at = std::clamp(Row, 0, RowCount());
    std::vector<TRow> fresh(static_cast<std::size_t>(Count));
    FRows.insert(FRows.begin() + at, std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
}

void TPointTable::RemoveRows(int Row, int Count) {
    const int first = std::clamp(Row, 0, RowCount());
    // Row + Count is taken in 64 bits and kept between first and RowCount, so a negative Count
    // removes nothing; with 5 rows, Row 3 and Count 10 remove rows 3 and 4, and Row -2 with Count
    // 4 removes rows 0 and 1.
    const int last = static_cast<int>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(Row) + Count, first, RowCount()));
    FRows.erase(FRows.begin() + first, FRows.begin() + last);
}

TPointTable::TArea TPointTable::Paste(int Row, int Col, std::string_view Text) {
    std::int64_t lines = 0;
    std::size_t widest = 0;
    // This first pass only measures the block, so the size check and the resize come before any
    // cell changes.
    ForEachLine(Text, [&](std::string_view Line) {
        ++lines;
        widest = std::max(widest, Fields(Line).size());
    });
    // A line such as ";" is visible yet keeps no fields, so a block of such lines fills nothing.
    if (lines == 0 || widest == 0)
        return {};

    // Pasting "1;2\n3" at row 4 of a 5-row table gives Rows 2 and Cols 2 from X; end 6 appends one
    // row, row 4 gets 1 and 2, row 5 gets 3 and an emptied Y.
    TArea area;
    area.Row = std::clamp(Row, 0, RowCount());
    area.Cols = widest >= 2 ? ColCount : 1;
    area.Col = widest >= 2 ? ColX : std::clamp(Col, 0, ColCount - 1);
    const std::int64_t end = static_cast<std::int64_t>(area.Row) + lines;
    if (end > RowCount()) {
        CheckRowCount(end);
        FRows.resize(static_cast<std::size_t>(end));
    }
    area.Rows = static_cast<int>(lines);

    int row = area.Row;
    ForEachLine(Text, [&](std::string_view Line) {
        const std::vector<std::string_view> fields = Fields(Line);
        for (int j = 0; j < area.Cols; ++j) {
            // A line shorter than the block empties its missing cells, through SetCellText with
            // empty text.
            const std::string_view field = static_cast<std::size_t>(j) < fields.size()
                                               ? fields[static_cast<std::size_t>(j)]
                                               : std::string_view();
            SetCellText(row, area.Col + j, field);
        }
        ++row;
    });
    return area;
}

std::string TPointTable::CopyText(const TArea& Area) const {
    std::string out;
    const int firstRow = std::max(Area.Row, 0);
    // The area is cut to the table, so an area past its end yields fewer rows or an empty string;
    // every row, the last too, ends with a line feed.
    const int lastRow = std::min(Area.Row + Area.Rows, RowCount());
    const int firstCol = std::max(Area.Col, 0);
    const int lastCol = std::min(Area.Col + Area.Cols, ColCount);
    for (int r = firstRow; r < lastRow; ++r) {
        for (int c = firstCol; c < lastCol; ++c) {
            if (c > firstCol)
                out += '\t';
            out += CellText(r, c);
        }
        out += '\n';
    }
    return out;
}

bool TPointTable::Faulty(int Row, int Col) const {
    if (!Inside(Row, Col, RowCount()))
        return false;
    const TRow& row = FRows[static_cast<std::size_t>(Row)];
    const TCellState state = row.States[static_cast<std::size_t>(Col)];
    if (state == TCellState::Bad)
        return true;
    const TCellState other = row.States[static_cast<std::size_t>(1 - Col)];
    return state == TCellState::Empty && other != TCellState::Empty;
}

std::optional<TPointTable::TCellRef> TPointTable::FirstFault() const {
    for (int r = 0; r < RowCount(); ++r) {
        const TRow& row = FRows[static_cast<std::size_t>(r)];
        if (row.States[0] == TCellState::Empty && row.States[1] == TCellState::Empty)
            continue;
        for (int c = 0; c < ColCount; ++c)
            if (row.States[static_cast<std::size_t>(c)] != TCellState::Number)
                return TCellRef{r, c};
    }
    return std::nullopt;
}

std::string TPointTable::FaultMessage(int Row, int Col) const {
    std::string reason;
    // The cell is parsed again only to catch the parser's own message as the reason; a text that
    // parses leaves the reason empty.
    try {
        // Messages are UTF-8; the cells hold Windows-1251.
        text::ParseFieldFloat(text::Cp1251ToUtf8(CellText(Row, Col)), FSeparator);
    } catch (const EConvertError& e) {
        reason = e.what();
    }
    return "Точка " + std::to_string(Row + 1) + ", " + ColumnName(Col) + ": " + reason;
}

std::vector<TFuncPoint> TPointTable::Points() const {
    if (const std::optional<TCellRef> fault = FirstFault())
        throw EPointTable(FaultMessage(fault->Row, fault->Col), fault->Row, fault->Col);
    std::vector<TFuncPoint> points;
    points.reserve(FRows.size());
    // With no fault found, every row is either two numbers or two empties, so the X state alone
    // decides.
    for (const TRow& row : FRows)
        if (row.States[0] == TCellState::Number)
            points.push_back({row.Values[0], row.Values[1]});
    return points;
}

} // namespace kestrom
