// The window as its users meet it: what the user makes of a chart lasts through the buttons, and
// the results never contradict their inputs.
#include "calculator/charts/calculator_charts.h"
#include "calculator/window/main_form.h"
#include "core/chart/cursor_values.h"
#include "core/series/func_for_graph.h"
#include "core/text/cp1251.h"
#include "core/text/number_text.h"
#include "gui/chart/graph_image.h"
#include "gui/chart/graph_simple.h"
#include "gui/dialogs/form_env_grph.h"
#include "support/modal_driver.h"
#include "support/window_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <string>

namespace kestrom {
namespace {

using testing_support::WhenModal;

// The settings dialog of Chart, run from its menu, with Action while it is up.
void Settings(TGraphSimple* Chart, std::function<void(TFormEnvGrph&)> Action) {
    WhenModal([Action](QDialog& Dialog) { Action(static_cast<TFormEnvGrph&>(Dialog)); });
    Chart->ShowSettingsDialog();
}

class WindowEditsTest : public ::testing::Test {
protected:
    WindowEditsTest() {
        Form.SetDecimalSeparator('.');
        Form.SetErrorDisplay([this](const QString& Message) { Errors << Message; });
        Form.show();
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
        WaitIdle(Form);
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
        WaitIdle(Form);
        c.Button->click();
        WaitIdle(Form);
        ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
        ASSERT_EQ(c.Chart->Funcs().Count(), count);
        const TFuncForGraph& filled = *c.Chart->Funcs().Items(c.Filled + 1);
        EXPECT_EQ(filled.Name, name);
        EXPECT_FALSE(filled.Visible());
        EXPECT_EQ(filled.StyleIndex, entry);
        EXPECT_EQ(c.Chart->Environment().FuncStyles[entry].LineWidth, 7);
        EXPECT_EQ(static_cast<std::uint32_t>(c.Chart->Environment().FuncStyles[entry].LineColor),
                  0x00FF00u);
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
    WaitIdle(Form);
    Settings(Form.GraphTWR, [](TFormEnvGrph& Dialog) {
        Dialog.FuncList.Select(0);
        Dialog.FuncList.DeleteCurrent();
        Dialog.Ok->click();
    });
    ASSERT_EQ(Form.GraphTWR->Funcs().Count(), 1);
    Form.bGraph->click();
    WaitIdle(Form);
    ASSERT_EQ(Form.GraphTWR->Funcs().Count(), 2);
    const TFuncForGraph& twr = *Form.GraphTWR->Funcs().Items(2);
    EXPECT_EQ(twr.Name, "TWR");
    EXPECT_EQ(twr.Count(), 1000);
    EXPECT_EQ(Form.GraphTWR->Environment().FuncStyles[twr.StyleIndex].LineWidth, 3);
}

// Results remember the inputs they were computed from; the window's own separator (a Russian
// locale's comma too) is in use, and fields take a point.
class WindowResultsTest : public ::testing::Test {
protected:
    WindowResultsTest() {
        Form.SetErrorDisplay([this](const QString& Message) { Errors << Message; });
        Form.show();
        Form.bGraph->click();
        WaitIdle(Form);
        Form.bUpdateEq->click();
        WaitIdle(Form);
        Form.bRisk->click();
        WaitIdle(Form);
    }
    // Whether each page shows its results as stale, with its note and greyed.
    void ExpectStale(bool Calc, bool Equity, bool Risk) const {
        EXPECT_EQ(Form.CalcStale(), Calc);
        EXPECT_EQ(Form.EquityStale(), Equity);
        EXPECT_EQ(Form.RiskStale(), Risk);
        EXPECT_EQ(!Form.lStaleCalc->isHidden(), Calc);
        EXPECT_EQ(!Form.lStaleEquity->isHidden(), Equity);
        EXPECT_EQ(Form.lStaleRisk->text().contains(QString::fromUtf8("прежних")), Risk);
        EXPECT_EQ(Form.edOptF->graphicsEffect() != nullptr, Calc);
        EXPECT_EQ(Veiled(Form.GraphTWR), Calc);
        EXPECT_EQ(Veiled(Form.GraphEquity), Equity);
        EXPECT_EQ(Veiled(Form.GraphRiskDD), Risk);
        EXPECT_EQ(Form.edLimitF->graphicsEffect() != nullptr, Risk);
    }
    static bool Veiled(const QWidget* Chart) {
        const QWidget* veil = Chart->findChild<QWidget*>("staleVeil", Qt::FindDirectChildrenOnly);
        return veil && !veil->isHidden() && veil->geometry() == Chart->rect();
    }
    QString Sep() const { return QString(QChar(Form.DecimalSeparator())); }

    TForm1 Form;
    QStringList Errors;
};

TEST_F(WindowResultsTest, ChangedInputsMarkTheResultsTheyNoLongerMatch) {
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    ExpectStale(false, false, false);
    struct TCase {
        QLineEdit* Field;
        const char* Text;
        bool Calc, Equity, Risk;
    };
    for (const TCase& c :
         {TCase{Form.edPbProfit, "60", true, true, true},
          TCase{Form.edN, "20000", true, true, true},
          TCase{Form.edMulProfit, "two", true, true, true},
          TCase{Form.edF, "0.3", false, true, false}, TCase{Form.edRisk, "10", false, false, true},
          TCase{Form.edDrawdown, "30", false, false, true},
          TCase{Form.edPbProfit, "50.0", false, false, false}}) {
        SCOPED_TRACE(c.Field->objectName().toStdString() + " " + c.Text);
        const QString before = c.Field->text();
        Type(c.Field, c.Text);
        ExpectStale(c.Calc, c.Equity, c.Risk);
        Type(c.Field, before);
        ExpectStale(false, false, false);
    }
}

// An overflow keeps the earlier results, marked stale, and says what it means; neither a redraw
// nor the Ln box shows the failed run's points.
TEST_F(WindowResultsTest, AnOverflowKeepsTheEarlierResultsMarkedStale) {
    const std::vector<double> twr = YValues(Form.Charts().FuncTWR());
    const std::vector<double> equity = YValues(Form.Charts().FuncEquity());
    Type(Form.edN, "11970");
    Form.bGraph->click();
    WaitIdle(Form);
    ASSERT_EQ(Errors.size(), 1);
    const QStringList lines = Errors[0].split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Floating point overflow");
    EXPECT_TRUE(lines[1].contains("TWR") && lines[1].contains(QString::fromUtf8("Риск")));
    EXPECT_EQ(Form.edOptF->text(), "0" + Sep() + "25");
    ExpectStale(true, true, true);
    Form.GraphTWR->Redraw();
    EXPECT_EQ(YValues(Form.Charts().FuncTWR()), twr);

    Type(Form.edN, "100000");
    Type(Form.edPbProfit, "90");
    Form.bUpdateEq->click();
    WaitIdle(Form);
    ASSERT_EQ(Errors.size(), 2);
    EXPECT_TRUE(Errors[1].startsWith("Floating point overflow\n"));
    Form.cbEquity_LN->click();
    Form.cbEquity_LN->click();
    ASSERT_EQ(Form.Charts().FuncEquity().Count(), 41);
    EXPECT_TRUE(Form.lFinalPnL->text().contains(QString::fromUtf8("Финал")));
    ExpectStale(true, true, true);
}

// The risk page computed for inputs the upper strip's results are not for says which they are;
// a cancelled estimate leaves the earlier results, marked stale.
TEST_F(WindowResultsTest, TheRiskPageNamesItsTradeAndACancelLeavesItsResultsStale) {
    Type(Form.edPbProfit, "60");
    Form.bRisk->click();
    WaitIdle(Form);
    ExpectStale(true, true, false);
    EXPECT_TRUE(Form.lStaleRisk->text().contains("P = 60"))
        << Form.lStaleRisk->text().toStdString();
    Form.bGraph->click();
    WaitIdle(Form);
    EXPECT_TRUE(Form.lStaleRisk->isHidden());

    const QString limit = Form.edLimitF->text();
    Form.SetLongWorkOptions({0, 0, true});
    Type(Form.edN, "100000");
    const TProgressCanceller stopper(Form);
    Form.bRisk->click();
    WaitIdle(Form);
    EXPECT_EQ(Form.edLimitF->text(), limit);
    ExpectStale(true, true, true);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// The readout in the bottom strip: the growth series' own value (not its place on the TWR axis),
// no marker lines of the risk charts, and never past the strip.
TEST_F(WindowResultsTest, TheReadoutShowsOwnValuesNoMarkersAndStaysInTheStrip) {
    const auto readoutAt = [](TGraphSimple* Chart, double X) {
        TNearestPoints nearest;
        TCursorReadout readout;
        readout.Active = true;
        readout.Pointer = {X, 0.0};
        readout.Values = nearest.ValuesAt(Chart->Funcs(), X);
        Chart->OnCursorReadout(*Chart, readout);
    };
    Form.resize(Form.minimumSizeHint());
    readoutAt(Form.GraphTWR, 0.145);
    const TFuncForGraph& growth = Form.Charts().FuncGrowth();
    const int point = NearestPointIndex(growth, 0.145, true);
    const QString own = QString::fromStdString(
        text::FormatGeneralSignificant(growth.YValues()[point - 1], 6, Form.DecimalSeparator()));
    EXPECT_TRUE(Form.lCursor->toolTip().contains(QString::fromUtf8("МОП: ") + own))
        << Form.lCursor->toolTip().toStdString();
    EXPECT_LE(Form.lCursor->geometry().right(), Form.pBottom->width());
    EXPECT_LE(Form.lCursor->fontMetrics().horizontalAdvance(Form.lCursor->text()),
              Form.lCursor->width());

    readoutAt(Form.GraphRiskDD, Form.Charts().FuncTWR().GetX(250));
    const QString risk = Form.lCursor->toolTip();
    EXPECT_TRUE(risk.contains(QString::fromUtf8("Просадка: "))) << risk.toStdString();
    for (const char* marker : {"Оптимальное F", "F/2", "F/4", "Предельное F"})
        EXPECT_FALSE(risk.contains(QString::fromUtf8(marker))) << marker;
}

// The distribution's columns take their width from the data, or from the range set on the
// settings dialog, never from a wheel zoom.
TEST_F(WindowResultsTest, TheDistributionColumnsKeepTheirWidthAfterAWheelZoom) {
    const auto step = [this] {
        const TFuncForGraph& distr = Form.Charts().FuncDistr();
        return distr.GetX(3) - distr.GetX(2);
    };
    EXPECT_NEAR(step(), 0.03, 1e-12);
    Form.PageControl1->setCurrentWidget(Form.tsDistr);
    QWidget* image = Form.GraphDistr->Image();
    const QPointF at(image->width() / 2, image->height() / 2);
    QWheelEvent wheel(at, image->mapToGlobal(at), QPoint(), QPoint(0, 360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(image, &wheel);
    ASSERT_FALSE(Form.GraphDistr->Environment().AutoScaleX);
    Form.bGraph->click();
    WaitIdle(Form);
    EXPECT_NEAR(step(), 0.03, 1e-12);

    Settings(Form.GraphDistr, [](TFormEnvGrph& Dialog) {
        Dialog.Environment.AutoScaleX = 0;
        Dialog.Environment.RangeMinX.Set(-2.0);
        Dialog.Environment.RangeMaxX.Set(4.0);
        Dialog.Ok->click();
    });
    Form.bGraph->click();
    WaitIdle(Form);
    EXPECT_NEAR(step(), 0.06, 1e-12);
}

} // namespace
} // namespace kestrom
