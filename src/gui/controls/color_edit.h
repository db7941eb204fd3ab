#pragma once
// TColorEdit: a colour swatch with a three-dot button at its right. The button, or a double click
// on the swatch, opens a colour dialog on the current colour; a confirmed choice becomes the
// swatch's colour and raises OnChange. The custom colours chosen in the dialog are kept for the
// control's whole life. The dialog is an injectable runner (QColorDialog by default), so tests
// answer it without a window. It shows and picks a colour; what the colour means is its owner's.
//
// Size rule: a height below 10 becomes 11 and a width below 20 becomes 21; the button is then
// (client height - 1) square at the right, one pixel from the edges.
#include "core/render/metafile.h"
#include "gui/controls/but3point.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrom {

// A colour dialog's colour and its custom colours, going in and coming out.
struct TColorChoice {
    QColor Color;
    QList<QColor> CustomColors;
};

// Shows a colour dialog starting from Initial; the chosen colour and the dialog's custom colours,
// or nothing when the user cancelled.
using TColorDialogRunner =
    std::function<std::optional<TColorChoice>(QWidget* Parent, const TColorChoice& Initial)>;

// The default runner: a modal QColorDialog titled "Цвет" whose custom colours are Initial's
// (Qt keeps one set for all its colour dialogs; it is restored afterwards).
std::optional<TColorChoice> RunQColorDialog(QWidget* Parent, const TColorChoice& Initial);

class TColorEdit : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TColorEdit& Sender)>;

    // Owner becomes the parent. 89 x 20, black swatch on a white control.
    explicit TColorEdit(QWidget* Owner = nullptr);

    // The colour shown in the swatch, 0x00BBGGRR or a system colour; setting it repaints.
    TColorRef ColorValue() const { return FColorValue; }
    void SetColorValue(TColorRef Value);
    // The control's own background, white.
    TColorRef Color() const { return FColor; }
    const QList<QColor>& CustomColors() const { return FCustomColors; }
    void SetCustomColors(const QList<QColor>& Colors) { FCustomColors = Colors; }

    TBut3Point* Button() const { return FButton; }
    void SetColorDialog(TColorDialogRunner Runner) { FColorDialog = std::move(Runner); }

    // Raised every time the dialog is about to open, whatever the user then does.
    TNotifyEvent OnClick;
    // Raised on every confirmed choice, the same colour again included. Handlers must not throw:
    // they run inside Qt's event handling.
    TNotifyEvent OnChange;

    // What the button and a double click do: OnClick, the dialog, and on confirmation the new
    // colour, custom colours and OnChange.
    void ButtonClick();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    void PlaceButton();

    TColorRef FColorValue = 0x00000000;
    TColorRef FColor = 0x00FFFFFF;
    TBut3Point* FButton = nullptr;
    TColorDialogRunner FColorDialog;
    QList<QColor> FCustomColors;
};

} // namespace kestrom
