/*
 * Builds the trades page: a strip of buttons and fields above a splitter, with the trade and
 * result tables on the left and three charts on the right. Loading (button, paste or drop) and
 * calculating both go through TLongWork. Its finish callback for a load swaps the new history into
 * the model under a reset and then starts the calculation. The calculation's finish callback hands
 * the job to TTradesCharts, redraws the charts and fills the results table. User actions run
 * through Guarded, so their exceptions reach the error display instead of leaving the handler.
 */
#include "calculator/window/trades_page.h"

#include "calculator/charts/trades_charts.h"
#include "core/text/number_text.h"
#include "gui/chart/graph_simple.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

namespace kestrom {

// The trades as the table shows them: number, date where there is one, profit. It reads the
// page's history and holds nothing of its own, so ten million trades cost no widgets.
class TTradesTableModel : public QAbstractTableModel {
public:
    // Keeps a reference to the page's history, which it must not outlive. The separator is copied
    // here, so the table keeps the one in force when the page was built.
    TTradesTableModel(const TTradeHistory& History, char Separator, QObject* Parent)
        : QAbstractTableModel(Parent), FHistory(History), FSeparator(Separator) {}
    // Around every change of the history.
    void BeginReset() { beginResetModel(); }
    // BeginReset must come before the history changes and EndReset after it, or views would read
    // rows that are gone.
    void EndReset() { endResetModel(); }
    int rowCount(const QModelIndex& Parent) const override {
        // A flat table: a valid parent has no children. The size is narrowed to int.
        return Parent.isValid() ? 0 : static_cast<int>(FHistory.Profits.size());
    }
    int columnCount(const QModelIndex& Parent) const override {
        // The date column exists only when the history has dates, and it is then column 0.
        return Parent.isValid() ? 0 : (FHistory.Dates.empty() ? 1 : 2);
    }
    // Dates and Profits are read with the same row, so a non-empty Dates must be as long as
    // Profits.
    QVariant data(const QModelIndex& Index, int Role) const override {
        // Other roles get an invalid QVariant, which Qt treats as "use the default".
        if (Role != Qt::DisplayRole && Role != Qt::TextAlignmentRole)
            return {};
        const auto row = static_cast<std::size_t>(Index.row());
        // Without dates, column 0 is the profit column.
        const bool date = !FHistory.Dates.empty() && Index.column() == 0;
        if (Role == Qt::TextAlignmentRole)
            return QVariant::fromValue(date ? Qt::AlignLeft | Qt::AlignVCenter
                                            : Qt::AlignRight | Qt::AlignVCenter);
        if (date)
            return QString::fromStdString(TradeDateText(FHistory.Dates[row]));
        return QString::fromStdString(text::FormatGeneral(FHistory.Profits[row], FSeparator));
    }
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
        if (Role != Qt::DisplayRole)
            return {};
        // Row headers count from 1: section 0 shows 1.
        if (Orientation == Qt::Vertical)
            return Section + 1;
        if (!FHistory.Dates.empty() && Section == 0)
            return QString::fromUtf8("Дата");
        // The profit column takes the name the history carries, and "Прибыль" when it has none.
        return FHistory.ProfitColumnName.empty()
                   ? QString::fromUtf8("Прибыль")
                   : QString::fromStdString(FHistory.ProfitColumnName);
    }

private:
    const TTradeHistory& FHistory;
    char FSeparator;
};

namespace {

// The object name is what tests look the field up by; the width is fixed in pixels.
QLineEdit* NewEdit(QWidget* Parent, const char* Text, int Width, const char* Name) {
    auto* edit = new QLineEdit(QString::fromUtf8(Text), Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setFixedWidth(Width);
    return edit;
}

QLabel* NewLabel(QWidget* Parent, const char* Text) {
    return new QLabel(QString::fromUtf8(Text), Parent);
}

// The one local file of a drop, or nothing.
QString DroppedFile(const QMimeData* Data) {
    // Two dropped files, or one that is not local, give an empty name, and the drop is refused.
    if (!Data || !Data->hasUrls() || Data->urls().size() != 1 || !Data->urls()[0].isLocalFile())
        return {};
    return Data->urls()[0].toLocalFile();
}

} // namespace

// The separator is the first character of the system locale's decimal point, narrowed to Latin-1.
TTradesPage::TTradesPage(QWidget* Parent)
    : QWidget(Parent), FErrorDisplay(MessageBoxErrorDisplay(this)),
      FSeparator(QLocale::system().decimalPoint().at(0).toLatin1()),
      FLongWork(new TLongWork(this)) {
    // Exceptions raised in the long work's callbacks go through the same guard as button clicks.
    FLongWork->SetGuard([this](const std::function<void()>& Handler) { Guarded(Handler); });
    setObjectName(QStringLiteral("tsTrades"));
    // Any separator other than ',' or '.' falls back to '.'; a character outside Latin-1 narrows
    // to 0 and lands here too.
    if (FSeparator != ',' && FSeparator != '.')
        FSeparator = '.';
    // The default chooser; tests replace it through SetFileChooser.
    FChooseFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QString::fromUtf8("Загрузить сделки"), QString(),
            QString::fromUtf8("Сделки (*.csv *.txt *.tsv);;Все файлы (*)"));
    };
    FPasteSource = [] { return QApplication::clipboard()->text(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pTradesSettings"));
    // The inputs in a row, the source of the trades on a line of its own below them.
    auto* stripLayout = new QVBoxLayout(strip);
    auto* row = new QHBoxLayout();
    stripLayout->addLayout(row);
    bLoad = new QPushButton(QString::fromUtf8("Загрузить..."), strip);
    bLoad->setObjectName(QStringLiteral("bLoad"));
    bPaste = new QPushButton(QString::fromUtf8("Вставить"), strip);
    bPaste->setObjectName(QStringLiteral("bPaste"));
    row->addWidget(bLoad);
    row->addWidget(bPaste);
    row->addSpacing(16);
    row->addWidget(NewLabel(strip, "Просадка, %: "));
    edTradesDrawdown = NewEdit(strip, "30", 57, "edTradesDrawdown");
    row->addWidget(edTradesDrawdown);
    row->addWidget(NewLabel(strip, "Риск, %: "));
    edTradesRisk = NewEdit(strip, "5", 57, "edTradesRisk");
    row->addWidget(edTradesRisk);
    row->addWidget(NewLabel(strip, "Сделок вперёд: "));
    edFuture = NewEdit(strip, "", 73, "edFuture");
    edFuture->setToolTip(QString::fromUtf8("Пусто: столько, сколько сделок в истории"));
    row->addWidget(edFuture);
    row->addWidget(NewLabel(strip, "f без убытков: "));
    edUserF = NewEdit(strip, "0.5", 57, "edUserF");
    edUserF->setToolTip(QString::fromUtf8(
        "Когда убыточных сделок нет, максимума TWR ниже f = 1 нет: цифры берутся при этом f"));
    // Rewrites the default with the separator in use. The other defaults are whole numbers and
    // need none.
    edUserF->setText(QString::fromStdString(text::FormatGeneral(0.5, FSeparator)));
    row->addWidget(edUserF);
    bTradesCalc = new QPushButton(QString::fromUtf8("Рассчитать"), strip);
    bTradesCalc->setObjectName(QStringLiteral("bTradesCalc"));
    QFont bold = bTradesCalc->font();
    bold.setBold(true);
    bTradesCalc->setFont(bold);
    row->addWidget(bTradesCalc);
    row->addStretch(1);
    lSource = new QLabel(strip);
    lSource->setObjectName(QStringLiteral("lSource"));
    // A long source name must not widen the window: the label takes the room left and cuts its
    // text short with "…", whole in the tooltip.
    lSource->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The page filters the label's resize and show events to cut its text to the new width.
    lSource->installEventFilter(this);
    stripLayout->addWidget(lSource);
    layout->addWidget(strip);

    auto* body = new QSplitter(Qt::Horizontal, this);
    body->setObjectName(QStringLiteral("spTrades"));
    auto* left = new QSplitter(Qt::Vertical, body);
    gridTrades = new QTableView(left);
    gridTrades->setObjectName(QStringLiteral("gridTrades"));
    // Created after the separator is settled, with the page as parent and a reference to FHistory.
    FModel = new TTradesTableModel(FHistory, FSeparator, this);
    gridTrades->setModel(FModel);
    gridTrades->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridTrades->verticalHeader()->setDefaultSectionSize(20);
    gridTrades->horizontalHeader()->setStretchLastSection(true);
    gridResults = new QTableWidget(0, 2, left);
    gridResults->setObjectName(QStringLiteral("gridResults"));
    gridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridResults->horizontalHeader()->hide();
    gridResults->verticalHeader()->hide();
    gridResults->verticalHeader()->setDefaultSectionSize(20);
    gridResults->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(gridTrades);
    left->addWidget(gridResults);
    // The results table gets twice the spare height the trade table gets.
    left->setStretchFactor(0, 1);
    left->setStretchFactor(1, 2);

    auto* charts = new QSplitter(Qt::Vertical, body);
    auto* top = new QSplitter(Qt::Horizontal, charts);
    auto newChart = [](QWidget* Parent, const char* Name) {
        auto* chart = new TGraphSimple(Parent);
        chart->setObjectName(QString::fromLatin1(Name));
        chart->SetActive(true);
        return chart;
    };
    GraphTradesTWR = newChart(top, "GraphTradesTWR");
    GraphTradesRisk = newChart(top, "GraphTradesRisk");
    top->addWidget(GraphTradesTWR);
    top->addWidget(GraphTradesRisk);
    GraphTradesEquity = newChart(charts, "GraphTradesEquity");
    charts->addWidget(top);
    charts->addWidget(GraphTradesEquity);
    body->addWidget(left);
    body->addWidget(charts);
    // All extra width goes to the charts; the tables keep their share.
    body->setStretchFactor(0, 0);
    body->setStretchFactor(1, 1);
    body->setSizes({440, 1000});
    top->setSizes({500, 500});
    charts->setSizes({500, 400});
    layout->addWidget(body, 1);
    // Built only once the three charts exist, from their states.
    FCharts = std::make_unique<TTradesCharts>(GraphTradesTWR->State(), GraphTradesEquity->State(),
                                              GraphTradesRisk->State());

    setAcceptDrops(true);
    // The page's own drag and drop events pass through eventFilter, like those of any window given
    // to AcceptDropsOn.
    installEventFilter(this);
    connect(bLoad, &QPushButton::clicked, this, [this] { Guarded([this] { bLoadClick(); }); });
    connect(bPaste, &QPushButton::clicked, this, [this] { Guarded([this] { bPasteClick(); }); });
    // The three buttons that start work are handed to the long work.
    FLongWork->SetControls({bLoad, bPaste, bTradesCalc});
    connect(bTradesCalc, &QPushButton::clicked, this,
            [this] { Guarded([this] { bTradesCalcClick(); }); });
    // Enter in any field clicks the calculate button, so it takes the same guarded path as a mouse
    // click.
    for (QLineEdit* edit : {edTradesDrawdown, edTradesRisk, edFuture, edUserF})
        connect(edit, &QLineEdit::returnPressed, bTradesCalc, &QPushButton::click);
}

// Deleting the child explicitly removes it from the page's children, so QWidget's destructor does
// not delete it again.
TTradesPage::~TTradesPage() {
    // Work still running is stopped and waited for first; its result reaches no one.
    delete FLongWork;
    FLongWork = nullptr;
    // The charts go only after the long work is gone, so no finish callback can reach them.
    FCharts.reset();
}

// The window's drag events come to this page's eventFilter.
void TTradesPage::AcceptDropsOn(QWidget* Window) {
    Window->setAcceptDrops(true);
    Window->installEventFilter(this);
}

bool TTradesPage::eventFilter(QObject* Watched, QEvent* Event) {
    // Not consumed: the label still handles its own resize and show.
    if (Watched == lSource && (Event->type() == QEvent::Resize || Event->type() == QEvent::Show)) {
        FitSourceText();
        return false;
    }
    if (Event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(Event);
        // Accepted only while idle and for exactly one local file; anything else falls through to
        // the base filter, which lets the event go on.
        if (!Busy() && !DroppedFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
    } else if (Event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(Event);
        const QString path = DroppedFile(drop->mimeData());
        if (!Busy() && !path.isEmpty()) {
            drop->acceptProposedAction();
            // The page is brought forward before loading, so a load error is seen next to the page
            // it concerns.
            ShowPage();
            Guarded([this, path] { LoadFile(path); });
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// The full text lives in the label's "fullText" property, and the label shows it cut short.
void TTradesPage::FitSourceText() {
    const QString whole = lSource->property("fullText").toString();
    // Until the page is laid out the label has no width of its own; its resize fits it then.
    if (!lSource->isVisible()) {
        lSource->setText(whole);
        lSource->setToolTip(QString());
        return;
    }
    const QString shown =
        lSource->fontMetrics().elidedText(whole, Qt::ElideRight, std::max(0, lSource->width()));
    lSource->setText(shown);
    // A tooltip appears only when the text was cut.
    lSource->setToolTip(shown == whole ? QString() : whole);
}

// The nearest QTabWidget among the ancestors shows this page. With none, nothing happens.
void TTradesPage::ShowPage() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setCurrentWidget(this);
            return;
        }
}

void TTradesPage::Guarded(const std::function<void()>& Handler) {
    RunGuarded(Handler, FErrorDisplay);
}

// The history lives in a shared_ptr held by both callbacks: the work fills it and the finish moves
// it into FHistory.
void TTradesPage::Load(const std::function<TTradeHistory()>& Read, const QString& Source) {
    auto history = std::make_shared<TTradeHistory>();
    FLongWork->Start(
        QString::fromUtf8("Чтение сделок..."), [history, Read](TProgress&) { *history = Read(); },
        [this, history, Source](std::exception_ptr Error) {
            // A read error is rethrown before FHistory is touched, so the history shown before
            // stays.
            if (Error)
                std::rethrow_exception(Error);
            FModel->BeginReset();
            FHistory = std::move(*history);
            FModel->EndReset();
            // For example "trades.csv — сделок: 120".
            lSource->setProperty(
                "fullText", Source + QString::fromUtf8(" — сделок: ") +
                                QString::number(static_cast<qlonglong>(FHistory.Profits.size())));
            FitSourceText();
            // The calculation starts right after loading. A bad field then throws after the new
            // history is already in place.
            bTradesCalcClick();
        });
}

void TTradesPage::LoadFile(const QString& Path) {
    // toStdString gives UTF-8; the lambda keeps its own copy of the path.
    const std::string path = Path.toStdString();
    // The label shows only the file's name, not its folder.
    Load([path] { return ReadTradesFile(path, {}, TReadSource::RegularFileOnly); },
         QFileInfo(Path).fileName());
}

void TTradesPage::LoadText(const QString& Text) {
    // The text is copied now, so later clipboard changes do not reach the read.
    const std::string text = Text.toStdString();
    Load([text] { return ReadTrades(text); }, QString::fromUtf8("Вставлено"));
}

void TTradesPage::bLoadClick() {
    // An empty name means the dialog was cancelled, and nothing is loaded.
    const QString path = FChooseFile ? FChooseFile() : QString();
    if (!path.isEmpty())
        LoadFile(path);
}

void TTradesPage::bPasteClick() {
    // Without a paste source, an empty text is still passed to the reader.
    LoadText(FPasteSource ? FPasteSource() : QString());
}

void TTradesPage::bTradesCalcClick() {
    // Nothing is loaded: refused before any field is read.
    if (FHistory.Profits.empty())
        throw ETradeRead("Сделки не загружены: загрузите файл или вставьте текст");
    // Everything is read and checked before anything changes.
    TTradesInputs inputs;
    inputs.DrawdownPercent = text::ParseFloat(edTradesDrawdown->text().toStdString(), FSeparator);
    inputs.RiskPercent = text::ParseFloat(edTradesRisk->text().toStdString(), FSeparator);
    const std::string future = edFuture->text().trimmed().toStdString();
    // An empty field gives 0, which the field's tooltip describes as "as many as the history has".
    inputs.Future = future.empty() ? 0 : text::ParseInt(future);
    // A typed value of 0 or less is refused, so only an empty field yields 0.
    if (!future.empty() && inputs.Future <= 0)
        throw ETradeRead("Сделок вперёд должно быть от 1 до 100 000");
    inputs.UserF = text::ParseFloat(edUserF->text().toStdString(), FSeparator);
    // Written as a negated range test, so NaN is refused as well.
    if (!(inputs.UserF >= 0.0 && inputs.UserF <= 1.0))
        throw ETradeRead("f должно быть от 0 до 1");
    // Any further check fails here, before a job is made or the charts change.
    CheckTradesInputs(inputs);

    // The job is shared by the work and the finish callback.
    const auto job = std::make_shared<TTradesJob>(FHistory, inputs, FSeparator);
    FLongWork->Start(
        QString::fromUtf8("Расчет по сделкам..."),
        [job](TProgress& Progress) { job->Run(&Progress); },
        [this, job](std::exception_ptr Error) {
            // The error, if any, is passed on to TTradesCharts with the job; the charts are
            // redrawn either way.
            FCharts->FinishTrades(*job, Error);
            GraphTradesTWR->Redraw();
            GraphTradesEquity->Redraw();
            GraphTradesRisk->Redraw();
            const TTradesTexts& texts = job->Texts();
            // Rows are set to the number of texts and every item is made anew; the table owns the
            // items.
            gridResults->setRowCount(static_cast<int>(texts.size()));
            for (std::size_t i = 0; i < texts.size(); ++i) {
                gridResults->setItem(static_cast<int>(i), 0,
                                     new QTableWidgetItem(QString::fromStdString(texts[i].first)));
                auto* value = new QTableWidgetItem(QString::fromStdString(texts[i].second));
                // The table cuts a value its column cannot hold; the whole of it is in the tooltip.
                value->setToolTip(value->text());
                gridResults->setItem(static_cast<int>(i), 1, value);
            }
            // Only the label column is fitted; the value column stretches to the rest.
            gridResults->resizeColumnToContents(0);
        });
}

} // namespace kestrom
