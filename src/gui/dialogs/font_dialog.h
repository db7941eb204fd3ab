#pragma once
// The font dialog of the chart's dialogs: face, style, size and effects (underline, strike-out)
// of scalable fonts, and the text colour, which a font record carries too. Dialogs ask for a font
// through an injectable runner (this dialog by default), so tests answer it without a window.
// Only the choice is made here; FontChoiceOf and ApplyFontChoice carry it to and from a TFontRec.
#include "core/render/font_rec.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>
#include <optional>

class QFontDialog;
class QLabel;
class QPushButton;

namespace kestrom {

class TColorEdit;

struct TFontChoice {
    QFont Font;
    QColor Color;
};

// Shows a font dialog starting from Initial; the choice, or nothing when the user cancelled.
using TFontDialogRunner =
    std::function<std::optional<TFontChoice>(QWidget* Parent, const TFontChoice& Initial)>;

// The choice a record stands for: its face, its size in points, its style and its colour.
TFontChoice FontChoiceOf(const TFontRec& Rec);
// Takes name (first 32 characters), size, style and colour from Choice into Rec; its character
// set and its angle stay as they were (a font dialog knows no angle).
void ApplyFontChoice(const TFontChoice& Choice, TFontRec& Rec);

// Qt's font chooser without its own buttons, a colour swatch and OK / "Отмена".
class TFontDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TFontDialogForm(QWidget* Parent = nullptr);

    void SetChoice(const TFontChoice& Choice);
    TFontChoice Choice() const;

    QFontDialog* FontBox = nullptr;
    QLabel* lColor = nullptr;
    TColorEdit* ceColor = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    // The face asked for and the one the font database gave for it ("Arial" is served by
    // another face): an unchanged face keeps the name it came with.
    QString FAskedFamily;
    QString FShownFamily;
};

// The default runner: a modal TFontDialogForm titled "Шрифт".
std::optional<TFontChoice> RunFontDialog(QWidget* Parent, const TFontChoice& Initial);

} // namespace kestrom
