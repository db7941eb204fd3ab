#pragma once
// TAnnotationEditor: the annotations of one chart widget as the user handles them. It adds the
// item "Добавить подпись..." to the chart's pop-up menu ("Изменить подпись..." when the menu was
// opened over an annotation), runs the annotation dialog on it, and moves an annotation that the
// left button drags. It filters the image's mouse events before the chart's gestures do: a press
// on an annotation's text is its own, every other event passes on. Where the annotations go is
// computed in core (annotation_drag.h); this class only carries the events there.
#include "core/render/graph_extension.h"
#include "gui/dialogs/font_dialog.h"
#include "gui/support/error_display.h"

#include <QDialog>
#include <QObject>
#include <QPoint>

#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kestrom {

class TGraphImage;
class TGraphState;

// What the annotation dialog ended with.
enum class TAnnotationAnswer { Cancel, Ok, Delete };

// Runs the annotation dialog on Annotation (changed only on Ok); Existing offers "Удалить".
using TAnnotationDialogRunner = std::function<TAnnotationAnswer(
    QWidget* Parent, TAnnotation& Annotation, bool Existing, const TFontDialogRunner& Fonts)>;

// The dialog: the text, the arrow check box, the font (with its colour) and OK, "Отмена" and,
// for an annotation that exists, "Удалить". An empty text is refused.
class TFormAnnotation : public QDialog {
    Q_OBJECT
public:
    TFormAnnotation(QWidget* Parent, const TAnnotation& Annotation, bool Existing);
    void SetFontDialog(TFontDialogRunner Runner) { FFontDialog = std::move(Runner); }
    // The annotation as the controls now say.
    TAnnotation Annotation() const;
    bool DeleteChosen() const { return FDelete; }

    QLineEdit* edText = nullptr;
    QCheckBox* chbArrow = nullptr;
    QPushButton* bFont = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;
    QPushButton* bDelete = nullptr; // null for a new annotation

private:
    void FontClick();
    TAnnotation FAnnotation;
    TFontDialogRunner FFontDialog;
    bool FDelete = false;
};

// The default runner: TFormAnnotation, modal.
TAnnotationAnswer RunAnnotationDialog(QWidget* Parent, TAnnotation& Annotation, bool Existing,
                                      const TFontDialogRunner& Fonts);

class TAnnotationEditor : public QObject {
    Q_OBJECT
public:
    // Chart, Image and Menu must outlive this. Installs itself as Image's event filter (after
    // the chart's gestures, so it sees the events first) and adds its item to Menu.
    TAnnotationEditor(TGraphState& Chart, TGraphImage& Image, QMenu& Menu);
    ~TAnnotationEditor() override;

    void SetErrorDisplay(TErrorDisplay Display) { FErrorDisplay = std::move(Display); }
    void SetFontDialog(TFontDialogRunner Runner) { FFontDialog = std::move(Runner); }
    void SetAnnotationDialog(TAnnotationDialogRunner Runner) { FDialog = std::move(Runner); }

    // The menu is about to open at image pixel At: the item's caption says what it will do.
    void MenuAt(QPoint At);
    // The item: adds an annotation at the menu's point, or edits the one under it; then Redraw.
    void AnnotationClick();

    QAction* miAnnotation = nullptr;
    // Whether a drag runs.
    bool Dragging() const { return FDragged >= 0; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TGraphState& FChart;
    TGraphImage& FImage;
    QPoint FMenuPoint;
    int FMenuAnnotation = -1;
    int FDragged = -1; // index of the annotation being dragged
    QPoint FDragStart;
    TAnnotation FDragOriginal;
    TErrorDisplay FErrorDisplay;
    TFontDialogRunner FFontDialog = RunFontDialog;
    TAnnotationDialogRunner FDialog = RunAnnotationDialog;
};

} // namespace kestrom
