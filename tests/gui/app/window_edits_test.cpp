// The window as its users meet it: what the user makes of a chart lasts through the buttons, and
// the results never contradict their inputs.
#include "../dialogs/modal_driver.h"
#include "core/calc/calculator_charts.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"
#include "gui/app/main_form.h"
#include "gui/chart/graph_simple.h"
#include "gui/dialogs/form_env_grph.h"
#include "window_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <string>

namespace kestrom {
namespace {

using testing_support::WhenModal;

class WindowEditsTest : public ::testing::Test {
protected:
    WindowEditsTest() {
        Form.SetDecimalSeparator('.');
        Form.SetErrorDisplay([this](const QString& Message) { Errors << Message; });
        Form.show();
    }

    // The settings dialog of Chart, run from its menu, with Action while it is up.
    static void Settings(TGraphSimple* Chart, std::function<void(TFormEnvGrph&)> Action) {
        WhenModal([Action](QDialog& Dialog) { Action(static_cast<TFormEnvGrph&>(Dialog)); });
        Chart->ShowSettingsDialog();
    }

    TForm1 Form;
    QStringList Errors;
};

// Names, styles and visibility set on the series page, and a series added there, last through
// "Расчет" and "Построить"; only the points of the window's own series are refilled.
TEST_F(WindowEditsTest, SeriesEditedOnTheDialogLastThroughTheButtons) {
    struct TCase {
        TGraphSimple* Chart;
        QPushButton* Button;
        int Filled; // the window's series that the button fills, 0-based on the series page
    };
    for (const TCase& c :
         {TCase{Form.GraphTWR, Form.bGraph, 1}, TCase{Form.GraphEquity, Form.bUpdateEq, 0}}) {
        SCOPED_TRACE(c.Chart->objectName().toStdString());
        c.Button->click();
        const std::string name = text::Utf8ToCp1251("Моя кривая");
        Settings(c.Chart, [&](TFormEnvGrph& Dialog) {
            Dialog.FuncList.Select(c.Filled);
            TFuncStyle style = Dialog.FuncList.CurrentStyle();
            style.LineWidth = 7;
            style.LineColor = 0x00FF00;
            Dialog.FuncList.ApplyOptions(name, style);
            Dialog.FuncList.SetVisible(c.Filled, false);
            TFuncForGraph& added = Dialog.FuncList.AddNew("added", 2);
            added.SetY(2, 5.0);
            Dialog.Ok->click();
        });
        const int count = c.Chart->Funcs().Count();
        const std::uint8_t entry = c.Chart->Funcs().Items(c.Filled + 1)->StyleIndex;
        c.Button->click();
        c.Button->click();
        ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
        ASSERT_EQ(c.Chart->Funcs().Count(), count);
        const TFuncForGraph& filled = *c.Chart->Funcs().Items(c.Filled + 1);
        EXPECT_EQ(filled.Name, name);
        EXPECT_FALSE(filled.Visible());
        EXPECT_EQ(filled.StyleIndex, entry);
        EXPECT_EQ(c.Chart->Environment().FuncStyles[entry].LineWidth, 7);
        EXPECT_EQ(c.Chart->Environment().FuncStyles[entry].LineColor, 0x00FF00u);
        EXPECT_GT(filled.Count(), 2);
        const TFuncForGraph& added = *c.Chart->Funcs().Items(count);
        EXPECT_EQ(added.Name, "added");
        ASSERT_EQ(added.Count(), 2);
        EXPECT_EQ(added.GetY(2), 5.0);
    }
}

// A series deleted on the dialog comes back with its start-up look when its button fills it.
TEST_F(WindowEditsTest, ASeriesDeletedOnTheDialogComesBackWithItsStartUpLook) {
    Form.bGraph->click();
    Settings(Form.GraphTWR, [](TFormEnvGrph& Dialog) {
        Dialog.FuncList.Select(0);
        Dialog.FuncList.DeleteCurrent();
        Dialog.Ok->click();
    });
    ASSERT_EQ(Form.GraphTWR->Funcs().Count(), 1);
    Form.bGraph->click();
    ASSERT_EQ(Form.GraphTWR->Funcs().Count(), 2);
    const TFuncForGraph& twr = *Form.GraphTWR->Funcs().Items(2);
    EXPECT_EQ(twr.Name, "TWR");
    EXPECT_EQ(twr.Count(), 1000);
    EXPECT_EQ(Form.GraphTWR->Environment().FuncStyles[twr.StyleIndex].LineWidth, 3);
}

} // namespace
} // namespace kestrom
