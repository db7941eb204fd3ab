/*
 * Drives the calculator's main window through its widgets as a user would, and checks its texts,
 * layout, results, chart state and how it handles long background work. The fixture builds one
 * shown window per test. It replaces the window's error display, URL opener and TWR draw hook with
 * recorders, so each test can inspect what was reported, opened and redrawn. Tests press buttons
 * or keys, then wait for the event loop to go idle before checking. Long runs are ended by
 * cancelling, closing or destroying the window. Two tests stand outside the fixture: one owns its
 * window on the heap so it can destroy it mid-run, and the other checks Russian texts for Qt's
 * standard widgets and removes them again.
 */
#include "calculator/window/main_form.h"

#include "calculator/charts/calculator_charts.h"
#include "calculator/charts/risk_charts.h"
#include "calculator/window/application.h"
#include "calculator/window/link_label.h"
#include "core/series/func_for_graph.h"
#include "gui/chart/graph_image.h"
#include "gui/chart/graph_menu.h"
#include "gui/chart/graph_simple.h"
#include "support/window_test_support.h"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrom {
namespace {

// Gives every test a freshly constructed, shown window whose side effects land in plain members
// instead of message boxes or a browser; the recorders are installed in the constructor before any
// test body runs.
class MainFormTest : public ::testing::Test {
protected:
    MainFormTest() {
        // Pins the separator to a point so expected texts such as "0.50" do not depend on the
        // machine's locale; the comma test switches it afterwards.
        Form.SetDecimalSeparator('.');
        // Records each message instead of showing it, together with whether an override cursor was
        // still set at that moment; the overflow and huge-count tests use this to require the busy
        // cursor to be gone before the error appears.
        Form.SetErrorDisplay([this](const QString& Message) {
            Errors << Message;
            CursorWhileShown = QApplication::overrideCursor() != nullptr;
        });
        // Returning true reports the URL as opened; only the recorded list matters to the link
        // test.
        Form.SetUrlOpener([this](const QUrl& Url) {
            Opened << Url;
            return true;
        });
        Form.show();
        // Counts each TWR redraw, so tests can compare the count before and after an action to
        // tell whether the chart was drawn again.
        Form.GraphTWR->OnAfterDraw = [this](TGraphSimple&) { ++TWRDraws; };
    }

    TForm1 Form;
    QStringList Errors;
    // False from the start, so it stays false when no error is reported at all.
    bool CursorWhileShown = false;
    QList<QUrl> Opened;
    int TWRDraws = 0;
};

TEST_F(MainFormTest, TheWindowStartsWithItsTextsAndTheTWRPage) {
    EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("Оптимальное F"));
    EXPECT_EQ(Form.size(), QSize(952, 680));
    struct EditCase {
        QLineEdit* Edit;
        const char* Text;
        bool ReadOnly;
        QRect Place;
    };
    // Each case pairs a field with its initial text, read-only state and geometry within its
    // parent. The loss fields and the three result fields are read-only, and the results are empty
    // until a calculation runs.
    for (const EditCase& c : std::vector<EditCase>{
             {Form.edMulProfit, "2", false, {80, 16, 41, 24}},
             {Form.edMulLoss, "-1", true, {80, 48, 41, 24}},
             {Form.edPbProfit, "50", false, {208, 16, 73, 24}},
             {Form.edPbLoss, "50", true, {208, 48, 73, 24}},
             {Form.edN, "40", false, {208, 80, 73, 24}},
             {Form.edMO, "", true, {728, 16, 73, 24}},
             {Form.edOptF, "", true, {728, 48, 73, 24}},
             {Form.edMaxF, "", true, {728, 80, 73, 24}},
             {Form.edF, "0.5", false, {136, 8, 73, 24}},
         }) {
        SCOPED_TRACE(c.Edit->objectName().toStdString());
        EXPECT_EQ(c.Edit->text(), QString::fromUtf8(c.Text));
        EXPECT_EQ(c.Edit->isReadOnly(), c.ReadOnly);
        EXPECT_EQ(c.Edit->geometry(), c.Place);
    }
    EXPECT_EQ(Form.bGraph->text(), QString::fromUtf8("Расчет"));
    EXPECT_EQ(Form.bGraph->geometry(), QRect(384, 32, 105, 41));
    EXPECT_EQ(Form.bUpdateEq->text(), QString::fromUtf8("Построить"));
    EXPECT_EQ(Form.cbEquity_LN->text(), QString::fromUtf8("Ln "));
    EXPECT_FALSE(Form.cbEquity_LN->isChecked());
    EXPECT_EQ(Form.lFinalPnL->text(), QString(6, QChar(' ')));
    EXPECT_EQ(Form.lWWW->text(), QString::fromLatin1(MakerWebAddress));
    EXPECT_EQ(Form.pCtrl->height(), 113);
    EXPECT_EQ(Form.pBottom->height(), 23);
    EXPECT_EQ(Form.pEqSettings->height(), 41);

    ASSERT_EQ(Form.PageControl1->count(), 5);
    EXPECT_EQ(Form.PageControl1->tabText(0), QString::fromUtf8("Доля счета"));
    EXPECT_EQ(Form.PageControl1->tabText(1), QString::fromUtf8("Распределение"));
    EXPECT_EQ(Form.PageControl1->tabText(2), QString::fromUtf8("Эквити"));
    EXPECT_EQ(Form.PageControl1->tabText(3), QString::fromUtf8("Риск"));
    EXPECT_EQ(Form.PageControl1->tabText(4), QString::fromUtf8("Сделки"));
    // The TWR page is the one shown at start, which is why only its chart is checked for being
    // active and drawn.
    EXPECT_EQ(Form.PageControl1->currentWidget(), Form.tsTWR);
    // The shown chart fills its page, is active and has drawn itself.
    EXPECT_TRUE(Form.GraphTWR->Active());
    EXPECT_EQ(Form.GraphTWR->size(), Form.pGraph1->size());
    // The rendered picture has the same size as the image widget it is shown on.
    EXPECT_EQ(Form.GraphTWR->Picture().size(), Form.GraphTWR->Image()->size());
    // The charts object and the equity widget share one state object, so a change made through
    // either one is seen by both.
    EXPECT_EQ(&Form.Charts().GraphEquity(), &Form.GraphEquity->State());
}

TEST_F(MainFormTest, CalculateWithTheDefaultsShowsTheResultsAndASymmetricTWRChart) {
    Form.bGraph->click();
    WaitIdle(Form);
    EXPECT_TRUE(Errors.isEmpty());
    // The defaults are a win of 2 and a loss of -1 at 50% each, so the expectation is 0.5·2 +
    // 0.5·(−1) = 0.5. The expected optimal fraction of 0.25 equals (0.5·2 − 0.5)/2.
    EXPECT_EQ(Form.edMO->text(), "0.50");
    EXPECT_EQ(Form.edOptF->text(), "0.25");
    EXPECT_EQ(Form.edMaxF->text(), "0.50");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // One press, one redraw of the TWR chart.
    EXPECT_EQ(TWRDraws, 1);

    const TGraphEnvironment& env = Form.GraphTWR->Environment();
    // The Y range is set by the calculation rather than by autoscale, and it is mirrored around
    // zero.
    EXPECT_FALSE(env.AutoScaleY);
    EXPECT_NEAR(env.ViewMaxY.Get(), 10.55, 0.005);
    EXPECT_EQ(env.ViewMinY.Get(), -env.ViewMaxY.Get());
    // The TWR sweep has 1000 points; the distribution only has to have more than 100.
    EXPECT_EQ(Form.Charts().FuncTWR().Count(), 1000);
    EXPECT_GT(Form.Charts().FuncDistr().Count(), 100);
    // The equity chart is not touched.
    EXPECT_EQ(Form.Charts().FuncEquity().Count(), 0);
}

TEST_F(MainFormTest, NumbersUseTheLocalesSeparator) {
    Form.SetDecimalSeparator(',');
    // With a comma separator, "2,5" reads as 2.5, so the expectation is 0.5·2.5 − 0.5 = 0.75,
    // shown as "0,75".
    Type(Form.edMulProfit, "2,5");
    Form.bGraph->click();
    WaitIdle(Form);
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Form.edMO->text(), "0,75");

    // The window's own default follows the separator; a point is taken as well as a comma.
    EXPECT_EQ(Form.edF->text(), "0,5");
    Form.bUpdateEq->click();
    WaitIdle(Form);
    // A point must still be accepted while the separator is a comma.
    Type(Form.edF, "0.5");
    Form.bUpdateEq->click();
    WaitIdle(Form);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    // The starting capital of 100 is also formatted with the comma.
    EXPECT_TRUE(Form.lFinalPnL->text().startsWith(QString::fromUtf8("Старт: 100,00, Финал: ")));
}

// A final capital of hundreds of digits is cut short with "…" to its panel, whole in the tooltip;
// a text that fits is shown whole, with no tooltip.
TEST_F(MainFormTest, AFinalCapitalTooLongForItsPanelIsElidedWithTheWholeTextAsTooltip) {
    // The simulated capital depends on the clock's seed: whatever it is, the text is cut short
    // exactly when the tooltip holds the whole of it.
    Form.bGraph->click();
    WaitIdle(Form);
    Form.bUpdateEq->click();
    WaitIdle(Form);
    // Either outcome is allowed for this default run, but an ellipsis and a non-empty tooltip must
    // go together.
    EXPECT_EQ(Form.lFinalPnL->text().endsWith(QChar(0x2026)), !Form.lFinalPnL->toolTip().isEmpty())
        << Form.lFinalPnL->text().toStdString();

    // A win of 1000 over 100 trades makes the final capital far longer than the panel, so from
    // here on the text must be elided.
    Type(Form.edMulProfit, "1000");
    Type(Form.edN, "100");
    Form.bGraph->click();
    WaitIdle(Form);
    Form.bUpdateEq->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    const QString whole = Form.lFinalPnL->toolTip();
    EXPECT_TRUE(whole.startsWith(QString::fromUtf8("Старт: 100"))) << whole.toStdString();
    EXPECT_GT(whole.size(), 100);
    EXPECT_TRUE(Form.lFinalPnL->text().endsWith(QChar(0x2026)))
        << Form.lFinalPnL->text().toStdString();
    const QWidget& panel = *Form.lFinalPnL->parentWidget();
    // The label may reach the panel's minimum width, so its right edge is compared with the larger
    // of the two widths.
    EXPECT_LE(Form.lFinalPnL->geometry().right(), std::max(panel.width(), panel.minimumWidth()));
}

TEST_F(MainFormTest, UpperResultsTooLongForTheirFieldsAreElidedWithTheWholeTextAsTooltip) {
    // The expectation 0.5·1e12 − 0.5 = 499999999999.5 is too long for the field, while the
    // fractions still fit.
    Type(Form.edMulProfit, "1000000000000");
    Form.bGraph->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    const QString whole = Form.edMO->toolTip();
    EXPECT_TRUE(whole.startsWith("499999999999.5")) << whole.toStdString();
    EXPECT_TRUE(Form.edMO->text().endsWith(QChar(0x2026))) << Form.edMO->text().toStdString();
    // The shown text, ellipsis included, fits the field's width less 4 pixels.
    EXPECT_LE(Form.edMO->fontMetrics().horizontalAdvance(Form.edMO->text()),
              Form.edMO->width() - 4);
    // Removing the trailing ellipsis leaves a prefix of the whole value, so the text is cut only
    // at its end.
    EXPECT_TRUE(whole.startsWith(Form.edMO->text().chopped(1)));
    // The fractions fit and stay whole.
    EXPECT_FALSE(Form.edOptF->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(Form.edOptF->toolTip().isEmpty());

    // A later result that fits clears the tooltip that the long one set.
    Type(Form.edMulProfit, "2");
    Form.bGraph->click();
    WaitIdle(Form);
    EXPECT_EQ(Form.edMO->text(), "0.50");
    EXPECT_TRUE(Form.edMO->toolTip().isEmpty());
}

TEST_F(MainFormTest, TypingTheWinProbabilityShowsTheLossProbability) {
    // The loss probability is 100 minus the win: 30 gives 70, and 12.5 gives 87.5.
    Type(Form.edPbProfit, "30");
    EXPECT_EQ(Form.edPbProfit->text(), "30");
    EXPECT_EQ(Form.edPbLoss->text(), "70");
    Type(Form.edPbProfit, "12.5");
    EXPECT_EQ(Form.edPbLoss->text(), "87.5");
    // Not a number: the loss field stays as it was, and no error is shown.
    Type(Form.edPbProfit, "1x");
    // The expected 99 is 100 − 1. So the loss field follows the partial text "1", then keeps that
    // value once "x" makes the text invalid.
    EXPECT_EQ(Form.edPbLoss->text(), "99");
    Type(Form.edPbProfit, "abc");
    EXPECT_EQ(Form.edPbLoss->text(), "99");
    EXPECT_TRUE(Errors.isEmpty());
}

// A member pointer lets one table name the field to spoil; Form.*Edit then picks that field out of
// the fixture's window.
struct BadInputCase {
    QLineEdit* TForm1::*Edit;
    const char* Text;
    const char* Message;
};

TEST_F(MainFormTest, ABadNumberIsShownAndCalculateChangesNothing) {
    // A good run comes first, so there is a TWR curve, a view and a draw count to compare against
    // after each failed press.
    Form.bGraph->click();
    WaitIdle(Form);
    const std::vector<double> twr = YValues(Form.Charts().FuncTWR());
    const TGraphEnvironment before = Form.GraphTWR->Environment();
    const int draws = TWRDraws;
    for (const BadInputCase& c : std::vector<BadInputCase>{
             {&TForm1::edMulProfit, "2a", "'2a' is not a valid floating point value"},
             {&TForm1::edPbProfit, "", "'' is not a valid floating point value"},
             {&TForm1::edN, "4.5", "'4.5' is not a valid integer value"},
         }) {
        SCOPED_TRACE(c.Text);
        QLineEdit* edit = Form.*c.Edit;
        const QString good = edit->text();
        Errors.clear();
        Type(edit, QString::fromUtf8(c.Text));
        Form.bGraph->click();
        WaitIdle(Form);
        ASSERT_EQ(Errors.size(), 1);
        EXPECT_EQ(Errors[0], QString::fromUtf8(c.Message));
        // The failed press leaves the TWR values, the view and the draw count exactly as the good
        // run left them, and the distribution keeps its contents.
        EXPECT_EQ(YValues(Form.Charts().FuncTWR()), twr);
        EXPECT_GT(Form.Charts().FuncDistr().Count(), 0);
        EXPECT_TRUE(Form.GraphTWR->Environment() == before);
        EXPECT_EQ(TWRDraws, draws);
        EXPECT_EQ(Form.edOptF->text(), "0.25");
        // Restores the good text, so the next case fails only on its own field.
        Type(edit, good);
    }
}

TEST_F(MainFormTest, AnOverflowIsShownAfterTheCursorWasRestored) {
    // A win of 1e300 overflows during the calculation; the message starts with the overflow line
    // and has more text after it.
    Type(Form.edMulProfit, "1e300");
    Form.bGraph->click();
    WaitIdle(Form);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith("Floating point overflow\n")) << Errors[0].toStdString();
    // The flag captured by the fixture shows the busy cursor was already gone when the error was
    // displayed.
    EXPECT_FALSE(CursorWhileShown);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // No texts and no redraw.
    EXPECT_EQ(Form.edMO->text(), "");
    EXPECT_EQ(TWRDraws, 0);
    EXPECT_TRUE(Form.GraphTWR->Environment().AutoScaleY);
}

TEST_F(MainFormTest, LnTwiceReturnsTheSimulatedEquity) {
    Form.PageControl1->setCurrentWidget(Form.tsEquity);
    Form.bUpdateEq->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty());
    const TFuncForGraph& equity = Form.Charts().FuncEquity();
    // 40 trades plus the starting point give 41 points, the first one at the starting capital of
    // 100.
    ASSERT_EQ(equity.Count(), 41);
    const std::vector<double> plain = YValues(equity);
    EXPECT_EQ(plain.front(), 100.0);
    const QString result = Form.lFinalPnL->text();
    EXPECT_TRUE(result.startsWith(QString::fromUtf8("Старт: 100.00, Финал: ")));

    Form.cbEquity_LN->click();
    // Points are numbered from 1, so GetY(1) is the starting 100, which is now ln 100.
    EXPECT_DOUBLE_EQ(equity.GetY(1), std::log(100.0));
    // The view's top follows the largest value after taking its logarithm.
    EXPECT_NEAR(Form.GraphEquity->Environment().ViewMaxY.Get(),
                std::log(*std::max_element(plain.begin(), plain.end())), 1e-12);
    Form.cbEquity_LN->click();
    const std::vector<double> back = YValues(equity);
    // Switching back undoes the logarithm; a relative tolerance of 1e-9 absorbs the rounding of
    // the round trip.
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_NEAR(back[i], plain[i], 1e-9 * plain[i]);
    // Neither switch changes the result text.
    EXPECT_EQ(Form.lFinalPnL->text(), result);
    EXPECT_TRUE(Errors.isEmpty());
}

// "Лог. ось" beside "Ln" puts the equity chart on a logarithmic axis without touching its
// values, and follows the chart's menu item of the same axis.
TEST_F(MainFormTest, TheLogAxisBoxSwitchesTheEquityChartsAxisAndFollowsItsMenu) {
    Form.PageControl1->setCurrentWidget(Form.tsEquity);
    Form.bUpdateEq->click();
    WaitIdle(Form);
    const std::vector<double> plain = YValues(Form.Charts().FuncEquity());
    EXPECT_EQ(Form.cbEquity_LogAxis->text(), QString::fromUtf8("Лог. ось"));
    EXPECT_FALSE(Form.cbEquity_LogAxis->isChecked());
    Form.cbEquity_LogAxis->click();
    // Only the axis and the renderer's scale become logarithmic; the check below requires the Y
    // values to stay the plain ones.
    EXPECT_TRUE(Form.GraphEquity->State().Extension.AxisY.Log);
    EXPECT_TRUE(Form.GraphEquity->State().Renderer.GetScale().LogY);
    EXPECT_EQ(YValues(Form.Charts().FuncEquity()), plain);
    Form.GraphEquity->State().ToggleLogY(); // as the chart's menu does
    // Toggling through the chart state unchecks the box, so the box mirrors that state.
    EXPECT_FALSE(Form.cbEquity_LogAxis->isChecked());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(MainFormTest, ABadEquityInputLeavesTheCurveAndTheResultText) {
    Form.bUpdateEq->click();
    WaitIdle(Form);
    const QString result = Form.lFinalPnL->text();
    // Taken before the bad input, so that after a forced redraw the picture can show the curve is
    // unchanged.
    const QImage picture = Form.GraphEquity->Picture();
    Type(Form.edF, "half");
    Form.bUpdateEq->click();
    WaitIdle(Form);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], "'half' is not a valid floating point value");
    EXPECT_EQ(Form.Charts().FuncEquity().Count(), 41);
    // An explicit redraw makes the comparison test the series rather than an image left over from
    // before.
    Form.GraphEquity->Redraw();
    EXPECT_EQ(Form.lFinalPnL->text(), result);
    EXPECT_EQ(Form.GraphEquity->Picture(), picture);
}

TEST_F(MainFormTest, TheWebAddressOpensOnClickAndOnlyAsHttp) {
    // A left click must open exactly the address shown in the label.
    ClickLeft(Form.lWWW);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_EQ(Opened[0], QUrl(QString::fromLatin1(MakerWebAddress)));
    // A file URL, a script URL and a bare host without a scheme are each refused, so the count
    // stays at the one earlier open.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "kestrom.app"}) {
        Form.lWWW->setText(QString::fromLatin1(refused));
        ClickLeft(Form.lWWW);
    }
    EXPECT_EQ(Opened.size(), 1);
}

TEST_F(MainFormTest, AChartFileLoadedIntoAChartDoesNotLeaveTheWindowWithFreedSeries) {
    Form.bGraph->click();
    WaitIdle(Form);
    Form.bUpdateEq->click();
    WaitIdle(Form);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("twr.ctg");
    for (TGraphSimple* chart : {Form.GraphTWR, Form.GraphEquity}) {
        // Each chart saves to the same file through a stubbed dialog, then loads it back.
        chart->SetFileDialog([file](QWidget*, const TFileDialogRequest&) { return file; });
        chart->PopupMenu().miSaveChart->trigger();
        // Loading replaces every series of the chart, the window's among them.
        chart->PopupMenu().miLoadChart->trigger();
    }
    ASSERT_TRUE(Errors.isEmpty());

    // Switching Ln on and off and then recalculating both charts works on the window's series. The
    // checks below require these to be the charts' own series again, not the ones the load
    // replaced.
    Form.cbEquity_LN->click();
    Form.cbEquity_LN->click();
    Form.bGraph->click();
    WaitIdle(Form);
    Form.bUpdateEq->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    // The window's series are the charts' own again, freshly filled.
    ASSERT_EQ(Form.GraphTWR->Funcs().Count(), 2);
    EXPECT_EQ(Form.GraphTWR->Funcs().Items(1), &Form.Charts().FuncTWR());
    EXPECT_EQ(Form.GraphTWR->Funcs().Items(2), &Form.Charts().FuncGrowth());
    EXPECT_EQ(Form.Charts().FuncTWR().Count(), 1000);
    EXPECT_EQ(Form.edOptF->text(), "0.25");
    ASSERT_EQ(Form.GraphEquity->Funcs().Count(), 1);
    EXPECT_EQ(Form.GraphEquity->Funcs().Items(1), &Form.Charts().FuncEquity());
    EXPECT_EQ(Form.Charts().FuncEquity().Count(), 41);
}

// A chart file loaded into a chart is the user's until the button that fills that very chart is
// pressed again and succeeds: the other buttons, the Ln box and a stopped calculation keep it.
TEST_F(MainFormTest, AChartFileLoadedIntoAChartIsTheUsersEditAndItsSeriesAreRefilled) {
    Form.bGraph->click();
    WaitIdle(Form);
    Form.bUpdateEq->click();
    WaitIdle(Form);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Saves a chart and loads it back through the stubbed dialog, then returns the chart's first
    // series, which is now the loaded one.
    const auto load = [&](TGraphSimple* Chart, const char* Name) {
        const QString file = dir.filePath(Name);
        Chart->SetFileDialog([file](QWidget*, const TFileDialogRequest&) { return file; });
        Chart->PopupMenu().miSaveChart->trigger();
        Chart->PopupMenu().miLoadChart->trigger();
        return Chart->Funcs().Items(1);
    };
    const TFuncForGraph* equity = load(Form.GraphEquity, "equity.ctg");
    const std::vector<double> curve = YValues(*equity);
    // The TWR button does not fill the equity chart, so the loaded equity series keeps its values.
    Form.bGraph->click();
    WaitIdle(Form);
    ASSERT_EQ(Form.GraphEquity->Funcs().Count(), 1);
    ASSERT_EQ(Form.GraphEquity->Funcs().Items(1), equity);
    EXPECT_EQ(YValues(*equity), curve);
    // The loaded series is the equity series now: the Ln box converts it.
    Form.cbEquity_LN->click();
    EXPECT_DOUBLE_EQ(YValues(*equity).back(), std::log(curve.back()));
    Form.cbEquity_LN->click();

    const TFuncForGraph* twr = load(Form.GraphTWR, "twr.ctg");
    const std::vector<double> twrCurve = YValues(*twr);
    // A win of 1 over two billion trades makes a long sweep, which the canceller stops. The loaded
    // TWR series must therefore survive an unfinished run.
    Form.SetLongWorkOptions({0, 0, true});
    Type(Form.edMulProfit, "1");
    Type(Form.edN, "2000000000");
    const TProgressCanceller stopper(Form);
    Form.bGraph->click();
    WaitIdle(Form);
    ASSERT_EQ(Form.GraphTWR->Funcs().Count(), 2);
    ASSERT_EQ(Form.GraphTWR->Funcs().Items(1), twr);
    EXPECT_EQ(YValues(*twr), twrCurve);

    Type(Form.edMulProfit, "2");
    Type(Form.edN, "40");
    // The equity button now succeeds and refills its chart, and then the TWR button does the same
    // for its own chart.
    Form.bUpdateEq->click();
    WaitIdle(Form);
    Form.bGraph->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    ASSERT_EQ(Form.GraphTWR->Funcs().Count(), 2);
    EXPECT_EQ(Form.GraphTWR->Funcs().Items(1), twr);
    // After a successful run the charts object has taken the loaded series as its TWR series and
    // refilled it to 1000 points.
    EXPECT_EQ(&Form.Charts().FuncTWR(), twr);
    EXPECT_EQ(twr->Count(), 1000);
    ASSERT_EQ(Form.GraphEquity->Funcs().Count(), 1);
    EXPECT_EQ(Form.GraphEquity->Funcs().Items(1), &Form.Charts().FuncEquity());
    EXPECT_EQ(Form.Charts().FuncEquity().Count(), 41);
}

TEST_F(MainFormTest, EnterCalculatesFromAnyFieldAndPressesTheFocusedButton) {
    for (QLineEdit* edit : {Form.edMulProfit, Form.edPbProfit, Form.edN}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // Clearing the result first makes each Enter prove that a fresh calculation ran.
        Form.edOptF->clear();
        PressKey(edit, Qt::Key_Return);
        WaitIdle(Form);
        EXPECT_EQ(Form.edOptF->text(), "0.25");
    }
    Form.edOptF->clear();
    // Keypad Enter on the focused calculate button works too, and that button is the window's
    // default.
    PressKey(Form.bGraph, Qt::Key_Enter, Qt::KeypadModifier);
    WaitIdle(Form);
    EXPECT_EQ(Form.edOptF->text(), "0.25");
    EXPECT_TRUE(Form.bGraph->isDefault());

    // Enter in the fraction field, or on the focused button, builds the equity curve.
    PressKey(Form.edF, Qt::Key_Return);
    WaitIdle(Form);
    EXPECT_EQ(Form.Charts().FuncEquity().Count(), 41);
    // Emptying the series lets the next check prove that Enter on the equity button refilled it.
    Form.Charts().FuncEquity().Clear();
    PressKey(Form.bUpdateEq, Qt::Key_Return);
    WaitIdle(Form);
    EXPECT_EQ(Form.Charts().FuncEquity().Count(), 41);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(MainFormTest, ReadOnlyFieldsAreNoTabStops) {
    for (QLineEdit* edit : {Form.edMulLoss, Form.edPbLoss, Form.edMO, Form.edOptF, Form.edMaxF}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_FALSE(edit->focusPolicy() & Qt::TabFocus);
        EXPECT_TRUE(edit->focusPolicy() & Qt::ClickFocus) << "still reached by a click, to copy";
    }
    // The editable fields and the chart's image stay in the Tab order.
    for (QWidget* input :
         {static_cast<QWidget*>(Form.edMulProfit), static_cast<QWidget*>(Form.edN),
          static_cast<QWidget*>(Form.edF), static_cast<QWidget*>(Form.GraphTWR->Image())})
        EXPECT_TRUE(input->focusPolicy() & Qt::TabFocus);
}

TEST_F(MainFormTest, AfterAnInputErrorTheWrongFieldHasTheFocusWithItsTextSelected) {
    Type(Form.edPbProfit, "5o");
    // Focus is put on another field first, so that its move to the wrong field can be seen.
    Form.edMulProfit->setFocus();
    Form.bGraph->click();
    WaitIdle(Form);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], "'5o' is not a valid floating point value");
    EXPECT_EQ(Form.focusWidget(), Form.edPbProfit);
    EXPECT_EQ(Form.edPbProfit->selectedText(), "5o");

    Type(Form.edPbProfit, "50");
    Type(Form.edF, "x");
    Form.bUpdateEq->click();
    WaitIdle(Form);
    // Errors is not cleared between the two presses, so the count grows to two.
    ASSERT_EQ(Errors.size(), 2);
    EXPECT_EQ(Form.focusWidget(), Form.edF);
    EXPECT_EQ(Form.edF->selectedText(), "x");
}

TEST_F(MainFormTest, AHugeTradeCountIsRefusedAtOnceAndTheEquityChartStaysAsItWas) {
    Form.PageControl1->setCurrentWidget(Form.tsEquity);
    Form.bUpdateEq->click();
    WaitIdle(Form);
    const std::vector<double> curve = YValues(Form.Charts().FuncEquity());
    const QImage picture = Form.GraphEquity->Picture();
    const QString result = Form.lFinalPnL->text();

    // 2147483647 trades plus the starting point make 2147483648 points, one more than the
    // 2147483647 the chart can hold. The run is refused, and the message names both numbers.
    Type(Form.edN, "2147483647");
    Form.bUpdateEq->click();
    WaitIdle(Form);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0],
              QString::fromUtf8("Слишком много точек: 2147483648. График вмещает не более "
                                "2147483647 точек."));
    // No busy cursor is active when the refusal is shown.
    EXPECT_FALSE(CursorWhileShown);
    EXPECT_EQ(YValues(Form.Charts().FuncEquity()), curve);
    EXPECT_EQ(Form.GraphEquity->Picture(), picture);
    EXPECT_EQ(Form.lFinalPnL->text(), result);
    // As with other input errors, the focus goes to the trade count field.
    EXPECT_EQ(Form.focusWidget(), Form.edN);
    EXPECT_FALSE(Form.Busy());
}

// The sweep of a huge N runs for seconds; "Отмена" in its progress dialog stops it, and the
// window shows exactly what it showed before. The window served events all the while.
TEST_F(MainFormTest, CancelLeavesThePreviousResultsAndCharts) {
    Form.bGraph->click();
    WaitIdle(Form);
    const std::vector<double> twr = YValues(Form.Charts().FuncTWR());
    const QImage picture = Form.GraphTWR->Picture();
    const int draws = TWRDraws;

    // A win of 1 over two billion trades gives a sweep long enough for the timer to find the
    // progress dialog.
    Form.SetLongWorkOptions({0, 0, true});
    Type(Form.edMulProfit, "1");
    Type(Form.edN, "2000000000");
    bool dialogSeen = false;
    bool busyCursor = false;
    QTimer stopper;
    // Every 20 ms the timer looks for a visible progress dialog and does nothing until one
    // appears.
    stopper.setInterval(20);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        auto* dialog = Form.findChild<QProgressDialog*>();
        if (!dialog || !dialog->isVisible())
            return;
        dialogSeen = true;
        busyCursor = QApplication::overrideCursor() &&
                     QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // A second press while the work runs starts nothing.
        Form.bGraph->click();
        // The dialog's first push button is taken as the cancel button, and the text check
        // confirms it.
        auto* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QString::fromUtf8("Отмена"));
        cancel->click();
        // Stopping the timer here means the dialog is handled once and never clicked again.
        stopper.stop();
    });
    stopper.start();
    Form.bGraph->click();
    WaitIdle(Form);
    // Both flags are set only inside the timer, so they prove the dialog and the wait cursor were
    // present during the run.
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(busyCursor);
    EXPECT_TRUE(Errors.isEmpty()) << "a cancel is no error";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Form.findChild<QProgressDialog*>(), nullptr);
    EXPECT_FALSE(Form.Busy());
    EXPECT_EQ(YValues(Form.Charts().FuncTWR()), twr);
    EXPECT_EQ(Form.GraphTWR->Picture(), picture);
    EXPECT_EQ(TWRDraws, draws);
    EXPECT_EQ(Form.edOptF->text(), "0.25");
}

// While the calculation runs the window is the user's: a chart file loaded into the very chart
// the work fills, a redraw, a second press, the Ln box. The work's result lands in that chart,
// set up anew; nothing the work touches is shared with the window meanwhile.
TEST_F(MainFormTest, WhileTheWorkRunsTheChartsItFillsMayBeReplaced) {
    Form.bGraph->click();
    WaitIdle(Form);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("twr.ctg");
    Form.GraphTWR->SetFileDialog([file](QWidget*, const TFileDialogRequest&) { return file; });
    Form.GraphTWR->PopupMenu().miSaveChart->trigger();

    Form.SetLongWorkOptions({0, 0, false});
    Type(Form.edMulProfit, "1");
    // A million trades keep the work running when the zero-delay callback acts.
    Type(Form.edN, "1000000");
    bool busy = false;
    // Runs from the event loop once the press below has started the work, and busy records that
    // the work was indeed running.
    QTimer::singleShot(0, &Form, [&] {
        busy = Form.Busy();
        Form.GraphTWR->PopupMenu().miLoadChart->trigger();
        Form.GraphDistr->Redraw();
        Form.GraphTWR->resize(Form.GraphTWR->size() - QSize(10, 10));
        // A second press and a click on the Ln box while the work is busy; afterwards the box must
        // still be unchecked.
        Form.bGraph->click();
        Form.cbEquity_LN->click();
    });
    Form.bGraph->click();
    WaitIdle(Form);
    EXPECT_TRUE(busy);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_FALSE(Form.cbEquity_LN->isChecked());
    // After the run SeriesInPlace must hold, and the TWR chart's first series is the charts
    // object's own again.
    EXPECT_TRUE(Form.Charts().SeriesInPlace());
    EXPECT_EQ(Form.GraphTWR->Funcs().Items(1), &Form.Charts().FuncTWR());
    EXPECT_EQ(Form.Charts().FuncTWR().Count(), 1000);
    // A win of 1 at 50% gives the expectation 0.5·1 − 0.5 = 0, shown as "0.00".
    EXPECT_EQ(Form.edMO->text(), "0.00");
}

// Closing the window stops the running work, which then changes nothing.
TEST_F(MainFormTest, ClosingTheWindowStopsTheWorkAndChangesNothing) {
    Form.bGraph->click();
    WaitIdle(Form);
    const std::vector<double> twr = YValues(Form.Charts().FuncTWR());
    Form.SetLongWorkOptions({0, 0, false});
    Type(Form.edMulProfit, "1");
    Type(Form.edN, "2000000000");
    // Closes the window 50 ms into the run, from the event loop while the work is going.
    QTimer::singleShot(50, &Form, [this] { Form.close(); });
    Form.bGraph->click();
    WaitIdle(Form);
    EXPECT_FALSE(Form.isVisible());
    EXPECT_FALSE(Form.Busy());
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(YValues(Form.Charts().FuncTWR()), twr);
    EXPECT_EQ(Form.edOptF->text(), "0.25");
}

// The press returns at once with the buttons that start work disabled; a second press, from the
// keyboard or straight to the handler, starts nothing. Whatever the end (a result, an error, a
// cancel), the buttons, the Ln box and the cursor come back, and the focus stays where it was.
TEST_F(MainFormTest, WhileTheWorkRunsItsButtonsRestAndTheyComeBackAfterEveryEnd) {
    // These controls start work or change the series; they are checked together for being disabled
    // during the run and enabled after it.
    const auto controls = {static_cast<QWidget*>(Form.bGraph),
                           static_cast<QWidget*>(Form.bUpdateEq), static_cast<QWidget*>(Form.bRisk),
                           static_cast<QWidget*>(Form.cbEquity_LN)};
    auto allEnabled = [&] {
        return std::all_of(controls.begin(), controls.end(),
                           [](const QWidget* w) { return w->isEnabled(); });
    };
    auto noneEnabled = [&] {
        return std::none_of(controls.begin(), controls.end(),
                            [](const QWidget* w) { return w->isEnabled(); });
    };
    struct Case {
        const char* What;
        const char* W;
        const char* N;
        bool Cancel;
        int Errors;
    };
    // One run ends with a result, one with the overflow error and one by cancelling.
    for (const Case& c :
         {Case{"result", "2", "40", false, 0}, Case{"error", "1e300", "40", false, 1},
          Case{"cancel", "1", "2000000000", true, 0}}) {
        SCOPED_TRACE(c.What);
        Errors.clear();
        Form.SetLongWorkOptions({0, 0, true});
        Type(Form.edMulProfit, c.W);
        Type(Form.edN, c.N);
        // Focus is put on the button before the press, to check that it is back there after every
        // end.
        Form.bGraph->setFocus();
        Form.bGraph->click();
        // There is no wait between the click and this check: the press returns while the work is
        // still running.
        EXPECT_TRUE(Form.Busy());
        EXPECT_TRUE(noneEnabled());
        // A second press in every way a user or the code can make it.
        Form.bGraph->click();
        PressKey(Form.edMulProfit, Qt::Key_Return);
        // Calls the click handler directly, which a disabled button cannot block.
        Form.bGraphClick();
        Form.bRisk->click();
        EXPECT_TRUE(Errors.isEmpty());
        if (c.Cancel) {
            // Only the cancel case constructs the canceller, and only around its wait.
            const TProgressCanceller stopper(Form);
            WaitIdle(Form);
        } else {
            WaitIdle(Form);
        }
        EXPECT_EQ(Errors.size(), c.Errors);
        EXPECT_FALSE(Form.Busy());
        EXPECT_TRUE(allEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(Form.findChild<QProgressDialog*>(), nullptr);
        EXPECT_EQ(Form.focusWidget(), Form.bGraph);
        // The risk press during the run left the drawdown risk series empty.
        EXPECT_EQ(Form.RiskCharts().FuncDrawdownRisk().Count(), 0)
            << "the risk press started nothing";
    }
    EXPECT_EQ(Form.edOptF->text(), "0.25") << "only the first case's result was taken";
}

// A window closed and destroyed while its work runs: the work is stopped and waited for, and its
// result reaches nothing, not even after the window is gone.
TEST(MainFormLateResult, AWindowDestroyedWhileItsWorkRunsTakesNoResult) {
    // Owned by a unique_ptr instead of the fixture, so the test can destroy the window while its
    // work runs.
    auto form = std::make_unique<TForm1>();
    QStringList errors;
    form->SetErrorDisplay([&errors](const QString& Message) { errors << Message; });
    form->SetLongWorkOptions({0, 0, true});
    form->show();
    Type(form->edMulProfit, "1");
    Type(form->edN, "2000000000");
    form->bGraph->click();
    ASSERT_TRUE(form->Busy());
    QElapsedTimer clock;
    clock.start();
    // Waits up to 5 seconds for the progress dialog, so the work is under way before the window is
    // closed.
    while (!form->findChild<QProgressDialog*>() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    form->close();
    form.reset();
    clock.restart();
    // 100 ms of event processing after destruction gives any late result the chance to arrive; it
    // must report no error and leave no cursor.
    while (clock.elapsed() < 100)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFormTest, AtItsMinimumSizeEveryInputButtonAndResultStaysVisible) {
    Form.PageControl1->setCurrentWidget(Form.tsEquity);
    Form.bUpdateEq->click();
    WaitIdle(Form);
    // Asking for 1×1 makes the window settle at its minimum size.
    Form.resize(1, 1);
    QApplication::processEvents();
    EXPECT_EQ(Form.size(), Form.minimumSize());
    EXPECT_GT(Form.minimumWidth(), 700);
    const QRect window = Form.rect();
    for (QWidget* w : std::initializer_list<QWidget*>{
             Form.edMulProfit, Form.edMulLoss, Form.edPbProfit, Form.edPbLoss, Form.edN,
             Form.bGraph, Form.edMO, Form.edOptF, Form.edMaxF, Form.edF, Form.bUpdateEq,
             Form.cbEquity_LN, Form.lFinalPnL, Form.lWWW}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->isVisible());
        // The widget's rectangle in window coordinates, so it can be checked against the whole
        // window.
        const QRect place(w->mapTo(&Form, QPoint(0, 0)), w->size());
        EXPECT_TRUE(window.contains(place)) << place.x() << "," << place.y();
        // Inside its own panel too, not cut by it.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
    }
    // The equity chart keeps at least 100 pixels of height even at the minimum size.
    EXPECT_GE(Form.GraphEquity->height(), 100);
}

TEST_F(MainFormTest, TheBottomStripShowsTheCrossHairReadout) {
    Form.bGraph->click();
    WaitIdle(Form);
    TGraphSimple* chart = Form.GraphTWR;
    const TGraphLayout& layout = chart->Renderer().GetLayout();
    // A point a quarter of the way across and half way down the plot area, so it lies inside the
    // plotted region.
    const QPointF at(layout.PlotLeft + layout.PlotWidth / 4,
                     layout.PlotTop + layout.PlotHeight / 2);
    // Sends mouse events straight to the chart's image with Alt held, without going through the
    // window system.
    auto send = [&](QEvent::Type Type, QPointF At, Qt::MouseButton Button,
                    Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, At, chart->Image()->mapToGlobal(At), Button, Buttons,
                          Qt::AltModifier);
        QApplication::sendEvent(chart->Image(), &event);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // A 3-pixel drag with the left button held; while it lasts, the bottom label shows the X, TWR
    // and МОП values.
    send(QEvent::MouseMove, at + QPointF(3, 0), Qt::NoButton, Qt::LeftButton);
    const QString text = Form.lCursor->text();
    EXPECT_TRUE(text.startsWith("X: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("   TWR: ")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("   МОП: "))) << text.toStdString();
    EXPECT_TRUE(Form.lCursor->isVisible());
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(Form.lCursor->text().isEmpty());
}

TEST(QtTranslations, StandardButtonsSpeakRussianOnceLoaded) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(dir + "/qtbase_ru.qm"))
        GTEST_SKIP() << "Qt's translations are not installed";
    // Installs Qt's Russian texts together with the program's own file; the returned translator is
    // needed to remove it afterwards.
    QTranslator* translator = InstallQtRussianTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("Отмена"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QString::fromUtf8("Сохранить"));
    // The texts Qt's file lacks come from the program's own, the others still from Qt's.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())),
              QString::fromUtf8("Папка"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Computer"),
              QString::fromUtf8("Компьютер"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "New Folder"),
              QString::fromUtf8("Новая папка"));
    // The other tests go on with Qt's own texts.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    // Once the translator is removed, the untranslated English text returns.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Computer"), QString("Computer"));
}

} // namespace
} // namespace kestrom
