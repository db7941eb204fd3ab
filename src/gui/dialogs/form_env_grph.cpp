/*
 * Edits a chart's whole look in six tabs: two axis pages, grid, general, colours and series.
 * Execute copies the caller's records into the form's own members, EnvToControls writes them into
 * the widgets through the core's conversion, and OK runs ControlsToEnv back through the core,
 * which throws EEnvControlValue on a bad entry so the form can focus that edit. After each check
 * box or mark choice, UpdateEnables takes a snapshot with ReadControls and applies the enables the
 * core derives from it. The series page works through FuncList, and the FFilling flag silences the
 * list and band handlers while code refills them. Every button handler runs inside Guarded, so a
 * thrown error reaches the error display.
 */
#include "gui/dialogs/form_env_grph.h"

#include "core/files/options_file.h"
#include "core/render/series_samples.h"
#include "gui/controls/style_box.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/dialogs/dlg_func_points.h"
#include "gui/dialogs/dlg_legs_axis.h"
#include "gui/dialogs/dlg_new_func.h"
#include "gui/dialogs/dlg_opt_func.h"
#include "gui/dialogs/form_captions.h"
#include "gui/dialogs/radio_group.h"
#include "gui/dialogs/series_pictures.h"
#include "gui/paint/qt_fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrom {

namespace {

const char* const kOptionsFilter = "Опции графика - (*.ogr)|*.ogr|Все файлы - (*.*)|*.*";

// Help contexts are stored as the "HelpContext" property: one for the dialog, one per page in page
// order, and UpdateHelpContext moves the current page's value onto the tab widget.
constexpr int kDialogHelpContext = 5999;
constexpr std::array<int, kEnvPageCount> kPageHelpContexts = {6000, 6005, 6010, 6015, 6020, 6025};
// Shared width of the real-number edits and of the label spin boxes, so their columns line up.
constexpr int kEditWidth = 100;

// Object names for per-axis widgets: Name("gbScale", TAxisId::Y) gives "gbScaleY"; any axis other
// than X gets the Y suffix.
QString Name(const char* Base, TAxisId Axis) {
    return QString::fromLatin1(Base) + (Axis == TAxisId::X ? QLatin1Char('X') : QLatin1Char('Y'));
}

// Titles are UTF-8 literals; the object name is set so the widget can be found by name through
// QObject.
QGroupBox* NewGroup(QWidget* Parent, const QString& Name, const char* Title) {
    auto* group = new QGroupBox(QString::fromUtf8(Title), Parent);
    group->setObjectName(Name);
    return group;
}

QCheckBox* NewCheck(QWidget* Parent, const QString& Name, const char* Text) {
    auto* check = new QCheckBox(QString::fromUtf8(Text), Parent);
    check->setObjectName(Name);
    return check;
}

// Every real-number edit has the same fixed width, kEditWidth pixels.
QLineEdit* NewEdit(QWidget* Parent, const QString& Name) {
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(Name);
    edit->setFixedWidth(kEditWidth);
    return edit;
}

// Step defaults to 1; the angle spin passes kAngleStep and the band opacity spin passes 5.
QSpinBox* NewSpin(QWidget* Parent, const QString& Name, int Min, int Max, int Step = 1) {
    auto* spin = new QSpinBox(Parent);
    spin->setObjectName(Name);
    spin->setRange(Min, Max);
    spin->setSingleStep(Step);
    return spin;
}

QPushButton* NewButton(QWidget* Parent, const QString& Name, const char* Text) {
    auto* button = new QPushButton(QString::fromUtf8(Text), Parent);
    button->setObjectName(Name);
    return button;
}

// Colour edits get one fixed size, 89 by 22 pixels, on every page.
TColorEdit* NewColorEdit(QWidget* Parent, const QString& Name) {
    auto* edit = new TColorEdit(Parent);
    edit->setObjectName(Name);
    edit->setFixedSize(89, 22);
    return edit;
}

// A label for Buddy in column 0 of Grid's row Row and Buddy in column 1; the label.
QLabel* AddRow(QGridLayout* Grid, int Row, const char* Text, QWidget* Buddy) {
    // The label takes the buddy's parent, so the buddy must already sit in its group box;
    // UpdateEnables later greys each buddied label along with its buddy.
    auto* label = new QLabel(QString::fromUtf8(Text), Buddy->parentWidget());
    label->setBuddy(Buddy);
    Grid->addWidget(label, Row, 0);
    Grid->addWidget(Buddy, Row, 1, Qt::AlignLeft);
    return label;
}

// A hidden widget keeps its space in the layout, so showing or hiding it neither moves its
// neighbours nor changes the fixed-size dialog.
void RetainSizeWhenHidden(QWidget* Widget) {
    QSizePolicy policy = Widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    Widget->setSizePolicy(policy);
}

// QString::fromStdString reads the bytes as UTF-8, which matches the toStdString calls in
// ReadControls, so control texts make the round trip through the core unchanged.
QString FromUtf8(const std::string& Text) {
    return QString::fromStdString(Text);
}

// The series list's items: check box, the series' line and marker, and its name, in black when
// shown and in silver when hidden, in square brackets when it is kept out of the legend.
class TFuncItemDelegate : public QStyledItemDelegate {
public:
    // The delegate keeps a reference to the form and reads its Funcs and Environment at paint
    // time, so the list is repainted after they change; it is a child of clbFuncs, which belongs
    // to the form.
    TFuncItemDelegate(TFormEnvGrph& Form, QObject* Parent)
        : QStyledItemDelegate(Parent), FForm(Form) {}

    // Draws one row: a white background, the check indicator, the style's line-and-marker sample,
    // then the name. Selection highlight and the focus frame cover only the text, not the sample.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        QStyleOptionViewItem opt(Option);
        // initStyleOption fills in the item's check state, font and palette from the model index.
        initStyleOption(&opt, Index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        Painter->save();
        Painter->fillRect(opt.rect, Qt::white);

        QStyleOptionViewItem check(opt);
        const QRect checkRect =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        check.rect = checkRect;
        // Focus is taken off the check indicator so that only the text rectangle gets the focus
        // frame.
        check.state &= ~QStyle::State_HasFocus;
        check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, Painter, widget);

        // List rows count from 0 and Funcs.Items from 1, so row 0 shows Items(1).
        const int row = Index.row();
        // A row beyond the series count gets only its check box.
        if (row >= 0 && row < FForm.Funcs.Count()) {
            const TFuncForGraph& series = *FForm.Funcs.Items(row + 1);
            const int height = FForm.FuncItemHeight();
            // The sample and text area begins 4 pixels right of the check indicator and runs to
            // the row's right edge.
            const QRect r(checkRect.right() + 4, opt.rect.top(),
                          opt.rect.right() - checkRect.right() - 4, opt.rect.height());
            bool inLegend = true;
            // Only a valid style index draws a sample and can mark the series as out of the
            // legend; without one, inLegend stays true and no sample is drawn.
            if (TFuncStyles::ValidIndex(series.StyleIndex)) {
                const TFuncStyle& s = FForm.Environment.FuncStyles[series.StyleIndex];
                inLegend = s.ShowInLegend != 0;
                Painter->drawImage(r.topLeft(), FuncListSampleImage(s, FuncSampleTextLeft(height),
                                                                    r.height(), height));
            }
            const QString text = Cp1251ToQString(FuncListText(series.Name, inLegend));
            // The text starts past the sample width that FuncSampleTextLeft gives for this row
            // height and is as wide as the text plus 4 pixels; the text is drawn inset 2 pixels on
            // each side.
            const QRect textRect(r.left() + FuncSampleTextLeft(height), r.top(),
                                 opt.fontMetrics.horizontalAdvance(text) + 4, r.height());
            // Hidden series in silver.
            QColor color =
                opt.checkState == Qt::Checked ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0);
            // A selected row's highlight colours replace the black or silver chosen above.
            if (opt.state & QStyle::State_Selected) {
                Painter->fillRect(textRect, opt.palette.color(QPalette::Highlight));
                color = opt.palette.color(QPalette::HighlightedText);
            }
            Painter->setPen(color);
            Painter->setFont(opt.font);
            Painter->drawText(textRect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              text);
            if (opt.state & QStyle::State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.initFrom(widget);
                focus.rect = textRect;
                focus.backgroundColor = opt.palette.color(QPalette::Highlight);
                style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, Painter, widget);
            }
        }
        Painter->restore();
    }

    // Every row has the same height, FuncItemHeight, which is what setUniformItemSizes on the list
    // relies on.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
        return QSize(Option.rect.width(), FForm.FuncItemHeight());
    }

private:
    TFormEnvGrph& FForm;
};

} // namespace

// Starts with the Qt file dialog, the font dialog and message-box errors; the setters can replace
// each. FSeparator is the system decimal separator and is used to turn real numbers into text and
// back.
TFormEnvGrph::TFormEnvGrph(QWidget* Parent)
    : QDialog(Parent), FFileDialog(RunQFileDialog), FFontDialog(RunFontDialog),
      FErrorDisplay(MessageBoxErrorDisplay(this)), FSeparator(SystemDecimalSeparator()) {
    setObjectName(QStringLiteral("FormEnvGrph"));
    setWindowTitle(QStringLiteral("Опции графика: "));
    setProperty("HelpContext", kDialogHelpContext);
    // The message display holds a guarded pointer, not this: if the display outlives the dialog,
    // the message box gets a null parent rather than a dangling one.
    QPointer<QWidget> self(this);
    FMessageDisplay = [self](const QString& Message) {
        QMessageBox::information(self, QApplication::applicationName(), Message);
    };

    // Created in reading order, page by page: the focus moves through them in that order.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    const char* const pageNames[kEnvPageCount] = {"pAxisX",   "pAxisY", "pGrid",
                                                  "pGeneral", "pColor", "pFuncs"};
    const char* const pageTitles[kEnvPageCount] = {"ОсьX",  "ОсьY",  "Сетка",
                                                   "Общие", "Цвета", "Функции"};
    for (int i = 0; i < kEnvPageCount; ++i) {
        // The pages are created without a parent; addTab below hands them to the tab widget.
        Pages[i] = new QWidget();
        Pages[i]->setObjectName(QString::fromLatin1(pageNames[i]));
        Pages[i]->setProperty("HelpContext", kPageHelpContexts[i]);
    }
    // CreateAxisPage reads A.Page, so each side's page must be set before it runs.
    AxisX.Page = Pages[epAxisX];
    AxisY.Page = Pages[epAxisY];
    for (TAxisId axis : kAxes)
        CreateAxisPage(axis);
    CreateGridPage();
    CreateGeneralPage();
    CreateColorsPage();
    CreateFuncsPage();
    // Tabs are added only after all pages are built, in the order of the ep page constants, so a
    // tab index equals the page constant.
    for (int i = 0; i < kEnvPageCount; ++i)
        PageControl->addTab(Pages[i], QString::fromUtf8(pageTitles[i]));

    // As the default button, Ok answers the Enter key.
    Ok = NewButton(this, QStringLiteral("Ok"), "Ok");
    Ok->setDefault(true);
    bCancel = NewButton(this, QStringLiteral("bCancel"), "Отмена");
    bLoad = NewButton(this, QStringLiteral("bLoad"), "Загрузить...");
    bSave = NewButton(this, QStringLiteral("bSave"), "Сохранить...");
    auto* buttons = new QVBoxLayout();
    // The button column's top margin is the tab bar's height, which puts Ok level with the top of
    // the page area.
    buttons->setContentsMargins(0, PageControl->tabBar()->sizeHint().height(), 0, 0);
    buttons->addWidget(Ok);
    buttons->addWidget(bCancel);
    buttons->addStretch(1);
    buttons->addWidget(bLoad);
    buttons->addWidget(bSave);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    // The dialog stays at its layout's size hint; together with the retained sizes of hidden
    // widgets this keeps its size steady when groups swap.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The load and save requests share the filter and the default suffix .ogr; the first field is
    // false for loading and true for saving.
    LoadDlg = {false, QStringLiteral("Загрузка опций графика"), QString::fromUtf8(kOptionsFilter),
               QStringLiteral(".ogr")};
    SaveDlg = {true, QStringLiteral("Сохранение опций графика"), QString::fromUtf8(kOptionsFilter),
               QStringLiteral(".ogr")};

    // Through Guarded, an error thrown by OkClick is shown and the dialog stays open; Cancel
    // rejects directly with no checks.
    connect(Ok, &QPushButton::clicked, this, [this] { Guarded([this] { OkClick(); }); });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bLoad, &QPushButton::clicked, this, [this] { Guarded([this] { bLoadClick(); }); });
    connect(bSave, &QPushButton::clicked, this, [this] { Guarded([this] { bSaveClick(); }); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { UpdateHelpContext(); });
    UpdateHelpContext();
    // Fills the controls from the default-built records, so the widgets and their enables agree
    // before Execute loads real values.
    EnvToControls();
}

TFormEnvGrph::~TFormEnvGrph() = default;

// Builds one axis page into AxisX or AxisY. Both sides get scale, scroll, precision and marks
// groups; only X gets the date controls and the integer grid check, and only Y gets the right-axis
// group, so those members stay null on the other side.
void TFormEnvGrph::CreateAxisPage(TAxisId Axis) {
    TAxisPageControls& A = AxisPage(Axis);
    const bool IsX = Axis == TAxisId::X;
    QWidget* page = A.Page;

    A.gbScale = NewGroup(page, Name("gbScale", Axis), "Шкала: ");
    A.ChBox_AutoGap = NewCheck(A.gbScale, Name("ChBox_AutoGap", Axis), "Авто");
    // The minimum and maximum edits are named by side (left/right for X, low/top for Y) instead of
    // through Name.
    A.Ed_Min = NewEdit(A.gbScale, QString::fromLatin1(IsX ? "Ed_LeftX" : "Ed_LowY"));
    A.Ed_Max = NewEdit(A.gbScale, QString::fromLatin1(IsX ? "Ed_RightX" : "Ed_TopY"));
    auto* scale = new QGridLayout(A.gbScale);
    scale->addWidget(A.ChBox_AutoGap, 0, 0, 1, 2);
    AddRow(scale, 1, "Миним.: ", A.Ed_Min);
    AddRow(scale, 2, "Максим.: ", A.Ed_Max);
    // The log flag is not part of the core's control record: EnvToControls and ControlsToEnv move
    // it to and from Extension on their own.
    A.ChBox_Log = NewCheck(A.gbScale, Name("ChBox_Log", Axis), "Логарифмическая");
    scale->addWidget(A.ChBox_Log, 3, 0, 1, 2);
    if (IsX) {
        A.ChBox_Date = NewCheck(A.gbScale, QStringLiteral("ChBox_DateX"), "Дата");
        scale->addWidget(A.ChBox_Date, 4, 0, 1, 2);
        A.Ed_DateFormat = NewEdit(A.gbScale, QStringLiteral("Ed_DateFormatX"));
        A.Ed_DateFormat->setToolTip(
            QStringLiteral("Например: dd.MM.yyyy hh:mm, MMM yyyy; пусто: по "
                           "видимому промежутку"));
        AddRow(scale, 5, "Формат: ", A.Ed_DateFormat);
    }

    A.gbZoom = NewGroup(page, Name("gbZoom", Axis), "Прокрутка: ");
    A.ChBox_ShowZoom = NewCheck(A.gbZoom, Name("ChBox_ShowZoom", Axis), "Показать");
    A.Ed_ZoomMin = NewEdit(A.gbZoom, Name("Ed_ZoomMin", Axis));
    A.Ed_ZoomMax = NewEdit(A.gbZoom, Name("Ed_ZoomMax", Axis));
    auto* zoom = new QGridLayout(A.gbZoom);
    zoom->addWidget(A.ChBox_ShowZoom, 0, 0, 1, 2);
    AddRow(zoom, 1, "Миним.: ", A.Ed_ZoomMin);
    AddRow(zoom, 2, "Максим.: ", A.Ed_ZoomMax);

    A.gbExact = NewGroup(page, Name("gbExact", Axis), "Точность: ");
    A.ChBox_AutoExact = NewCheck(A.gbExact, Name("ChBox_AutoExact", Axis), "Авто");
    // Decimal places range from 0 to kDecimalsMax.
    A.SEd_Exact = NewSpin(A.gbExact, Name("SEd_Exact", Axis), 0, kDecimalsMax);
    auto* exact = new QGridLayout(A.gbExact);
    exact->addWidget(A.ChBox_AutoExact, 0, 0, 1, 2);
    AddRow(exact, 1, "Число десятичных знаков: ", A.SEd_Exact);

    A.gbMark = NewGroup(page, Name("gbMark", Axis), "Разметка: ");
    // The mark choice's index goes to the core through ReadControls, and the enables computed from
    // it decide which of the two mark groups below is visible.
    A.rgMark = new TRadioGroup(
        {QStringLiteral("Числа"), QStringLiteral("Метки"), QStringLiteral("Нет")}, A.gbMark);
    A.rgMark->setObjectName(Name("rgMark", Axis));
    A.bFontLeg = NewButton(A.gbMark, Name("bFontLeg", Axis), "Шрифт...");
    A.SEd_Angle = NewSpin(A.gbMark, Name("SEd_Angle", Axis), 0, kAngleMax, kAngleStep);
    A.lAngle = new QLabel(QStringLiteral("Угол: "), A.gbMark);
    A.lAngle->setObjectName(Name("lAngle", Axis));
    A.lAngle->setBuddy(A.SEd_Angle);

    // The numbers group and the labels group share one place; at most one of them shows.
    A.gbMarkNum = NewGroup(A.gbMark, QString::fromLatin1(IsX ? "gbMarkXNum" : "gbMarkYNum"), "");
    auto* numbers = new QVBoxLayout(A.gbMarkNum);
    // On the Y page A.ChBox_IntGrid stays null; ReadControls then reads false and WriteControls
    // skips it.
    if (IsX) {
        A.ChBox_IntGrid = NewCheck(A.gbMarkNum, QStringLiteral("ChBox_IntGridX"), "Целочисленная");
        numbers->addWidget(A.ChBox_IntGrid);
    }
    A.gbFill = NewGroup(A.gbMarkNum, Name("gbFill", Axis), "Заполнение: ");
    A.ChBox_AutoGrid = NewCheck(A.gbFill, Name("ChBox_AutoGrid", Axis), "Авто");
    A.Ed_StartGrid = NewEdit(A.gbFill, Name("Ed_StartGrid", Axis));
    A.Ed_StepGrid = NewEdit(A.gbFill, Name("Ed_StepGrid", Axis));
    auto* fill = new QGridLayout(A.gbFill);
    fill->addWidget(A.ChBox_AutoGrid, 0, 0, 1, 2);
    AddRow(fill, 1, "От : ", A.Ed_StartGrid);
    AddRow(fill, 2, "с шагом: ", A.Ed_StepGrid);
    numbers->addWidget(A.gbFill);
    numbers->addStretch(1);

    A.gbMarkLeg = NewGroup(A.gbMark, QString::fromLatin1(IsX ? "gbMarkXLeg" : "gbMarkYLeg"), "");
    A.bLegend = NewButton(A.gbMarkLeg, Name("bLegend", Axis), "Задать метки... ");
    A.gbThin = NewGroup(A.gbMarkLeg, Name("gbThin", Axis), "Прореживание: ");
    A.ChBox_AutoLeg = NewCheck(A.gbThin, Name("ChBox_AutoLeg", Axis), "Авто");
    // Both spins start at 1 to kLabelSpinMax; the start spin's maximum is later reset from the
    // axis's label count by WriteControls and UpdateLabelStart.
    A.seStrtLeg = NewSpin(A.gbThin, Name("seStrtLeg", Axis), 1, kLabelSpinMax);
    A.seStepLeg = NewSpin(A.gbThin, Name("seStepLeg", Axis), 1, kLabelSpinMax);
    A.seStrtLeg->setMinimumWidth(kEditWidth);
    A.seStepLeg->setMinimumWidth(kEditWidth);
    auto* thin = new QGridLayout(A.gbThin);
    thin->addWidget(A.ChBox_AutoLeg, 0, 0, 1, 2);
    // The start label is kept so its visibility can follow the start spin's.
    A.lStrtLeg = AddRow(thin, 1, IsX ? "От: " : "От : ", A.seStrtLeg);
    AddRow(thin, 2, "с шагом: ", A.seStepLeg);
    // Hiding the start spin and its label leaves their grid row in place, so the step row does not
    // move up.
    RetainSizeWhenHidden(A.seStrtLeg);
    RetainSizeWhenHidden(A.lStrtLeg);
    auto* labels = new QVBoxLayout(A.gbMarkLeg);
    labels->addWidget(A.bLegend, 0, Qt::AlignLeft);
    labels->addWidget(A.gbThin);
    labels->addStretch(1);
    RetainSizeWhenHidden(A.gbMarkNum);
    RetainSizeWhenHidden(A.gbMarkLeg);

    auto* font = new QHBoxLayout();
    font->addWidget(A.bFontLeg);
    font->addSpacing(10);
    font->addWidget(A.lAngle);
    font->addWidget(A.SEd_Angle);
    font->addStretch(1);
    auto* mark = new QGridLayout(A.gbMark);
    mark->addWidget(A.rgMark, 0, 0);
    mark->addLayout(font, 1, 0);
    // The numbers group and the labels group occupy the same cell; with retained sizes the cell
    // keeps room for the larger one whichever is shown.
    mark->addWidget(A.gbMarkNum, 2, 0);
    mark->addWidget(A.gbMarkLeg, 2, 0);
    mark->setRowStretch(2, 1);

    if (!IsX) {
        // The right axis has no window of its own to set: it follows this one.
        A.gbRight = NewGroup(page, QStringLiteral("gbRightY"), "Правая ось: ");
        A.gbRight->setToolTip(QStringLiteral("Для серий, у которых на странице «Функции» "
                                             "отмечено «Правая ось»"));
        A.ChBox_LogRight =
            NewCheck(A.gbRight, QStringLiteral("ChBox_LogRightY"), "Логарифмическая");
        A.Ed_TitleRight = NewEdit(A.gbRight, QStringLiteral("Ed_TitleRightY"));
        auto* right = new QGridLayout(A.gbRight);
        right->addWidget(A.ChBox_LogRight, 0, 0, 1, 2);
        AddRow(right, 1, "Заголовок: ", A.Ed_TitleRight);
    }

    auto* left = new QVBoxLayout();
    left->addWidget(A.gbScale);
    left->addWidget(A.gbZoom);
    left->addWidget(A.gbExact);
    if (A.gbRight)
        left->addWidget(A.gbRight);
    left->addStretch(1);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left);
    columns->addWidget(A.gbMark, 1);

    // Each of these toggles can change which controls are enabled, so every one of them recomputes
    // the enables.
    for (QCheckBox* check :
         {A.ChBox_AutoGap, A.ChBox_ShowZoom, A.ChBox_AutoExact, A.ChBox_AutoLeg, A.ChBox_AutoGrid})
        connect(check, &QCheckBox::toggled, this, [this] { UpdateEnables(); });
    connect(A.rgMark, &TRadioGroup::ItemIndexChanged, this, [this] { UpdateEnables(); });
    if (A.ChBox_Date)
        connect(A.ChBox_Date, &QCheckBox::toggled, this, [this] { UpdateEnables(); });

    // A reference into Environment; Execute and loading assign that record in place, which keeps
    // its address, so the reference held by the lambda stays valid.
    TFontRec& marksFont = AxisSettings(Environment, Axis).FontMarks();
    TLegendsAxis& legends = IsX ? LegendsX : LegendsY;
    const QString title =
        IsX ? QStringLiteral("Подписи к оси X") : QStringLiteral("Подписи к оси Y");
    // A refers to the member AxisX or AxisY, so capturing it by reference stays valid while the
    // form lives.
    connect(A.bFontLeg, &QPushButton::clicked, this, [this, &A, &marksFont] {
        Guarded([this, &A, &marksFont] { FontLegClick(A, marksFont); });
    });
    // The title is captured by value because it is a local of this function.
    connect(A.bLegend, &QPushButton::clicked, this, [this, &A, &legends, title] {
        Guarded([this, &A, &legends, title] { LegendClick(A, legends, title); });
    });
}

// One grid group per axis, side by side and aligned to the top.
void TFormEnvGrph::CreateGridPage() {
    QWidget* page = Pages[epGrid];
    auto* columns = new QHBoxLayout(page);
    for (TAxisId axis : kAxes) {
        const bool isX = axis == TAxisId::X;
        TAxisPageControls& A = AxisPage(axis);
        A.gbGrid = NewGroup(page, Name("gbGrid", axis), isX ? "ОсьX: " : "ОсьY: ");
        A.ChBox_ShowGrid = NewCheck(A.gbGrid, Name("ChBox_ShowGrid", axis), "Показать");
        // Colour and style are enabled only while the axis's "Показать" check is on, through
        // UpdateEnables.
        A.ceGrid = NewColorEdit(A.gbGrid, Name("ceGrid", axis));
        A.Stl_Grid = new TStyleBox(A.gbGrid);
        A.Stl_Grid->setObjectName(Name("Stl_Grid", axis));
        A.Stl_Grid->SetExtendedStyle(true);
        A.Stl_Grid->setFixedWidth(130);
        auto* grid = new QGridLayout(A.gbGrid);
        grid->addWidget(A.ChBox_ShowGrid, 0, 0, 1, 2);
        AddRow(grid, 1, "Цвет: ", A.ceGrid);
        AddRow(grid, 2, "Стиль: ", A.Stl_Grid);
        columns->addWidget(A.gbGrid, 0, Qt::AlignTop);
        connect(A.ChBox_ShowGrid, &QCheckBox::toggled, this, [this] { UpdateEnables(); });
    }
    columns->addStretch(1);
}

// Builds the legend box group, the plot-area position group and the captions button.
void TFormEnvGrph::CreateGeneralPage() {
    QWidget* page = Pages[epGeneral];
    gbLegends = NewGroup(page, QStringLiteral("gbLegends"), "Легенды функций: ");
    ChBox_ShowLegBox = NewCheck(gbLegends, QStringLiteral("ChBox_ShowLegBox"), "Показать");
    ChBox_ShowHoriz = NewCheck(gbLegends, QStringLiteral("ChBox_ShowHoriz"), "Горизонтально");
    // The legend-box font is a tool button; its enabled state follows ChBox_ShowLegBox through the
    // enables.
    sb_FontLegBox = new QToolButton(gbLegends);
    sb_FontLegBox->setObjectName(QStringLiteral("sb_FontLegBox"));
    sb_FontLegBox->setText(QStringLiteral("Шрифт..."));
    auto* legends = new QVBoxLayout(gbLegends);
    legends->addWidget(ChBox_ShowLegBox);
    legends->addWidget(ChBox_ShowHoriz);
    legends->addWidget(sb_FontLegBox, 0, Qt::AlignLeft);

    gbFrame = NewGroup(page, QStringLiteral("gbFrame"), "Положение области графика: ");
    ChBox_AutoPosFrame = NewCheck(gbFrame, QStringLiteral("ChBox_AutoPosFrame"), "Авто");
    ChBox_CenterFrame = NewCheck(gbFrame, QStringLiteral("ChBox_CenterFrame"), "Квадрат");
    Ed_FrameLeft = NewEdit(gbFrame, QStringLiteral("Ed_FrameLeft"));
    Ed_FrameTop = NewEdit(gbFrame, QStringLiteral("Ed_FrameTop"));
    Ed_FrameWidth = NewEdit(gbFrame, QStringLiteral("Ed_FrameWidth"));
    Ed_FrameHeight = NewEdit(gbFrame, QStringLiteral("Ed_FrameHeight"));
    auto* frame = new QGridLayout(gbFrame);
    frame->addWidget(ChBox_AutoPosFrame, 0, 0, 1, 2);
    frame->addWidget(ChBox_CenterFrame, 1, 0, 1, 2);
    AddRow(frame, 2, "Отступ слева: ", Ed_FrameLeft);
    AddRow(frame, 3, "Отступ сверху: ", Ed_FrameTop);
    AddRow(frame, 4, "Ширина: ", Ed_FrameWidth);
    AddRow(frame, 5, "Высота: ", Ed_FrameHeight);

    bCaptions = NewButton(page, QStringLiteral("bCaptions"), "Подписи к графику...");

    auto* left = new QVBoxLayout();
    left->addWidget(gbLegends);
    left->addWidget(bCaptions, 0, Qt::AlignLeft);
    left->addStretch(1);
    auto* right = new QVBoxLayout();
    right->addWidget(gbFrame);
    right->addStretch(1);
    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left);
    columns->addLayout(right);
    columns->addStretch(1);

    // "Горизонтально" and "Квадрат" are not connected here: neither changes what the enables
    // depend on.
    for (QCheckBox* check : {ChBox_ShowLegBox, ChBox_AutoPosFrame})
        connect(check, &QCheckBox::toggled, this, [this] { UpdateEnables(); });
    connect(sb_FontLegBox, &QToolButton::clicked, this,
            [this] { Guarded([this] { sb_FontLegBoxClick(); }); });
    connect(bCaptions, &QPushButton::clicked, this,
            [this] { Guarded([this] { bCaptionsClick(); }); });
}

// Each table row names a group, its title, its two colour edits and the members that receive them;
// the loop writes the created edits through those member pointers.
void TFormEnvGrph::CreateColorsPage() {
    QWidget* page = Pages[epColors];
    struct TPair {
        const char* Group;
        const char* Title;
        const char* Border;
        const char* Back;
        TColorEdit** BorderEdit;
        TColorEdit** BackEdit;
    };
    const TPair pairs[] = {
        {"gbIntColors", "Область графика: ", "ceIntBorder", "ceIntFon", &ceIntBorder, &ceIntFon},
        {"gbExtColors", "Внешняя область: ", "ceExtBorder", "ceExtFon", &ceExtBorder, &ceExtFon},
        {"gbLegBoxColors", "Область легенд: ", "ceLegBoxBorder", "ceLegBoxFon", &ceLegBoxBorder,
         &ceLegBoxFon},
    };
    auto* grid = new QGridLayout(page);
    // The three groups fill cells (cell / 2, cell % 2): (0,0), (0,1) and (1,0); the zero-lines
    // group then takes (1,1).
    int cell = 0;
    for (const TPair& pair : pairs) {
        QGroupBox* group = NewGroup(page, QString::fromLatin1(pair.Group), pair.Title);
        *pair.BorderEdit = NewColorEdit(group, QString::fromLatin1(pair.Border));
        *pair.BackEdit = NewColorEdit(group, QString::fromLatin1(pair.Back));
        auto* rows = new QGridLayout(group);
        AddRow(rows, 0, "Цвет рамки: ", *pair.BorderEdit);
        AddRow(rows, 1, "Цвет фона: ", *pair.BackEdit);
        grid->addWidget(group, cell / 2, cell % 2);
        ++cell;
    }
    QGroupBox* zero = NewGroup(page, QStringLiteral("gbZeroLines"), "Нулевые оси: ");
    ChBox_ShowZeroLine = NewCheck(zero, QStringLiteral("ChBox_ShowZeroLine"), "Показать");
    ceZeroLine = NewColorEdit(zero, QStringLiteral("ceZeroLine"));
    auto* rows = new QGridLayout(zero);
    rows->addWidget(ChBox_ShowZeroLine, 0, 0, 1, 2);
    AddRow(rows, 1, "Цвет: ", ceZeroLine);
    grid->addWidget(zero, 1, 1);
    // Stretch in the empty row and column keeps the groups packed at the top left.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    connect(ChBox_ShowZeroLine, &QCheckBox::toggled, this, [this] { UpdateEnables(); });
}

// Builds the series list with its painting delegate, the list buttons, the right-axis check and
// the band controls: a target, a colour and an opacity in percent.
void TFormEnvGrph::CreateFuncsPage() {
    QWidget* page = Pages[epFuncs];
    QGroupBox* group = NewGroup(page, QStringLiteral("gbFuncs"), "Функции: ");
    clbFuncs = new QListWidget(group);
    clbFuncs->setObjectName(QStringLiteral("clbFuncs"));
    // The delegate is owned by the list and deleted with it.
    clbFuncs->setItemDelegate(new TFuncItemDelegate(*this, clbFuncs));
    clbFuncs->setUniformItemSizes(true);
    clbFuncs->setSelectionMode(QAbstractItemView::SingleSelection);
    bNew = NewButton(group, QStringLiteral("bNew"), "Новая...");
    bDelete = NewButton(group, QStringLiteral("bDelete"), "Удалить");
    bEdit = NewButton(group, QStringLiteral("bEdit"), "Редакт. ...");
    bOptions = NewButton(group, QStringLiteral("bOptions"), "Опции...");
    bUp = NewButton(group, QStringLiteral("bUp"), "Вверх");
    bDown = NewButton(group, QStringLiteral("bDown"), "Вниз");
    auto* buttons = new QVBoxLayout();
    for (QPushButton* button : {bNew, bDelete, bEdit, bOptions})
        buttons->addWidget(button);
    buttons->addSpacing(12);
    buttons->addWidget(bUp);
    buttons->addWidget(bDown);
    buttons->addStretch(1);
    ChBox_RightAxis = NewCheck(group, QStringLiteral("ChBox_RightAxis"), "Правая ось");
    ChBox_RightAxis->setToolTip(
        QStringLiteral("Серии этого стиля — на своей оси справа, со своим масштабом"));
    cbBandTo = new QComboBox(group);
    cbBandTo->setObjectName(QStringLiteral("cbBandTo"));
    cbBandTo->setToolTip(QStringLiteral("Залить область между серией и выбранной"));
    ceBand = NewColorEdit(group, QStringLiteral("ceBand"));
    // Opacity is shown in percent, 0 to 100 in steps of 5, and BandChange stores it as a byte from
    // 0 to 255.
    seBandOpacity = NewSpin(group, QStringLiteral("seBandOpacity"), 0, 100, 5);
    seBandOpacity->setSuffix(QStringLiteral(" %"));
    seBandOpacity->setToolTip(QStringLiteral("Плотность заливки: 0 — прозрачная, 100 — сплошная"));
    auto* band = new QHBoxLayout();
    auto* bandLabel = new QLabel(QStringLiteral("Заливка до: "), group);
    bandLabel->setBuddy(cbBandTo);
    band->addWidget(bandLabel);
    band->addWidget(cbBandTo, 1);
    band->addWidget(ceBand);
    band->addWidget(seBandOpacity);
    auto* list = new QVBoxLayout();
    list->addWidget(clbFuncs, 1);
    list->addWidget(ChBox_RightAxis);
    list->addLayout(band);
    auto* rows = new QHBoxLayout(group);
    rows->addLayout(list, 1);
    rows->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);

    // Refilling the list moves the current row; FFilling keeps that from reselecting a series in
    // FuncList.
    connect(clbFuncs, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FFilling)
            SelectFunc(Row);
    });
    // setCheckState during a fill also emits itemChanged, so fills are ignored. The row and state
    // are read now, outside Guarded.
    connect(clbFuncs, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
        if (FFilling)
            return;
        const int row = clbFuncs->row(Item);
        const bool checked = Item->checkState() == Qt::Checked;
        Guarded([this, row, checked] { FuncCheckClick(row, checked); });
    });
    // A double click opens the style options for the current series, like the button does.
    connect(clbFuncs, &QListWidget::itemDoubleClicked, this,
            [this] { Guarded([this] { bOptionsClick(); }); });
    connect(bNew, &QPushButton::clicked, this, [this] { Guarded([this] { NewFunc(); }); });
    connect(bDelete, &QPushButton::clicked, this, [this] { Guarded([this] { bDeleteClick(); }); });
    connect(bEdit, &QPushButton::clicked, this, [this] { Guarded([this] { bEditClick(); }); });
    connect(bOptions, &QPushButton::clicked, this,
            [this] { Guarded([this] { bOptionsClick(); }); });
    // activated fires only on a user's choice, not on the setCurrentIndex calls in
    // FillBandControls.
    connect(cbBandTo, &QComboBox::activated, this, [this] { Guarded([this] { BandChange(); }); });
    // valueChanged also fires on the setValue in FillBandControls, hence the FFilling check.
    connect(seBandOpacity, &QSpinBox::valueChanged, this, [this] {
        if (!FFilling)
            Guarded([this] { BandChange(); });
    });
    // The colour edit reports changes through its own callback instead of a Qt signal.
    ceBand->OnChange = [this](TColorEdit&) { Guarded([this] { BandChange(); }); };
    connect(ChBox_RightAxis, &QCheckBox::clicked, this,
            [this](bool Checked) { Guarded([this, Checked] { RightAxisClick(Checked); }); });
    connect(bUp, &QPushButton::clicked, this, [this] { Guarded([this] { bUpClick(); }); });
    connect(bDown, &QPushButton::clicked, this, [this] { Guarded([this] { bDownClick(); }); });
}

// RunGuarded runs the handler and passes any error it throws to the current error display.
void TFormEnvGrph::Guarded(const std::function<void()>& Handler) {
    RunGuarded(Handler, FErrorDisplay);
}

// All ten colour edits of the form, the band colour included, for passing on one colour dialog.
std::array<TColorEdit*, 10> TFormEnvGrph::ColorEdits() const {
    return {AxisX.ceGrid, AxisY.ceGrid,   ceIntBorder, ceIntFon,   ceExtBorder,
            ceExtFon,     ceLegBoxBorder, ceLegBoxFon, ceZeroLine, ceBand};
}

void TFormEnvGrph::SetColorDialog(TColorDialogRunner Runner) {
    // The runner is also kept for the series options dialog that bOptionsClick opens.
    FColorDialog = std::move(Runner);
    for (TColorEdit* edit : ColorEdits())
        edit->SetColorDialog(FColorDialog);
}

// With no current tab the index is -1 and the property is left as it was.
void TFormEnvGrph::UpdateHelpContext() {
    const int page = PageControl->currentIndex();
    if (page >= 0 && page < kEnvPageCount)
        PageControl->setProperty("HelpContext", kPageHelpContexts[page]);
}

// Works on copies: the caller's records change only on OK, when Params is pointed at this form's
// own members, so the dialog must outlive every later use of Params. A null extension starts from
// defaults.
bool TFormEnvGrph::Execute(std::uint8_t& Page, TDrawParams& Params) {
    Captions = *Params.Captions;
    Environment = *Params.Environment;
    Extension = Params.Extension != nullptr ? *Params.Extension : TGraphExtension{};
    LegendsX.Assign(*Params.LegendsX);
    LegendsY.Assign(*Params.LegendsY);
    Funcs.Assign(*Params.Funcs);
    // Resets the list's change flag for this run of the dialog.
    FuncList.FuncsChanged = false;
    EnvToControls();
    // An out-of-range page number keeps the current tab.
    if (Page < kEnvPageCount)
        PageControl->setCurrentIndex(Page);
    UpdateHelpContext();
    // The selection is set before filling, because FillFuncList makes the list's current row
    // follow FuncList.FuncIndex.
    SelectFunc(0);
    FillFuncList();

    const bool ok = exec() == QDialog::Accepted;
    // The current page is passed back on cancel as well as on OK.
    Page = static_cast<std::uint8_t>(PageControl->currentIndex());
    if (!ok)
        return false;
    Params = TDrawParams{&Funcs, &LegendsX, &LegendsY, &Captions, &Environment, &Extension};
    return true;
}

// ---- record <-> controls ----

TEnvControls TFormEnvGrph::ReadControls() const {
    // Each real edit is paired with Qt's modified flag, which WriteControls restores from the
    // record.
    const auto edit = [](const QLineEdit* Edit) {
        return TRealEdit{Edit->text().toStdString(), Edit->isModified()};
    };
    const auto readAxis = [&](const TAxisPageControls& A) {
        TAxisControls a;
        a.AutoGap = A.ChBox_AutoGap->isChecked();
        a.Min = edit(A.Ed_Min);
        a.Max = edit(A.Ed_Max);
        a.ShowZoom = A.ChBox_ShowZoom->isChecked();
        a.ZoomMin = edit(A.Ed_ZoomMin);
        a.ZoomMax = edit(A.Ed_ZoomMax);
        a.AutoExact = A.ChBox_AutoExact->isChecked();
        a.Exact = A.SEd_Exact->value();
        a.MarkItem = A.rgMark->ItemIndex();
        a.Angle = A.SEd_Angle->value();
        a.AutoLeg = A.ChBox_AutoLeg->isChecked();
        a.LabelStart = A.seStrtLeg->value();
        a.LabelStartMax = A.seStrtLeg->maximum();
        // isHidden reflects only an explicit hide; isVisible would read false for every widget on
        // a tab that is not shown.
        a.LabelStartVisible = !A.seStrtLeg->isHidden();
        a.LabelStep = A.seStepLeg->value();
        // The Y page has no integer-grid check, so it reads as false.
        a.IntGrid = A.ChBox_IntGrid && A.ChBox_IntGrid->isChecked();
        a.AutoGrid = A.ChBox_AutoGrid->isChecked();
        a.StartGrid = edit(A.Ed_StartGrid);
        a.StepGrid = edit(A.Ed_StepGrid);
        a.ShowGrid = A.ChBox_ShowGrid->isChecked();
        a.GridColor = A.ceGrid->ColorValue();
        a.GridStyle = A.Stl_Grid->StlExt();
        return a;
    };
    TEnvControls c;
    for (TAxisId axis : kAxes)
        c.Axis(axis) = readAxis(AxisPage(axis));
    c.General.ShowLegBox = ChBox_ShowLegBox->isChecked();
    c.General.ShowHoriz = ChBox_ShowHoriz->isChecked();
    c.General.AutoPosFrame = ChBox_AutoPosFrame->isChecked();
    c.General.CenterFrame = ChBox_CenterFrame->isChecked();
    // The frame edits carry their text only, without a modified flag.
    c.General.FrameLeft = Ed_FrameLeft->text().toStdString();
    c.General.FrameTop = Ed_FrameTop->text().toStdString();
    c.General.FrameWidth = Ed_FrameWidth->text().toStdString();
    c.General.FrameHeight = Ed_FrameHeight->text().toStdString();
    c.Colors.IntBorder = ceIntBorder->ColorValue();
    c.Colors.IntFon = ceIntFon->ColorValue();
    c.Colors.ExtBorder = ceExtBorder->ColorValue();
    c.Colors.ExtFon = ceExtFon->ColorValue();
    c.Colors.LegBoxBorder = ceLegBoxBorder->ColorValue();
    c.Colors.LegBoxFon = ceLegBoxFon->ColorValue();
    c.Colors.ShowZeroLine = ChBox_ShowZeroLine->isChecked();
    c.Colors.ZeroLine = ceZeroLine->ColorValue();
    return c;
}

void TFormEnvGrph::WriteControls(const TEnvControls& C) {
    // setText clears Qt's modified flag, so the record's flag is set again right after it.
    const auto setEdit = [](QLineEdit* Edit, const TRealEdit& Value) {
        Edit->setText(FromUtf8(Value.Text)); // clears the modified flag
        Edit->setModified(Value.Modified);
    };
    const auto writeAxis = [&](TAxisPageControls& A, const TAxisControls& a) {
        // Each setChecked may emit toggled and run UpdateEnables on controls that are only half
        // written; EnvToControls runs UpdateEnables again once all are written.
        A.rgMark->SetItemIndex(a.MarkItem);
        A.ChBox_ShowGrid->setChecked(a.ShowGrid);
        A.ChBox_AutoGap->setChecked(a.AutoGap);
        A.ChBox_AutoExact->setChecked(a.AutoExact);
        A.ChBox_AutoGrid->setChecked(a.AutoGrid);
        A.ChBox_AutoLeg->setChecked(a.AutoLeg);
        A.ChBox_ShowZoom->setChecked(a.ShowZoom);
        if (A.ChBox_IntGrid)
            A.ChBox_IntGrid->setChecked(a.IntGrid);
        A.ceGrid->SetColorValue(a.GridColor);
        // A negative grid style leaves the style box with no selection.
        if (a.GridStyle >= 0)
            A.Stl_Grid->SetStlExt(a.GridStyle);
        else
            A.Stl_Grid->setCurrentIndex(-1);
        setEdit(A.Ed_Min, a.Min);
        setEdit(A.Ed_Max, a.Max);
        setEdit(A.Ed_ZoomMin, a.ZoomMin);
        setEdit(A.Ed_ZoomMax, a.ZoomMax);
        setEdit(A.Ed_StartGrid, a.StartGrid);
        setEdit(A.Ed_StepGrid, a.StepGrid);
        // The maximum is set before the value, so a start above the old maximum is not clamped.
        A.seStrtLeg->setMaximum(a.LabelStartMax);
        A.seStrtLeg->setValue(a.LabelStart);
        A.seStrtLeg->setVisible(a.LabelStartVisible);
        A.lStrtLeg->setVisible(a.LabelStartVisible);
        A.seStepLeg->setValue(a.LabelStep);
        A.SEd_Exact->setValue(a.Exact);
        A.SEd_Angle->setValue(a.Angle);
    };
    for (TAxisId axis : kAxes)
        writeAxis(AxisPage(axis), C.Axis(axis));
    ChBox_ShowLegBox->setChecked(C.General.ShowLegBox);
    ChBox_ShowHoriz->setChecked(C.General.ShowHoriz);
    ChBox_AutoPosFrame->setChecked(C.General.AutoPosFrame);
    ChBox_CenterFrame->setChecked(C.General.CenterFrame);
    Ed_FrameLeft->setText(FromUtf8(C.General.FrameLeft));
    Ed_FrameTop->setText(FromUtf8(C.General.FrameTop));
    Ed_FrameWidth->setText(FromUtf8(C.General.FrameWidth));
    Ed_FrameHeight->setText(FromUtf8(C.General.FrameHeight));
    ceIntBorder->SetColorValue(C.Colors.IntBorder);
    ceIntFon->SetColorValue(C.Colors.IntFon);
    ceExtBorder->SetColorValue(C.Colors.ExtBorder);
    ceExtFon->SetColorValue(C.Colors.ExtFon);
    ceLegBoxBorder->SetColorValue(C.Colors.LegBoxBorder);
    ceLegBoxFon->SetColorValue(C.Colors.LegBoxFon);
    ChBox_ShowZeroLine->setChecked(C.Colors.ShowZeroLine);
    ceZeroLine->SetColorValue(C.Colors.ZeroLine);
}

// The core builds the control values from the record, the two label counts and the separator; the
// extension values it does not cover are written afterwards, and enables are computed last.
void TFormEnvGrph::EnvToControls() {
    WriteControls(
        kestrom::EnvToControls(Environment, LegendsX.Count(), LegendsY.Count(), FSeparator));
    for (TAxisId axis : kAxes)
        AxisPage(axis).ChBox_Log->setChecked(ExtensionAxis(axis).Log);
    // The date controls exist only on the X page and the right-axis controls only on the Y page,
    // so those sides are named directly.
    AxisX.ChBox_Date->setChecked(Extension.AxisX.Date);
    AxisX.Ed_DateFormat->setText(Cp1251ToQString(Extension.AxisX.DateFormat));
    AxisY.ChBox_LogRight->setChecked(Extension.AxisY2.Log);
    AxisY.Ed_TitleRight->setText(Cp1251ToQString(Extension.AxisY2.Title));
    UpdateEnables();
}

void TFormEnvGrph::ControlsToEnv() {
    kestrom::ControlsToEnv(ReadControls(), Environment, FSeparator);
    // Only once the record took every value: a wrong number changes nothing.
    for (TAxisId axis : kAxes)
        ExtensionAxis(axis).Log = AxisPage(axis).ChBox_Log->isChecked();
    Extension.AxisX.Date = AxisX.ChBox_Date->isChecked();
    // Texts typed in the dialog are stored in Windows-1251, the encoding the extension's texts are
    // read back in.
    Extension.AxisX.DateFormat = QStringToCp1251(AxisX.Ed_DateFormat->text());
    Extension.AxisY2.Log = AxisY.ChBox_LogRight->isChecked();
    Extension.AxisY2.Title = QStringToCp1251(AxisY.Ed_TitleRight->text());
}

// Y maps to the left Y axis; the right axis lives in Extension.AxisY2 and is handled by name.
TAxisExtension& TFormEnvGrph::ExtensionAxis(TAxisId Axis) {
    return Axis == TAxisId::X ? Extension.AxisX : Extension.AxisY;
}

// Recomputes enables from a fresh snapshot of the controls, so it can run after any change in any
// order.
void TFormEnvGrph::UpdateEnables() {
    const TEnvEnables e = EnvEnables(ReadControls());
    const auto applyAxis = [](TAxisPageControls& A, const TAxisEnables& a) {
        A.Ed_Min->setEnabled(a.MinMax);
        A.Ed_Max->setEnabled(a.MinMax);
        A.Ed_ZoomMin->setEnabled(a.Zoom);
        A.Ed_ZoomMax->setEnabled(a.Zoom);
        A.SEd_Exact->setEnabled(a.Exact);
        A.Ed_StartGrid->setEnabled(a.StartGrid);
        A.Ed_StepGrid->setEnabled(a.StepGrid);
        A.seStrtLeg->setEnabled(a.Leg);
        A.seStepLeg->setEnabled(a.Leg);
        A.ceGrid->setEnabled(a.Grid);
        A.Stl_Grid->setEnabled(a.Grid);
        // The core's enables decide which of the two shared-place mark groups is shown.
        A.gbMarkNum->setVisible(a.NumbersGroup);
        A.gbMarkLeg->setVisible(a.LabelsGroup);
        A.bFontLeg->setEnabled(a.MarkFont);
        A.SEd_Angle->setEnabled(a.MarkFont);
        A.lAngle->setEnabled(a.MarkFont);
    };
    for (TAxisId axis : kAxes)
        applyAxis(AxisPage(axis), e.Axis(axis));
    sb_FontLegBox->setEnabled(e.LegendFont);
    ChBox_ShowHoriz->setEnabled(e.LegendFont);
    for (QLineEdit* edit : {Ed_FrameLeft, Ed_FrameTop, Ed_FrameWidth, Ed_FrameHeight})
        edit->setEnabled(e.Frame);
    ceZeroLine->setEnabled(e.ZeroLine);
    // A date format means something only on a date axis.
    AxisX.Ed_DateFormat->setEnabled(AxisX.ChBox_Date->isChecked());
    // A label reads as disabled with the control it names.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() && label != AxisX.lAngle && label != AxisY.lAngle)
            label->setEnabled(label->buddy()->isEnabled());
}

// Maps the core's edit identifier, taken from an EEnvControlValue, to its line edit; the four
// frame edits are named one by one.
QLineEdit* TFormEnvGrph::EditOf(TEnvEdit Edit) const {
    switch (Edit) {
    case TEnvEdit::FrameLeft:
        return Ed_FrameLeft;
    case TEnvEdit::FrameTop:
        return Ed_FrameTop;
    case TEnvEdit::FrameWidth:
        return Ed_FrameWidth;
    case TEnvEdit::FrameHeight:
        return Ed_FrameHeight;
    default:
        break;
    }
    // The six real edits of each axis, in the order TEnvEdit lists them.
    const int k = static_cast<int>(Edit);
    const int y = static_cast<int>(TEnvEdit::LowY);
    const TAxisPageControls& A = k < y ? AxisX : AxisY;
    QLineEdit* const edits[] = {A.Ed_Min,     A.Ed_Max,       A.Ed_ZoomMin,
                                A.Ed_ZoomMax, A.Ed_StartGrid, A.Ed_StepGrid};
    // For example, the value one past LowY picks AxisY.Ed_Max, and any value below LowY indexes
    // the X page's six edits.
    return edits[k < y ? k : k - y];
}

// Switches to the tab holding the edit so focus lands on a shown widget, then selects its text for
// retyping.
void TFormEnvGrph::FocusEdit(TEnvEdit Edit) {
    QLineEdit* edit = EditOf(Edit);
    if (!edit)
        return;
    for (int i = 0; i < kEnvPageCount; ++i)
        if (Pages[i]->isAncestorOf(edit))
            PageControl->setCurrentIndex(i);
    edit->setFocus();
    edit->selectAll();
}

// ---- handlers ----

void TFormEnvGrph::OkClick() {
    // The result is Rejected until the record has taken every value. On a refused entry, that edit
    // is focused and the error is rethrown for Guarded to show, so the dialog stays open with
    // nothing written to Environment.
    setResult(QDialog::Rejected);
    try {
        ControlsToEnv();
    } catch (const EEnvControlValue& e) {
        FocusEdit(e.Edit());
        throw;
    }
    accept();
}

// With no font runner nothing happens; a cancelled dialog gives no choice and leaves the font
// unchanged.
void TFormEnvGrph::ChooseFont(TFontRec& Font) {
    if (!FFontDialog)
        return;
    const std::optional<TFontChoice> choice = FFontDialog(this, FontChoiceOf(Font));
    if (choice)
        ApplyFontChoice(*choice, Font); // the angle stays
}

void TFormEnvGrph::FontLegClick(TAxisPageControls& Axis, TFontRec& Font) {
    // The angle shown is the font's angle: the dialog starts from it and keeps it.
    Font.Angle = Axis.SEd_Angle->value();
    ChooseFont(Font);
}

void TFormEnvGrph::sb_FontLegBoxClick() {
    ChooseFont(Environment.FontLegends);
}

// A scratch control record lets the core's SetLabelCount compute the start spin's maximum and
// visibility from the new label count, keeping the current start where it can.
void TFormEnvGrph::UpdateLabelStart(TAxisPageControls& Axis, int Labels) {
    TAxisControls a;
    a.LabelStart = Axis.seStrtLeg->value();
    SetLabelCount(a, Labels);
    Axis.seStrtLeg->setMaximum(a.LabelStartMax);
    Axis.seStrtLeg->setValue(a.LabelStart);
    Axis.seStrtLeg->setVisible(a.LabelStartVisible);
    Axis.lStrtLeg->setVisible(a.LabelStartVisible);
}

// Runs the labels dialog on this form's copy of the axis labels with the form's separator, error
// display and file dialog.
void TFormEnvGrph::LegendClick(TAxisPageControls& Axis, TLegendsAxis& Legends,
                               const QString& Title) {
    TFormDlgLegsAxis dialog(this);
    dialog.setWindowTitle(Title);
    dialog.SetDecimalSeparator(FSeparator);
    dialog.SetErrorDisplay(FErrorDisplay);
    dialog.SetFileDialog(FFileDialog);
    // The labels dialog replaces the list only on OK; the start spin edit follows in any case.
    const auto follow = [&] { UpdateLabelStart(Axis, Legends.Count()); };
    // The label count may have changed even if the dialog throws, so the start spin is updated on
    // both paths before the error goes on.
    try {
        dialog.Execute(Legends);
    } catch (...) {
        follow();
        throw;
    }
    follow();
}

// The captions dialog edits this form's copies of the captions, caption fonts and show flags, and
// writes them only on its own OK; its result is not needed here.
void TFormEnvGrph::bCaptionsClick() {
    TFormCaptions dialog(this);
    dialog.SetFileDialog(FFileDialog);
    dialog.SetFontDialog(FFontDialog);
    dialog.SetErrorDisplay(FErrorDisplay);
    dialog.Execute(Captions, Environment.FontCaptions, Environment.ShowCaptions);
}

void TFormEnvGrph::bSaveClick() {
    // No runner, or a cancelled dialog, gives an empty name and the command ends.
    const QString name = FFileDialog ? FFileDialog(this, SaveDlg) : QString();
    if (name.isEmpty())
        return;
    // A refused text stops the command before the file is touched.
    try {
        ControlsToEnv();
    } catch (const EEnvControlValue& e) {
        FocusEdit(e.Edit());
        throw;
    }
    // Writes the form's Environment and Extension, not the caller's, after they have taken the
    // current control values.
    SaveOptionsFile(PathOfFileName(name), Environment, Extension);
    if (FMessageDisplay)
        FMessageDisplay(QString::fromStdString(OptionsSavedMessage(OptionsSum(Environment))));
}

void TFormEnvGrph::bLoadClick() {
    // An empty name, from a cancel or a missing runner, leaves everything as it was.
    const QString name = FFileDialog ? FFileDialog(this, LoadDlg) : QString();
    if (name.isEmpty())
        return;
    // Read and checked whole first: a damaged file changes nothing.
    const std::string warning =
        LoadOptionsFile(PathOfFileName(name), Environment, Extension, TReadSource::RegularFileOnly);
    // Loaded values reach the controls and their enables at once.
    EnvToControls();
    clbFuncs->viewport()->update(); // the series styles came with the file
    // A warning from the loader is shown only after the controls reflect the loaded file.
    if (!warning.empty() && FErrorDisplay)
        FErrorDisplay(QString::fromStdString(warning));
}

// ---- series page ----

int TFormEnvGrph::FuncItemHeight() const {
    // 16 pixels, or what the list's font needs.
    return std::max(16, clbFuncs->fontMetrics().height() + 2);
}

void TFormEnvGrph::SelectFunc(int Index) {
    FuncList.Select(Index);
    UpdateFuncButtons();
}

// Button states come from FuncList; the right-axis check is enabled and checked only for a series
// with a valid style, and the band controls are then refilled for the same series.
void TFormEnvGrph::UpdateFuncButtons() {
    const TFuncButtons b = FuncList.Buttons();
    bDelete->setEnabled(b.Delete);
    bEdit->setEnabled(b.Edit);
    bOptions->setEnabled(b.Options);
    bUp->setEnabled(b.Up);
    bDown->setEnabled(b.Down);
    const TFuncForGraph* current = FuncList.HasCurrent() ? &FuncList.Current() : nullptr;
    const bool styled = current != nullptr && TFuncStyles::ValidIndex(current->StyleIndex);
    ChBox_RightAxis->setEnabled(styled);
    // The short-circuit keeps current from being dereferenced when there is no styled series.
    ChBox_RightAxis->setChecked(styled && Extension.Style(current->StyleIndex).RightAxis);
    FillBandControls();
}

// Rebuilds the band target list and values for the current series. The previous FFilling value is
// restored rather than cleared, so a call made during a list fill leaves that fill's flag
// standing.
void TFormEnvGrph::FillBandControls() {
    const bool wasFilling = FFilling;
    FFilling = true;
    const QSignalBlocker blocker(cbBandTo);
    cbBandTo->clear();
    const TFuncForGraph* current = FuncList.HasCurrent() ? &FuncList.Current() : nullptr;
    const bool styled = current != nullptr && TFuncStyles::ValidIndex(current->StyleIndex);
    const TFuncStyleExtension style =
        styled ? Extension.Style(current->StyleIndex) : TFuncStyleExtension{};
    // The band goes to a style: each other style of the chart once, by its first series' name.
    cbBandTo->addItem(QStringLiteral("нет"), 0);
    for (int i = 1; i <= Funcs.Count(); ++i) {
        const TFuncForGraph& series = *Funcs.Items(i);
        // Without a styled current series only "нет" is offered. Otherwise series with no valid
        // style, series of the current style and styles already listed are skipped.
        if (!styled || !TFuncStyles::ValidIndex(series.StyleIndex) ||
            series.StyleIndex == current->StyleIndex || cbBandTo->findData(series.StyleIndex) >= 0)
            continue;
        cbBandTo->addItem(Cp1251ToQString(series.Name), series.StyleIndex);
    }
    // A stored target that no series in the chart uses is still listed, so it stays selected and
    // is not lost.
    if (style.BandTo != 0 && cbBandTo->findData(style.BandTo) < 0)
        cbBandTo->addItem(QStringLiteral("стиль %1").arg(style.BandTo), style.BandTo);
    cbBandTo->setCurrentIndex(cbBandTo->findData(style.BandTo));
    ceBand->SetColorValue(style.BandColor);
    // The byte is rounded to percent: 128 gives (12800 + 127) / 255 = 50 and 255 gives 100.
    seBandOpacity->setValue((style.BandOpacity * 100 + 127) / 255);
    cbBandTo->setEnabled(styled);
    ceBand->setEnabled(styled && style.BandTo != 0);
    seBandOpacity->setEnabled(styled && style.BandTo != 0);
    FFilling = wasFilling;
}

// Writes the band target, colour and opacity into the current series' style extension.
void TFormEnvGrph::BandChange() {
    if (FFilling || !FuncList.HasCurrent())
        return;
    const int index = FuncList.Current().StyleIndex;
    TFuncStyleExtension& style = Extension.Style(index);
    const bool starting = style.BandTo == 0;
    // The combo's data is the style index, or 0 for no band.
    style.BandTo = static_cast<std::uint8_t>(cbBandTo->currentData().toInt());
    style.BandColor = ceBand->ColorValue();
    // A new band starts in the series' own colour rather than black.
    if (starting && style.BandTo != 0 && style.BandColor == 0) {
        style.BandColor = Environment.FuncStyles[index].LineColor;
        ceBand->SetColorValue(style.BandColor);
    }
    // Percent is coarser than the stored 0..255: an untouched value keeps its byte.
    if (seBandOpacity->value() != (style.BandOpacity * 100 + 127) / 255)
        style.BandOpacity = static_cast<std::uint8_t>((seBandOpacity->value() * 255 + 50) / 100);
    // Colour and opacity matter only while there is a band.
    ceBand->setEnabled(style.BandTo != 0);
    seBandOpacity->setEnabled(style.BandTo != 0);
}

// The check box is enabled only for a styled series, and with no current series the click does
// nothing.
void TFormEnvGrph::RightAxisClick(bool Checked) {
    if (!FuncList.HasCurrent())
        return;
    // A setting of the style: every series of the style moves with it.
    Extension.Style(FuncList.Current().StyleIndex).RightAxis = Checked;
}

// FFilling stays set through the clear, the adds and the row selection, so none of their signals
// reach the handlers; the buttons are updated once it is cleared.
void TFormEnvGrph::FillFuncList() {
    FFilling = true;
    clbFuncs->clear();
    for (int i = 1; i <= Funcs.Count(); ++i) {
        const TFuncForGraph& series = *Funcs.Items(i);
        bool inLegend = true;
        if (TFuncStyles::ValidIndex(series.StyleIndex))
            inLegend = Environment.FuncStyles[series.StyleIndex].ShowInLegend != 0;
        // The delegate draws the item; the text is there for the keyboard and accessibility.
        auto* item = new QListWidgetItem(Cp1251ToQString(FuncListText(series.Name, inLegend)));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The check state shows whether the series is visible; unchecked rows are drawn in silver.
        item->setCheckState(series.Visible() ? Qt::Checked : Qt::Unchecked);
        clbFuncs->addItem(item);
    }
    // Row numbers match FuncIndex because rows are added in series order starting at row 0.
    if (FuncList.HasCurrent())
        clbFuncs->setCurrentRow(FuncList.FuncIndex);
    FFilling = false;
    UpdateFuncButtons();
}

// Runs after every list change: refill, repaint the samples, and give focus back to the list.
void TFormEnvGrph::RefreshFuncList() {
    FillFuncList();
    clbFuncs->viewport()->update();
    clbFuncs->setFocus();
}

// Returns false when the name dialog is cancelled; otherwise adds the series with the given name
// and point count.
bool TFormEnvGrph::NewFunc() {
    TFormDlgNewFunc dialog(this);
    if (!dialog.Execute())
        return false;
    FuncList.AddNew(dialog.GetFuncName(), dialog.GetPointCount());
    RefreshFuncList();
    return true;
}

void TFormEnvGrph::bDeleteClick() {
    if (!FuncList.HasCurrent())
        return;
    FuncList.DeleteCurrent();
    RefreshFuncList();
}

// The points dialog works on the current series with the form's separator; the points are replaced
// only on OK.
void TFormEnvGrph::bEditClick() {
    if (!FuncList.HasCurrent())
        return;
    TFormDlgFuncPoints dialog(this);
    dialog.SetDecimalSeparator(FSeparator);
    dialog.SetErrorDisplay(FErrorDisplay);
    if (!dialog.Execute(FuncList.Current()))
        return;
    FuncList.ReplacePoints(dialog.Points);
    RefreshFuncList();
}

void TFormEnvGrph::bOptionsClick() {
    // A double click on an empty list has no series to work on.
    if (!FuncList.HasCurrent())
        return;
    TFuncForGraph& series = FuncList.Current();
    // The options dialog gets the series name, its current style and the style number, plus the
    // colour dialog if one was set.
    TFormDlgOptFunc dialog(this);
    dialog.FuncName = series.Name;
    dialog.Style = FuncList.CurrentStyle();
    dialog.StyleNo = series.StyleIndex;
    if (FColorDialog)
        dialog.SetColorDialog(FColorDialog);
    if (!dialog.Execute())
        return;
    FuncList.ApplyOptions(dialog.FuncName, dialog.Style);
    RefreshFuncList();
}

// Ends of the list are left to FuncList; Buttons keeps bUp and bDown disabled where no move is
// possible.
void TFormEnvGrph::bUpClick() {
    FuncList.MoveUp();
    RefreshFuncList();
}

void TFormEnvGrph::bDownClick() {
    FuncList.MoveDown();
    RefreshFuncList();
}

// Ticking a row also makes it the current one, and the row is repainted so its name turns black or
// silver.
void TFormEnvGrph::FuncCheckClick(int Row, bool Checked) {
    FuncList.SetVisible(Row, Checked);
    if (clbFuncs->currentRow() != Row)
        clbFuncs->setCurrentRow(Row);
    clbFuncs->viewport()->update();
}

} // namespace kestrom
