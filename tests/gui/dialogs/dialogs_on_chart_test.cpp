// The two dialogs on a chart's own labels, captions and settings, as the settings dialog will run
// them: what is confirmed shows on the chart's next picture.
#include "../chart/chart_test_support.h"
#include "core/render/metafile.h"
#include "gui/dialogs/dlg_item_legend.h"
#include "gui/dialogs/dlg_legs_axis.h"
#include "gui/dialogs/form_captions.h"
#include "modal_driver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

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

} // namespace
} // namespace kestrom
