/*
 * Builds and runs the series style dialog: a legend group, line and marker groups, and a sample
 * picture, laid out in a grid inside one group box. Execute loads the controls from Style and
 * FuncName, draws the sample, runs the modal loop and writes the controls back only on OK. Each
 * colour, style and size control calls UpdateSample on change. UpdateSample rebuilds a style with
 * ControlsStyle and redraws the picture from it, so the sample shows the values not yet saved.
 * ControlsStyle starts from Style, so fields no control edits keep their stored values.
 */
#include "gui/dialogs/dlg_opt_func.h"

#include "gui/controls/style_box.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/dialogs/series_pictures.h"
#include "gui/paint/qt_fonts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrom {

namespace {

QGroupBox* NewGroup(QWidget* Parent, const char* Name, const char* Title) {
    auto* group = new QGroupBox(QString::fromUtf8(Title), Parent);
    group->setObjectName(QString::fromLatin1(Name));
    return group;
}

// Spins start at 1, so a line or marker of size 0 cannot be chosen. Max is 5 for the line width
// and 8 for the marker sizes.
QSpinBox* NewSpin(QWidget* Parent, const char* Name, int Max) {
    auto* spin = new QSpinBox(Parent);
    spin->setObjectName(QString::fromLatin1(Name));
    spin->setRange(1, Max);
    return spin;
}

// A label for Buddy in column 0 of Grid's row Row, Buddy in column 1.
void AddRow(QGridLayout* Grid, int Row, const char* Text, QWidget* Buddy) {
    // The label takes Buddy's parent, the group box, so Buddy must already be parented there.
    // setBuddy ties the label's shortcut to Buddy.
    auto* label = new QLabel(QString::fromUtf8(Text), Buddy->parentWidget());
    label->setBuddy(Buddy);
    Grid->addWidget(label, Row, 0);
    Grid->addWidget(Buddy, Row, 1, Qt::AlignLeft);
}

TColorEdit* NewColorEdit(QWidget* Parent, const char* Name) {
    auto* edit = new TColorEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setFixedSize(89, 22);
    return edit;
}

} // namespace

TFormDlgOptFunc::TFormDlgOptFunc(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("FormDlgOptFunc"));
    setWindowTitle(QStringLiteral("Функция"));
    setProperty("HelpContext", 6095);

    gbShowPar = NewGroup(this, "gbShowPar", "Параметры показа: ");

    // The inner groups are children of gbShowPar, whose title StyleToControls later sets with the
    // style number.
    gbLegend = NewGroup(gbShowPar, "gbLegend", "Легенда: ");
    edNameFunc = new QLineEdit(gbLegend);
    edNameFunc->setObjectName(QStringLiteral("edNameFunc"));
    edNameFunc->setMinimumWidth(220);
    cbShowLegend = new QCheckBox(QStringLiteral("Показать"), gbLegend);
    cbShowLegend->setObjectName(QStringLiteral("cbShowLegend"));
    auto* legend = new QHBoxLayout(gbLegend);
    legend->addWidget(edNameFunc, 1);
    legend->addWidget(cbShowLegend);

    gbLine = NewGroup(gbShowPar, "gbLine", "Линия: ");
    ceLine = NewColorEdit(gbLine, "ceLine");
    Stl_LineFunc = new TStyleBox(gbLine);
    Stl_LineFunc->setObjectName(QStringLiteral("Stl_LineFunc"));
    Stl_LineFunc->SetExtendedStyle(false);
    Stl_LineFunc->setFixedWidth(110);
    SEd_SizeLine = NewSpin(gbLine, "SEd_SizeLine", 5);
    auto* line = new QGridLayout(gbLine);
    AddRow(line, 0, "Цвет: ", ceLine);
    AddRow(line, 1, "Стиль: ", Stl_LineFunc);
    AddRow(line, 2, "Ширина: ", SEd_SizeLine);
    line->setRowStretch(3, 1);

    gbPoint = NewGroup(gbShowPar, "gbPoint", "Точка: ");
    cePoint = NewColorEdit(gbPoint, "cePoint");
    Stl_PointFunc = new TPointStyleBox(gbPoint);
    Stl_PointFunc->setObjectName(QStringLiteral("Stl_PointFunc"));
    Stl_PointFunc->setFixedWidth(110);
    SEd_WPoint = NewSpin(gbPoint, "SEd_WPoint", 8);
    SEd_HPoint = NewSpin(gbPoint, "SEd_HPoint", 8);
    auto* point = new QGridLayout(gbPoint);
    AddRow(point, 0, "Цвет: ", cePoint);
    AddRow(point, 1, "Стиль: ", Stl_PointFunc);
    AddRow(point, 2, "Ширина: ", SEd_WPoint);
    AddRow(point, 3, "Высота: ", SEd_HPoint);
    point->setRowStretch(4, 1);

    gbSample = NewGroup(gbShowPar, "gbSample", "Образец: ");
    pSample = new QFrame(gbSample);
    pSample->setObjectName(QStringLiteral("pSample"));
    pSample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pSample->setLineWidth(1);
    ImgFunc = new QLabel(pSample);
    ImgFunc->setObjectName(QStringLiteral("ImgFunc"));
    // The picture is fixed at SampleWidth by SampleHeight, the same size FuncSampleImage is asked
    // to draw, so it is never scaled.
    ImgFunc->setFixedSize(SampleWidth, SampleHeight);
    auto* sampleFrame = new QHBoxLayout(pSample);
    sampleFrame->setContentsMargins(2, 2, 2, 2);
    sampleFrame->addWidget(ImgFunc);
    auto* sample = new QHBoxLayout(gbSample);
    sample->addStretch(1);
    sample->addWidget(pSample);
    sample->addStretch(1);

    auto* showPar = new QGridLayout(gbShowPar);
    // The legend spans both columns on top. The point group spans rows 1 and 2 of column 1, and
    // the line group and sample share column 0.
    showPar->addWidget(gbLegend, 0, 0, 1, 2);
    showPar->addWidget(gbLine, 1, 0);
    showPar->addWidget(gbPoint, 1, 1, 2, 1);
    showPar->addWidget(gbSample, 2, 0);

    CreateOkCancelButtons(*this, bOk, bCancel);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(gbShowPar);
    layout->addLayout(buttons);
    // The dialog's size follows its layout, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The colour swatches report through their OnChange callback rather than through a Qt signal.
    ceLine->OnChange = [this](TColorEdit&) { UpdateSample(); };
    cePoint->OnChange = [this](TColorEdit&) { UpdateSample(); };
    connect(Stl_LineFunc, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
    connect(Stl_PointFunc, &QComboBox::currentIndexChanged, this, [this] { UpdateSample(); });
    for (QSpinBox* spin : {SEd_SizeLine, SEd_WPoint, SEd_HPoint})
        connect(spin, &QSpinBox::valueChanged, this, [this] { UpdateSample(); });
}

void TFormDlgOptFunc::SetColorDialog(const TColorDialogRunner& Runner) {
    // One runner serves both swatches, so a test replaces both colour dialogs at once.
    ceLine->SetColorDialog(Runner);
    cePoint->SetColorDialog(Runner);
}

bool TFormDlgOptFunc::Execute() {
    StyleToControls();
    // Setting the controls already fires UpdateSample through the signals. This call covers a load
    // in which no control changed.
    UpdateSample();
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        ControlsToStyle();
    return ok;
}

void TFormDlgOptFunc::StyleToControls() {
    ceLine->SetColorValue(Style.LineColor);
    cePoint->SetColorValue(Style.PointColor);
    Stl_LineFunc->SetStl(Style.LineStyle);
    // A kind past the list's items leaves it without a selection, as a style box does.
    Stl_PointFunc->setCurrentIndex(Style.PointStyle < kPointStyleCount ? Style.PointStyle : -1);
    SEd_SizeLine->setValue(Style.LineWidth);
    SEd_WPoint->setValue(Style.PointWidth);
    SEd_HPoint->setValue(Style.PointHeight);
    // Any nonzero byte counts as shown.
    cbShowLegend->setChecked(Style.ShowInLegend != 0);
    edNameFunc->setText(Cp1251ToQString(FuncName));
    // For StyleNo 3 this gives "Параметры показа (3) : ". The cast makes arg print a number rather
    // than a character.
    gbShowPar->setTitle(QStringLiteral("%1 (%2) : ")
                            .arg(QStringLiteral("Параметры показа"))
                            .arg(static_cast<int>(StyleNo)));
}

TFuncStyle TFormDlgOptFunc::ControlsStyle() const {
    // Copying Style first keeps every field the controls do not edit.
    TFuncStyle style = Style;
    style.LineColor = ceLine->ColorValue();
    style.PointColor = cePoint->ColorValue();
    // Without a selection the stored value stays what it was.
    if (Stl_LineFunc->Stl() >= 0)
        style.LineStyle = static_cast<std::uint8_t>(Stl_LineFunc->Stl());
    if (Stl_PointFunc->currentIndex() >= 0)
        style.PointStyle = static_cast<std::uint8_t>(Stl_PointFunc->currentIndex());
    // The spin ranges, 1 to 5 and 1 to 8, keep these casts to uint8_t in range.
    style.LineWidth = static_cast<std::uint8_t>(SEd_SizeLine->value());
    style.PointWidth = static_cast<std::uint8_t>(SEd_WPoint->value());
    style.PointHeight = static_cast<std::uint8_t>(SEd_HPoint->value());
    style.ShowInLegend = cbShowLegend->isChecked();
    return style;
}

void TFormDlgOptFunc::ControlsToStyle() {
    Style = ControlsStyle();
    // The name is taken only here, not in ControlsStyle, since the sample does not depend on it.
    FuncName = QStringToCp1251(edNameFunc->text());
}

void TFormDlgOptFunc::UpdateSample() {
    const TFuncStyle style = ControlsStyle();
    Stl_PointFunc->SetSampleStyle(style);
    ImgFunc->setPixmap(QPixmap::fromImage(FuncSampleImage(style, SampleWidth, SampleHeight)));
    // The column kind uses no line style, width or marker sizes, so those controls are disabled.
    // Their values stay and still go into the style.
    const bool lines = style.PointStyle != pstColumns;
    Stl_LineFunc->setEnabled(lines);
    SEd_SizeLine->setEnabled(lines);
    SEd_WPoint->setEnabled(lines);
    SEd_HPoint->setEnabled(lines);
}

} // namespace kestrom
