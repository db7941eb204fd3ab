#pragma once
// TForm1: the calculator's main window. The upper strip takes the inputs (win multiple, loss
// multiple, win probability, number of trades) and shows the three results; three tab pages show
// the TWR chart, the distribution chart and the equity chart with its own small input strip; the
// bottom strip carries the maker's name and web address. The window reads and writes texts and
// wires its controls to the core: all arithmetic and all chart set-up is TCalculatorCharts'.
// Every handler runs through the error display, so an error is shown and the program goes on;
// after a wrong number the field that held it gets the focus with its text selected.
//
// The calculation and the equity simulation run as long work (TLongWork): the button's handler
// reads the inputs, starts the work and returns; the window stays alive, shows the busy cursor
// and, after a second, a progress dialog whose "Отмена" leaves the results and charts exactly as
// they were. The work builds fresh series; its one Apply puts them in place when the
// work succeeded and drops them otherwise. One piece of work runs at a time: while it runs, the
// buttons and the box that start work are disabled.
//
// The fourth page, "Риск", estimates the risk beyond the optimal F for the inputs of the upper
// strip: a drawdown depth and a risk limit in its own strip, the limit f and the figures at the
// optimal F as results, and two charts side by side (the quantile bands of ln TWR, and the
// probabilities of the drawdown and of a loss against f). Its work runs as long work too.
//
// Keys: Enter in a field of the upper strip calculates, Enter in the fraction field of the equity
// page simulates, Enter in a field of the risk page estimates, Enter on a focused button presses
// it. The bottom strip shows the cross-hair's readout of whichever chart runs one.
//
// Controls are public under their own names so that tests drive the real widgets.
#include "calculator/arithmetic/risk.h"
#include "calculator/window/long_work.h"
#include "gui/support/error_display.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QUrl;

namespace kestrom {

struct TCursorReadout;
class TCalculatorCharts;
class TGraphSimple;
class TRiskCharts;
class TTradesPage;
class TLinkLabel;

// The maker's web address, shown in the bottom strip.
inline constexpr const char* MakerWebAddress = "https://kestrom.app";

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    // ---- injectable services (tests replace them) ----
    // Shows an error message; a message box by default.
    void SetErrorDisplay(TErrorDisplay Display) { FErrorDisplay = std::move(Display); }
    // Opens a web address; QDesktopServices by default. Only http and https reach it.
    void SetUrlOpener(std::function<bool(const QUrl&)> Opener) { FUrlOpener = std::move(Opener); }
    // Decimal separator of the numbers shown, the system locale's by default; fields take both
    // "." and ",". A default the user has not changed is written anew with it.
    void SetDecimalSeparator(char Separator);
    char DecimalSeparator() const { return FSeparator; }
    // When the busy cursor and the progress dialog of long work show.
    void SetLongWorkOptions(const TLongWorkOptions& Options) { FLongWork->SetOptions(Options); }
    // Long work is running (its result has not been applied or dropped yet).
    bool Busy() const { return FLongWork->Running(); }

    // ---- event handlers ----
    void FormCreate();
    void FormDestroy();
    void edPbProfitChange();
    void bGraphClick();
    void bUpdateEqClick();
    void cbEquity_LNClick();
    void cbEquity_LogAxisClick();
    void lWWWClick();
    void bRiskClick();

    // ---- controls ----
    QFrame* pCtrl = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edMulProfit = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edMulLoss = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edPbProfit = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* edPbLoss = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edN = nullptr;
    QPushButton* bGraph = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* edMO = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* edOptF = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* edMaxF = nullptr;
    QFrame* pBottom = nullptr;
    QLabel* Label8 = nullptr;
    TLinkLabel* lWWW = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsTWR = nullptr;
    QWidget* tsDistr = nullptr;
    QWidget* tsEquity = nullptr;
    QFrame* pGraph1 = nullptr;
    QFrame* pGraph2 = nullptr;
    QFrame* pEqSettings = nullptr;
    QFrame* pGraph3 = nullptr;
    QLabel* Label10 = nullptr;
    QLineEdit* edF = nullptr;
    QPushButton* bUpdateEq = nullptr;
    QCheckBox* cbEquity_LN = nullptr;
    QCheckBox* cbEquity_LogAxis = nullptr; // the equity chart's logarithmic Y axis
    QLabel* lFinalPnL = nullptr;
    QLabel* lCursor = nullptr; // in the bottom strip: the cross-hair's readout
    // The risk page.
    QWidget* tsRisk = nullptr;
    TTradesPage* tsTrades = nullptr; // the page "Сделки", with its own controls
    QFrame* pRiskSettings = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* edDrawdown = nullptr;
    QLabel* Label12 = nullptr;
    QLineEdit* edRisk = nullptr;
    QPushButton* bRisk = nullptr;
    QLabel* Label13 = nullptr;
    QLineEdit* edLimitF = nullptr;
    QLabel* Label14 = nullptr;
    QLineEdit* edMedianTWR = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* edDrawdownOptF = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* edLossOptF = nullptr;
    // Under the results: which of them are taken at the optimal F.
    QLabel* lAtOptimalF = nullptr;
    QFrame* pGraph4 = nullptr;
    QFrame* pGraph5 = nullptr;
    // Notes beside results whose inputs were changed since: "Результаты для прежних значений";
    // on the risk page also the trade its results belong to when the upper strip's differ.
    QLabel* lStaleCalc = nullptr;
    QLabel* lStaleEquity = nullptr;
    QLabel* lStaleRisk = nullptr;

    // Whether a page's results (and charts) are marked as not matching the inputs shown.
    bool CalcStale() const { return FCalcStale; }
    bool EquityStale() const { return FEquityStale; }
    bool RiskStale() const { return FRiskStale; }

    // ---- fields made by FormCreate (the charts own their series) ----
    TGraphSimple* GraphTWR = nullptr;
    TGraphSimple* GraphDistr = nullptr;
    TGraphSimple* GraphEquity = nullptr;
    TGraphSimple* GraphRiskTWR = nullptr;
    TGraphSimple* GraphRiskDD = nullptr;
    TCalculatorCharts& Charts() const { return *FCharts; }
    TRiskCharts& RiskCharts() const { return *FRiskCharts; }

protected:
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // Shows the final capital's text (kept whole in the label's "fullText") in the room it has.
    void FitFinalText();

private:
    void CreateControls();
    void CreateRiskPage();
    void ConnectKeys();
    void Guarded(void (TForm1::*Handler)());
    void Guarded(const std::function<void()>& Handler);
    // Numbers of the edits; a wrong one marks its edit for the focus after the message.
    double ReadFloat(QLineEdit* Edit);
    int ReadInt(QLineEdit* Edit);
    TCalcInputs ReadInputs();
    void ShowCursorReadout(TGraphSimple& Sender, const TCursorReadout& Readout);
    // Marks each page's results and charts as stale, or not, by the inputs shown now.
    void UpdateStale();
    static void MarkStale(const std::vector<QWidget*>& Shown, QLabel* Note, bool Stale);

    std::unique_ptr<TCalculatorCharts> FCharts;
    std::unique_ptr<TRiskCharts> FRiskCharts;
    TErrorDisplay FErrorDisplay;
    std::function<bool(const QUrl&)> FUrlOpener;
    char FSeparator = '.';
    TLongWork* FLongWork;            // a child of the window; its Apply is where a result is taken
    QPointer<QLineEdit> FErrorField; // the edit whose text was wrong
    // The inputs each page's results were computed from; none before the first.
    struct TEquityFor {
        TCalcInputs Trade;
        double F;
    };
    std::optional<TCalcInputs> FCalcFor;
    std::optional<TEquityFor> FEquityFor;
    std::optional<TRiskInputs> FRiskFor;
    bool FCalcStale = false;
    bool FEquityStale = false;
    bool FRiskStale = false;
};

} // namespace kestrom
