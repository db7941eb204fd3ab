// The two dialogs on a chart's own labels, captions and settings, as the settings dialog will run
// them: what is confirmed shows on the chart's next picture.
#include "core/render/metafile.h"
#include "gui/dialogs/dlg_item_legend.h"
#include "gui/dialogs/dlg_legs_axis.h"
#include "gui/dialogs/form_captions.h"
#include "gui/dialogs/form_env_grph.h"
#include "gui/dialogs/radio_group.h"
#include "support/chart_test_support.h"
#include "support/modal_driver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstring>
#include <functional>
#include <set>
#include <string>

namespace kestrom {
namespace {

using testing_support::ChartWidgetTest;
using testing_support::WhenModal;

std::set<std::string> TextsOf(const TMetafile& Picture) {
    std::set<std::string> texts;
    for (const TMfText& text : Picture.RecordsOf<TMfText>())
        texts.insert(text.Text);
    return texts;
}

using DialogsOnChartTest = ChartWidgetTest;

TEST_F(DialogsOnChartTest, ConfirmedLabelsAndCaptionsAreDrawn) {
    TFormDlgLegsAxis labels;
    labels.setWindowTitle("Подписи к оси X");
    labels.SetDecimalSeparator('.');
    WhenModal([&labels](QDialog&) {
        for (const char* value : {"8", "2"}) {
            WhenModal([value](QDialog& Item) {
                auto& dialog = static_cast<TFormDlgItemLegend&>(Item);
                dialog.eValue->setText(value);
                dialog.eTextLeg->setText(QString("at") + value);
                dialog.bOK->click();
            });
            labels.bAdd->click();
        }
        labels.OKBtn->click();
    });
    ASSERT_TRUE(labels.Execute(Chart->LegendsX()));

    TFormCaptions captions;
    TGraphEnvironment& env = Chart->Environment();
    WhenModal([&captions](QDialog&) {
        captions.Edits[0]->setText("Chart title");
        captions.Edits[4]->setText("Hidden bottom");
        captions.CheckBoxes[4]->setChecked(false);
        captions.bOk->click();
    });
    ASSERT_TRUE(captions.Execute(Chart->Captions(), env.FontCaptions, env.ShowCaptions));

    Chart->Redraw();
    const std::set<std::string> texts = TextsOf(Chart->Metafile());
    EXPECT_TRUE(texts.count("at2"));
    EXPECT_TRUE(texts.count("at8"));
    EXPECT_TRUE(texts.count("Chart title"));
    EXPECT_FALSE(texts.count("Hidden bottom"));
    EXPECT_EQ(Chart->Captions()[4], "Hidden bottom");
}

// The settings dialog as the chart's menu runs it.
class SettingsOnChartTest : public ChartWidgetTest {
protected:
    SettingsOnChartTest() {
        Chart->OnEnvironmentChange = [this](TGraphSimple&) {
            ++EnvironmentChanges;
            DrawsAtChange = Draws;
        };
    }
    // Runs the settings dialog with Action while it is up.
    void Settings(std::function<void(TFormEnvGrph&)> Action) {
        WhenModal([Action](QDialog& Dialog) { Action(static_cast<TFormEnvGrph&>(Dialog)); });
        Chart->ShowSettingsDialog();
    }

    int EnvironmentChanges = 0;
    int DrawsAtChange = -1;
};

TEST_F(SettingsOnChartTest, OkAfterUncheckingASeriesHidesItInTheChart) {
    // A remap is no part of a copy: it tells the chart's own series from the dialog's copy.
    Chart->Funcs().Items(1)->SetYRemap(0, 10, 0, 100);
    const int draws = Draws;
    Settings([](TFormEnvGrph& Dialog) {
        Dialog.PageControl->setCurrentIndex(epFuncs);
        Dialog.clbFuncs->item(0)->setCheckState(Qt::Unchecked);
        Dialog.ceIntFon->SetColorValue(0x00CCFFEE);
        Dialog.Ok->click();
    });
    ASSERT_EQ(Chart->Funcs().Count(), 1);
    EXPECT_FALSE(Chart->Funcs().Items(1)->Visible());
    EXPECT_FALSE(Chart->Funcs().Items(1)->HasYRemap()); // the series list is the dialog's copy
    EXPECT_EQ(Chart->State().SettingsPage, epFuncs);
    const std::uint32_t back = Chart->Environment().ColorPlotBack;
    EXPECT_EQ(back, 0x00CCFFEEu);
    // The event comes first, then the new picture.
    EXPECT_EQ(EnvironmentChanges, 1);
    EXPECT_EQ(DrawsAtChange, draws);
    EXPECT_GT(Draws, draws);
    bool plotBack = false;
    for (const TMfBrush& brush : Chart->Metafile().RecordsOf<TMfBrush>())
        plotBack = plotBack || brush.Color == 0x00CCFFEEu;
    EXPECT_TRUE(plotBack);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(SettingsOnChartTest, SeriesAreTakenOverOnlyWhenTheyChanged) {
    Chart->Funcs().Items(1)->SetYRemap(0, 10, 0, 100);
    Chart->LegendsX().Add("at 5", 5);
    Chart->Captions()[0] = "Old";
    Settings([](TFormEnvGrph& Dialog) {
        Dialog.AxisY.rgMark->Button(mkNone)->click();
        Dialog.Captions[0] = "New";
        Dialog.LegendsX.SetText(1, "five");
        Dialog.Ok->click();
    });
    EXPECT_TRUE(Chart->Funcs().Items(1)->HasYRemap()); // still the chart's own series
    EXPECT_EQ(Chart->Environment().ShowMarksY, 0);
    EXPECT_EQ(Chart->Environment().ShowMarksYRight, 0);
    EXPECT_EQ(Chart->Captions()[0], "New");
    EXPECT_EQ(Chart->LegendsX().GetText(1), "five");
    const std::set<std::string> texts = TextsOf(Chart->Metafile());
    EXPECT_TRUE(texts.count("New"));
    EXPECT_TRUE(texts.count("five"));
}

TEST_F(SettingsOnChartTest, CancelChangesNothingButThePage) {
    std::vector<char> env(sizeof(TGraphEnvironment));
    std::memcpy(env.data(), &Chart->Environment(), env.size());
    const int draws = Draws;
    Chart->State().SettingsPage = epColors;
    QString opened;
    Settings([&opened](TFormEnvGrph& Dialog) {
        opened = Dialog.PageControl->currentWidget()->objectName();
        Dialog.clbFuncs->item(0)->setCheckState(Qt::Unchecked);
        Dialog.ChBox_ShowZeroLine->click();
        Dialog.PageControl->setCurrentIndex(epGrid);
        Dialog.bCancel->click();
    });
    EXPECT_EQ(opened, QString("pColor"));
    EXPECT_EQ(Chart->State().SettingsPage, epGrid);
    EXPECT_EQ(std::memcmp(env.data(), &Chart->Environment(), env.size()), 0);
    EXPECT_TRUE(Chart->Funcs().Items(1)->Visible());
    EXPECT_EQ(Draws, draws);
    EXPECT_EQ(EnvironmentChanges, 0);
}

} // namespace
} // namespace kestrom
