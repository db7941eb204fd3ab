/*
 * Converts label lists to the two-column grid and back, and passes that grid to grid_file for
 * saving and loading. Saving sorts a copy by value and formats each value with the given
 * separator. Loading parses the value of every data row and checks it with CheckLabelValue before
 * it clears the list. An error therefore leaves the list unchanged.
 */
#include "core/files/label_file.h"

#include "core/text/cp1251.h"
#include "core/text/escape.h"
#include "core/text/number_text.h"

#include <cmath>
#include <utility>
#include <vector>

namespace kestrom {

namespace {

// The text comes from a file: its control characters are shown escaped.
std::string NotAFloat(const std::string& Text) {
    return "'" + text::EscapeControls(Text) + "' is not a valid floating point value";
}

} // namespace

std::string LabelValueHeader() {
    return text::Utf8ToCp1251("Значение");
}

std::string LabelTextHeader() {
    return text::Utf8ToCp1251("Текст");
}

TGridCells LegendsToGrid(const TLegendsAxis& List, char Separator) {
    const int count = List.Count();
    // Three labels give 4 rows. An empty list gets a header and one empty row, never a header-only
    // grid.
    TGridCells cells(2, count > 0 ? count + 1 : 2);
    cells.SetCell(0, 0, LabelValueHeader());
    cells.SetCell(1, 0, LabelTextHeader());
    // The list is indexed from 1, so label i lands in grid row i below the header.
    for (int i = 1; i <= count; ++i) {
        cells.SetCell(0, i, text::FormatGeneral(List.GetValue(i), Separator));
        cells.SetCell(1, i, List.GetText(i));
    }
    return cells;
}

void CheckLabelValue(double Value, char Separator) {
    const std::string shown = text::FormatGeneral(Value, Separator);
    double back = 0.0;
    // This checks only that the formatted text parses back to a finite number. A value that
    // formats to a text that overflows when read back is refused even though the value itself is
    // finite.
    if (!std::isfinite(Value) || !text::TryParseFloat(shown, Separator, back) ||
        !std::isfinite(back))
        throw EConvertError(NotAFloat(shown));
}

void GridToList(const TGridCells& Cells, char Separator, TLegendsAxis& List) {
    // Every row is converted before the list is touched, so a bad row loses nothing.
    std::vector<std::pair<double, std::string>> labels;
    // Row 0 is skipped whatever it holds. When a grid has one column, Cell(1, row) lies outside it
    // and reads as an empty text.
    for (int row = 1; row < Cells.RowCount(); ++row) {
        const std::string& cell = Cells.Cell(0, row);
        double value = 0.0;
        if (!text::TryParseFloat(cell, Separator, value))
            // Messages are UTF-8; the cell is the file's Windows-1251.
            throw EConvertError(NotAFloat(text::Cp1251ToUtf8(cell)));
        // A parsed value can still be refused here, for example one whose formatted text overflows
        // when read back.
        CheckLabelValue(value, Separator);
        labels.emplace_back(value, Cells.Cell(1, row));
    }
    // Clear runs only after every row has converted, which is how an error leaves List intact.
    List.Clear();
    for (const auto& [value, label] : labels)
        List.Add(label, value); // Add keeps at most 255 bytes
    List.SortByValue();
}

void SaveLegendsFile(const std::filesystem::path& FileName, const TLegendsAxis& List,
                     char Separator, text::TTextEncoding Encoding) {
    // The caller's list keeps its order; only the copy is sorted.
    TLegendsAxis sorted;
    sorted.Assign(List);
    sorted.SortByValue();
    SaveGridToFile(LegendsToGrid(sorted, Separator), FileName, Encoding);
}

void LoadLegendsFile(const std::filesystem::path& FileName, char Separator, TLegendsAxis& List,
                     TReadSource Source) {
    // LoadGridFile throws before GridToList runs, so an unreadable file leaves List untouched.
    GridToList(LoadGridFile(FileName, Source), Separator, List);
}

} // namespace kestrom
