/*
 * Tests of the chart's popup menu, driven through the actions the user would trigger: the order of
 * the items, how they adapt when the menu is about to show, the back and forward history of
 * ranges, the logarithmic axis, the series submenu, saving the picture, the data and the chart,
 * loading a chart, copying, settings, and turning filter strings into Qt name filters. The fixture
 * replaces the file dialog with a callback that answers with a fixed name and records each
 * request, so every file command runs without user input. Files go into a temporary directory, and
 * failures show up in the Errors list that the chart's error display fills.
 */
#include "gui/chart/graph_menu.h"

#include "gui/chart/annotation_editor.h"
#include "gui/support/file_dialogs.h"
#include "support/chart_test_support.h"
#include "support/modal_driver.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace kestrom {
namespace {

using testing_support::ChartWidgetTest;

// Asked gets one entry per dialog request, so a test can check both how many dialogs were asked
// for and what each one asked.
class GraphMenuTest : public ChartWidgetTest {
protected:
    TGraphMenu& Menu() { return Chart->PopupMenu(); }
    // Opens the menu as the user would; it adapts itself before showing.
    void OpenMenu() { emit Menu().Menu()->aboutToShow(); }
    // The submenu is rebuilt each time the menu opens, so this must be read again after every
    // OpenMenu.
    QList<QAction*> SeriesItems() { return Menu().FuncsMenu()->actions(); }

    // Answers the file dialog with Name and remembers what it was asked.
    void AnswerDialog(const QString& Name) {
        // Name is captured by value, so the answer stays valid after AnswerDialog returns; an
        // empty Name acts as a cancelled dialog, as the cancel tests use it.
        Chart->SetFileDialog([this, Name](QWidget*, const TFileDialogRequest& Request) {
            Asked.push_back(Request);
            return Name;
        });
    }

    // QTemporaryDir removes the directory and its files when the fixture is destroyed, so tests do
    // not see each other's files.
    QTemporaryDir Dir;
    std::vector<TFileDialogRequest> Asked;
};

// Sixteen entries: ten commands, a separator (whose text is empty), then the history, picture and
// annotation items.
TEST_F(GraphMenuTest, TheTenItemsInOrderThenTheHistoryAndThePictureAfterASeparator) {
    const QList<QAction*> items = Menu().Menu()->actions();
    QStringList captions;
    for (const QAction* item : items)
        captions << item->text();
    EXPECT_EQ(
        captions,
        QStringList({"Настройки...", "Сохранить данные...", "Сохранить график...",
                     "Загрузить график...", "Копировать", "Показ легенд", "Показать ф-ции",
                     "Увеличение...", "Автомасштаб", "Логарифмическая шкала", "", "Назад", "Вперёд",
                     "Сохранить изображение...", "Печать...", "Добавить подпись..."}));
    // The seventh item, "Показать ф-ции", is the one that opens the series submenu.
    EXPECT_EQ(items[6]->menu(), Menu().FuncsMenu());
    EXPECT_EQ(Menu().miLogY, items[9]);
    EXPECT_TRUE(items[10]->isSeparator());
    EXPECT_EQ(Menu().miBack, items[11]);
    EXPECT_EQ(Menu().miForward, items[12]);
    EXPECT_EQ(Menu().miSavePicture, items[13]);
    EXPECT_EQ(Menu().miPrint, items[14]);
    // The last item belongs to the chart's annotations, not to TGraphMenu, yet it sits in the same
    // menu.
    EXPECT_EQ(Chart->Annotations().miAnnotation, items[15]);
}

// "Логарифмическая шкала" switches the Y axis and shows whether it is on.
TEST_F(GraphMenuTest, TheLogarithmicItemSwitchesTheYAxis) {
    // The check state is set only when the menu adapts on opening, so the menu is opened before
    // its state is read.
    OpenMenu();
    EXPECT_TRUE(Menu().miLogY->isCheckable());
    EXPECT_FALSE(Menu().miLogY->isChecked());
    Menu().miLogY->trigger();
    EXPECT_TRUE(Chart->State().Extension.AxisY.Log);
    // Both the stored axis setting and the renderer's scale change, so the chart is redrawn at
    // once rather than on the next paint.
    EXPECT_TRUE(Chart->State().Renderer.GetScale().LogY) << "drawn so at once";
    OpenMenu();
    EXPECT_TRUE(Menu().miLogY->isChecked());
    Menu().miLogY->trigger();
    EXPECT_FALSE(Chart->State().Renderer.GetScale().LogY);
}

// Zoom frame, wheel, pan and autoscale each make one step; the menu offers exactly the steps there
// are, and each brings the ranges back byte for byte.
TEST_F(GraphMenuTest, TheHistoryGoesBackAndForwardThroughTheMenu) {
    OpenMenu();
    EXPECT_FALSE(Menu().miBack->isEnabled());
    EXPECT_FALSE(Menu().miForward->isEnabled());

    // These are the automatic ranges before any step, so the history starts empty and both history
    // items are disabled.
    const Ranges automatic = CurrentRanges();
    const int x = PlotCentreX();
    const int y = PlotCentreY();
    // With zoom armed, dragging an 80 by 80 pixel frame around the centre zooms; the drag that
    // follows, made without zoom armed, pans by 30 and 10 pixels.
    Menu().miZoom->trigger();
    Press(x - 40, y - 40);
    Move(x + 40, y + 40);
    Release(x + 40, y + 40);
    const Ranges zoomed = CurrentRanges();
    ASSERT_FALSE(zoomed == automatic);
    Press(x, y);
    Move(x + 30, y + 10);
    Release(x + 30, y + 10);
    const Ranges panned = CurrentRanges();
    ASSERT_FALSE(panned == zoomed);

    OpenMenu();
    EXPECT_TRUE(Menu().miBack->isEnabled());
    EXPECT_FALSE(Menu().miForward->isEnabled());
    // Each step back reports exactly one change of ranges.
    const int changes = RangeChanges;
    Menu().miBack->trigger();
    EXPECT_TRUE(CurrentRanges() == zoomed);
    EXPECT_EQ(RangeChanges, changes + 1);
    Menu().miBack->trigger();
    EXPECT_TRUE(CurrentRanges() == automatic);
    // Going back to the first step also brings back the automatic-scale flag, not only the
    // numbers.
    EXPECT_TRUE(Chart->Environment().AutoScaleX);
    OpenMenu();
    EXPECT_FALSE(Menu().miBack->isEnabled());
    EXPECT_TRUE(Menu().miForward->isEnabled());
    // Two steps forward replay the zoom and then the pan.
    Menu().miForward->trigger();
    Menu().miForward->trigger();
    EXPECT_TRUE(CurrentRanges() == panned);
    OpenMenu();
    EXPECT_FALSE(Menu().miForward->isEnabled());

    // "Автомасштаб" is a step too, and goes back to the panned ranges.
    Menu().miAutoscale->trigger();
    // Autoscale from the panned ranges records a new step, so going back from it returns to the
    // panned ranges.
    EXPECT_TRUE(CurrentRanges() == automatic);
    Menu().miBack->trigger();
    EXPECT_TRUE(CurrentRanges() == panned);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(GraphMenuTest, SavePictureWritesTheChartAtItsSizeInTheFormatOfTheName) {
    const QString png = Dir.filePath("chart.png");
    AnswerDialog(png);
    Menu().miSavePicture->trigger();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_TRUE(Asked[0].Save);
    // The default extension is .png, and the extension follows the chosen filter.
    EXPECT_EQ(Asked[0].DefaultExt, ".png");
    EXPECT_TRUE(Asked[0].ExtFromFilter);
    const QImage saved(png);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), Chart->Picture().size());
    // The PNG that is read back is converted to RGB32 before the comparison, so only the pixels
    // are compared and not the pixel format the reader chose.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), Chart->Picture());

    // The upper-case name checks that the extension is recognised whatever its case.
    for (const char* name : {"chart.svg", "CHART.PDF"}) {
        SCOPED_TRACE(name);
        AnswerDialog(Dir.filePath(name));
        Menu().miSavePicture->trigger();
        QFile file(Dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(5);
        // A PDF file starts with "%PDF"; for SVG, the text after the first five bytes must contain
        // the svg element.
        EXPECT_TRUE(head.startsWith("%PDF") || file.readAll().contains("<svg"));
    }
    EXPECT_TRUE(Errors.isEmpty());

    // Another extension is refused with a message, and no file appears.
    AnswerDialog(Dir.filePath("chart.jpg"));
    Menu().miSavePicture->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith(QString::fromUtf8("Изображение сохраняется только в файл")));
    EXPECT_FALSE(QFile::exists(Dir.filePath("chart.jpg")));
    // Cancelling the dialog writes nothing and shows nothing.
    AnswerDialog(QString());
    Menu().miSavePicture->trigger();
    EXPECT_EQ(Errors.size(), 1);
}

TEST_F(GraphMenuTest, TheItemsAdaptWhenTheMenuOpens) {
    TGraphEnvironment& env = Chart->Environment();
    struct Case {
        const char* Name;
        bool ShowLegends, AutoX, AutoY, Zoom;
        const char* LegendCaption;
        bool ZoomShown, AutoscaleShown;
    };
    // In each row the zoom item is hidden only while zoom is armed, and autoscale is shown when
    // either axis is fixed.
    const std::vector<Case> cases = {
        {"legends shown, all automatic", true, true, true, false, "Скрыть легенды", true, false},
        {"legends hidden", false, true, true, false, "Показать легенды", true, false},
        {"X fixed", true, false, true, false, "Скрыть легенды", true, true},
        {"Y fixed", true, true, false, false, "Скрыть легенды", true, true},
        {"zoom armed", true, false, false, true, "Скрыть легенды", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        env.ShowLegends = c.ShowLegends;
        env.AutoScaleX = c.AutoX;
        env.AutoScaleY = c.AutoY;
        // Only the last row arms zoom, so the earlier rows run with zoom not armed.
        if (c.Zoom)
            Chart->ZoomClick();
        OpenMenu();
        EXPECT_EQ(Menu().miLegends->text(), QString::fromUtf8(c.LegendCaption));
        EXPECT_EQ(Menu().miZoom->isVisible(), c.ZoomShown);
        EXPECT_EQ(Menu().miAutoscale->isVisible(), c.AutoscaleShown);
    }
    // "Автомасштаб" sets both and redraws.
    const int draws = Draws;
    Menu().miAutoscale->trigger();
    EXPECT_TRUE(env.AutoScaleX);
    EXPECT_TRUE(env.AutoScaleY);
    // Autoscale sets both axes to automatic and redraws exactly once.
    EXPECT_EQ(Draws, draws + 1);
}

TEST_F(GraphMenuTest, TheSeriesSubMenuHasOneCheckedItemPerSeriesAndTogglesThem) {
    TFuncForGraph* second = Chart->Funcs().AddNew();
    // An "&" in action text marks a shortcut letter, so the item must show it doubled to display
    // it literally.
    second->Name = "A & B";
    second->AddPoint(1, 1);
    // A hidden series appears as an unchecked item.
    second->SetVisible(false);
    OpenMenu();
    ASSERT_TRUE(Menu().miFuncs->isVisible());
    QList<QAction*> items = SeriesItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Parabola");
    EXPECT_EQ(items[1]->text(), "A && B");
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    // The tag is the series' 1-based index, so the second series has tag 2.
    EXPECT_EQ(TGraphMenu::SeriesTag(items[1]), 2);

    const int draws = Draws;
    // Triggering an item toggles that series' visibility and redraws once.
    items[0]->trigger();
    EXPECT_FALSE(Chart->Funcs().Items(1)->Visible());
    EXPECT_EQ(Draws, draws + 1);
    OpenMenu();
    items = SeriesItems();
    // Opening the menu again rebuilds it, so the item count stays at two and nothing is appended.
    ASSERT_EQ(items.size(), 2) << "rebuilt, not appended to";
    EXPECT_FALSE(items[0]->isChecked());
    items[0]->trigger();
    EXPECT_TRUE(Chart->Funcs().Items(1)->Visible());

    // An item whose series has gone since the menu was built is ignored, as is any other sender.
    Chart->Funcs().Delete(2);
    items[1]->trigger();
    // A sender that is not a series item, including null, is ignored.
    Chart->SeriesItemClick(Menu().miCopy);
    Chart->SeriesItemClick(nullptr);
    EXPECT_EQ(Chart->Funcs().Count(), 1);
    EXPECT_TRUE(Errors.isEmpty());

    Chart->Funcs().Clear();
    // With no series left, the submenu item is hidden and the submenu is empty.
    OpenMenu();
    EXPECT_FALSE(Menu().miFuncs->isVisible());
    EXPECT_TRUE(SeriesItems().isEmpty());
}

TEST_F(GraphMenuTest, ZoomItemIsHiddenUntilAZoomSucceeds) {
    // The X axis is fixed and the chart redrawn before zoom is armed.
    Chart->Environment().AutoScaleX = false;
    Chart->Redraw();
    Menu().miZoom->trigger();
    // Arming zoom switches to a cross cursor.
    EXPECT_TRUE(Chart->ZoomMode());
    EXPECT_EQ(Chart->cursor().shape(), Qt::CrossCursor);
    OpenMenu();
    // While zoom is armed, its menu item is hidden.
    EXPECT_FALSE(Menu().miZoom->isVisible());
    const int x = PlotCentreX();
    const int y = PlotCentreY();
    Press(x, y);
    Move(x + 20, y + 20);
    Release(x + 20, y + 20);
    // A successful 20 pixel frame ends zoom mode and restores the arrow cursor.
    EXPECT_FALSE(Chart->ZoomMode());
    EXPECT_EQ(Chart->cursor().shape(), Qt::ArrowCursor);
    OpenMenu();
    EXPECT_TRUE(Menu().miZoom->isVisible());
}

TEST_F(GraphMenuTest, LegendsItemTogglesTheLegendBox) {
    TGraphEnvironment& env = Chart->Environment();
    // ShowLegends is compared as not equal to zero, so any non-zero value counts as shown.
    const bool shown = env.ShowLegends != 0;
    Menu().miLegends->trigger();
    EXPECT_EQ(env.ShowLegends != 0, !shown);
    Menu().miLegends->trigger();
    EXPECT_EQ(env.ShowLegends != 0, shown);
}

TEST_F(GraphMenuTest, SettingsItemCallsOnSettingsClickInsteadOfTheDialog) {
    QObject* sender = nullptr;
    // When OnSettingsClick is set it replaces the dialog and receives the action as its sender.
    Chart->OnSettingsClick = [&](QObject* Sender) { sender = Sender; };
    Menu().miSettings->trigger();
    EXPECT_EQ(sender, Menu().miSettings);

    // Without it the settings dialog opens; cancelled, it changes nothing and draws nothing.
    Chart->OnSettingsClick = nullptr;
    // The settings record is saved as raw bytes, so memcmp afterwards catches a change in any
    // field.
    std::vector<char> env(sizeof(TGraphEnvironment));
    std::memcpy(env.data(), &Chart->Environment(), env.size());
    const int draws = Draws;
    QString title;
    // The handler answers the dialog that the command opens: it records the title and then
    // cancels.
    testing_support::WhenModal([&title](QDialog& Dialog) {
        title = Dialog.windowTitle();
        Dialog.reject();
    });
    Menu().miSettings->trigger();
    EXPECT_EQ(title, QString("Опции графика: "));
    EXPECT_EQ(std::memcmp(env.data(), &Chart->Environment(), env.size()), 0);
    EXPECT_EQ(Draws, draws);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(GraphMenuTest, CopyPutsTheLastRenderingOnTheClipboardAsSvgAndImage) {
    // The clipboard is cleared first, so the data read afterwards can only come from the copy.
    QGuiApplication::clipboard()->clear();
    Menu().miCopy->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    EXPECT_TRUE(data->data("image/svg+xml").contains("<svg"));
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(image.size(), Chart->Picture().size());
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), Chart->Picture());
}

TEST_F(GraphMenuTest, SaveAndLoadChartThroughTheMenuRoundTrip) {
    const QString file = Dir.filePath("chart.ctg");
    Chart->Captions()[0] = "Top";
    // A caption and an X legend are added so the round trip carries more than the series.
    Chart->LegendsX().Add("five", 5.0);
    Chart->Redraw();
    AnswerDialog(file);
    Menu().miSaveChart->trigger();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_TRUE(Asked[0].Save);
    EXPECT_EQ(Asked[0].DefaultExt, ".ctg");
    EXPECT_EQ(Asked[0].Filter, "Графики - (*.ctg)|*.ctg|Все файлы - (*.*)|*.*");
    ASSERT_TRUE(QFile::exists(file));

    // Another chart loads it.
    TGraphSimple* other = new TGraphSimple(&Owner);
    other->setGeometry(0, 0, 400, 300);
    other->SetActive(true);
    other->SetErrorDisplay([this](const QString& Message) { Errors << Message; });
    // The second chart's dialog returns the file just saved, and its request goes into the same
    // Asked list.
    other->SetFileDialog([this, file](QWidget*, const TFileDialogRequest& Request) {
        Asked.push_back(Request);
        return file;
    });
    other->PopupMenu().miLoadChart->trigger();
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_FALSE(Asked[1].Save);
    EXPECT_EQ(Asked[1].DefaultExt, ".ctg");
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    ASSERT_EQ(other->Funcs().Count(), 1);
    EXPECT_EQ(other->Funcs().Items(1)->Name, "Parabola");
    // The Parabola series has 11 points, and the Y value of the eleventh, 1-based, is 100.
    EXPECT_EQ(other->Funcs().Items(1)->Count(), 11);
    EXPECT_EQ(other->Funcs().Items(1)->GetY(11), 100.0);
    EXPECT_EQ(other->Captions()[0], "Top");
    ASSERT_EQ(other->LegendsX().Count(), 1);
    EXPECT_EQ(other->LegendsX().GetText(1), "five");
    // The settings record comes back byte for byte (both charts of one size write back the same
    // computed values), and the loaded chart is drawn as the saved one.
    EXPECT_EQ(std::memcmp(&other->Environment(), &Chart->Environment(), sizeof(TGraphEnvironment)),
              0);
    EXPECT_EQ(other->Picture(), Chart->Picture());
}

TEST_F(GraphMenuTest, ADamagedChartFileShowsTheErrorAndChangesNothing) {
    const QString file = Dir.filePath("bad.ctg");
    AnswerDialog(file);
    Menu().miSaveChart->trigger();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // One byte of the saved file is overwritten at offset 30, so the stored checksum no longer
    // matches the contents.
    f.seek(30);
    f.write("\x7F", 1);
    f.close();

    // The series is renamed after saving, so a load that changed anything would show up in the
    // name.
    Chart->Funcs().Items(1)->Name = "Changed";
    const int draws = Draws;
    Menu().miLoadChart->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], "Ошибка в файле с графиком. Не совпадает контрольная сумма.");
    EXPECT_EQ(Chart->Funcs().Items(1)->Name, "Changed");
    EXPECT_EQ(Draws, draws);
}

TEST_F(GraphMenuTest, CancellingAFileDialogDoesNothing) {
    AnswerDialog(QString());
    Menu().miSaveData->trigger();
    Menu().miSaveChart->trigger();
    Menu().miLoadChart->trigger();
    EXPECT_EQ(Asked.size(), 3u);
    // All three dialogs are asked for, but none of the commands writes anything, so the directory
    // stays empty.
    EXPECT_TRUE(QDir(Dir.path()).isEmpty());
    EXPECT_EQ(Chart->Funcs().Count(), 1);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(GraphMenuTest, SaveDataWritesTheTextExportWithTheChartsSeparator) {
    // Setting X of point 2 to 0.5 with a comma as separator must give "0,5" in the second data
    // row.
    Chart->Funcs().Items(1)->SetX(2, 0.5);
    Chart->SetDecimalSeparator(',');
    const QString file = Dir.filePath("data.txt");
    AnswerDialog(file);
    Menu().miSaveData->trigger();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_TRUE(Asked[0].Save);
    EXPECT_EQ(Asked[0].DefaultExt, ".txt");
    EXPECT_EQ(Asked[0].Filter, "CSV файлы - (*.csv)|*.csv|Все файлы - (*.*)|*.*");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    // Lines end in "\r" because the file uses CRLF and the split is on "\n" alone; each field,
    // including the last, is followed by ";".
    EXPECT_EQ(lines[0], "Parabola_X;Parabola_Y;\r");
    EXPECT_EQ(lines[2], "0,5;1;\r");
}

// The save dialog offers each filter in both encodings, starts at the one chosen last, and the
// export is written in it; the choice outlives the dialog.
TEST_F(GraphMenuTest, TheEncodingChosenInTheSaveDialogIsRememberedAndWritten) {
    // The test starts from a known encoding and restores it at the end, because the chosen
    // encoding outlives the dialog.
    SetSavedTextEncoding(text::TTextEncoding::Cp1251);
    const QString file = Dir.filePath("data.csv");
    const TFileDialogRequest request = SaveDataDialogRequest();
    ASSERT_TRUE(request.ChoosesEncoding);
    QStringList shown;
    // The results show that filter 1 is UTF-8, filter 2 is Windows-1251 and filter 3 is UTF-8;
    // shown records which filter was preselected each time the dialog opened.
    auto choose = [&](int Filter) {
        testing_support::WhenModal([&, Filter](QDialog& Dialog) {
            auto& dialog = static_cast<QFileDialog&>(Dialog);
            shown << dialog.selectedNameFilter();
            dialog.selectNameFilter(dialog.nameFilters()[Filter]);
            dialog.selectFile(file);
            Dialog.accept(); // QFileDialog keeps its own accept protected
        });
        // The dialog is run directly with the save-data request, not through a menu command.
        return RunQFileDialog(Chart, request);
    };
    EXPECT_EQ(choose(1), file);
    EXPECT_EQ(SavedTextEncoding(), text::TTextEncoding::Utf8);
    EXPECT_EQ(choose(2), file);
    EXPECT_EQ(SavedTextEncoding(), text::TTextEncoding::Cp1251);
    EXPECT_EQ(choose(3), file);
    EXPECT_EQ(SavedTextEncoding(), text::TTextEncoding::Utf8);
    EXPECT_EQ(shown, QStringList({"CSV файлы - (*.csv), Windows-1251", "CSV файлы - (*.csv), UTF-8",
                                  "CSV файлы - (*.csv), Windows-1251"}));

    // The name is stored in Cp1251, but the last choice was UTF-8, so the export must contain the
    // name as UTF-8 bytes.
    Chart->Funcs().Items(1)->Name = text::Utf8ToCp1251("Парабола");
    AnswerDialog(file);
    Menu().miSaveData->trigger();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("Парабола_X;Парабола_Y;\r\n")) << bytes.left(40).toHex().data();
    SetSavedTextEncoding(text::TTextEncoding::Cp1251);
}

TEST_F(GraphMenuTest, AnUnwritableTargetShowsTheErrorOnTheDisplay) {
    // The subdirectories do not exist, so the save fails and shows exactly one error.
    AnswerDialog(Dir.filePath("missing/dir/chart.ctg"));
    Menu().miSaveChart->trigger();
    EXPECT_EQ(Errors.size(), 1);
}

// Each name and pattern pair separated by "|" becomes "name (patterns)", ";" between patterns
// becomes a space, "*.*" becomes "*" so that names without a dot match, and an empty filter gives
// no filters.
TEST(QtNameFilters, PairsBecomeQtFiltersAndAllFilesMatchNamesWithoutDot) {
    struct Case {
        const char* Filter;
        QStringList Expected;
    };
    const std::vector<Case> cases = {
        {"Графики - (*.ctg)|*.ctg|Все файлы - (*.*)|*.*",
         {"Графики - (*.ctg) (*.ctg)", "Все файлы - (*.*) (*)"}},
        {"Texts|*.txt;*.csv", {"Texts (*.txt *.csv)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Filter);
        EXPECT_EQ(QtNameFilters(QString::fromUtf8(c.Filter)), c.Expected);
    }
}

} // namespace
} // namespace kestrom
