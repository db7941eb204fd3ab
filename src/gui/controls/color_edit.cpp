/*
 * Implements the colour swatch control and its default QColorDialog runner. The runner swaps Qt's
 * process-wide custom colours for the caller's set around the modal dialog, then puts the earlier
 * ones back. ButtonClick raises OnClick and runs the injected runner. On confirmation it stores
 * the colour and the custom colours, then raises OnChange, and a guard repaints the three-dot
 * button however the call ends. Resizing enforces the minimum size and places the button at the
 * right; painting replays a recorded picture of the whole face.
 */
#include "gui/controls/color_edit.h"

#include "core/render/control_pictures.h"
#include "gui/controls/control_picture.h"
#include "gui/paint/qt_colors.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

namespace kestrom {

namespace {

// Repaints the button on every way out of the dialog, an error included.
class TRepaintOnExit {
public:
    explicit TRepaintOnExit(QWidget* Widget) : FWidget(Widget) {}
    ~TRepaintOnExit() { FWidget->update(); }
    TRepaintOnExit(const TRepaintOnExit&) = delete;
    TRepaintOnExit& operator=(const TRepaintOnExit&) = delete;

private:
    QWidget* FWidget;
};

} // namespace

std::optional<TColorChoice> RunQColorDialog(QWidget* Parent, const TColorChoice& Initial) {
    const int customCount = QColorDialog::customCount();
    QList<QColor> saved;
    for (int i = 0; i < customCount; ++i) {
        saved << QColorDialog::customColor(i);
        // Slots beyond Initial's list become white, and colours beyond the slot count are ignored;
        // with three custom colours, every slot from index 3 on is white.
        QColorDialog::setCustomColor(i, i < Initial.CustomColors.size() ? Initial.CustomColors[i]
                                                                        : QColor(Qt::white));
    }
    QColorDialog dialog(Initial.Color, Parent);
    dialog.setWindowTitle(QStringLiteral("Цвет"));
    // Qt's own dialog keeps custom colours; a desktop's native one may not.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Stays empty on cancel. The custom colours are read only after acceptance and before the
    // restore below, which overwrites them.
    std::optional<TColorChoice> result;
    if (dialog.exec() == QDialog::Accepted) {
        result.emplace();
        result->Color = dialog.currentColor();
        for (int i = 0; i < customCount; ++i)
            result->CustomColors << QColorDialog::customColor(i);
    }
    // The earlier set is restored after both accept and cancel, so other colour dialogs see their
    // old colours.
    for (int i = 0; i < customCount; ++i)
        QColorDialog::setCustomColor(i, saved[i]);
    return result;
}

TColorEdit::TColorEdit(QWidget* Owner) : QWidget(Owner), FColorDialog(RunQColorDialog) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    FButton = new TBut3Point(this);
    FButton->setCursor(Qt::ArrowCursor);
    connect(FButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
    resize(89, 20);
    PlaceButton();
}

void TColorEdit::SetColorValue(TColorRef Value) {
    FColorValue = Value;
    repaint();
}

void TColorEdit::ButtonClick() {
    if (OnClick)
        OnClick(*this);
    // The guard is created after OnClick, so an exception from OnClick skips the repaint. From
    // here on the button repaints on every exit: no runner, cancel, an exception from the runner
    // or from OnChange, and normal return.
    const TRepaintOnExit repaintButton(FButton);
    if (!FColorDialog)
        return;
    const std::optional<TColorChoice> choice =
        FColorDialog(this, TColorChoice{ColorRefToQColor(FColorValue), FCustomColors});
    if (!choice)
        return;
    // SetColorValue repaints at once; the custom colours are stored next, so OnChange sees both
    // updated.
    SetColorValue(QColorToColorRef(choice->Color));
    FCustomColors = choice->CustomColors;
    if (OnChange)
        OnChange(*this);
}

void TColorEdit::PlaceButton() {
    // The button is a square of height - 1 placed one pixel from the right and top edges; at 89 x
    // 20 it is 19 x 19 at x = 69, y = 1.
    const int side = height() - 1;
    FButton->setGeometry(width() - side - 1, 1, side, side);
    // SizeChanged rebuilds the glyph only when this placement changed the button's size.
    FButton->SizeChanged();
}

void TColorEdit::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // 11 and 21, not 10 and 20: the platform's own rule, kept so dialogs look as they always did.
    const int h = height() < 10 ? 11 : height();
    const int w = width() < 20 ? 21 : width();
    // A shown control comes back here at once; a hidden one has its new size already.
    if (w != width() || h != height())
        resize(w, h);
    PlaceButton();
}

void TColorEdit::paintEvent(QPaintEvent*) {
    // The face colour is read from the palette on every paint, so a palette change shows at the
    // next paint.
    const TColorRef face = QColorToColorRef(palette().color(QPalette::Button));
    const int w = width();
    const int h = height();
    const int b = FButton->width();
    // The whole control is drawn into one picture of its full size, which covers every pixel as
    // WA_OpaquePaintEvent requires.
    const QImage picture = RecordedPicture(w, h, [&](TCanvasWMF& Canvas) {
        DrawColorEditFace(Canvas, w, h, b, FColor, face, FColorValue);
    });
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
}

void TColorEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
    QWidget::mouseDoubleClickEvent(Event);
    // The base handler runs first; only a left-button double click opens the dialog.
    if (Event->button() == Qt::LeftButton)
        ButtonClick();
}

} // namespace kestrom
