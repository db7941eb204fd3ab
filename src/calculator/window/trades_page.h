#pragma once
// TTradesPage: the page "Сделки" of the main window: a trade history loaded from a file (the
// "Загрузить..." button, or a file dropped on the window) or pasted ("Вставить"), shown as a
// read-only table; its inputs (drawdown depth, risk limit, the number of next trades), its figures
// and risk bounds as a table of results, and three charts: TWR against f, the history's equity at
// the marked fractions, and the bounds of the drawdown probability against f. Reading and
// computing are the core's (trade_reader.h, trades_charts.h); the page reads its fields, runs the
// work as long work (a progress dialog with "Отмена" that leaves everything as it was), and shows
// what came back. A history that cannot be read is refused with the reader's message and the
// history shown before stays.
//
// Controls are public under their own names so that tests drive the real widgets.
#include "calculator/arithmetic/trade_reader.h"
#include "calculator/window/long_work.h"
#include "gui/support/error_display.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace kestrom {

class TGraphSimple;
class TTradesCharts;
class TTradesTableModel;

class TTradesPage : public QWidget {
    Q_OBJECT
public:
    explicit TTradesPage(QWidget* Parent = nullptr);
    ~TTradesPage() override;

    // ---- injectable services (tests replace them) ----
    void SetErrorDisplay(TErrorDisplay Display) { FErrorDisplay = std::move(Display); }
    void SetDecimalSeparator(char Separator) { FSeparator = Separator; }
    void SetLongWorkOptions(const TLongWorkOptions& Options) { FLongWork->SetOptions(Options); }
    // Asks for the file to load; an empty name is no choice. A file dialog by default.
    void SetFileChooser(std::function<QString()> Chooser) { FChooseFile = std::move(Chooser); }
    // The text to paste; the clipboard's by default.
    void SetPasteSource(std::function<QString()> Source) { FPasteSource = std::move(Source); }
    // One file dropped on Window (the main window) is loaded here and this page shown.
    void AcceptDropsOn(QWidget* Window);
    // Long work is running (its result has not been applied or dropped yet).
    bool Busy() const { return FLongWork->Running(); }
    // What is loaded (empty before the first load).
    const TTradeHistory& History() const { return FHistory; }

    // ---- actions (errors go to the error display) ----
    void LoadFile(const QString& Path);
    void LoadText(const QString& Text);
    void bLoadClick();
    void bPasteClick();
    void bTradesCalcClick();

    // ---- controls ----
    QPushButton* bLoad = nullptr;
    QPushButton* bPaste = nullptr;
    QPushButton* bTradesCalc = nullptr;
    QLabel* lSource = nullptr;
    QLineEdit* edTradesDrawdown = nullptr;
    QLineEdit* edTradesRisk = nullptr;
    QLineEdit* edFuture = nullptr;
    QLineEdit* edUserF = nullptr; // the f of the figures when no trade loses
    QTableView* gridTrades = nullptr;
    QTableWidget* gridResults = nullptr;
    TGraphSimple* GraphTradesTWR = nullptr;
    TGraphSimple* GraphTradesEquity = nullptr;
    TGraphSimple* GraphTradesRisk = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Guarded(const std::function<void()>& Handler);
    void Load(const std::function<TTradeHistory()>& Read, const QString& Source);
    // The source and trade count in lSource, cut short to its width.
    void FitSourceText();
    void ShowPage();
    TErrorDisplay FErrorDisplay;
    char FSeparator;
    TLongWork* FLongWork; // a child of the page; its Apply is where a result is taken
    std::function<QString()> FChooseFile;
    std::function<QString()> FPasteSource;
    TTradeHistory FHistory;
    TTradesTableModel* FModel = nullptr;
    std::unique_ptr<TTradesCharts> FCharts;
};

} // namespace kestrom
