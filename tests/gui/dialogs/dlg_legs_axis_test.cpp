/*
 * Tests the axis-labels dialog and the string grid beneath it. Labels are added, edited and
 * deleted on the dialog's working copy, WorkList, which the grid shows sorted by value; only OK
 * copies it into the caller's list. The item dialog that Add, Edit or a double click opens is
 * answered by a WhenModal handler queued just before the click. The fixture swaps the message box
 * and the file dialog for hooks that collect messages and return a preset file name. The last
 * tests check TStringGridFile directly: header row, cell round trips and column loading and
 * saving.
 */
#include "core/files/label_file.h"
#include "core/text/cp1251.h"
#include "gui/dialogs/dlg_item_legend.h"
#include "gui/dialogs/dlg_legs_axis.h"
#include "gui/dialogs/string_grid_file.h"
#include "support/modal_driver.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kestrom {
namespace {

using testing_support::WhenModal;

// Reads a label list into value and text pairs, indexing from 1 to Count because the list counts
// from 1. Texts come back as stored, so the tests compare non-Latin text with its cp1251 form.
std::vector<std::pair<double, std::string>> Contents(const TLegendsAxis& List) {
    std::vector<std::pair<double, std::string>> out;
    for (int i = 1; i <= List.Count(); ++i)
        out.emplace_back(List.GetValue(i), List.GetText(i));
    return out;
}

class LegsAxisDialogTest : public ::testing::Test {
protected:
    // The '.' separator keeps number texts predictable. Errors collects every message instead of
    // showing it. The file-dialog stub records each request and returns FileAnswer, and the tests
    // use an empty answer as a cancelled dialog.
    LegsAxisDialogTest() {
        Dialog.SetDecimalSeparator('.');
        Dialog.SetErrorDisplay([this](const QString& Message) { Errors << Message; });
        Dialog.SetFileDialog([this](QWidget*, const TFileDialogRequest& Request) {
            Requests.push_back(Request);
            return FileAnswer;
        });
    }

    // The texts of the grid's rows below the header, value and text.
    std::vector<std::pair<QString, QString>> GridRows() const {
        std::vector<std::pair<QString, QString>> rows;
        // Grid row 0 is the header, so data rows start at 1; Cell takes the column first, then the
        // row.
        for (int r = 1; r < Dialog.StrGrd->RowCount(); ++r)
            rows.emplace_back(Dialog.StrGrd->Cell(0, r), Dialog.StrGrd->Cell(1, r));
        return rows;
    }

    // Answers the item dialog that the button opens, then clicks OK there.
    void AddThroughDialog(const QString& Value, const QString& Text) {
        // Queued before the click so that it answers the item dialog bAdd opens. It also checks
        // that Add starts that dialog with both fields empty.
        WhenModal([Value, Text](QDialog& Item) {
            auto& dialog = static_cast<TFormDlgItemLegend&>(Item);
            EXPECT_EQ(dialog.eValue->text(), QString()); // "Добавить ..." starts empty
            EXPECT_EQ(dialog.eTextLeg->text(), QString());
            dialog.eValue->setText(Value);
            dialog.eTextLeg->setText(Text);
            dialog.bOK->click();
        });
        Dialog.bAdd->click();
    }

    // Files go in the temporary directory, which is removed along with the fixture.
    std::string Path(const char* Name) const { return Dir.filePath(Name).toStdString(); }

    TFormDlgLegsAxis Dialog;
    QStringList Errors;
    std::vector<TFileDialogRequest> Requests;
    QString FileAnswer;
    QTemporaryDir Dir;
};

// Each control is looked up by object name, and the item dialog's controls are looked up in its
// own child tree.
TEST_F(LegsAxisDialogTest, ControlsCarryTheirNames) {
    for (const char* name : {"StrGrd", "bAdd", "bEdit", "bDelete", "bClear", "bOpen", "bSave",
                             "OKBtn", "bCancel", "ScrllBar"})
        EXPECT_NE(Dialog.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    for (const char* name : {"eValue", "eTextLeg", "bOK", "bCancel"})
        EXPECT_NE(Dialog.DlgItemLegend->findChild<QWidget*>(QString::fromLatin1(name)), nullptr)
            << name;
    EXPECT_EQ(Dialog.bAdd->text(), QString("Добавить ..."));
    EXPECT_EQ(Dialog.bClear->text(), QString("Удалить все"));
    EXPECT_EQ(Dialog.DlgItemLegend->windowTitle(), QString("Легенда :"));
    // The client size follows the lowest button; the text column fills the grid but two bars.
    EXPECT_EQ(Dialog.width(), Dialog.bCancel->geometry().right() + 1 + 10);
    EXPECT_EQ(Dialog.height(), Dialog.bCancel->geometry().bottom() + 1 + 10);
    EXPECT_EQ(Dialog.StrGrd->columnWidth(0), 89);
    EXPECT_EQ(Dialog.StrGrd->columnWidth(1),
              Dialog.StrGrd->width() - 2 * Dialog.ScrllBar->width() - 89);
    EXPECT_TRUE(Dialog.ScrllBar->isHidden());
}

// Labels added as 5, 1, 3 show sorted in the grid. OK copies them into the caller's list in that
// sorted order, with the Cyrillic text stored as cp1251.
TEST_F(LegsAxisDialogTest, LabelsAddedAs5_1_3AreShownAndStoredAs1_3_5) {
    TLegendsAxis caller;
    WhenModal([this](QDialog&) {
        // An empty list: header, one blank row, no editing buttons.
        EXPECT_EQ(Dialog.StrGrd->RowCount(), 2);
        EXPECT_EQ(Dialog.StrGrd->Cell(0, 0), QString("Значение"));
        EXPECT_EQ(Dialog.StrGrd->Cell(1, 0), QString("Текст"));
        EXPECT_FALSE(Dialog.bEdit->isEnabled());
        EXPECT_FALSE(Dialog.bDelete->isEnabled());
        EXPECT_FALSE(Dialog.bClear->isEnabled());
        AddThroughDialog("5", "пять");
        AddThroughDialog("1", "one");
        AddThroughDialog("3", "three");
        EXPECT_EQ(GridRows(), (std::vector<std::pair<QString, QString>>{
                                  {"1", "one"}, {"3", "three"}, {"5", "пять"}}));
        EXPECT_TRUE(Dialog.bEdit->isEnabled());
        EXPECT_TRUE(Dialog.bClear->isEnabled());
        Dialog.OKBtn->click();
    });
    EXPECT_TRUE(Dialog.Execute(caller));
    // Execute keeps the caller's list as its target.
    EXPECT_EQ(Dialog.TargetList, &caller);
    EXPECT_EQ(Contents(caller), (std::vector<std::pair<double, std::string>>{
                                    {1, "one"}, {3, "three"}, {5, text::Utf8ToCp1251("пять")}}));
}

// Cancel discards every edit on the copy. The caller's list even keeps its own unsorted order (2
// before 1), so sorting happens only in the working copy.
TEST_F(LegsAxisDialogTest, CancelAfterEditsLeavesTheCallersList) {
    TLegendsAxis caller;
    caller.Add("b", 2);
    caller.Add("a", 1);
    WhenModal([this](QDialog& Shown) {
        EXPECT_EQ(GridRows(),
                  (std::vector<std::pair<QString, QString>>{{"1", "a"}, {"2", "b"}})); // sorted
        AddThroughDialog("7", "x");
        // Row 1 is the first data row; after the add it holds value 1, "a".
        Dialog.StrGrd->SetRow(1);
        Dialog.bDelete->click();
        Dialog.bClear->click();
        EXPECT_EQ(Dialog.WorkList.Count(), 0);
        Shown.reject();
    });
    EXPECT_FALSE(Dialog.Execute(caller));
    EXPECT_EQ(Contents(caller), (std::vector<std::pair<double, std::string>>{{2, "b"}, {1, "a"}}));
}

// Editing "b" at 2 to 10.5 moves it from the middle to the end, so a changed value is sorted
// again.
TEST_F(LegsAxisDialogTest, EditShowsTheCurrentLabelAndSortsItAnew) {
    Dialog.WorkList.Add("a", 1);
    Dialog.WorkList.Add("b", 2);
    Dialog.WorkList.Add("c", 3);
    Dialog.RefreshGrid();
    EXPECT_EQ(Dialog.StrGrd->Row(), 1); // the first label is current at first
    Dialog.StrGrd->SetRow(2);
    WhenModal([](QDialog& Item) {
        auto& dialog = static_cast<TFormDlgItemLegend&>(Item);
        EXPECT_EQ(dialog.eValue->text(), QString("2"));
        EXPECT_EQ(dialog.eTextLeg->text(), QString("b"));
        dialog.eValue->setText("10.5");
        dialog.eTextLeg->setText("moved");
        dialog.bOK->click();
    });
    Dialog.bEdit->click();
    EXPECT_EQ(Contents(Dialog.WorkList),
              (std::vector<std::pair<double, std::string>>{{1, "a"}, {3, "c"}, {10.5, "moved"}}));

    // A double click on a row edits it too; cancelling changes nothing.
    WhenModal([](QDialog& Item) {
        EXPECT_EQ(static_cast<TFormDlgItemLegend&>(Item).eValue->text(), QString("3"));
        Item.reject();
    });
    // The signal takes the table widget's own row, which is one less than the grid row because the
    // header is the widget's column header. Widget row 1 is therefore grid row 2, the label at 3.
    emit Dialog.StrGrd->cellDoubleClicked(1, 0);
    // A rejected item dialog leaves the label unchanged.
    EXPECT_EQ(Dialog.WorkList.GetValue(2), 3);

    // Delete takes the current row; without a valid row Edit and Delete do nothing.
    Dialog.StrGrd->SetRow(3);
    Dialog.bDelete->click();
    EXPECT_EQ(Dialog.WorkList.Count(), 2);
    // With no current cell, both Delete and Edit do nothing and report no error.
    Dialog.StrGrd->setCurrentCell(-1, -1);
    Dialog.bDelete->click();
    Dialog.bEdit->click();
    EXPECT_EQ(Dialog.WorkList.Count(), 2);
    EXPECT_TRUE(Errors.isEmpty());
}

// With ',' as the separator, each bad text is reported and the item dialog stays open. The largest
// double is rejected as well, and its message shows the value rewritten with 15 significant digits
// and an upper-case E, not as it was typed.
TEST_F(LegsAxisDialogTest, ABadNumberIsReportedAndTheItemDialogStaysOpen) {
    Dialog.SetDecimalSeparator(',');
    const struct {
        const char* Typed;
        const char* Message;
    } bad[] = {
        {"abc", "'abc' is not a valid floating point value"},
        {"1.5.", "'1.5.' is not a valid floating point value"},
        {"1e400", "'1e400' is not a valid floating point value"},
        {"1,7976931348623157e308", "'1,79769313486232E308' is not a valid floating point value"},
    };
    WhenModal([&](QDialog& Item) {
        auto& dialog = static_cast<TFormDlgItemLegend&>(Item);
        for (const auto& b : bad) {
            dialog.eValue->setText(QString::fromUtf8(b.Typed));
            dialog.bOK->click();
            EXPECT_TRUE(dialog.isVisible()) << b.Typed;
            ASSERT_FALSE(Errors.isEmpty());
            EXPECT_EQ(Errors.takeLast(), QString::fromUtf8(b.Message));
        }
        // Surrounding spaces are accepted, and "-2,5E3" with ',' reads as -2500, which the grid
        // shows as "-2500".
        dialog.eValue->setText(" -2,5E3 ");
        dialog.bOK->click();
    });
    Dialog.bAdd->click();
    EXPECT_EQ(Contents(Dialog.WorkList),
              (std::vector<std::pair<double, std::string>>{{-2500, ""}}));
    EXPECT_EQ(Dialog.StrGrd->Cell(0, 1), QString("-2500"));
}

// Save writes the grid as shown, in cp1251 with CRLF line ends. Each column is right-aligned to
// its widest cell and preceded by two spaces. Column 0's widest cell is the eight-letter header,
// so "0.5" is padded to 10 characters.
TEST_F(LegsAxisDialogTest, SaveWritesTheGridAsShownAndOpenReadsItBack) {
    Dialog.WorkList.Add("five", 5);
    Dialog.WorkList.Add("half", 0.5);
    Dialog.RefreshGrid();

    FileAnswer = Dir.filePath("labels.leg");
    Dialog.bSave->click();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].Save);
    EXPECT_EQ(Requests[0].DefaultExt, QString(".leg"));
    EXPECT_EQ(Requests[0].Filter, QString("Файлы легенд - (*.leg)|*.leg|Все файлы - (*.*)|*.*"));
    std::ifstream in(Path("labels.leg"), std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, "  " + text::Utf8ToCp1251("Значение") + "  " + text::Utf8ToCp1251("Текст") +
                           "\r\n" +
                           "       0.5   half\r\n"
                           "         5   five\r\n");

    // The list is emptied first, so reading the file back must bring back both labels in sorted
    // order.
    Dialog.bClearClick();
    Dialog.bOpen->click();
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_FALSE(Requests[1].Save);
    EXPECT_EQ(Requests[1].Filter, Requests[0].Filter);
    EXPECT_EQ(Contents(Dialog.WorkList),
              (std::vector<std::pair<double, std::string>>{{0.5, "half"}, {5, "five"}}));
    EXPECT_EQ(GridRows(),
              (std::vector<std::pair<QString, QString>>{{"0.5", "half"}, {"5", "five"}}));
    EXPECT_TRUE(Errors.isEmpty());

    // A cancelled file dialog does nothing.
    FileAnswer.clear();
    Dialog.bOpen->click();
    Dialog.bSave->click();
    EXPECT_EQ(Dialog.WorkList.Count(), 2);
}

// Each unreadable file gives exactly one message and leaves both the list and the grid as they
// were, even when some lines before the bad one parse.
TEST_F(LegsAxisDialogTest, AFileThatCannotBeReadChangesNothing) {
    Dialog.WorkList.Add("keep", 1);
    Dialog.RefreshGrid();
    const auto rowsBefore = GridRows();
    const auto write = [this](const char* Name, const std::string& Bytes) {
        std::ofstream(Path(Name), std::ios::binary) << Bytes;
        return Dir.filePath(Name);
    };
    // The loop stops only once the text is longer than 65500 bytes, and a file that long is
    // refused with "File too long".
    std::string big = "header\r\n";
    while (big.size() <= 65500)
        big += "1 a\r\n";
    const struct {
        QString File;
        QString Message;
    } cases[] = {
        {write("bad.leg", "V T\r\n2 b\r\nx c\r\n"), "'x' is not a valid floating point value"},
        {write("big.leg", big), "File too long"},
        {Dir.filePath("absent.leg"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        FileAnswer = c.File;
        Dialog.bOpen->click();
        ASSERT_EQ(Errors.size(), 1);
        // A missing file's message is checked by its opening words only.
        if (!c.Message.isEmpty())
            EXPECT_EQ(Errors[0], c.Message);
        else
            EXPECT_TRUE(Errors[0].startsWith("Не удалось открыть файл")) << Errors[0].toStdString();
        Errors.clear();
        EXPECT_EQ(Contents(Dialog.WorkList),
                  (std::vector<std::pair<double, std::string>>{{1, "keep"}}));
        EXPECT_EQ(GridRows(), rowsBefore);
    }
    // Open reads files without showing the dialog itself.
    EXPECT_TRUE(Dialog.isHidden()); // nothing opened or closed the dialog
}

TEST(StringGridFileTest, FixedRowIsTheHeaderAndCellsRoundTrip) {
    TStringGridFile grid;
    grid.SetColCount(3);
    TGridCells cells(3, 3);
    cells.SetCell(0, 0, "head");
    cells.SetCell(2, 1, text::Utf8ToCp1251("ячейка"));
    cells.SetCell(1, 2, "x");
    grid.SetCells(cells);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.rowCount(), 2); // the header row is the column header
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QString("head"));
    EXPECT_EQ(grid.Cell(2, 1), QString("ячейка"));
    EXPECT_EQ(grid.Cells(), cells);
    EXPECT_EQ(grid.ColumnTextWidth(2), 6);
    EXPECT_EQ(grid.ColumnTextWidth(3), 0);
    grid.ClearCells();
    EXPECT_EQ(grid.Cells(), TGridCells(3, 3));

    // A single line: the header alone.
    grid.SetCells(TGridCells(2, 1));
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Row(), -1);
}

// Fields are split on spaces and on ';' and the blank line is skipped, so the widest line sets 3
// columns and two rows remain. SaveColumnsToFile counts columns from 1 and pads each one to its
// widest cell plus two spaces: column 3's empty cell becomes three spaces. A range past the last
// column writes no file.
TEST(StringGridFileTest, LoadsAndSavesColumns) {
    QTemporaryDir dir;
    const QString name = dir.filePath("grid.txt");
    {
        std::ofstream out(name.toStdString(), std::ios::binary);
        out << "a bb\r\n\r\nccc;d;e\r\n";
    }
    TStringGridFile grid;
    grid.LoadFromFile(name);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(2, 1), QString("e"));
    grid.SaveColumnsToFile(dir.filePath("cols.txt"), 2, 3);
    std::ifstream in(dir.filePath("cols.txt").toStdString(), std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(saved, "  bb   \r\n   d  e\r\n");
    grid.SaveColumnsToFile(dir.filePath("none.txt"), 2, 4);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.txt")));
}

} // namespace
} // namespace kestrom
