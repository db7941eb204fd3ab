// The settings dialog driven through its named controls, running modally as the chart runs it.
#include "core/files/options_file.h"
#include "core/render/graph_environment.h"
#include "core/render/series_samples.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"
#include "gui/controls/color_edit.h"
#include "gui/controls/style_box.h"
#include "gui/dialogs/dlg_func_points.h"
#include "gui/dialogs/dlg_item_legend.h"
#include "gui/dialogs/dlg_legs_axis.h"
#include "gui/dialogs/dlg_new_func.h"
#include "gui/dialogs/dlg_opt_func.h"
#include "gui/dialogs/form_captions.h"
#include "gui/dialogs/form_env_grph.h"

#include "core/render/graph_extension.h"
#include "gui/dialogs/radio_group.h"
#include "gui/dialogs/series_pictures.h"
#include "support/modal_driver.h"
#include "support/same_bytes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace kestrom {
namespace {

using testing_support::SameBytes;

using testing_support::WhenModal;

// Types into an edit as a user does: the edit's modified flag is set.
void Type(QLineEdit* Edit, const QString& Text) {
    // setText would clear the edit's modified flag, which the dialog reads to tell a typed edit
    // from an untouched one; selectAll plus insert replaces the text and sets the flag.
    Edit->selectAll();
    Edit->insert(Text);
}

class SettingsDialogTest : public ::testing::Test {
protected:
    SettingsDialogTest() {
        // Three series with styles 1 to 3 and five points each, point p at (p, p times (i + 1)),
        // so every test starts from the same list.
        const char* names[] = {"TWR", "Growth", "Distr"};
        const int styles[] = {1, 2, 3};
        for (int i = 0; i < 3; ++i) {
            TFuncForGraph* series = Funcs.AddNew();
            series->Name = names[i];
            series->StyleIndex = static_cast<std::uint8_t>(styles[i]);
            for (int p = 0; p <= 4; ++p)
                series->AddPoint(p, p * (i + 1));
        }
        Captions[0] = "Title";
        // Params points at the fixture's objects; after a good OK the tests find it redirected to
        // the dialog's own copies.
        Params = {&Funcs, &LegendsX, &LegendsY, &Captions, &Env};
        // Original is the byte snapshot for tests that check the caller's record stays untouched.
        Original = Env;
    }

    // Services answered by the test; called from inside the running dialog.
    void Serve(TFormEnvGrph& Dialog) {
        // The separator decides how numbers are shown and parsed: with ',' the same value shows as
        // "1,23".
        Dialog.SetDecimalSeparator('.');
        Dialog.SetErrorDisplay([this](const QString& Message) { Errors << Message; });
        Dialog.SetMessageDisplay([this](const QString& Message) { Messages << Message; });
        Dialog.SetFileDialog([this](QWidget*, const TFileDialogRequest& Request) {
            Requests.push_back(Request);
            return FileAnswer;
        });
        Dialog.SetFontDialog([this](QWidget*, const TFontChoice&) { return FontAnswer; });
        Dialog.SetColorDialog([this](QWidget*, const TColorChoice&) { return ColorAnswer; });
    }

    // Execute on the test's objects with Action run while the dialog is up; Action closes it.
    bool Run(std::uint8_t& Page, std::function<void(TFormEnvGrph&)> Action) {
        // The cast holds because the first modal dialog is the settings dialog itself; nested
        // dialogs arm their own handlers inside Action.
        WhenModal([Action](QDialog& Dialog) { Action(static_cast<TFormEnvGrph&>(Dialog)); });
        // Execute reads Page to choose the first page shown and writes back the page shown last.
        return Form.Execute(Page, Params);
    }
    bool Run(std::function<void(TFormEnvGrph&)> Action) {
        std::uint8_t page = 0;
        return Run(page, std::move(Action));
    }

    template <class T> T* Find(TFormEnvGrph& Dialog, const char* Name) {
        T* widget = Dialog.findChild<T*>(QString::fromLatin1(Name));
        // A missing control fails the test, but the null is still returned, so callers here only
        // check presence.
        EXPECT_NE(widget, nullptr) << Name;
        return widget;
    }

    std::string Path(const char* Name) const { return Dir.filePath(Name).toStdString(); }

    TFormEnvGrph Form;
    TGraphEnvironment Env = DefaultEnvironment();
    TGraphEnvironment Original;
    TListFuncs Funcs;
    TLegendsAxis LegendsX;
    TLegendsAxis LegendsY;
    TCaptions Captions;
    TDrawParams Params;
    QStringList Errors;
    QStringList Messages;
    std::vector<TFileDialogRequest> Requests;
    QString FileAnswer;
    std::optional<TFontChoice> FontAnswer;
    std::optional<TColorChoice> ColorAnswer;
    QTemporaryDir Dir;
};

TEST_F(SettingsDialogTest, ControlsCarryTheirNamesCaptionsAndHelpContexts) {
    EXPECT_EQ(Form.windowTitle(), QString("Опции графика: "));
    EXPECT_EQ(Form.property("HelpContext").toInt(), 5999);
    const char* const pages[] = {"pAxisX", "pAxisY", "pGrid", "pGeneral", "pColor", "pFuncs"};
    const char* const tabs[] = {"ОсьX", "ОсьY", "Сетка", "Общие", "Цвета", "Функции"};
    for (int i = 0; i < kEnvPageCount; ++i) {
        EXPECT_EQ(Form.PageControl->widget(i)->objectName(), QString(pages[i]));
        EXPECT_EQ(Form.PageControl->tabText(i), QString::fromUtf8(tabs[i]));
        // Page i's help context is 6000 + 5 i, so the colour page, index 4, has 6020.
        EXPECT_EQ(Form.PageControl->widget(i)->property("HelpContext").toInt(), 6000 + 5 * i);
    }
    for (const char* name :
         {"Ed_LeftX", "Ed_RightX", "Ed_ZoomMinX", "Ed_ZoomMaxX", "Ed_StartGridX", "Ed_StepGridX",
          "Ed_LowY", "Ed_TopY", "Ed_ZoomMinY", "Ed_ZoomMaxY", "Ed_StartGridY", "Ed_StepGridY",
          "Ed_FrameLeft", "Ed_FrameTop", "Ed_FrameWidth", "Ed_FrameHeight"})
        Find<QLineEdit>(Form, name);
    for (const char* name :
         {"ChBox_AutoGapX", "ChBox_ShowZoomX", "ChBox_AutoExactX", "ChBox_AutoLegX",
          "ChBox_IntGridX", "ChBox_AutoGridX", "ChBox_ShowGridX", "ChBox_AutoGapY",
          "ChBox_ShowZoomY", "ChBox_AutoExactY", "ChBox_AutoLegY", "ChBox_AutoGridY",
          "ChBox_ShowGridY", "ChBox_ShowLegBox", "ChBox_ShowHoriz", "ChBox_AutoPosFrame",
          "ChBox_CenterFrame", "ChBox_ShowZeroLine"})
        Find<QCheckBox>(Form, name);
    // Only the X axis has an integer-grid box; the Y page must not create one.
    EXPECT_EQ(Form.findChild<QCheckBox*>("ChBox_IntGridY"), nullptr);
    for (const char* name : {"SEd_ExactX", "SEd_AngleX", "seStrtLegX", "seStepLegX", "SEd_ExactY",
                             "SEd_AngleY", "seStrtLegY", "seStepLegY"})
        Find<QSpinBox>(Form, name);
    for (const char* name : {"ceGridX", "ceGridY", "ceIntBorder", "ceIntFon", "ceExtBorder",
                             "ceExtFon", "ceLegBoxBorder", "ceLegBoxFon", "ceZeroLine"})
        Find<TColorEdit>(Form, name);
    for (const char* name :
         {"Ok", "bCancel", "bLoad", "bSave", "bFontLegX", "bFontLegY", "bLegendX", "bLegendY",
          "bCaptions", "bNew", "bDelete", "bEdit", "bOptions", "bUp", "bDown"})
        Find<QPushButton>(Form, name);
    Find<TRadioGroup>(Form, "rgMarkX");
    Find<TRadioGroup>(Form, "rgMarkY");
    Find<TStyleBox>(Form, "Stl_GridX");
    Find<QListWidget>(Form, "clbFuncs");
    Find<QToolButton>(Form, "sb_FontLegBox");
    Find<QGroupBox>(Form, "gbMarkXNum");
    Find<QGroupBox>(Form, "gbMarkXLeg");
    EXPECT_EQ(Form.AxisX.gbScale->title(), QString("Шкала: "));
    EXPECT_EQ(Form.AxisX.lStrtLeg->text(), QString("От: "));
    EXPECT_EQ(Form.AxisY.lStrtLeg->text(), QString("От : "));
    EXPECT_EQ(Form.AxisX.bLegend->text(), QString("Задать метки... "));
    EXPECT_EQ(Form.Ok->text(), QString("Ok"));
    EXPECT_EQ(Form.bCaptions->text(), QString("Подписи к графику..."));
    EXPECT_EQ(Form.AxisX.Stl_Grid->count(), 33);
    EXPECT_EQ(Form.AxisX.SEd_Angle->singleStep(), 90);
    EXPECT_EQ(Form.AxisX.SEd_Exact->maximum(), 9);
}

TEST_F(SettingsDialogTest, OpensOnThePageAskedForAndWritesBackThePageShownLast) {
    std::uint8_t page = 4;
    QString shown;
    int help = 0;
    EXPECT_FALSE(Run(page, [&](TFormEnvGrph& Dialog) {
        shown = Dialog.PageControl->currentWidget()->objectName();
        // The tab widget's help context follows the page shown, so at start it reads the colour
        // page's 6020.
        help = Dialog.PageControl->property("HelpContext").toInt();
        Dialog.PageControl->setCurrentIndex(epGrid);
        // Changes that Cancel throws away.
        Dialog.AxisX.ChBox_ShowGrid->click();
        Dialog.bCancel->click();
    }));
    EXPECT_EQ(shown, QString("pColor"));
    EXPECT_EQ(help, 6020);
    // epGrid is index 2, and Cancel still writes back the page shown last.
    EXPECT_EQ(page, 2);
    // The grid box click was thrown away: the caller's record is the same byte for byte.
    EXPECT_TRUE(SameBytes(Env, Original));
    // After Cancel, Params still points at the caller's objects.
    EXPECT_EQ(Params.Environment, &Env);
    EXPECT_EQ(Params.Funcs, &Funcs);

    // A page number that is no page keeps the first one.
    TFormEnvGrph fresh;
    page = 9;
    // The handler rejects at once, so Execute only has to choose the page.
    WhenModal([](QDialog& Dialog) { Dialog.reject(); });
    EXPECT_FALSE(fresh.Execute(page, Params));
    EXPECT_EQ(page, 0);
}

TEST_F(SettingsDialogTest, UntouchedEditKeepsItsDigitsAndATypedOneIsStored) {
    Env.AutoScaleX = false;
    Env.DecimalsX = 2;
    // With two decimals 1.234567 shows as "1.23"; OK must not turn that shown text back into 1.23.
    Env.RangeMinX.Set(1.234567);
    Original = Env;
    QString shown;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        shown = Dialog.AxisX.Ed_Min->text();
        EXPECT_TRUE(Dialog.AxisX.Ed_Min->isEnabled());
        Dialog.Ok->click();
    }));
    EXPECT_EQ(shown, QString("1.23"));
    // After a good OK, Params.Environment points at the dialog's record, not the caller's.
    EXPECT_NE(Params.Environment, &Env); // the dialog's own copy
    // The untouched edit left the full 1.234567 in the record.
    EXPECT_TRUE(SameBytes(*Params.Environment, Original));

    // Params is reset because the first run redirected it to the first dialog's copy.
    Params = {&Funcs, &LegendsX, &LegendsY, &Captions, &Env};
    TFormEnvGrph second;
    second.SetDecimalSeparator(',');
    WhenModal([&](QDialog&) {
        EXPECT_EQ(second.AxisX.Ed_Min->text(), QString("1,23"));
        // Typed with ',' as separator and marked modified, so OK parses it and stores -2.5.
        Type(second.AxisX.Ed_Min, "-2,5");
        second.Ok->click();
    });
    std::uint8_t page = 0;
    ASSERT_TRUE(second.Execute(page, Params));
    EXPECT_EQ(Params.Environment->RangeMinX.Get(), -2.5);
    // Only the typed edit changes; the max keeps the value already stored.
    EXPECT_EQ(Params.Environment->RangeMaxX, Original.RangeMaxX);
}

TEST_F(SettingsDialogTest, ABadNumberOnOkIsShownAndTheDialogStaysOpen) {
    Env.AutoScaleY = false;
    Original = Env;
    bool openAfterBadOk = false;
    QString pageAfterBadOk;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        Type(Dialog.AxisY.Ed_Max, "abc");
        Type(Dialog.AxisX.Ed_ZoomMin, "3"); // stored before the bad one, yet only on a good OK
        // The bad Y max refuses OK: the error is shown, the dialog stays open on the page holding
        // the bad edit, and its record keeps the values it had.
        Dialog.Ok->click();
        openAfterBadOk = Dialog.isVisible();
        pageAfterBadOk = Dialog.PageControl->currentWidget()->objectName();
        EXPECT_TRUE(SameBytes(Dialog.Environment, Env));
        Type(Dialog.AxisY.Ed_Max, "12");
        // With the bad text corrected, this OK closes the dialog and stores both typed values.
        Dialog.Ok->click();
    }));
    EXPECT_TRUE(openAfterBadOk);
    EXPECT_EQ(pageAfterBadOk, QString("pAxisY"));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QString("'abc' is not a valid floating point value"));
    EXPECT_EQ(Params.Environment->RangeMaxY.Get(), 12.0);
    EXPECT_EQ(Params.Environment->ViewMinX.Get(), 3.0);
    EXPECT_TRUE(SameBytes(Env, Original)); // the caller's record is the caller's to change
}

// The "Логарифмическая" boxes show the chart's extension and reach it only through a good OK.
TEST_F(SettingsDialogTest, TheLogarithmicBoxesCarryTheExtensionsAxes) {
    // The Y axis starts logarithmic and the X axis does not; the boxes must show exactly that.
    TGraphExtension ext;
    ext.AxisY.Log = true;
    Params.Extension = &ext;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        EXPECT_FALSE(Dialog.AxisX.ChBox_Log->isChecked());
        EXPECT_TRUE(Dialog.AxisY.ChBox_Log->isChecked());
        EXPECT_EQ(Dialog.AxisY.ChBox_Log->text(), QString::fromUtf8("Логарифмическая"));
        Dialog.AxisX.ChBox_Log->setChecked(true);
        Dialog.AxisY.ChBox_Log->setChecked(false);
        // The invalid max makes the next OK fail, to show the box changes wait for a good OK.
        Type(Dialog.AxisY.Ed_Max, "abc");
        Dialog.Ok->click();
        EXPECT_FALSE(Dialog.Extension.AxisX.Log) << "a refused OK changes nothing";
        Type(Dialog.AxisY.Ed_Max, "12");
        Dialog.Ok->click();
    }));
    ASSERT_NE(Params.Extension, nullptr);
    EXPECT_TRUE(Params.Extension->AxisX.Log);
    EXPECT_FALSE(Params.Extension->AxisY.Log);
    // Params.Extension now points at the dialog's copy; the caller's ext keeps Y logarithmic.
    EXPECT_TRUE(ext.AxisY.Log) << "the caller's extension is the caller's to change";
}

// The "Дата" box and its format on the X page, likewise only through a good OK.
TEST_F(SettingsDialogTest, TheDateBoxAndFormatCarryTheExtensionsXAxis) {
    TGraphExtension ext;
    ext.AxisX.DateFormat = kestrom::text::Utf8ToCp1251("MMM yy");
    Params.Extension = &ext;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        // Only the X page has a date box; the Y page leaves it null.
        EXPECT_EQ(Dialog.AxisY.ChBox_Date, nullptr);
        EXPECT_FALSE(Dialog.AxisX.ChBox_Date->isChecked());
        EXPECT_EQ(Dialog.AxisX.ChBox_Date->text(), QString::fromUtf8("Дата"));
        EXPECT_EQ(Dialog.AxisX.Ed_DateFormat->text(), QString::fromUtf8("MMM yy"));
        EXPECT_FALSE(Dialog.AxisX.Ed_DateFormat->isEnabled()) << "a format only for a date axis";
        Dialog.AxisX.ChBox_Date->setChecked(true);
        EXPECT_TRUE(Dialog.AxisX.Ed_DateFormat->isEnabled());
        // setText is enough here: the format is stored on OK without the modified flag that the
        // number edits need.
        Dialog.AxisX.Ed_DateFormat->setText(QString::fromUtf8("dd MMM"));
        Type(Dialog.AxisY.Ed_Max, "abc");
        Dialog.Ok->click();
        EXPECT_FALSE(Dialog.Extension.AxisX.Date) << "a refused OK changes nothing";
        Type(Dialog.AxisY.Ed_Max, "12");
        Dialog.Ok->click();
    }));
    ASSERT_NE(Params.Extension, nullptr);
    EXPECT_TRUE(Params.Extension->AxisX.Date);
    EXPECT_EQ(Params.Extension->AxisX.DateFormat, kestrom::text::Utf8ToCp1251("dd MMM"));
    EXPECT_FALSE(ext.AxisX.Date) << "the caller's extension is the caller's to change";
}

TEST_F(SettingsDialogTest, MarksGroupsAndEnableRulesFollowTheirControls) {
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        // The X page's controls, reached through the group of controls the dialog keeps for each
        // axis.
        TAxisPageControls& x = Dialog.AxisX;
        // The defaults: labels as marks, automatic scale.
        EXPECT_EQ(x.rgMark->ItemIndex(), mkLabels);
        EXPECT_FALSE(x.gbMarkNum->isVisible());
        EXPECT_TRUE(x.gbMarkLeg->isVisible());
        EXPECT_FALSE(x.Ed_Min->isEnabled());
        // Unchecking the automatic gap enables the min and max edits.
        x.ChBox_AutoGap->click();
        EXPECT_TRUE(x.Ed_Min->isEnabled());
        EXPECT_TRUE(x.Ed_Max->isEnabled());
        // Choosing numbers as marks swaps which group of mark settings is visible.
        x.rgMark->Button(mkNumbers)->click();
        EXPECT_TRUE(x.gbMarkNum->isVisible());
        EXPECT_FALSE(x.gbMarkLeg->isVisible());
        // Unchecking the automatic grid enables its start and step edits.
        x.ChBox_AutoGrid->click();
        EXPECT_TRUE(x.Ed_StartGrid->isEnabled());
        EXPECT_TRUE(x.Ed_StepGrid->isEnabled());
        // With no marks on Y, both of its mark groups hide and its font button and angle are
        // disabled.
        Dialog.AxisY.rgMark->Button(mkNone)->click();
        EXPECT_FALSE(Dialog.AxisY.gbMarkNum->isVisible());
        EXPECT_FALSE(Dialog.AxisY.gbMarkLeg->isVisible());
        EXPECT_FALSE(Dialog.AxisY.bFontLeg->isEnabled());
        EXPECT_FALSE(Dialog.AxisY.SEd_Angle->isEnabled());
        // Hiding the Y grid disables its colour and its style.
        Dialog.AxisY.ChBox_ShowGrid->click();
        EXPECT_FALSE(Dialog.AxisY.ceGrid->isEnabled());
        EXPECT_FALSE(Dialog.AxisY.Stl_Grid->isEnabled());
        // Hiding the legend box disables its font button and its horizontal box.
        Dialog.ChBox_ShowLegBox->click();
        EXPECT_FALSE(Dialog.sb_FontLegBox->isEnabled());
        EXPECT_FALSE(Dialog.ChBox_ShowHoriz->isEnabled());
        // With an automatic plot position the frame edits show the last drawing, disabled.
        EXPECT_FALSE(Dialog.Ed_FrameLeft->isEnabled());
        EXPECT_EQ(Dialog.Ed_FrameLeft->text(), QString("50"));
        // Turning the automatic position off makes the frame edits and the centre box editable.
        Dialog.ChBox_AutoPosFrame->click();
        EXPECT_TRUE(Dialog.Ed_FrameLeft->isEnabled());
        EXPECT_TRUE(Dialog.ChBox_CenterFrame->isEnabled());
        Dialog.ChBox_ShowZeroLine->click();
        EXPECT_FALSE(Dialog.ceZeroLine->isEnabled());
        Dialog.Ok->click();
    }));
    const TGraphEnvironment& env = *Params.Environment;
    // Numbers as marks give ShowMarksX 1 with LabelMarksX 0; no marks on Y clear ShowMarksY,
    // ShowMarksYRight and LabelMarksY.
    EXPECT_EQ(env.ShowMarksX, 1);
    EXPECT_EQ(env.LabelMarksX, 0);
    EXPECT_EQ(env.ShowMarksY, 0);
    EXPECT_EQ(env.ShowMarksYRight, 0);
    EXPECT_EQ(env.LabelMarksY, 0);
    // AutoScaleX and AutoTicksX are cleared by the two boxes unchecked on the X page.
    EXPECT_EQ(env.AutoScaleX, 0);
    EXPECT_EQ(env.AutoTicksX, 0);
    EXPECT_EQ(env.ShowGridY, 0);
    EXPECT_EQ(env.ShowLegends, 0);
    EXPECT_EQ(env.AutoPlotPos, 0);
    EXPECT_EQ(env.ShowZeroLines, 0);
}

TEST_F(SettingsDialogTest, LabelStartShowsOnceTheLabelsDialogAddedLabels) {
    bool hiddenFirst = false;
    bool shownAfter = false;
    int maximum = 0;
    QString title;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        // Until labels exist, the start spin box is hidden.
        hiddenFirst = Dialog.AxisX.seStrtLeg->isHidden();
        // bLegend opens the labels dialog modally, so its handler is armed before the click;
        // inside it each bAdd opens an item dialog, armed again before every click.
        WhenModal([&](QDialog& Labels) {
            auto& labels = static_cast<TFormDlgLegsAxis&>(Labels);
            title = labels.windowTitle();
            for (const char* value : {"1", "2", "3"}) {
                // Each item dialog gets a value and a text, such as "2" and "L2", and confirms.
                WhenModal([value](QDialog& Item) {
                    auto& item = static_cast<TFormDlgItemLegend&>(Item);
                    item.eValue->setText(value);
                    item.eTextLeg->setText(QString("L") + value);
                    item.bOK->click();
                });
                labels.bAdd->click();
            }
            labels.OKBtn->click();
        });
        Dialog.AxisX.bLegend->click();
        shownAfter = !Dialog.AxisX.seStrtLeg->isHidden();
        maximum = Dialog.AxisX.seStrtLeg->maximum();
        Dialog.Ok->click();
    }));
    EXPECT_TRUE(hiddenFirst);
    EXPECT_TRUE(shownAfter);
    // The start spin box's maximum follows the label count, three here.
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(title, QString("Подписи к оси X"));
    EXPECT_EQ(LegendsX.Count(), 0); // the caller's list, until the caller takes the copy
    ASSERT_EQ(Params.LegendsX->Count(), 3);
    // GetText counts from 1, so index 3 is the last label added.
    EXPECT_EQ(Params.LegendsX->GetText(3), "L3");
}

TEST_F(SettingsDialogTest, FontButtonStartsFromTheAngleShownAndKeepsIt) {
    TFontChoice chosen;
    chosen.Font = QFont("DejaVu Serif");
    chosen.Font.setPointSize(14);
    chosen.Font.setBold(true);
    chosen.Color = QColor(0, 0, 255);
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        FontAnswer = chosen;
        // The angle is set on the spin box first; the font answer has no angle, and the stored
        // font must keep 90.
        Dialog.AxisY.SEd_Angle->setValue(90);
        Dialog.AxisY.bFontLeg->click();
        // The legend box's font button gets the same answer, so FontLegends takes the family too.
        Dialog.sb_FontLegBox->click();
        Dialog.Ok->click();
    }));
    const TFontRec font = Params.Environment->FontMarksY;
    const std::int32_t size = font.Size; // packed fields: read by value
    const std::uint32_t color = font.Color;
    const std::int32_t angle = font.Angle;
    EXPECT_EQ(font.Name(), "DejaVu Serif");
    EXPECT_EQ(size, 14);
    EXPECT_TRUE(font.Bold());
    // QColor(0, 0, 255) is stored with blue in bits 16 to 23, giving 0x00FF0000.
    EXPECT_EQ(color, 0x00FF0000u);
    EXPECT_EQ(angle, 90);
    EXPECT_EQ(Params.Environment->FontLegends.Name(), "DejaVu Serif");
    // The X marks font was not touched and keeps its value.
    EXPECT_EQ(Params.Environment->FontMarksX, Original.FontMarksX);
}

TEST_F(SettingsDialogTest, ColoursGridStyleAndCaptionsReachTheRecord) {
    ColorAnswer = TColorChoice{QColor(0x12, 0x34, 0x56), {}};
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        // ButtonClick asks the colour service, which returns ColorAnswer.
        Dialog.ceIntFon->ButtonClick();
        Dialog.AxisX.Stl_Grid->SetStlExt(pseBmpD2S4);
        Dialog.Ok->click();
    }));
    const std::uint32_t back = Params.Environment->ColorPlotBack;
    // Red 0x12 lands in the low byte and blue 0x56 in bits 16 to 23, giving 0x00563412.
    EXPECT_EQ(back, 0x00563412u);
    EXPECT_EQ(Params.Environment->GridStyleX, pseBmpD2S4);
}

TEST_F(SettingsDialogTest, CaptionsDialogWorksOnTheDialogsCopies) {
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        // bCaptions opens the captions dialog modally, so its handler is armed first; it sees the
        // dialog's copy of the texts.
        WhenModal([](QDialog& Captions) {
            auto& dialog = static_cast<TFormCaptions&>(Captions);
            EXPECT_EQ(dialog.Edits[0]->text(), QString("Title"));
            dialog.Edits[9]->setText("Right");
            dialog.CheckBoxes[0]->setChecked(false);
            dialog.bOk->click();
        });
        Dialog.bCaptions->click();
        Dialog.Ok->click();
    }));
    EXPECT_EQ((*Params.Captions)[9], "Right");
    // The unchecked slot 0 is stored in the dialog's record of flags.
    EXPECT_EQ(Params.Environment->ShowCaptions[0], 0);
    EXPECT_EQ(Captions[9], ""); // the caller's, until the caller takes the copy
}

TEST_F(SettingsDialogTest, OptionsSavedAndLoadedBackGiveTheSameRecord) {
    // Values away from the defaults, so the save and load round trip cannot pass on defaults
    // alone.
    Env.ColorOuterBack = 0x00ABCDEF;
    Env.FuncStyles[100].PointStyle = pstStar;
    const std::string file = Path("look.ogr");
    // The dialog is cancelled, yet Save has already written the file.
    ASSERT_FALSE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        FileAnswer = QString::fromStdString(file);
        Type(Dialog.AxisX.Ed_StepGrid, "2.5"); // stored before the file is written
        Dialog.bSave->click();
        Dialog.bCancel->click();
    }));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].Save);
    EXPECT_EQ(Requests[0].Title, QString("Сохранение опций графика"));
    // The filter is a "|" separated list of description and pattern pairs.
    EXPECT_EQ(Requests[0].Filter, QString("Опции графика - (*.ogr)|*.ogr|Все файлы - (*.*)|*.*"));
    EXPECT_EQ(Requests[0].DefaultExt, QString(".ogr"));
    TGraphEnvironment saved = Env;
    // The expected file holds the caller's record plus the typed step, the only change made before
    // Save.
    saved.TickStepX.Set(2.5);
    ASSERT_EQ(Messages.size(), 1);
    // The message carries the record size and the OptionsSum of what was written, so the sum
    // checks the whole record.
    EXPECT_EQ(Messages[0], QString("SizeOf(Rec) = 2252, Rec.Sum = %1").arg(OptionsSum(saved)));
    EXPECT_TRUE(Errors.isEmpty());

    // Another chart's dialog loads it: every page shows it at once, the record is the same.
    TGraphEnvironment other = DefaultEnvironment();
    // A different starting record, so the grid box being checked after Load shows the loaded value
    // reached the page at once.
    other.ShowGridX = 0;
    Params.Environment = &other;
    Requests.clear();
    QString stepShown;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        FileAnswer = QString::fromStdString(file);
        Dialog.bLoad->click();
        stepShown = Dialog.AxisX.Ed_StepGrid->text();
        EXPECT_TRUE(Dialog.AxisX.ChBox_ShowGrid->isChecked());
        Dialog.Ok->click();
    }));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_FALSE(Requests[0].Save);
    EXPECT_EQ(Requests[0].Title, QString("Загрузка опций графика"));
    // The loaded step shows with two decimals.
    EXPECT_EQ(stepShown, QString("2.50"));
    // The record loaded and confirmed equals the saved one byte for byte.
    EXPECT_TRUE(SameBytes(*Params.Environment, saved));
}

TEST_F(SettingsDialogTest, ADamagedOptionsFileIsRefusedAndChangesNothing) {
    const std::string file = Path("bad.ogr");
    TOptionsImage image = OptionsToImage(DefaultEnvironment());
    image[100] ^= 1; // a record byte, the checksum left as it was
    {
        std::ofstream out(file, std::ios::binary);
        // Written as raw bytes so the file has the image's exact layout.
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
    }
    Env.ColorPlotBack = 0x00112233;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        FileAnswer = QString::fromStdString(file);
        Dialog.bLoad->click();
        // The refused load leaves the colour shown from the dialog's own record.
        EXPECT_EQ(Dialog.ceIntFon->ColorValue(), 0x00112233u);
        Dialog.Ok->click();
    }));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QString("Ошибка в файле опций"));
    const std::uint32_t back = Params.Environment->ColorPlotBack;
    // The OK after the failed load stores the record as it was before.
    EXPECT_EQ(back, 0x00112233u);
}

TEST_F(SettingsDialogTest, OptionsFilesCarryTheExtensionButNotTheChartsAnnotations) {
    const std::string file = Path("ext.ogr");
    TGraphExtension saved;
    saved.AxisY.Log = true;
    saved.Style(2).BandTo = 1;
    saved.Annotations.emplace_back(); // a chart's content: not in an options file
    // Saved with one annotation, to check that annotations do not travel in an options file.
    SaveOptionsFile(file, DefaultEnvironment(), saved);
    TGraphExtension mine;
    mine.AxisX.TidyTicks = true;
    // mine has its own annotation and a setting the file lacks, to show which parts the load
    // replaces.
    mine.Annotations.emplace_back().Text = "mine";
    Params.Extension = &mine;
    const auto load = [&] {
        return Run([&](TFormEnvGrph& Dialog) {
            Serve(Dialog);
            FileAnswer = QString::fromStdString(file);
            Dialog.bLoad->click();
            Dialog.Ok->click();
        });
    };
    ASSERT_TRUE(load());
    ASSERT_NE(Params.Extension, nullptr);
    TGraphExtension expected = saved;
    // The loaded extension equals the saved one except for annotations, which stay the chart's
    // own.
    expected.Annotations = mine.Annotations;
    EXPECT_EQ(*Params.Extension, expected);
    EXPECT_TRUE(Errors.isEmpty());

    // A damaged extension: the record loads, the settings beyond it do not, and the user hears.
    std::vector<std::uint8_t> bytes = OptionsToBytes(DefaultEnvironment(), saved);
    // Flipping a bit of the last byte damages the extension part only.
    bytes.back() ^= 1;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Pointed back at mine, since the earlier run redirected Params to the dialog's copy.
    Params.Extension = &mine;
    ASSERT_TRUE(load());
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QString::fromUtf8(kOptionsExtensionDamaged));
    // mine's TidyTicks is not kept: the expected state has it cleared, while the annotations
    // remain mine.
    EXPECT_FALSE(Params.Extension->AxisX.TidyTicks);
    EXPECT_EQ(Params.Extension->Annotations, mine.Annotations);
}

// The right axis: its box on the series page belongs to the current series' style, its scale
// and title sit on the Y page; all of it reaches the chart only through a good OK.
TEST_F(SettingsDialogTest, TheRightAxisBoxesCarryTheStylesAndTheAxisSettings) {
    TGraphExtension ext;
    // Items counts from 1: series 1 is TWR with style 1, whose style starts on the right axis.
    ext.Style(Funcs.Items(1)->StyleIndex).RightAxis = true;
    Params.Extension = &ext;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        EXPECT_EQ(Dialog.ChBox_RightAxis->text(), QString::fromUtf8("Правая ось"));
        // The right-axis controls exist only on the Y page.
        EXPECT_EQ(Dialog.AxisX.gbRight, nullptr);
        // Row 0 is TWR and row 1 Growth; the box follows the current row's style.
        Dialog.clbFuncs->setCurrentRow(0);
        EXPECT_TRUE(Dialog.ChBox_RightAxis->isChecked());
        Dialog.clbFuncs->setCurrentRow(1);
        EXPECT_FALSE(Dialog.ChBox_RightAxis->isChecked());
        // This click sets Growth's style on the right axis; the next, on row 0, takes TWR's style
        // off it.
        Dialog.ChBox_RightAxis->click();
        Dialog.clbFuncs->setCurrentRow(0);
        Dialog.ChBox_RightAxis->click();
        Dialog.AxisY.ChBox_LogRight->setChecked(true);
        Dialog.AxisY.Ed_TitleRight->setText(QString::fromUtf8("МОП"));
        Type(Dialog.AxisY.Ed_Max, "abc");
        Dialog.Ok->click();
        EXPECT_FALSE(Dialog.Extension.AxisY2.Log) << "a refused OK changes nothing";
        Type(Dialog.AxisY.Ed_Max, "12");
        Dialog.Ok->click();
    }));
    ASSERT_NE(Params.Extension, nullptr);
    const TGraphExtension& out = *Params.Extension;
    EXPECT_FALSE(out.Style(Funcs.Items(1)->StyleIndex).RightAxis);
    // Items(2) is Growth with style 2 and Items(1) TWR with style 1.
    EXPECT_TRUE(out.Style(Funcs.Items(2)->StyleIndex).RightAxis);
    EXPECT_TRUE(out.AxisY2.Log);
    EXPECT_EQ(out.AxisY2.Title, kestrom::text::Utf8ToCp1251("МОП"));
}

// "Заливка до" on the series page sets the current series' style's band: the partner, its
// colour (the series' own to start with) and its opacity in percent.
TEST_F(SettingsDialogTest, TheBandControlsSetTheCurrentStylesBand) {
    TGraphExtension ext;
    ext.Style(2).BandTo = 9; // a style no series of the chart has
    ext.Style(2).BandOpacity = 100;
    Params.Extension = &ext;
    // FuncStyles[1] is TWR's style, whose line colour becomes the band colour when a band is first
    // chosen.
    Env.FuncStyles[1].LineColor = 0x00123456;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        Dialog.clbFuncs->setCurrentRow(1);
        // A partner style that no series uses is shown by its number.
        EXPECT_EQ(Dialog.cbBandTo->currentText(), QString::fromUtf8("стиль 9"));
        EXPECT_TRUE(Dialog.ceBand->isEnabled());
        Dialog.clbFuncs->setCurrentRow(0);
        QStringList items;
        for (int i = 0; i < Dialog.cbBandTo->count(); ++i)
            items << Dialog.cbBandTo->itemText(i);
        // The list holds "нет" and the other series, never the current one.
        EXPECT_EQ(items, QStringList({"нет", "Growth", "Distr"}));
        EXPECT_FALSE(Dialog.ceBand->isEnabled()) << "no band, no colour";
        Dialog.cbBandTo->setCurrentIndex(2);
        // In Qt, setCurrentIndex alone does not emit activated, which only fires on a user's
        // choice; the test emits it to run the dialog's handler.
        emit Dialog.cbBandTo->activated(2);
        EXPECT_TRUE(Dialog.seBandOpacity->isEnabled());
        Dialog.seBandOpacity->setValue(50);
        Dialog.Ok->click();
    }));
    ASSERT_NE(Params.Extension, nullptr);
    const TFuncStyleExtension& band = Params.Extension->Style(1);
    // Index 2 is Distr, whose style is 3, so the band partner is stored as style 3.
    EXPECT_EQ(band.BandTo, 3);
    EXPECT_EQ(band.BandColor, 0x00123456u);
    // The spin box shows percent, and 50 is stored as 128.
    EXPECT_EQ(band.BandOpacity, 128);
    EXPECT_EQ(Params.Extension->Style(2).BandOpacity, 100) << "untouched, not rounded";
}

TEST_F(SettingsDialogTest, SeriesListShowsEachSeriesAndMovesTheCurrentOne) {
    // Items(2) is Growth: hidden, so its row is unchecked; style 3 (Distr) out of the legend puts
    // its name in brackets.
    Funcs.Items(2)->SetVisible(false);
    Env.FuncStyles[3].ShowInLegend = 0;
    std::vector<bool> upEnabled;
    std::vector<bool> downEnabled;
    QStringList texts;
    bool hiddenInSilver = false;
    bool shownInSilver = true;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        QListWidget* list = Dialog.clbFuncs;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text() +
                         (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
        EXPECT_EQ(Dialog.FuncIndex(), 0);
        // Hidden series are written in silver: their text has nothing darker (the text is
        // smoothed against white), the others are written in black.
        Dialog.PageControl->setCurrentIndex(epFuncs);
        const QImage drawn =
            list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The scan starts 30 pixels past the text's left edge and covers 41 columns, so the sample
        // picture drawn before the text is not measured.
        const int textLeft = FuncSampleTextLeft(Dialog.FuncItemHeight()) + 30;
        const auto darkest = [&](int Row) {
            const QRect r = list->visualItemRect(list->item(Row));
            int gray = 255;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left() + textLeft;
                     x <= std::min(r.right(), r.left() + textLeft + 40); ++x)
                    gray = std::min(gray, qGray(drawn.pixel(x, y)));
            return gray;
        };
        // A hidden row's darkest text pixel must be grey: at least 0xA0, yet below 0xF0 so that
        // some text is there at all.
        hiddenInSilver = darkest(1) >= 0xA0 && darkest(1) < 0xF0;
        // Row 2 is a shown series, so its text has pixels darker than 0xA0.
        shownInSilver = darkest(2) >= 0xA0;
        // Up is disabled on the first row and Down on the last.
        for (int row : {0, 1, 2}) {
            list->setCurrentRow(row);
            upEnabled.push_back(Dialog.bUp->isEnabled());
            downEnabled.push_back(Dialog.bDown->isEnabled());
        }
        Dialog.bUp->click(); // Distr before Growth
        EXPECT_EQ(Dialog.FuncIndex(), 1);
        EXPECT_EQ(list->currentRow(), 1);
        // Deletes Distr, now row 1; the current index stays 1, which is now Growth.
        Dialog.bDelete->click();
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(Dialog.FuncIndex(), 1);
        Dialog.Ok->click();
    }));
    EXPECT_EQ(texts, QStringList({"TWR+", "Growth-", "[Distr]+"}));
    EXPECT_TRUE(hiddenInSilver);
    EXPECT_FALSE(shownInSilver);
    EXPECT_EQ(upEnabled, std::vector<bool>({false, true, true}));
    EXPECT_EQ(downEnabled, std::vector<bool>({true, true, false}));
    EXPECT_TRUE(Form.FuncsChanged());
    ASSERT_EQ(Params.Funcs->Count(), 2);
    // The dialog's list is TWR then Growth; Items counts from 1.
    EXPECT_EQ(Params.Funcs->Items(1)->Name, "TWR");
    EXPECT_EQ(Params.Funcs->Items(2)->Name, "Growth");
    EXPECT_EQ(Funcs.Count(), 3); // the caller's list is untouched
}

TEST_F(SettingsDialogTest, NewSeriesIsAppendedAtTheEndWithItsCheckMarkSet) {
    int rows = 0;
    bool checked = false;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        WhenModal([](QDialog& New) {
            auto& dialog = static_cast<TFormDlgNewFunc&>(New);
            EXPECT_EQ(dialog.windowTitle(), QString("Функция"));
            // The new-series dialog opens with 100 points and an empty name.
            EXPECT_EQ(dialog.seCountPnt->value(), 100);
            EXPECT_TRUE(dialog.eNameFunc->text().isEmpty());
            dialog.eNameFunc->setText("Новая");
            dialog.seCountPnt->setValue(5);
            dialog.bOk->click();
        });
        Dialog.bNew->click();
        rows = Dialog.clbFuncs->count();
        checked = Dialog.clbFuncs->item(rows - 1)->checkState() == Qt::Checked;
        EXPECT_EQ(Dialog.FuncIndex(), 0); // the current series stays current
        Dialog.Ok->click();
    }));
    EXPECT_EQ(rows, 4);
    EXPECT_TRUE(checked);
    ASSERT_EQ(Params.Funcs->Count(), 4);
    TFuncForGraph& added = *Params.Funcs->Items(4);
    EXPECT_EQ(added.Name, "\xCD\xEE\xE2\xE0\xFF"); // "Новая" in Windows-1251
    EXPECT_EQ(added.StyleIndex, 100);
    ASSERT_EQ(added.Count(), 5);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(added.GetPoint(i).X + added.GetPoint(i).Y, 0.0);
    EXPECT_TRUE(Form.FuncsChanged());
}

TEST_F(SettingsDialogTest, UncheckingASeriesAndCancellingTheNewSeriesDialog) {
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        // The rejected new-series dialog leaves the list and the change flag as they were.
        WhenModal([](QDialog& New) { New.reject(); });
        Dialog.bNew->click();
        EXPECT_FALSE(Dialog.FuncsChanged());
        Dialog.clbFuncs->item(1)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(Dialog.FuncsChanged());
        // The test expects the row whose check box changed to become current.
        EXPECT_EQ(Dialog.FuncIndex(), 1);
        Dialog.Ok->click();
    }));
    EXPECT_EQ(Params.Funcs->Count(), 3);
    EXPECT_FALSE(Params.Funcs->Items(2)->Visible());
    // The caller's series stays visible; only the dialog's copy was hidden.
    EXPECT_TRUE(Funcs.Items(2)->Visible());
}

TEST_F(SettingsDialogTest, OptionsDialogRestylesTheSeriesAndTheColumnKindDisablesLineControls) {
    QString group;
    bool lineEnabledAfter = true;
    QImage sample;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        // Row 1 is Growth, style 2, which the options dialog names in its group title.
        Dialog.clbFuncs->setCurrentRow(1);
        WhenModal([&](QDialog& Options) {
            auto& dialog = static_cast<TFormDlgOptFunc&>(Options);
            group = dialog.gbShowPar->title();
            EXPECT_EQ(dialog.edNameFunc->text(), QString("Growth"));
            EXPECT_TRUE(dialog.Stl_LineFunc->isEnabled());
            // Columns as point style disable the line style and the line and point size controls.
            dialog.Stl_PointFunc->setCurrentIndex(pstColumns);
            lineEnabledAfter = dialog.Stl_LineFunc->isEnabled() ||
                               dialog.SEd_SizeLine->isEnabled() || dialog.SEd_WPoint->isEnabled() ||
                               dialog.SEd_HPoint->isEnabled();
            // The preview picture is compared below with FuncSampleImage for style 2 with columns,
            // both 54 by 36.
            sample = dialog.ImgFunc->pixmap().toImage();
            // Unchecking the legend box clears ShowInLegend, so the list text gains brackets.
            dialog.cbShowLegend->setChecked(false);
            dialog.edNameFunc->setText("Bars");
            dialog.bOk->click();
        });
        Dialog.bOptions->click();
        EXPECT_EQ(Dialog.clbFuncs->item(1)->text(), QString("[Bars]"));
        Dialog.Ok->click();
    }));
    EXPECT_EQ(group, QString("Параметры показа (2) : "));
    EXPECT_FALSE(lineEnabledAfter);
    TFuncStyle columns = DefaultEnvironment().FuncStyles[2];
    columns.PointStyle = pstColumns;
    EXPECT_EQ(sample.size(), QSize(54, 36));
    EXPECT_EQ(sample.convertToFormat(QImage::Format_RGB32),
              FuncSampleImage(columns, 54, 36).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(Params.Environment->FuncStyles[2].PointStyle, pstColumns);
    EXPECT_EQ(Params.Environment->FuncStyles[2].ShowInLegend, 0);
    EXPECT_EQ(Params.Funcs->Items(2)->Name, "Bars");
}

TEST_F(SettingsDialogTest, DoubleClickOnAnEmptyListDoesNothing) {
    Funcs.Clear();
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        EXPECT_FALSE(Dialog.bOptions->isEnabled());
        EXPECT_FALSE(Dialog.bDelete->isEnabled());
        // The handlers are called directly because disabled buttons ignore a click; on an empty
        // list they must do nothing.
        Dialog.bOptionsClick();
        Dialog.bEditClick();
        Dialog.Ok->click();
    }));
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_FALSE(Form.FuncsChanged());
}

TEST_F(SettingsDialogTest, PointEditorReplacesThePointsOnlyOnOk) {
    bool cancelledKept = false;
    QString badCellError;
    ASSERT_TRUE(Run([&](TFormEnvGrph& Dialog) {
        Serve(Dialog);
        // Edited, then cancelled.
        WhenModal([](QDialog& Points) {
            auto& dialog = static_cast<TFormDlgFuncPoints&>(Points);
            EXPECT_EQ(dialog.Table.RowCount(), 5);
            // Row 0, column 1 is the first point's Y; Cancel must leave it at 0.
            dialog.Model->setData(dialog.Model->index(0, 1), "99", Qt::EditRole);
            dialog.bCancel->click();
        });
        Dialog.bEdit->click();
        // TWR's first point is (0, 0), so a Y of 0 and no change flag show the cancelled edit was
        // dropped.
        cancelledKept = Dialog.Funcs.Items(1)->GetY(1) == 0.0 && !Dialog.FuncsChanged();

        // Pasted, a bad cell refused, corrected, confirmed.
        WhenModal([&](QDialog& Points) {
            auto& dialog = static_cast<TFormDlgFuncPoints&>(Points);
            dialog.grdPoints->setCurrentIndex(dialog.Model->index(0, 0));
            // Rows are split by newlines and columns by a tab or ';'; pasted from row 0, the three
            // rows replace the first three points.
            QGuiApplication::clipboard()->setText("10\t1.5\n20;abc\n30;3.5\n");
            dialog.bPasteClick();
            // "abc" in row 2's Y refuses OK: the dialog stays open and the cursor moves to that
            // cell, index (1, 1).
            dialog.bOk->click();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.grdPoints->currentIndex(), dialog.Model->index(1, 1));
            dialog.Model->setData(dialog.Model->index(1, 1), "2.5", Qt::EditRole);
            // Rows 3 and 4 of the old points go.
            dialog.grdPoints->selectionModel()->select(
                QItemSelection(dialog.Model->index(3, 0), dialog.Model->index(4, 1)),
                QItemSelectionModel::ClearAndSelect);
            // Deleting rows 3 and 4 leaves just the three pasted points.
            dialog.bDeleteRows->click();
            EXPECT_EQ(dialog.lCount->text(), QString("Точек: 3"));
            dialog.bOk->click();
        });
        Dialog.bEdit->click();
        Dialog.Ok->click();
    }));
    EXPECT_TRUE(cancelledKept);
    ASSERT_EQ(Errors.size(), 1);
    // The error numbers the point from 1 and names the column.
    EXPECT_EQ(Errors[0], QString("Точка 2, Y: 'abc' is not a valid floating point value"));
    EXPECT_TRUE(Form.FuncsChanged());
    const TFuncForGraph& series = *Params.Funcs->Items(1);
    ASSERT_EQ(series.Count(), 3);
    // The stored points are (10, 1.5), (20, 2.5) and (30, 3.5).
    EXPECT_EQ(series.GetX(2), 20.0);
    EXPECT_EQ(series.GetY(2), 2.5);
    EXPECT_EQ(series.GetY(3), 3.5);
}

TEST_F(SettingsDialogTest, EnterIsOkEscapeIsCancelAndTabFollowsTheReadingOrder) {
    EXPECT_FALSE(Run([](TFormEnvGrph& Dialog) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Escape rejects the dialog, so Run returns false.
        QApplication::sendEvent(&Dialog, &escape);
    }));
    EXPECT_TRUE(Run([](TFormEnvGrph& Dialog) {
        Dialog.AxisX.Ed_Min->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Return with the focus in an edit still confirms the dialog.
        QApplication::sendEvent(&Dialog, &enter);
    }));

    // The named controls of the X page in the order Tab reaches them.
    QStringList order;
    // Walks the focus chain from the first X-page control, stopping after 30 names or at the first
    // widget outside the page.
    for (QWidget* w = Form.AxisX.ChBox_AutoGap; order.size() < 30; w = w->nextInFocusChain()) {
        if (!Form.AxisX.Page->isAncestorOf(w) && w != Form.AxisX.Page)
            break;
        // Only named widgets that take Tab focus count; Qt's internal "qt_" children are skipped.
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() &&
            !w->objectName().startsWith("qt_"))
            order << w->objectName();
    }
    EXPECT_EQ(order,
              QStringList({"ChBox_AutoGapX", "Ed_LeftX",         "Ed_RightX",       "ChBox_LogX",
                           "ChBox_DateX",    "Ed_DateFormatX",   "ChBox_ShowZoomX", "Ed_ZoomMinX",
                           "Ed_ZoomMaxX",    "ChBox_AutoExactX", "SEd_ExactX",      "bFontLegX",
                           "SEd_AngleX",     "ChBox_IntGridX",   "ChBox_AutoGridX", "Ed_StartGridX",
                           "Ed_StepGridX",   "bLegendX",         "ChBox_AutoLegX",  "seStrtLegX",
                           "seStepLegX"}));
}

TEST_F(SettingsDialogTest, EveryDialogFitsA1024By768Screen) {
    const auto fits = [](QDialog& Dialog) {
        // adjustSize lays the dialog out first; the larger of its hint and its size must fit 1000
        // by 700, inside a 1024 by 768 screen.
        Dialog.adjustSize();
        const QSize size = Dialog.sizeHint().expandedTo(Dialog.size());
        EXPECT_LE(size.width(), 1000) << Dialog.objectName().toStdString();
        EXPECT_LE(size.height(), 700) << Dialog.objectName().toStdString();
    };
    fits(Form);
    TFormDlgOptFunc options;
    fits(options);
    TFormDlgNewFunc newFunc;
    fits(newFunc);
    TFormDlgFuncPoints points;
    fits(points);
}

} // namespace
} // namespace kestrom
