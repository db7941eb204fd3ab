/*
 * Adds, edits, deletes and drags chart annotations on a chart image. A right click calls MenuAt,
 * which stores the point and the annotation under it. The menu action then uses them in
 * AnnotationClick, which runs the dialog through the FDialog callback. An event filter on the
 * image moves an annotation with a plain left-button drag. Every change is written to
 * FChart.Extension.Annotations and followed by FChart.Redraw.
 */
#include "gui/chart/annotation_editor.h"

#include "core/chart/annotation_drag.h"
#include "core/chart/graph_state.h"
#include "gui/chart/graph_image.h"
#include "gui/paint/qt_fonts.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrom {

namespace {

const QString kAddCaption = QStringLiteral("Добавить подпись...");
const QString kEditCaption = QStringLiteral("Изменить подпись...");

} // namespace

// FAnnotation is the working copy that the font button changes; the text and the arrow stay in the
// widgets until Annotation() reads them.
TFormAnnotation::TFormAnnotation(QWidget* Parent, const TAnnotation& Annotation, bool Existing)
    : QDialog(Parent), FAnnotation(Annotation) {
    setWindowTitle(QStringLiteral("Подпись"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edText = new QLineEdit(Cp1251ToQString(Annotation.Text), this);
    edText->setObjectName(QStringLiteral("edText"));
    form->addRow(QStringLiteral("Текст:"), edText);
    chbArrow = new QCheckBox(QStringLiteral("Стрелка к точке"), this);
    chbArrow->setObjectName(QStringLiteral("chbArrow"));
    chbArrow->setChecked(Annotation.Arrow);
    form->addRow(QString(), chbArrow);
    bFont = new QPushButton(QStringLiteral("Шрифт..."), this);
    bFont->setObjectName(QStringLiteral("bFont"));
    form->addRow(QString(), bFont);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    bOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // Only an annotation already in the list can be deleted, so a new one gets no Delete button.
    if (Existing)
        bDelete = buttons->addButton(QStringLiteral("Удалить"), QDialogButtonBox::DestructiveRole);
    layout->addWidget(buttons);
    bOk->setDefault(true);
    // A text is what an annotation is: without one OK has nothing to keep.
    const auto updateOk = [this] { bOk->setEnabled(!edText->text().trimmed().isEmpty()); };
    // Called once here so that a dialog opened with an empty text starts with OK disabled.
    updateOk();
    connect(edText, &QLineEdit::textChanged, this, updateOk);
    connect(bFont, &QPushButton::clicked, this, [this] { FontClick(); });
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (bDelete != nullptr)
        connect(bDelete, &QPushButton::clicked, this, [this] {
            // Delete closes the dialog as accepted, so callers must check DeleteChosen before
            // taking the result as an edit.
            FDelete = true;
            accept();
        });
}

void TFormAnnotation::FontClick() {
    if (!FFontDialog)
        return;
    // The colour is stored apart from the font in an annotation, so it is joined to the font
    // record for the dialog and split out again after. A cancelled choice leaves FAnnotation as it
    // was.
    TFontRec font = FAnnotation.Font;
    font.Color = FAnnotation.Color;
    const std::optional<TFontChoice> choice = FFontDialog(this, FontChoiceOf(font));
    if (!choice)
        return;
    ApplyFontChoice(*choice, font);
    FAnnotation.Font = font;
    FAnnotation.Color = font.Color;
}

TAnnotation TFormAnnotation::Annotation() const {
    TAnnotation a = FAnnotation;
    a.Text = QStringToCp1251(edText->text());
    const bool arrow = chbArrow->isChecked();
    // A text given an arrow steps away from its point, or the arrow would have no room.
    if (arrow && !a.Arrow && a.OffsetX == 0 && a.OffsetY == 0) {
        a.OffsetX = AnnotationArrowOffsetX;
        a.OffsetY = AnnotationArrowOffsetY;
    }
    // Set only after the offset check, which compares the box against the arrow as it was.
    // Unchecking the arrow keeps the offsets.
    a.Arrow = arrow;
    return a;
}

// Annotation is overwritten only on Ok; Cancel and Delete leave it untouched.
TAnnotationAnswer RunAnnotationDialog(QWidget* Parent, TAnnotation& Annotation, bool Existing,
                                      const TFontDialogRunner& Fonts) {
    TFormAnnotation dialog(Parent, Annotation, Existing);
    dialog.SetFontDialog(Fonts);
    if (dialog.exec() != QDialog::Accepted)
        return TAnnotationAnswer::Cancel;
    if (dialog.DeleteChosen())
        return TAnnotationAnswer::Delete;
    Annotation = dialog.Annotation();
    return TAnnotationAnswer::Ok;
}

// The action runs under RunGuarded, so an error from the dialog is shown through FErrorDisplay and
// goes no further.
TAnnotationEditor::TAnnotationEditor(TGraphState& Chart, TGraphImage& Image, QMenu& Menu)
    : FChart(Chart), FImage(Image) {
    miAnnotation = Menu.addAction(kAddCaption);
    connect(miAnnotation, &QAction::triggered, this,
            [this] { RunGuarded([this] { AnnotationClick(); }, FErrorDisplay); });
    connect(&Image, &QWidget::customContextMenuRequested, this, [this](QPoint At) { MenuAt(At); });
    Image.installEventFilter(this);
}

TAnnotationEditor::~TAnnotationEditor() = default;

void TAnnotationEditor::MenuAt(QPoint At) {
    FMenuPoint = At;
    // A negative index means no annotation is under the point, and the caption then offers adding
    // one.
    FMenuAnnotation = FChart.Renderer.AnnotationAt(At.x(), At.y());
    miAnnotation->setText(FMenuAnnotation >= 0 ? kEditCaption : kAddCaption);
}

void TAnnotationEditor::AnnotationClick() {
    std::vector<TAnnotation>& list = FChart.Extension.Annotations;
    // The index is checked against the list again, because the list may have changed since the
    // menu opened.
    const bool existing =
        FMenuAnnotation >= 0 && static_cast<std::size_t>(FMenuAnnotation) < list.size();
    if (!existing && !FChart.Renderer.PlotValid())
        return; // no plot to put it on
    TAnnotation annotation =
        existing ? list[static_cast<std::size_t>(FMenuAnnotation)]
                 : NewAnnotationAt(FChart.Renderer.GetScale(), FMenuPoint.x(), FMenuPoint.y());
    const TAnnotationAnswer answer =
        FDialog ? FDialog(&FImage, annotation, existing, FFontDialog) : TAnnotationAnswer::Cancel;
    if (answer == TAnnotationAnswer::Cancel)
        return;
    // A Delete answer for a new annotation adds nothing.
    if (existing && answer == TAnnotationAnswer::Delete)
        list.erase(list.begin() + FMenuAnnotation);
    else if (existing)
        list[static_cast<std::size_t>(FMenuAnnotation)] = annotation;
    else if (answer == TAnnotationAnswer::Ok)
        list.push_back(annotation);
    // Reset so that a later action with no new MenuAt adds an annotation instead of editing a
    // stale index.
    FMenuAnnotation = -1;
    FChart.Redraw();
}

bool TAnnotationEditor::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != &FImage)
        return false;
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto& mouse = static_cast<const QMouseEvent&>(*Event);
    const QPoint at = mouse.position().toPoint();
    std::vector<TAnnotation>& list = FChart.Extension.Annotations;
    if (type == QEvent::MouseButtonPress) {
        // A plain left press on a text takes it; with keys held the chart's gestures have it.
        if (mouse.button() != Qt::LeftButton || mouse.modifiers() != Qt::NoModifier)
            return false;
        const int hit = FChart.Renderer.AnnotationAt(at.x(), at.y());
        if (hit < 0 || static_cast<std::size_t>(hit) >= list.size())
            return false;
        // The position at the press is kept, and each move applies the whole delta to that
        // original. A press at (100,50) moved to (110,45) gives (10,-5), with no error piling up
        // from step to step.
        FDragged = hit;
        FDragStart = at;
        FDragOriginal = list[static_cast<std::size_t>(hit)];
        return true;
    }
    // Moves and releases with no drag going on pass to the image.
    if (FDragged < 0)
        return false;
    // The list may have changed under a drag (a chart file loaded): the drag ends quietly.
    if (static_cast<std::size_t>(FDragged) >= list.size()) {
        FDragged = -1;
        return true;
    }
    const QPoint delta = at - FDragStart;
    list[static_cast<std::size_t>(FDragged)] =
        DraggedAnnotation(FDragOriginal, delta.x(), delta.y(), FChart.Renderer.GetScale());
    // The release applies the last position first and only then ends the drag.
    if (type == QEvent::MouseButtonRelease)
        FDragged = -1;
    FChart.Redraw();
    return true;
}

} // namespace kestrom
