/*
 * Drives the trades page of the main window, with trades coming from a substituted paste source, a
 * file dropped on the window, or LoadFile. The tests read the results grid by row name, the trades
 * grid and the series of the three charts. The fixture fixes '.' as the separator and collects
 * error messages in place of a dialog. Paste installs a source that returns the given text, clicks
 * the paste button and waits for the page to go idle, so each call is one whole import and
 * computation. The tests check that bad text, bad inputs or a cancel leave earlier results and
 * series as they were.
 */
#include "calculator/charts/trades_charts.h"
#include "calculator/window/main_form.h"
#include "calculator/window/trades_page.h"
#include "core/series/func_for_graph.h"
#include "gui/chart/graph_simple.h"
#include "support/window_test_support.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>

namespace kestrom {
namespace {

class TradesPageTest : public ::testing::Test {
protected:
    TradesPageTest() {
        Page = Form.tsTrades;
        // With '.' fixed, expected texts such as "0.236708" do not depend on the machine's locale.
        Page->SetDecimalSeparator('.');
        Page->SetErrorDisplay([this](const QString& Message) { Errors << Message; });
        Form.show();
    }

    // The value of a result row by its name; empty when there is no such row.
    QString Result(const char* Name) const {
        // A linear scan over column 0 in which the first matching row wins.
        for (int r = 0; r < Page->gridResults->rowCount(); ++r)
            if (Page->gridResults->item(r, 0)->text() == QString::fromUtf8(Name))
                return Page->gridResults->item(r, 1)->text();
        return {};
    }

    void Paste(const QString& Text) {
        // Text is captured by value, so the source stays valid after Paste returns.
        Page->SetPasteSource([Text] { return Text; });
        ClickLeft(Page->bPaste);
        WaitIdle(*Page);
    }

    TForm1 Form;
    TTradesPage* Page = nullptr;
    QStringList Errors;
};

// Nine trades, five wins and four losses, with the largest loss -17.
const QString kNine = QStringLiteral("9\n18\n7\n1\n10\n-5\n-3\n-17\n-7\n");

TEST_F(TradesPageTest, PastedTradesGiveTheFiguresAndTheCharts) {
    Type(Page->edFuture, "6");
    Paste(kNine);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
    EXPECT_EQ(Page->gridTrades->model()->rowCount(), 9);
    // Results are compared as formatted text, so the number of decimals is part of each check.
    EXPECT_EQ(Result("Оптимальное f"), "0.236708");
    EXPECT_EQ(Result("TWR"), "1.0957");
    EXPECT_EQ(Result("Сделок вперёд"), "6");
    const auto* twr = Page->GraphTradesTWR->State().Funcs.Items(1);
    EXPECT_EQ(twr->Count(), 1000);
    EXPECT_EQ(Page->GraphTradesEquity->State().Funcs.Items(1)->Count(), 10);
    EXPECT_EQ(Page->GraphTradesRisk->State().Funcs.Items(1)->Count(), 100);
}

TEST_F(TradesPageTest, WithoutALossTheFiguresAreTakenAtTheUsersF) {
    Type(Page->edUserF, "0.25");
    // A header line and then only wins and zeros, so no optimal f exists and the page falls back
    // to the user's f.
    Paste("Profit\n4\n2\n0\n");
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
    EXPECT_TRUE(Result("Внимание").startsWith(QString::fromUtf8("Убыточных сделок нет")));
    EXPECT_EQ(Result("f расчёта"), "0.250000");
    // HPRs 1.25, 1.125 and 1 against the largest win.
    EXPECT_EQ(Result("TWR"), "1.4063");
    // An f of 2 is rejected with one error, and the f used stays 0.25.
    Type(Page->edUserF, "2");
    ClickLeft(Page->bTradesCalc);
    WaitIdle(*Page);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Result("f расчёта"), "0.250000");
}

TEST_F(TradesPageTest, BadTextsAndInputsChangeNothing) {
    Paste(kNine);
    const QString before = Result("Оптимальное f");
    // The third line fails, so the history keeps the nine earlier trades and the grid keeps nine
    // rows.
    Paste("1\n2\nabc\n");
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QString::fromUtf8("Строка 3, столбец 1: «abc» — не число")))
        << Errors[0].toStdString();
    EXPECT_EQ(Page->History().Profits.size(), 9u);
    EXPECT_EQ(Page->gridTrades->model()->rowCount(), 9);

    // Both a drawdown of 0 and a non-number give one error each, and neither changes the optimal
    // f.
    Type(Page->edTradesDrawdown, "0");
    ClickLeft(Page->bTradesCalc);
    WaitIdle(*Page);
    ASSERT_EQ(Errors.size(), 2);
    EXPECT_TRUE(Errors[1].contains(QString::fromUtf8("Просадка")));
    Type(Page->edTradesDrawdown, "x");
    ClickLeft(Page->bTradesCalc);
    WaitIdle(*Page);
    ASSERT_EQ(Errors.size(), 3);
    EXPECT_EQ(Result("Оптимальное f"), before);
}

TEST_F(TradesPageTest, AFileDroppedOnTheWindowIsLoadedAndShown) {
    QTemporaryDir dir;
    const QString path = dir.filePath("trades.csv");
    std::ofstream(path.toStdString()) << "Дата;Прибыль\n02.01.2024;9\n03.01.2024;-5\n"
                                         "04.01.2024;18\n05.01.2024;-17\n";
    // Starting on tab 0 lets the drop be seen switching to the trades page.
    Form.PageControl1->setCurrentIndex(0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Form, &drop);
    WaitIdle(*Page);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
    EXPECT_EQ(Form.PageControl1->currentWidget(), Page);
    EXPECT_EQ(Page->History().Dates.size(), 4u);
    EXPECT_TRUE(Page->lSource->text().startsWith("trades.csv"))
        << Page->lSource->text().toStdString() << " " << Page->lSource->width();
    EXPECT_FALSE(Result("Оптимальное f").isEmpty());
    // The equity is drawn against the dates, its marks dated.
    EXPECT_GT(Page->GraphTradesEquity->State().LegendsX.Count(), 0);

    // Two files at once are no trade history: not taken.
    QMimeData two;
    two.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)});
    QDragEnterEvent enterTwo(QPoint(10, 10), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
    // A Qt event starts out accepted, so it is ignored first; otherwise the check below could not
    // tell whether the window rejected two files.
    enterTwo.ignore();
    QApplication::sendEvent(&Form, &enterTwo);
    EXPECT_FALSE(enterTwo.isAccepted());
}

TEST_F(TradesPageTest, ALongSourceNameIsCutShortAndDoesNotWidenTheWindow) {
    Form.PageControl1->setCurrentWidget(Page);
    // The minimum width before loading; a long file name must not raise it.
    const int minimum = Form.minimumSizeHint().width();
    QTemporaryDir dir;
    // A name of 120 characters is far wider than the source label.
    const QString name = QString(120, QChar('x')) + ".csv";
    const QString path = dir.filePath(name);
    std::ofstream(path.toStdString()) << "9\n-5\n18\n-17\n";
    Page->LoadFile(path);
    WaitIdle(*Page);
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
    QApplication::processEvents();
    EXPECT_EQ(Form.minimumSizeHint().width(), minimum);
    const QString whole = name + QString::fromUtf8(" — сделок: 4");
    EXPECT_EQ(Page->lSource->toolTip(), whole);
    EXPECT_TRUE(Page->lSource->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(Page->lSource->text().startsWith("xxxxxxxx"))
        << Page->lSource->text().toStdString() << " " << Page->lSource->width();
    // The elided text fits within the label's width.
    EXPECT_LE(Page->lSource->fontMetrics().horizontalAdvance(Page->lSource->text()),
              Page->lSource->width());
    // The values of the results carry their whole text as a tooltip.
    for (int r = 0; r < Page->gridResults->rowCount(); ++r)
        EXPECT_EQ(Page->gridResults->item(r, 1)->toolTip(), Page->gridResults->item(r, 1)->text());
}

TEST_F(TradesPageTest, CancelLeavesTheResultsAndChartsAsTheyWere) {
    Paste(kNine);
    const QString before = Result("Оптимальное f");
    const int points = Page->GraphTradesTWR->State().Funcs.Items(1)->Count();
    TLongWorkOptions options;
    // Zero delays show the progress dialog at once, so the canceller can stop the work.
    options.BusyCursorDelay = 0;
    options.ProgressDelay = 0;
    Page->SetLongWorkOptions(options);
    // 5000 trades forward makes the calculation long enough to be cancelled.
    Type(Page->edFuture, "5000");
    {
        // The canceller lives only for this block, so later steps run without it.
        const TProgressCanceller stopper(*Page);
        ClickLeft(Page->bTradesCalc);
        WaitIdle(*Page);
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
    EXPECT_EQ(Result("Оптимальное f"), before);
    // The count stays at the earlier run's 9, not the 5000 typed, because the cancelled run
    // published nothing.
    EXPECT_EQ(Result("Сделок вперёд"), "9");
    EXPECT_EQ(Page->GraphTradesTWR->State().Funcs.Items(1)->Count(), points);
    EXPECT_FALSE(Page->Busy());
}

} // namespace
} // namespace kestrom
