#pragma once
// TFormCaptions: the captions dialog "Подписи к графику:". Ten rows, one a caption slot (top 1 to
// 4, bottom 1 to 4, left, right), each a check box (shown or not), an edit (the text) and a font
// button; clear, open and save the ten texts as a captions file. It works on the caller's texts,
// fonts and flags and writes them back only when closed with OK; a font chosen for a slot keeps
// that slot's angle. The file logic is the core's; the file and font dialogs and the error
// display are injectable.
#include "core/render/draw_params.h"
#include "core/render/font_rec.h"
#include "gui/dialogs/font_dialog.h"
#include "gui/support/error_display.h"
#include "gui/support/file_dialogs.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <span>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace kestrom {

class TBut3Point;

class TFormCaptions : public QDialog {
    Q_OBJECT
public:
    explicit TFormCaptions(QWidget* Parent = nullptr);

    // The caller's ten texts (Windows-1251), ten caption fonts and ten show flags (the settings
    // record's FontCaptions and ShowCaptions). On OK: texts cut to 255 bytes, fonts and flags
    // stored. True on OK.
    bool Execute(TCaptions& Captions, std::span<TFontRec, CaptionCount> Fonts,
                 std::span<std::uint8_t, CaptionCount> Shows);

    // ---- injectable services (tests replace them) ----
    void SetFileDialog(TFileDialogRunner Runner) { FFileDialog = std::move(Runner); }
    void SetFontDialog(TFontDialogRunner Runner) { FFontDialog = std::move(Runner); }
    void SetErrorDisplay(TErrorDisplay Display) { FErrorDisplay = std::move(Display); }

    // ---- handlers (the controls run them through the error display; called directly they
    // throw) ----
    // Enables edit and font button of slot i exactly when its check box is checked.
    void ChBoxClick(int Slot);
    // The font dialog on slot i's font copy; its angle stays.
    void FontButtonClick(int Slot);
    void bClearClick();
    void bSaveClick();
    void bOpenClick();

    // ---- state ----
    std::array<TFontRec, CaptionCount> Fonts{};
    TFileDialogRequest OpenDlg;
    TFileDialogRequest SaveDlg;

    // ---- controls, in slot order ----
    std::array<QFrame*, CaptionCount> Panels{};
    std::array<QCheckBox*, CaptionCount> CheckBoxes{};
    std::array<QLineEdit*, CaptionCount> Edits{};
    std::array<TBut3Point*, CaptionCount> FontButtons{};
    QPushButton* bOpen = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bClear = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void FormCreate();
    void LoadForm(const TCaptions& Captions, std::span<const TFontRec, CaptionCount> Fonts,
                  std::span<const std::uint8_t, CaptionCount> Shows);
    void StoreForm(TCaptions& Captions, std::span<TFontRec, CaptionCount> Fonts,
                   std::span<std::uint8_t, CaptionCount> Shows) const;
    void Guarded(const std::function<void()>& Handler);

    TFileDialogRunner FFileDialog;
    TFontDialogRunner FFontDialog;
    TErrorDisplay FErrorDisplay;
};

} // namespace kestrom
