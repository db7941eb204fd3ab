/*
 * Drives the risk page of the main window through its own widgets and then checks the four
 * read-only result fields, the two risk charts and the error hook. The fixture replaces the error
 * dialog with a recorder that stores each message and notes whether an override cursor was up at
 * that moment. It also counts draws of the TWR risk chart, so a test can tell a finished estimate
 * from one that was rejected or stopped. Expected texts come from RunRisk and RiskTexts run on the
 * same inputs, so the page is checked against the arithmetic rather than against fixed numbers.
 * Other tests cover layout at the minimum window size, elided results with tooltips, and chart
 * files loaded into a risk chart.
 */
#include "calculator/arithmetic/risk.h"
#include "calculator/charts/calculator_charts.h"
#include "calculator/charts/risk_charts.h"
#include "calculator/window/main_form.h"
#include "core/series/func_for_graph.h"
#include "gui/chart/graph_menu.h"
#include "gui/chart/graph_simple.h"
#include "support/window_test_support.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace kestrom {
namespace {

class RiskPageTest : public ::testing::Test {
protected:
    // The separator is fixed to '.' so that expected texts built with '.' match on any locale.
    // Showing the form and selecting the risk tab lays the charts out before any test measures
    // them.
    RiskPageTest() {
        Form.SetDecimalSeparator('.');
        Form.SetErrorDisplay([this](const QString& Message) {
            Errors << Message;
            // The cursor state is taken when the message arrives, so the wrong-input test can
            // require that no busy cursor is up while an error is shown.
            CursorWhileShown = QApplication::overrideCursor() != nullptr;
        });
        Form.show();
        Form.PageControl1->setCurrentWidget(Form.tsRisk);
        // Each finished estimate should draw this chart once, so the count tells a completed run
        // from a rejected one.
        Form.GraphRiskTWR->OnAfterDraw = [this](TGraphSimple&) { ++RiskDraws; };
    }

    // The order is limit f, median TWR, drawdown at optimal and loss at optimal, the same order as
    // the TRiskTexts fields compared in the default-estimate test.
    QStringList Results() const {
        return {Form.edLimitF->text(), Form.edMedianTWR->text(), Form.edDrawdownOptF->text(),
                Form.edLossOptF->text()};
    }

    TForm1 Form;
    QStringList Errors;
    bool CursorWhileShown = false;
    int RiskDraws = 0;
};

TEST_F(RiskPageTest, TheFourthPageHasItsInputsButtonResultsAndTwoCharts) {
    // Index 3 is the fourth tab, counting from 0.
    EXPECT_EQ(Form.PageControl1->indexOf(Form.tsRisk), 3);
    EXPECT_EQ(Form.Label11->text(), QString::fromUtf8("Просадка, %: "));
    EXPECT_EQ(Form.Label12->text(), QString::fromUtf8("Риск, %: "));
    EXPECT_EQ(Form.edDrawdown->text(), "50");
    EXPECT_EQ(Form.edRisk->text(), "5");
    EXPECT_EQ(Form.bRisk->text(), QString::fromUtf8("Оценить"));
    for (QLineEdit* result :
         {Form.edLimitF, Form.edMedianTWR, Form.edDrawdownOptF, Form.edLossOptF}) {
        EXPECT_TRUE(result->isReadOnly());
        EXPECT_TRUE(result->text().isEmpty());
        // Tab skips the result fields, so keyboard focus moves only between the inputs and the
        // button.
        EXPECT_FALSE(result->focusPolicy() & Qt::TabFocus);
    }
    // The two charts stand side by side under the strip, each active with the whole chart menu.
    for (TGraphSimple* chart : {Form.GraphRiskTWR, Form.GraphRiskDD}) {
        EXPECT_TRUE(chart->Active());
        EXPECT_TRUE(chart->isVisible());
        EXPECT_TRUE(chart->Environment().ShowLegends);
        EXPECT_NE(chart->PopupMenu().miSaveChart, nullptr);
    }
    // Comparing left edges in form coordinates checks the side-by-side order: TWR on the left,
    // drawdown on the right.
    EXPECT_LT(Form.GraphRiskTWR->mapTo(&Form, QPoint(0, 0)).x(),
              Form.GraphRiskDD->mapTo(&Form, QPoint(0, 0)).x());
    // RiskCharts fills the very state object the widget draws from, not a separate one, so its
    // series show up on screen.
    EXPECT_EQ(&Form.RiskCharts().GraphRiskDD(), &Form.GraphRiskDD->State());
}

TEST_F(RiskPageTest, EstimateWithTheDefaultsShowsBothChartsAndTheLimitF) {
    Form.bRisk->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    // Default-constructed TRiskInputs stand for the page's start-up fields, so both sides run the
    // same estimate.
    const TRiskTexts expected = RiskTexts(RunRisk(TRiskInputs{}), '.');
    EXPECT_EQ(Results(), (QStringList{QString::fromStdString(expected.LimitF),
                                      QString::fromStdString(expected.MedianTWR),
                                      QString::fromStdString(expected.DrawdownAtOptimal),
                                      QString::fromStdString(expected.LossAtOptimal)}));
    // One fixed text guards the number format itself, which comparing against RiskTexts alone
    // would not catch.
    EXPECT_EQ(Form.edMedianTWR->text(), "10.55");
    EXPECT_EQ(Form.RiskCharts().FuncQuantile(MedianQuantile).Count(), 1000);
    EXPECT_EQ(Form.RiskCharts().FuncDrawdownRisk().Count(), 1000);
    // The marker's x must be exactly the drawdown-limit F of the same run, so the comparison is
    // exact and not approximate.
    EXPECT_EQ(Form.RiskCharts().FuncMarker(1, 3).GetX(1), RunRisk(TRiskInputs{}).DrawdownLimit.F);
    EXPECT_EQ(RiskDraws, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The other pages are not touched.
    EXPECT_EQ(Form.edOptF->text(), "");
    EXPECT_EQ(Form.Charts().FuncTWR().Count(), 0);
}

TEST_F(RiskPageTest, EnterEstimatesAndTheLocalesSeparatorIsUsed) {
    // The separator is switched after construction, so "37,5" only parses as 37.5 if the page
    // reads the separator when the estimate runs.
    Form.SetDecimalSeparator(',');
    Form.edDrawdown->setText("37,5");
    PressKey(Form.edDrawdown, Qt::Key_Return);
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    TRiskInputs in;
    in.DrawdownPercent = 37.5;
    const TRiskTexts expected = RiskTexts(RunRisk(in), ',');
    EXPECT_EQ(Form.edLimitF->text(), QString::fromStdString(expected.LimitF));
    EXPECT_EQ(Form.edDrawdownOptF->text(), QString::fromStdString(expected.DrawdownAtOptimal));
    EXPECT_EQ(Form.edMedianTWR->text(), "10,55");

    // Each result is cleared before the next Return, so a filled field proves that this Return,
    // and not the earlier run, produced it.
    Form.edLimitF->clear();
    PressKey(Form.edRisk, Qt::Key_Return);
    WaitIdle(Form);
    EXPECT_FALSE(Form.edLimitF->text().isEmpty());
    Form.edLimitF->clear();
    // A Return on the focused button estimates as well as a click does.
    PressKey(Form.bRisk, Qt::Key_Return);
    WaitIdle(Form);
    EXPECT_FALSE(Form.edLimitF->text().isEmpty());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(RiskPageTest, AWrongInputIsShownWithItsFieldFocusedAndChangesNothing) {
    Form.bRisk->click();
    WaitIdle(Form);
    // A snapshot of the results after a good estimate; every failed case below must leave all of
    // it as it is.
    const QStringList results = Results();
    const std::vector<double> band = YValues(Form.RiskCharts().FuncQuantile(0));
    const int draws = RiskDraws;
    struct Case {
        // A pointer to member lets one loop put bad text into any field of Form.
        QLineEdit* TForm1::*Edit;
        const char* Text;
        const char* Message;
    };
    // The cases are an unparsable number, a drawdown of 0, a risk above 100, a win probability
    // above 100, and a trade count too large to allocate, whose message has no fixed text.
    for (const Case& c : std::vector<Case>{
             {&TForm1::edDrawdown, "half", "'half' is not a valid floating point value"},
             {&TForm1::edDrawdown, "0", "Просадка должна быть больше 0 и не больше 100 %"},
             {&TForm1::edRisk, "150", "Риск должен быть от 0 до 100 %"},
             {&TForm1::edPbProfit, "120", "Вероятность выигрыша должна быть от 0 до 100 %"},
             {&TForm1::edN, "2000000000", nullptr},
         }) {
        SCOPED_TRACE(c.Text);
        QLineEdit* edit = Form.*c.Edit;
        const QString good = edit->text();
        Errors.clear();
        edit->setText(QString::fromUtf8(c.Text));
        Form.bRisk->click();
        WaitIdle(Form);
        // Each failed click gives exactly one message, so a check that reports twice fails here.
        ASSERT_EQ(Errors.size(), 1);
        // A null Message means only the start of the error text is compared.
        if (c.Message)
            EXPECT_EQ(Errors[0], QString::fromUtf8(c.Message));
        else
            EXPECT_TRUE(Errors[0].startsWith(QString::fromUtf8("Недостаточно памяти"))) // at once
                << Errors[0].toStdString();
        EXPECT_FALSE(CursorWhileShown);
        // Focus is moved to the offending field, so the user can correct it at once.
        EXPECT_EQ(Form.focusWidget(), edit);
        EXPECT_EQ(Results(), results);
        EXPECT_EQ(YValues(Form.RiskCharts().FuncQuantile(0)), band);
        EXPECT_EQ(RiskDraws, draws);
        // The good text goes back so that the next case differs from valid inputs by its one field
        // alone.
        edit->setText(good);
    }
    EXPECT_FALSE(Form.Busy());
}

TEST_F(RiskPageTest, CancelLeavesThePreviousResultsAndCharts) {
    Form.bRisk->click();
    WaitIdle(Form);
    const QStringList results = Results();
    const std::vector<double> curve = YValues(Form.RiskCharts().FuncDrawdownRisk());
    const QImage picture = Form.GraphRiskDD->Picture();

    // Zero delays make the progress dialog appear as soon as the work starts.
    Form.SetLongWorkOptions({0, 0, true});
    // A million trades keeps the estimate running long enough for the timer to catch the dialog.
    Form.edN->setText("1000000");
    bool dialogSeen = false;
    QTimer stopper;
    stopper.setInterval(20);
    // The callback returns until the progress dialog is visible. It then presses the button again,
    // cancels, and stops polling, so the cancel happens only once.
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        auto* dialog = Form.findChild<QProgressDialog*>();
        if (!dialog || !dialog->isVisible())
            return;
        dialogSeen = true;
        EXPECT_EQ(dialog->labelText(), QString::fromUtf8("Оценка риска..."));
        Form.bRisk->click(); // a second press while the work runs starts nothing
        dialog->cancel();
        stopper.stop();
    });
    stopper.start();
    Form.bRisk->click();
    WaitIdle(Form);
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(Errors.isEmpty()) << "a cancel is no error";
    EXPECT_FALSE(Form.Busy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Results(), results);
    EXPECT_EQ(YValues(Form.RiskCharts().FuncDrawdownRisk()), curve);
    // The pixel comparison shows that the drawdown chart was not redrawn with partial data.
    EXPECT_EQ(Form.GraphRiskDD->Picture(), picture);
}

TEST_F(RiskPageTest, AChartFileLoadedIntoARiskChartDoesNotLeaveFreedSeries) {
    Form.bRisk->click();
    WaitIdle(Form);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("risk.ctg");
    TGraphSimple* chart = Form.GraphRiskDD;
    // The file dialog is replaced by a callback that always returns the same path, so the save and
    // the load below both use that file without user input.
    chart->SetFileDialog([file](QWidget*, const TFileDialogRequest&) { return file; });
    chart->PopupMenu().miSaveChart->trigger();
    chart->PopupMenu().miLoadChart->trigger();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    // The loaded chart shows the saved curves, and a stopped estimate leaves them.
    ASSERT_EQ(chart->Funcs().Count(), 6);
    const TFuncForGraph* loaded = chart->Funcs().Items(1);
    const std::vector<double> curve = YValues(*loaded);
    Form.SetLongWorkOptions({0, 0, true});
    Form.edN->setText("1000000");
    const TProgressCanceller stopper(Form);
    Form.bRisk->click();
    WaitIdle(Form);
    ASSERT_EQ(chart->Funcs().Count(), 6);
    // The same pointer shows that the loaded series object was neither replaced nor freed by the
    // stopped estimate.
    ASSERT_EQ(chart->Funcs().Items(1), loaded);
    EXPECT_EQ(YValues(*loaded), curve);

    // Estimating again sets the page up anew.
    Form.edN->setText("40");
    Form.bRisk->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    // A completed estimate puts the page's own series back in place of the loaded ones.
    EXPECT_TRUE(Form.RiskCharts().SeriesInPlace());
    EXPECT_EQ(chart->Funcs().Items(1), &Form.RiskCharts().FuncDrawdownRisk());
    EXPECT_EQ(Form.RiskCharts().FuncDrawdownRisk().Count(), 1000);
}

TEST_F(RiskPageTest, AtTheWindowsMinimumSizeTheChartsTicksAndLegendsFit) {
    // A size of 1 by 1 is raised by Qt to the window's minimum size.
    Form.resize(1, 1);
    QApplication::processEvents();
    Form.bRisk->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    for (TGraphSimple* chart : {Form.GraphRiskTWR, Form.GraphRiskDD}) {
        SCOPED_TRACE(chart->objectName().toStdString());
        const TGraphLayout& layout = chart->State().Renderer.GetLayout();
        const TGraphEnvironment& env = chart->Environment();
        ASSERT_TRUE(layout.PlotValid);
        // With automatic ticks off, TickStepY is the step actually drawn.
        ASSERT_FALSE(env.AutoTicksY);
        // Neighbouring Y tick texts keep at least a text's height between them.
        const double parts = (env.ViewMaxY.Get() - env.ViewMinY.Get()) / env.TickStepY.Get();
        EXPECT_GE(layout.PlotHeight / parts, 2.0 * layout.YMarkHeight)
            << parts << " parts in " << layout.PlotHeight << " pixels";
        // The legend stays inside the picture, beside the plot and no longer than it, and takes
        // no more than about a quarter of the width.
        const TArea& legend = layout.LegendArea;
        EXPECT_GT(legend.Width, 0);
        EXPECT_LE(legend.Left + legend.Width, layout.CanvasWidth);
        EXPECT_LE(legend.Top + legend.Height, layout.PlotTop + layout.PlotHeight);
        // Integer arithmetic takes 3/10 of the width; a 401-pixel canvas allows at most 120
        // pixels.
        EXPECT_LE(legend.Width, layout.CanvasWidth * 3 / 10);
        EXPECT_LT(env.FontLegends.Size, 10);
    }
}

TEST_F(RiskPageTest, TheResultsSayWhichAreTakenAtTheOptimalFAndTheNotesDoNotOverlap) {
    EXPECT_TRUE(Form.lAtOptimalF->isVisible());
    EXPECT_TRUE(Form.lAtOptimalF->text().endsWith(QString::fromUtf8("при оптимальном F")));
    // Under the results, clear of the limit f's row.
    EXPECT_GE(Form.lAtOptimalF->x(), Form.Label13->x());
    EXPECT_GE(Form.lAtOptimalF->y(), Form.edMedianTWR->geometry().bottom());
    // Results of another trade, then stale: the long note keeps left of the results.
    Form.bRisk->click();
    WaitIdle(Form);
    // A second estimate with another win probability, then a changed drawdown, leaves results of
    // another trade that are now stale.
    Form.edPbProfit->setText("60");
    Form.bRisk->click();
    WaitIdle(Form);
    Form.edDrawdown->setText("40");
    const QString whole = Form.lStaleRisk->toolTip();
    EXPECT_TRUE(whole.contains(QString::fromUtf8("прежних")) && whole.contains("P = 60"))
        << whole.toStdString();
    // U+2026 is the ellipsis; the full note stays in the tooltip.
    EXPECT_TRUE(Form.lStaleRisk->text().endsWith(QChar(0x2026)));
    EXPECT_LE(Form.lStaleRisk->geometry().right(), Form.lAtOptimalF->x());
}

TEST_F(RiskPageTest, AResultTooLongForItsFieldIsElidedWithTheWholeTextAsTooltip) {
    // At 500 trades the median TWR has some thirteen digits before the point.
    Form.edN->setText("500");
    Form.bRisk->click();
    WaitIdle(Form);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    TRiskInputs in;
    in.Trade.N = 500;
    const TRiskTexts expected = RiskTexts(RunRisk(in), '.');
    // A text over 15 characters cannot fit the field at its size, so the elision path is
    // exercised.
    ASSERT_GT(expected.MedianTWR.size(), 15u) << expected.MedianTWR;
    const QString whole = QString::fromStdString(expected.MedianTWR);
    QLineEdit& median = *Form.edMedianTWR;
    EXPECT_TRUE(median.text().endsWith(QChar(0x2026))) << median.text().toStdString();
    // The shown text plus 4 pixels fits the field's width.
    EXPECT_LE(median.fontMetrics().horizontalAdvance(median.text()), median.width() - 4);
    // chopped(1) drops the ellipsis, so the visible part must be a prefix of the whole text.
    EXPECT_TRUE(whole.startsWith(median.text().chopped(1)));
    EXPECT_EQ(median.toolTip(),
              QString::fromUtf8("Медиана TWR при оптимальном F") + QChar('\n') + whole);
    // Results that fit stay whole, their tooltip only their description.
    EXPECT_EQ(Form.edLimitF->text(), QString::fromStdString(expected.LimitF));
    EXPECT_FALSE(Form.edLimitF->toolTip().contains('\n'));

    // A shorter result later is whole again.
    Form.edN->setText("40");
    Form.bRisk->click();
    WaitIdle(Form);
    // At 40 trades the median fits again, so the text and tooltip lose the whole-text form.
    EXPECT_EQ(median.text(), "10.55");
    EXPECT_EQ(median.toolTip(), QString::fromUtf8("Медиана TWR при оптимальном F"));
}

TEST_F(RiskPageTest, AtTheWindowsMinimumSizeTheRiskStripStaysWhole) {
    Form.resize(1, 1);
    QApplication::processEvents();
    const QRect window = Form.rect();
    for (QWidget* w : std::initializer_list<QWidget*>{
             Form.edDrawdown, Form.edRisk, Form.bRisk, Form.edLimitF, Form.edMedianTWR,
             Form.edDrawdownOptF, Form.edLossOptF, Form.Label15, Form.Label16, Form.lAtOptimalF}) {
        SCOPED_TRACE(w->objectName().toStdString());
        const QRect place(w->mapTo(&Form, QPoint(0, 0)), w->size());
        // Each strip widget must lie inside the window and also inside its own parent, so no part
        // of it is clipped.
        EXPECT_TRUE(window.contains(place));
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
    }
    // The charts keep a usable size even when the strip takes its full room.
    EXPECT_GE(Form.GraphRiskTWR->height(), 100);
    EXPECT_GE(Form.GraphRiskDD->width(), 100);
}

} // namespace
} // namespace kestrom
