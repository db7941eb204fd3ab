/*
 * Builds the calculator's main window by hand, at fixed pixel positions: an input and result
 * strip, a tab widget of chart pages, and a bottom strip with a link and the cross-hair readout.
 * Each button handler reads and checks its inputs first and then gives the heavy work to the one
 * TLongWork. The Apply callback runs on the window's thread through Guarded, redraws the charts,
 * shows the results and records the inputs they were computed for. UpdateStale compares those
 * records with the fields' current text on every edit and greys or veils results that no longer
 * match.
 */
#include "calculator/window/main_form.h"

#include "calculator/arithmetic/equity.h"
#include "calculator/charts/calculator_charts.h"
#include "calculator/charts/risk_charts.h"
#include "calculator/window/link_label.h"
#include "calculator/window/trades_page.h"
#include "core/memory_guard.h"
#include "core/text/number_text.h"
#include "gui/chart/graph_simple.h"
#include "gui/dialogs/dialog_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace kestrom {

namespace {

// The hourglass while the window itself works (taking results over, redrawing); restored on
// every way out.
class TWaitCursor {
public:
    // Qt keeps override cursors on a stack, so this push nests with TLongWork's own busy cursor
    // and the destructor's pop undoes only this one.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The text parsers take std::string; toStdString gives the field's text as UTF-8.
std::string TextOf(const QLineEdit* Edit) {
    return Edit->text().toStdString();
}

QFont BoldFont(const QWidget* Widget) {
    QFont font = Widget->font();
    font.setBold(true);
    return font;
}

QFrame* NewPanel(QWidget* Parent) {
    auto* panel = new QFrame(Parent);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

// No margins and no spacing, so a page or panel holding one child gives that child its whole area.
QVBoxLayout* FillLayout(QWidget* Owner) {
    auto* layout = new QVBoxLayout(Owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The label sits outside any layout; adjustSize makes its geometry fit its text, so ContentWidth
// and CreateRiskPage's rightOf can measure where it ends.
QLabel* NewLabel(QWidget* Parent, const char* Text, int Left, int Top, bool Bold = false) {
    auto* label = new QLabel(QString::fromUtf8(Text), Parent);
    if (Bold)
        label->setFont(BoldFont(label));
    label->move(Left, Top);
    label->adjustSize();
    return label;
}

QLineEdit* NewEdit(QWidget* Parent, const char* Text, int Left, int Top, int Width, int Height) {
    auto* edit = new QLineEdit(QString::fromUtf8(Text), Parent);
    edit->setGeometry(Left, Top, Width, Height);
    return edit;
}

// A display field: read-only, bold when asked, on the button-face colour. Not a tab stop; a click
// still reaches it, to copy its text.
QLineEdit* NewDisplayEdit(QWidget* Parent, const char* Text, int Left, int Top, int Width,
                          int Height, bool Bold) {
    // Built as an ordinary edit at the same geometry, then made read-only and given the
    // button-face base colour to set it apart from the inputs.
    QLineEdit* edit = NewEdit(Parent, Text, Left, Top, Width, Height);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    if (Bold)
        edit->setFont(BoldFont(edit));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
    return edit;
}

// The rightmost edge of Panel's children, and a margin.
int ContentWidth(const QWidget* Panel) {
    // geometry().right() is the last pixel column, so +1 gives the exclusive edge: an edit at x
    // 728 and 73 wide ends at 801, and the panel's minimum width becomes 809.
    int right = 0;
    for (const QWidget* child : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        right = std::max(right, child->geometry().right() + 1);
    return right + 8;
}

// A pale veil over a chart whose picture no longer matches the inputs shown; it lets the mouse
// through, so the chart stays usable, and follows the chart's size.
class TStaleVeil : public QWidget {
public:
    // Installs itself as an event filter on the chart to follow its resizes, and raise puts it
    // above the chart's other children.
    explicit TStaleVeil(QWidget* Chart) : QWidget(Chart) {
        setObjectName(QStringLiteral("staleVeil"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        Chart->installEventFilter(this);
        setGeometry(Chart->rect());
        raise();
    }

protected:
    // White at alpha 150 of 255 lightens the chart under it without hiding it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 255, 150));
    }
    // Always returns false, so the chart still gets and handles its own resize event.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Watched == parent() && Event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        return false;
    }
};

// The note beside results that no longer match the inputs shown.
constexpr const char* StaleNote = "Результаты для прежних значений";

// The second line of an overflow in the window: what it means and where large N can go.
constexpr const char* OverflowHintTWR =
    "TWR при этом N выходит за пределы чисел; страница \"Риск\" считает и большие N.";
constexpr const char* OverflowHintEquity =
    "Капитал при этом N выходит за пределы чисел; страница \"Риск\" считает и большие N.";

// What the user typed, read without a message; nullopt when a text is no number.
std::optional<double> FieldFloat(const QLineEdit* Edit, char Separator) {
    // Used only to judge staleness: text that is not a number gives nullopt and raises no message,
    // and UpdateStale then counts the results as stale.
    double value = 0.0;
    if (!text::TryParseFieldFloat(TextOf(Edit), Separator, value))
        return std::nullopt;
    return value;
}

// Same as FieldFloat for the whole-number field.
std::optional<int> FieldInt(const QLineEdit* Edit) {
    int value = 0;
    if (!text::TryParseInt(TextOf(Edit), value))
        return std::nullopt;
    return value;
}

// Compares exactly with ==, so two spellings that parse to the same value, such as a trailing zero
// after the separator, count as the same trade.
bool SameTrade(const TCalcInputs& A, const TCalcInputs& B) {
    return A.W == B.W && A.L == B.L && A.P == B.P && A.N == B.N;
}

// Runs Handler; a floating-point overflow comes back with Hint as its second line.
template <class THandler> void WithOverflowHint(const char* Hint, THandler&& Handler) {
    // Only EOverflow is caught and rethrown as an Exception carrying the original message, a
    // newline and Hint; every other exception passes through unchanged.
    try {
        Handler();
    } catch (const EOverflow& e) {
        throw Exception(std::string(e.what()) + "\n" + Hint);
    }
}

// Shows a result in its display field. One that would overrun the field is cut short with "…"
// and is whole in the tooltip, after the field's own description.
void ShowResult(QLineEdit* Field, const QString& Text) {
    // The field's own tooltip is saved as "description" on the first call only, since later calls
    // overwrite the tooltip with the result appended.
    if (!Field->property("description").isValid())
        Field->setProperty("description", Field->toolTip());
    const QString description = Field->property("description").toString();
    // The frame width is counted on both sides only when the field draws a frame.
    const int frame = Field->hasFrame() ? Field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                      nullptr, Field)
                                        : 0;
    const QMargins margins = Field->textMargins();
    // The line edit keeps two pixels clear on either side of its text.
    const int room =
        Field->contentsRect().width() - 2 * frame - margins.left() - margins.right() - 4;
    const QString shown = Field->fontMetrics().elidedText(Text, Qt::ElideRight, std::max(0, room));
    Field->setText(shown);
    // Shows the start of the text; otherwise the cursor after setText could scroll the beginning
    // out of view.
    Field->setCursorPosition(0);
    // Keeps the whole result on the field, since the shown text may be shortened.
    Field->setProperty("fullText", Text);
    // When the text is cut, the tooltip is the description, a newline and the whole text, or the
    // text alone when the field has no description.
    if (shown == Text)
        Field->setToolTip(description);
    else
        Field->setToolTip(description.isEmpty() ? Text : description + QLatin1Char('\n') + Text);
}

// The fraction the equity page starts with.
constexpr double DefaultFraction = 0.5;

// Lowest a chart may become and still show its curves between the captions and the axis texts.
constexpr int kMinChartHeight = 200;

} // namespace

// The order of construction matters: CreateControls makes the widgets that SetControls and
// FormCreate use, and FormCreate makes the charts before any signal that can reach them is
// connected.
TForm1::TForm1(QWidget* Parent)
    : QWidget(Parent), FErrorDisplay(MessageBoxErrorDisplay(this)),
      FUrlOpener([](const QUrl& Url) { return QDesktopServices::openUrl(Url); }),
      FSeparator(SystemDecimalSeparator()), FLongWork(new TLongWork(this)) {
    CreateControls();
    // cbEquity_LN is among them because a running equity simulation was started in the mode the
    // box showed then.
    FLongWork->SetControls({bGraph, bUpdateEq, bRisk, cbEquity_LN});
    // Each Apply runs through Guarded, so an error thrown while results are taken over goes to the
    // message box and may put the focus into the wrong field.
    FLongWork->SetGuard([this](const std::function<void()>& Handler) { Guarded(Handler); });
    FormCreate();

    // Keeps the read-only loss probability in step with what is typed here.
    connect(edPbProfit, &QLineEdit::textChanged, this,
            [this] { Guarded(&TForm1::edPbProfitChange); });
    connect(bGraph, &QPushButton::clicked, this, [this] { Guarded(&TForm1::bGraphClick); });
    connect(bUpdateEq, &QPushButton::clicked, this, [this] { Guarded(&TForm1::bUpdateEqClick); });
    connect(cbEquity_LN, &QCheckBox::toggled, this, [this] { Guarded(&TForm1::cbEquity_LNClick); });
    connect(cbEquity_LogAxis, &QCheckBox::toggled, this,
            [this] { Guarded(&TForm1::cbEquity_LogAxisClick); });
    // The chart's menu switches the same axis: the box follows every drawing.
    GraphEquity->OnAfterDraw = [this](TGraphSimple& Chart) {
        // Without the blocker, setChecked would emit toggled and call cbEquity_LogAxisClick from
        // inside a drawing.
        const QSignalBlocker blocker(cbEquity_LogAxis);
        cbEquity_LogAxis->setChecked(Chart.State().Extension.AxisY.Log);
    };
    connect(lWWW, &TLinkLabel::clicked, this, [this] { Guarded(&TForm1::lWWWClick); });
    connect(bRisk, &QPushButton::clicked, this, [this] { Guarded(&TForm1::bRiskClick); });
    ConnectKeys();
    // Every keystroke in these fields recomputes staleness; UpdateStale is connected directly, not
    // through Guarded.
    for (QLineEdit* edit : {edMulProfit, edMulLoss, edPbProfit, edN, edF, edDrawdown, edRisk})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateStale(); });
    // Nothing has been computed yet, so nothing is stale and the three notes, created visible, are
    // hidden here.
    UpdateStale();
}

// Charts get a pale veil over them; every other widget gets an opacity effect of 0.45 while it is
// stale, which is removed again once it is not.
void TForm1::MarkStale(const std::vector<QWidget*>& Shown, QLabel* Note, bool Stale) {
    for (QWidget* widget : Shown) {
        if (qobject_cast<TGraphSimple*>(widget)) {
            // The veil is found by its object name, so repeated calls reuse the one veil instead
            // of stacking new ones.
            auto* veil = widget->findChild<QWidget*>(QStringLiteral("staleVeil"),
                                                     Qt::FindDirectChildrenOnly);
            if (!veil)
                veil = new TStaleVeil(widget);
            veil->setVisible(Stale);
            if (Stale)
                veil->raise();
            continue;
        }
        if (Stale) {
            if (!widget->graphicsEffect()) {
                auto* grey = new QGraphicsOpacityEffect(widget);
                grey->setOpacity(0.45);
                widget->setGraphicsEffect(grey);
            }
        } else if (widget->graphicsEffect()) {
            // Setting a null effect removes the current one, and Qt deletes the removed effect.
            widget->setGraphicsEffect(nullptr);
        }
    }
    Note->setVisible(Stale);
}

// Rebuilds the stale flags of all three result groups from the current field text and the inputs
// each group was last computed for.
void TForm1::UpdateStale() {
    const std::optional<double> w = FieldFloat(edMulProfit, FSeparator);
    const std::optional<double> l = FieldFloat(edMulLoss, FSeparator);
    const std::optional<double> p = FieldFloat(edPbProfit, FSeparator);
    const std::optional<int> n = FieldInt(edN);
    std::optional<TCalcInputs> trade;
    // A trade exists only when all four fields parse; edPbLoss is not read because it follows
    // edPbProfit.
    if (w && l && p && n)
        trade = TCalcInputs{*w, *l, *p, *n};
    // True when no trade could be read or it differs from For, so a half-typed number marks
    // results as stale.
    const auto tradeDiffers = [&](const TCalcInputs& For) {
        return !trade || !SameTrade(*trade, For);
    };

    // Before the first calculation FCalcFor is empty, so the upper strip is never stale.
    FCalcStale = FCalcFor && tradeDiffers(*FCalcFor);
    MarkStale({edMO, edOptF, edMaxF, GraphTWR, GraphDistr}, lStaleCalc, FCalcStale);

    const std::optional<double> f = FieldFloat(edF, FSeparator);
    // The fraction must parse and equal the stored one exactly; typing the same value in another
    // spelling leaves the curve current.
    FEquityStale = FEquityFor && (tradeDiffers(FEquityFor->Trade) || !f || *f != FEquityFor->F);
    MarkStale({lFinalPnL, GraphEquity}, lStaleEquity, FEquityStale);

    const std::optional<double> drawdown = FieldFloat(edDrawdown, FSeparator);
    const std::optional<double> risk = FieldFloat(edRisk, FSeparator);
    // The risk results depend on the trade and on both percentages; any of them missing or
    // different makes them stale.
    FRiskStale =
        FRiskFor && (tradeDiffers(FRiskFor->Trade) || !drawdown || !risk ||
                     *drawdown != FRiskFor->DrawdownPercent || *risk != FRiskFor->RiskPercent);
    // The risk page names the trade of its results when the upper strip's results are for
    // another one.
    QStringList note;
    if (FRiskStale)
        note << QString::fromUtf8(StaleNote);
    // Also true before any upper-strip result exists, so the risk page then always names its
    // trade.
    if (FRiskFor && (!FCalcFor || !SameTrade(FRiskFor->Trade, *FCalcFor))) {
        const TCalcInputs& t = FRiskFor->Trade;
        // The first arg fills %1 to %3 with the three formatted numbers, and the second fills %4
        // with the trade count.
        note << QString::fromUtf8("для W = %1, L = %2, P = %3, N = %4")
                    .arg(QString::fromStdString(text::FormatGeneral(t.W, FSeparator)),
                         QString::fromStdString(text::FormatGeneral(t.L, FSeparator)),
                         QString::fromStdString(text::FormatGeneral(t.P, FSeparator)))
                    .arg(t.N);
    }
    MarkStale({edLimitF, edMedianTWR, edDrawdownOptF, edLossOptF, GraphRiskTWR, GraphRiskDD},
              lStaleRisk, FRiskStale);
    // The note keeps to the room left of the results, cut short with "…", whole in the tooltip.
    const QString whole = note.join(QStringLiteral("; "));
    // The note starts at x 8 and must end 8 pixels before the results' first column; with that
    // column at x 300 it gets 284 pixels.
    const int room = std::max(0, Label13->x() - lStaleRisk->x() - 8);
    const QString shown = lStaleRisk->fontMetrics().elidedText(whole, Qt::ElideRight, room);
    lStaleRisk->setText(shown);
    // A tooltip only when the note was cut short.
    lStaleRisk->setToolTip(shown == whole ? QString() : whole);
    lStaleRisk->adjustSize();
    // Overrides the visibility MarkStale gave: the note also shows when the risk results are
    // current but for another trade than the upper strip's.
    lStaleRisk->setVisible(!note.isEmpty());
}

TForm1::~TForm1() {
    // Work still running is stopped and waited for before anything of the window goes; its
    // result reaches no one.
    delete FLongWork;
    FLongWork = nullptr;
    // FormDestroy drops the chart helpers while the charts still exist; the remaining child
    // widgets go later with QWidget's own destructor.
    FormDestroy();
}

// Rewrites edF only while it still holds the default written with the old separator, so a value
// the user typed stays as typed; other fields are not rewritten.
void TForm1::SetDecimalSeparator(char Separator) {
    if (TextOf(edF) == text::FormatGeneral(DefaultFraction, FSeparator))
        edF->setText(QString::fromStdString(text::FormatGeneral(DefaultFraction, Separator)));
    FSeparator = Separator;
}

// Lets a member handler be passed directly to the std::function overload.
void TForm1::Guarded(void (TForm1::*Handler)()) {
    Guarded([this, Handler] { (this->*Handler)(); });
}

void TForm1::Guarded(const std::function<void()>& Handler) {
    // Cleared first: ReadFloat, ReadInt and the handlers' checks set it only for the time of one
    // read or check, so after a failure it names the field that failed, and after a success it is
    // null.
    FErrorField = nullptr;
    const bool ok = RunGuarded(Handler, FErrorDisplay);
    // Once the message is read, the wrong field is where the user types.
    if (!ok && FErrorField) {
        // Focus and selection come after the message box has closed, so the user can type over the
        // wrong value at once.
        FErrorField->setFocus(Qt::OtherFocusReason);
        FErrorField->selectAll();
    }
    FErrorField = nullptr;
}

void TForm1::ConnectKeys() {
    // "Расчет" is the upper strip's default button; the equity page has its own.
    bGraph->setDefault(true);
    // Enter in any field of the upper strip presses Расчет.
    for (QLineEdit* edit : {edMulProfit, edMulLoss, edPbProfit, edPbLoss, edN})
        connect(edit, &QLineEdit::returnPressed, bGraph, &QPushButton::click);
    // Enter in the fraction field builds the equity curve.
    connect(edF, &QLineEdit::returnPressed, bUpdateEq, &QPushButton::click);
    // Enter in the two risk fields starts the risk estimate.
    for (QLineEdit* edit : {edDrawdown, edRisk})
        connect(edit, &QLineEdit::returnPressed, bRisk, &QPushButton::click);
    // Enter on a focused button presses it, as Space does.
    for (QPushButton* button : {bGraph, bUpdateEq, bRisk})
        button->installEventFilter(this);
    // The final capital follows the panel's width: cut short with "…" only while it must be.
    pEqSettings->installEventFilter(this);
}

// Shows the final-capital text stored in the label's "fullText" property, cut with "…" to the room
// left in the equity panel.
void TForm1::FitFinalText() {
    const QString full = lFinalPnL->property("fullText").toString();
    // Before the window is first laid out the panel has no width yet; its minimum holds a result.
    const int width = std::max(pEqSettings->width(), pEqSettings->minimumWidth());
    const int room = std::max(0, width - lFinalPnL->x() - 8);
    const QString shown = lFinalPnL->fontMetrics().elidedText(full, Qt::ElideRight, room);
    lFinalPnL->setText(shown);
    // A tooltip only when the text was cut short.
    lFinalPnL->setToolTip(shown == full ? QString() : full);
    lFinalPnL->adjustSize();
}

// Serves three concerns: refitting the final capital on the equity panel's resize, refitting the
// risk charts on their resize, and Enter on a focused button.
bool TForm1::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == pEqSettings && Event->type() == QEvent::Resize)
        FitFinalText();
    // The risk charts fit their ticks and legends to the new size before they are drawn at it.
    if ((Watched == GraphRiskTWR || Watched == GraphRiskDD) && FRiskCharts &&
        Event->type() == QEvent::Resize) {
        const QSize size = static_cast<const QResizeEvent&>(*Event).size();
        // Index 0 is GraphRiskTWR and 1 is GraphRiskDD; the filter sees the new size before the
        // chart's own resize handler.
        FRiskCharts->FitToSize(Watched == GraphRiskTWR ? 0 : 1, size.width(), size.height());
    }
    if ((Watched == bGraph || Watched == bUpdateEq || Watched == bRisk) &&
        Event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*Event);
        // The keypad flag is masked out, so keypad Enter counts, but Enter held with Shift, Ctrl
        // or Alt does not.
        const Qt::KeyboardModifiers keys = key.modifiers() & ~Qt::KeypadModifier;
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && keys == Qt::NoModifier) {
            // Returning true swallows the key, so the button does not handle it a second time.
            static_cast<QPushButton*>(Watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// Cancel only asks the work to stop; when it ends it is reported as cancelled, and TLongWork then
// runs no Apply.
void TForm1::closeEvent(QCloseEvent* Event) {
    // The running work ends with the window; its result is dropped.
    if (FLongWork)
        FLongWork->Cancel();
    QWidget::closeEvent(Event);
}

// FErrorField is cleared only when the parse returns; if it throws, the field stays named for
// Guarded to focus.
double TForm1::ReadFloat(QLineEdit* Edit) {
    FErrorField = Edit;
    const double value = text::ParseFieldFloat(TextOf(Edit), FSeparator);
    FErrorField = nullptr;
    return value;
}

int TForm1::ReadInt(QLineEdit* Edit) {
    FErrorField = Edit;
    const int value = text::ParseInt(TextOf(Edit));
    FErrorField = nullptr;
    return value;
}

// Fields are read in this order, so the first one that is no number is the one reported and
// focused.
TCalcInputs TForm1::ReadInputs() {
    TCalcInputs inputs;
    inputs.W = ReadFloat(edMulProfit);
    inputs.L = ReadFloat(edMulLoss);
    inputs.P = ReadFloat(edPbProfit);
    inputs.N = ReadInt(edN);
    return inputs;
}

// Shared by all five charts: every cross-hair reports into the one label in the bottom strip.
void TForm1::ShowCursorReadout(TGraphSimple& Sender, const TCursorReadout& Readout) {
    // The readout never leaves the strip: cut short with "…", whole in the tooltip.
    const QString text = Sender.CursorReadoutText(Readout);
    // The room runs from the label's left edge to 8 pixels before the strip's right edge.
    const int room = std::max(0, pBottom->width() - lCursor->x() - 8);
    lCursor->setText(lCursor->fontMetrics().elidedText(text, Qt::ElideRight, room));
    lCursor->setToolTip(text);
    // The label is given the room's width, so text longer than its previous size is not clipped.
    lCursor->resize(room, lCursor->sizeHint().height());
}

void TForm1::CreateControls() {
    setWindowTitle(QString::fromUtf8("Оптимальное F"));
    // The window's starting size; the minimum widths and heights set at the end of this method
    // bound how small it may get.
    resize(952, 680);
    QVBoxLayout* formLayout = FillLayout(this);

    // ---- the input and result strip ----
    pCtrl = NewPanel(this);
    // Three rows at y 16, 48 and 80 with 24-pixel fields end at 104, which leaves a margin of 9 in
    // the 113 pixels.
    pCtrl->setFixedHeight(113);
    formLayout->addWidget(pCtrl);
    Label1 = NewLabel(pCtrl, "Прибыль: ", 8, 16);
    edMulProfit = NewEdit(pCtrl, "2", 80, 16, 41, 24);
    Label2 = NewLabel(pCtrl, "Убыток: ", 8, 48);
    // The loss multiple is fixed; the user cannot change it.
    edMulLoss = NewDisplayEdit(pCtrl, "-1", 80, 48, 41, 24, false);
    Label3 = NewLabel(pCtrl, "Вер-ть,%: ", 136, 16);
    edPbProfit = NewEdit(pCtrl, "50", 208, 16, 73, 24);
    Label4 = NewLabel(pCtrl, "Вер-ть,%: ", 136, 48);
    // Filled by edPbProfitChange with 100 minus the profit probability: typing 60 here in the
    // profit field shows 40.
    edPbLoss = NewDisplayEdit(pCtrl, "50", 208, 48, 73, 24, false);
    Label5 = NewLabel(pCtrl, "Кол-во трейдов: ", 88, 80);
    edN = NewEdit(pCtrl, "40", 208, 80, 73, 24);
    // Its position between the inputs and the results is fixed; ContentWidth later counts it in
    // the strip's minimum width.
    bGraph = new QPushButton(QString::fromUtf8("Расчет"), pCtrl);
    bGraph->setFont(BoldFont(bGraph));
    bGraph->setGeometry(384, 32, 105, 41);
    Label9 = NewLabel(pCtrl, "Матожидание: ", 608, 16, true);
    edMO = NewDisplayEdit(pCtrl, "", 728, 16, 73, 24, true);
    Label6 = NewLabel(pCtrl, "Оптимальное F: ", 600, 48, true);
    edOptF = NewDisplayEdit(pCtrl, "", 728, 48, 73, 24, true);
    Label7 = NewLabel(pCtrl, "Убыточное F: ", 616, 80, true);
    edMaxF = NewDisplayEdit(pCtrl, "", 728, 80, 73, 24, true);

    // ---- the chart pages ----
    PageControl1 = new QTabWidget(this);
    formLayout->addWidget(PageControl1, 1);

    // Pages are made without a parent; addTab reparents them into the tab widget.
    tsTWR = new QWidget();
    pGraph1 = NewPanel(tsTWR);
    FillLayout(tsTWR)->addWidget(pGraph1);
    // An empty layout that FormCreate fills with the chart through Panel->layout().
    FillLayout(pGraph1);
    PageControl1->addTab(tsTWR, QString::fromUtf8("Доля счета"));

    tsDistr = new QWidget();
    pGraph2 = NewPanel(tsDistr);
    FillLayout(tsDistr)->addWidget(pGraph2);
    FillLayout(pGraph2);
    PageControl1->addTab(tsDistr, QString::fromUtf8("Распределение"));

    tsEquity = new QWidget();
    QVBoxLayout* equityLayout = FillLayout(tsEquity);
    pEqSettings = NewPanel(tsEquity);
    // One row of controls: the edit at y 8 and 24 high, the button at y 4 and 33 high.
    pEqSettings->setFixedHeight(41);
    equityLayout->addWidget(pEqSettings);
    pGraph3 = NewPanel(tsEquity);
    equityLayout->addWidget(pGraph3, 1);
    FillLayout(pGraph3);
    PageControl1->addTab(tsEquity, QString::fromUtf8("Эквити"));

    Label10 = NewLabel(pEqSettings, "Используемое F: ", 8, 8);
    // The default is written as every number the window writes: with the locale's separator.
    edF = NewEdit(pEqSettings, "", 136, 8, 73, 24);
    edF->setText(QString::fromStdString(text::FormatGeneral(DefaultFraction, FSeparator)));
    bUpdateEq = new QPushButton(QString::fromUtf8("Построить"), pEqSettings);
    bUpdateEq->setGeometry(232, 4, 97, 33);
    cbEquity_LN = new QCheckBox(QString::fromUtf8("Ln "), pEqSettings);
    cbEquity_LN->setGeometry(344, 8, 57, 17);
    cbEquity_LN->setToolTip(QString::fromUtf8("Показывать эквити в логарифмической шкале"));
    // The chart's own logarithmic axis: the values stay, the axis runs in decades.
    cbEquity_LogAxis = new QCheckBox(QString::fromUtf8("Лог. ось"), pEqSettings);
    cbEquity_LogAxis->setGeometry(404, 8, 90, 17);
    cbEquity_LogAxis->setToolTip(
        QString::fromUtf8("Логарифмическая ось Y графика: значения те же, шкала по декадам"));
    // Six spaces as text and as "fullText", so FitFinalText shows blanks until the first equity
    // curve.
    lFinalPnL = NewLabel(pEqSettings, "      ", 504, 8);
    lFinalPnL->setProperty("fullText", lFinalPnL->text());
    // The stale notes start visible; the constructor's UpdateStale hides them.
    lStaleCalc = NewLabel(pCtrl, StaleNote, 296, 86);
    lStaleEquity = NewLabel(pEqSettings, StaleNote, 504, 24);

    CreateRiskPage();
    // The fifth page; its drop handling is attached to the whole window.
    tsTrades = new TTradesPage();
    PageControl1->addTab(tsTrades, QString::fromUtf8("Сделки"));
    tsTrades->AcceptDropsOn(this);

    // ---- the maker's strip ----
    pBottom = NewPanel(this);
    pBottom->setFixedHeight(23);
    formLayout->addWidget(pBottom);
    Label8 = NewLabel(pBottom, "Marlevo: ", 8, 2);
    lWWW = new TLinkLabel(pBottom);
    // lWWWClick reads this text back as the address to open.
    lWWW->setText(QString::fromLatin1(MakerWebAddress));
    QFont linkFont = BoldFont(lWWW);
    linkFont.setUnderline(true);
    lWWW->setFont(linkFont);
    QPalette linkPalette = lWWW->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 128)); // navy
    lWWW->setPalette(linkPalette);
    lWWW->move(232, 2);
    lWWW->adjustSize();
    lCursor = new QLabel(pBottom);
    // 32 pixels right of the link's last pixel; ShowCursorReadout measures its room from this x.
    lCursor->move(lWWW->geometry().right() + 1 + 32, 2);

    // The window never becomes so small that an input, a button or a result is cut off.
    pCtrl->setMinimumWidth(ContentWidth(pCtrl));
    const int finalWidth = lFinalPnL->fontMetrics().horizontalAdvance(
        QString::fromUtf8("Старт: 100.00, Финал: 100.00"));
    pEqSettings->setMinimumWidth(lFinalPnL->x() + finalWidth + 8);
    pRiskSettings->setMinimumWidth(ContentWidth(pRiskSettings));
    // Each chart panel keeps at least kMinChartHeight pixels, which with the strips' fixed heights
    // bounds the window's height.
    for (QFrame* chartPanel : {pGraph1, pGraph2, pGraph3, pGraph4, pGraph5})
        chartPanel->setMinimumHeight(kMinChartHeight);

    // Object names as the window has always called its controls.
    for (auto [widget, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {pCtrl, "pCtrl"},
             {Label1, "Label1"},
             {edMulProfit, "edMulProfit"},
             {Label2, "Label2"},
             {edMulLoss, "edMulLoss"},
             {Label3, "Label3"},
             {edPbProfit, "edPbProfit"},
             {Label4, "Label4"},
             {edPbLoss, "edPbLoss"},
             {Label5, "Label5"},
             {edN, "edN"},
             {bGraph, "bGraph"},
             {Label9, "Label9"},
             {edMO, "edMO"},
             {Label6, "Label6"},
             {edOptF, "edOptF"},
             {Label7, "Label7"},
             {edMaxF, "edMaxF"},
             {pBottom, "pBottom"},
             {Label8, "Label8"},
             {lWWW, "lWWW"},
             {PageControl1, "PageControl1"},
             {tsTWR, "tsTWR"},
             {tsDistr, "tsDistr"},
             {tsEquity, "tsEquity"},
             {pGraph1, "pGraph1"},
             {pGraph2, "pGraph2"},
             {pEqSettings, "pEqSettings"},
             {pGraph3, "pGraph3"},
             {Label10, "Label10"},
             {edF, "edF"},
             {bUpdateEq, "bUpdateEq"},
             {cbEquity_LN, "cbEquity_LN"},
             {cbEquity_LogAxis, "cbEquity_LogAxis"},
             {lFinalPnL, "lFinalPnL"},
             {lCursor, "lCursor"},
             {tsRisk, "tsRisk"},
             {pRiskSettings, "pRiskSettings"},
             {Label11, "Label11"},
             {edDrawdown, "edDrawdown"},
             {Label12, "Label12"},
             {edRisk, "edRisk"},
             {bRisk, "bRisk"},
             {Label13, "Label13"},
             {edLimitF, "edLimitF"},
             {Label14, "Label14"},
             {edMedianTWR, "edMedianTWR"},
             {Label15, "Label15"},
             {edDrawdownOptF, "edDrawdownOptF"},
             {Label16, "Label16"},
             {edLossOptF, "edLossOptF"},
             {pGraph4, "pGraph4"},
             {pGraph5, "pGraph5"},
             {lStaleCalc, "lStaleCalc"},
             {lStaleEquity, "lStaleEquity"},
             {lStaleRisk, "lStaleRisk"},
             {lAtOptimalF, "lAtOptimalF"}})
        widget->setObjectName(QString::fromLatin1(name));
}

// Positions on this page are derived from measured widths of the labels, so a wider font moves the
// columns instead of overlapping them.
void TForm1::CreateRiskPage() {
    tsRisk = new QWidget();
    QVBoxLayout* riskLayout = FillLayout(tsRisk);
    pRiskSettings = NewPanel(tsRisk);
    pRiskSettings->setFixedHeight(89);
    riskLayout->addWidget(pRiskSettings);
    // The two charts side by side; the user may give either more room.
    auto* charts = new QSplitter(Qt::Horizontal, tsRisk);
    charts->setObjectName(QStringLiteral("spRiskGraphs"));
    // Neither chart can be dragged down to nothing.
    charts->setChildrenCollapsible(false);
    pGraph4 = NewPanel(charts);
    FillLayout(pGraph4);
    pGraph5 = NewPanel(charts);
    FillLayout(pGraph5);
    charts->addWidget(pGraph4);
    charts->addWidget(pGraph5);
    // Equal stretch: extra width goes half to each chart.
    charts->setStretchFactor(0, 1);
    charts->setStretchFactor(1, 1);
    riskLayout->addWidget(charts, 1);
    PageControl1->addTab(tsRisk, QString::fromUtf8("Риск"));

    // Two rows: the inputs with the button beside them, then two columns of results.
    constexpr int row1 = 8, row2 = 40, gap = 4, column = 24;
    // The exclusive right edge of the widest of Widgets; it relies on NewLabel's adjustSize having
    // sized each label.
    const auto rightOf = [](std::initializer_list<const QWidget*> Widgets) {
        int right = 0;
        for (const QWidget* w : Widgets)
            right = std::max(right, w->geometry().right() + 1);
        return right;
    };
    Label11 = NewLabel(pRiskSettings, "Просадка, %: ", 8, row1 + 4);
    Label12 = NewLabel(pRiskSettings, "Риск, %: ", 8, row2 + 4);
    // If the wider label ends at 80, both input fields start at 84.
    const int inputs = rightOf({Label11, Label12}) + gap;
    edDrawdown = NewEdit(pRiskSettings, "50", inputs, row1, 57, 24);
    edRisk = NewEdit(pRiskSettings, "5", inputs, row2, 57, 24);
    bRisk = new QPushButton(QString::fromUtf8("Оценить"), pRiskSettings);
    // y 20 and 33 high puts the button's middle at 36.5, between the first edit's top at 8 and the
    // second's bottom at 64.
    bRisk->setGeometry(rightOf({edDrawdown}) + 16, 20, 97, 33);

    // Results begin 24 pixels right of the button; the second column begins 24 pixels right of the
    // wider first-column field.
    const int first = rightOf({bRisk}) + column;
    Label13 = NewLabel(pRiskSettings, "Предельное F: ", first, row1 + 4, true);
    Label14 = NewLabel(pRiskSettings, "Медиана TWR: ", first, row2 + 4, true);
    const int firstEdits = rightOf({Label13, Label14}) + gap;
    edLimitF = NewDisplayEdit(pRiskSettings, "", firstEdits, row1, 73, 24, true);
    edMedianTWR = NewDisplayEdit(pRiskSettings, "", firstEdits, row2, 97, 24, true);
    const int second = rightOf({edMedianTWR}) + column;
    Label15 = NewLabel(pRiskSettings, "Вер-ть просадки, %: ", second, row1 + 4, true);
    Label16 = NewLabel(pRiskSettings, "Вер-ть убытка, %: ", second, row2 + 4, true);
    const int secondEdits = rightOf({Label15, Label16}) + gap;
    edDrawdownOptF = NewDisplayEdit(pRiskSettings, "", secondEdits, row1, 73, 24, true);
    edLossOptF = NewDisplayEdit(pRiskSettings, "", secondEdits, row2, 73, 24, true);

    edLimitF->setToolTip(QString::fromUtf8(
        "Наибольшая доля f, при которой вероятность просадки не выше заданного риска"));
    edMedianTWR->setToolTip(QString::fromUtf8("Медиана TWR при оптимальном F"));
    edDrawdownOptF->setToolTip(
        QString::fromUtf8("Вероятность просадки не меньше заданной при оптимальном F, %"));
    edLossOptF->setToolTip(QString::fromUtf8("Вероятность убытка при оптимальном F, %"));
    // Starts at the first results column, under it, which is why UpdateStale cuts the stale note
    // off 8 pixels before Label13's x.
    lAtOptimalF =
        NewLabel(pRiskSettings, "Медиана TWR и вероятности — при оптимальном F", first, 70);
    lStaleRisk = NewLabel(pRiskSettings, StaleNote, 8, 70);
    // The captions repeat their fields' tooltips, so hovering either one explains the result.
    Label13->setToolTip(edLimitF->toolTip());
    Label14->setToolTip(edMedianTWR->toolTip());
    Label15->setToolTip(edDrawdownOptF->toolTip());
    Label16->setToolTip(edLossOptF->toolTip());
}

void TForm1::FormCreate() {
    // Each chart fills its panel's layout and is active from the start.
    auto newChart = [](QFrame* Panel, const char* Name) {
        auto* chart = new TGraphSimple(Panel);
        chart->setObjectName(QString::fromLatin1(Name));
        Panel->layout()->addWidget(chart);
        chart->SetActive(true);
        return chart;
    };
    GraphTWR = newChart(pGraph1, "GraphTWR");
    GraphDistr = newChart(pGraph2, "GraphDistr");
    GraphEquity = newChart(pGraph3, "GraphEquity");
    GraphRiskTWR = newChart(pGraph4, "GraphRiskTWR");
    GraphRiskDD = newChart(pGraph5, "GraphRiskDD");
    // Every chart reports its cross-hair to the one bottom strip.
    for (TGraphSimple* chart : {GraphTWR, GraphDistr, GraphEquity, GraphRiskTWR, GraphRiskDD})
        chart->OnCursorReadout = [this](TGraphSimple& Sender, const TCursorReadout& Readout) {
            ShowCursorReadout(Sender, Readout);
        };
    // The helpers take the charts' states, so they are made only after all five charts exist.
    FCharts = std::make_unique<TCalculatorCharts>(GraphTWR->State(), GraphDistr->State(),
                                                  GraphEquity->State());
    FRiskCharts = std::make_unique<TRiskCharts>(GraphRiskTWR->State(), GraphRiskDD->State());
    // Installed only now that FRiskCharts exists; eventFilter checks it as well.
    GraphRiskTWR->installEventFilter(this);
    GraphRiskDD->installEventFilter(this);
    // The columns' width follows the range the user set, never a zoom.
    FCharts->TakeUserDistributionRange();
    GraphDistr->OnEnvironmentChange = [this](TGraphSimple&) {
        // Checked because FormDestroy resets FCharts while the chart and its callback still exist.
        if (FCharts)
            FCharts->TakeUserDistributionRange();
    };
    // The first page is shown first, whatever page was added last.
    PageControl1->setCurrentWidget(tsTWR);
}

void TForm1::FormDestroy() {
    // The series belong to the charts; drop the references before the first chart goes.
    FCharts.reset();
    // The filters go before FRiskCharts, so a resize during teardown cannot reach a helper that is
    // gone.
    GraphRiskTWR->removeEventFilter(this);
    GraphRiskDD->removeEventFilter(this);
    FRiskCharts.reset();
    delete GraphTWR;
    GraphTWR = nullptr;
}

// Text that is not a number leaves edPbLoss as it was; with ',' as separator, "37,5" gives "62,5".
void TForm1::edPbProfitChange() {
    double value = 0.0;
    if (!text::TryParseFieldFloat(TextOf(edPbProfit), FSeparator, value))
        return;
    edPbLoss->setText(QString::fromStdString(text::FormatGeneral(100.0 - value, FSeparator)));
}

void TForm1::bGraphClick() {
    // Everything is read before anything changes.
    const TCalcInputs inputs = ReadInputs();

    // The job is shared: the worker runs it, and Apply finishes it on the window's thread.
    const std::shared_ptr<TCalculationJob> job = FCharts->NewCalculation(inputs, FSeparator);
    FLongWork->Start(
        QString::fromUtf8("Расчет..."), [job](TProgress& Progress) { job->Run(&Progress); },
        [this, job, inputs](std::exception_ptr Error) {
            const TWaitCursor wait;
            TCalcOutcome outcome;
            // If FinishCalculation throws, the fields, FCalcFor and the stale marks below are left
            // as they were.
            WithOverflowHint(OverflowHintTWR,
                             [&] { outcome = FCharts->FinishCalculation(*job, Error); });
            GraphTWR->Redraw();
            GraphDistr->Redraw();
            ShowResult(edMO, QString::fromStdString(outcome.ExpectationText));
            ShowResult(edOptF, QString::fromStdString(outcome.BestFText));
            ShowResult(edMaxF, QString::fromStdString(outcome.LossFText));
            // The inputs captured at the click, not the fields' text now, so edits made during the
            // run leave the new results stale.
            FCalcFor = inputs;
            UpdateStale();
        });
}

void TForm1::bUpdateEqClick() {
    // A wrong number loses nothing: the curve shown stays, also at the next redraw.
    const TCalcInputs inputs = ReadInputs();
    // The fraction is read after the trade, so a wrong trade field is reported before it.
    const double f = ReadFloat(edF);
    // A curve that cannot be held is refused before anything is allocated; N is what is wrong.
    FErrorField = edN;
    // If CheckEquity throws, edN gets the focus and no job is made.
    FCharts->CheckEquity(inputs);
    FErrorField = nullptr;

    // The Ln mode is taken from the box now; cbEquity_LNClick keeps the box from changing while
    // Busy() holds.
    const auto job = std::make_shared<TEquityJob>(inputs, f, cbEquity_LN->isChecked(), ClockSeed());
    FLongWork->Start(
        QString::fromUtf8("Построение эквити..."),
        [job](TProgress& Progress) { job->Run(&Progress); },
        [this, job, inputs, f](std::exception_ptr Error) {
            const TWaitCursor wait;
            double finalCapital = 0.0;
            WithOverflowHint(OverflowHintEquity,
                             [&] { finalCapital = FCharts->FinishEquity(*job, Error); });
            // The whole text is stored first; FitFinalText then shows as much as the panel's width
            // allows.
            lFinalPnL->setProperty(
                "fullText", QString::fromStdString(EquityResultText(finalCapital, FSeparator)));
            FitFinalText();
            GraphEquity->Redraw();
            // The curve is now current for these inputs and this fraction.
            FEquityFor = TEquityFor{inputs, f};
            UpdateStale();
        });
}

// Toggling the box converts the curve already built, without a new simulation.
void TForm1::cbEquity_LNClick() {
    if (Busy()) {
        // The running simulation was started in the mode the box showed then (the box is
        // disabled meanwhile; this holds for a change made from code).
        const QSignalBlocker blocker(cbEquity_LN);
        // Put back with the blocker on, so toggled does not call this handler again.
        cbEquity_LN->setChecked(!cbEquity_LN->isChecked());
        return;
    }
    const TWaitCursor wait;
    FCharts->ConvertEquity(cbEquity_LN->isChecked());
    GraphEquity->Redraw();
}

void TForm1::cbEquity_LogAxisClick() {
    // Toggled only when the chart's axis differs from the box, so a box that already matches, such
    // as after the chart's own menu switched it, changes nothing.
    if (GraphEquity->State().Extension.AxisY.Log != cbEquity_LogAxis->isChecked())
        GraphEquity->State().ToggleLogY();
}

void TForm1::lWWWClick() {
    // Parsed strictly; an invalid address or a scheme other than http or https opens nothing and
    // shows no message.
    const QUrl url(lWWW->text(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https"))
        return;
    // FUrlOpener is QDesktopServices::openUrl from the constructor; its result is ignored.
    if (FUrlOpener)
        FUrlOpener(url);
}

void TForm1::bRiskClick() {
    // Everything is read and checked before anything changes.
    TRiskInputs inputs;
    // Every read comes before any check, so a field that is no number is reported first.
    inputs.Trade = ReadInputs();
    inputs.DrawdownPercent = ReadFloat(edDrawdown);
    inputs.RiskPercent = ReadFloat(edRisk);
    try {
        CheckRiskInputs(inputs);
    } catch (const ERiskInput& e) {
        // The rejected field gets the focus after the message; a field outside these three leaves
        // it null and the focus stays where it was.
        FErrorField = e.Field() == TRiskField::Probability ? edPbProfit
                      : e.Field() == TRiskField::Drawdown  ? edDrawdown
                      : e.Field() == TRiskField::Risk      ? edRisk
                                                           : nullptr;
        // Rethrown as it is, so Guarded shows the checker's own message.
        throw;
    }
    // Work that cannot be held is refused before it starts; N is what is wrong.
    FErrorField = edN;
    // If CheckRiskFits throws, edN is focused and no job is made.
    CheckRiskFits(inputs.Trade.N);
    FErrorField = nullptr;

    const std::shared_ptr<TRiskJob> job = FRiskCharts->NewRisk(inputs, FSeparator);
    FLongWork->Start(
        QString::fromUtf8("Оценка риска..."), [job](TProgress& Progress) { job->Run(&Progress); },
        [this, job, inputs](std::exception_ptr Error) {
            const TWaitCursor wait;
            // If FinishRisk throws, the charts and fields below and FRiskFor stay as they were.
            FRiskCharts->FinishRisk(*job, Error);
            GraphRiskTWR->Redraw();
            GraphRiskDD->Redraw();
            // The result texts come from the job, so they match the charts it filled.
            const TRiskTexts& texts = job->Texts();
            ShowResult(edLimitF, QString::fromStdString(texts.LimitF));
            ShowResult(edMedianTWR, QString::fromStdString(texts.MedianTWR));
            ShowResult(edDrawdownOptF, QString::fromStdString(texts.DrawdownAtOptimal));
            ShowResult(edLossOptF, QString::fromStdString(texts.LossAtOptimal));
            // The inputs captured at the click, so later edits leave these results stale and the
            // note names this trade.
            FRiskFor = inputs;
            UpdateStale();
        });
}

} // namespace kestrom
