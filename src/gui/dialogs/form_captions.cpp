/*
 * Builds and runs the captions dialog. It has ten fixed slots: four top, four bottom, a left and a
 * right caption. Each slot is a panel with a show check box, a text edit and a font button.
 * Execute loads texts, fonts and show flags into the controls and into Fonts, a copy of the font
 * records for each slot, and stores them back only on OK. A slot's check box enables its edit and
 * font button, and the font buttons edit Fonts in place. Loading and saving a captions file touch
 * only the texts, never fonts or show flags.
 */
#include "gui/dialogs/form_captions.h"

#include "core/files/captions_file.h"
#include "gui/controls/but3point.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/paint/qt_fonts.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace kestrom {

namespace {

// The caption and object names of one slot.
struct TSlotNames {
    const char* Caption;
    const char* Panel;
    const char* CheckBox;
    const char* Edit;
    const char* Button;
};

// One entry per slot in the order Captions, FontRecs and Shows use: four top, four bottom, then
// left and right.
constexpr std::array<TSlotNames, CaptionCount> kSlots = {{
    {"Верхняя №1 : ", "pTop1", "chbTop1", "edTop1", "sbTop1"},
    {"Верхняя №2 : ", "pTop2", "chbTop2", "edTop2", "sbTop2"},
    {"Верхняя №3 : ", "pTop3", "chbTop3", "edTop3", "sbTop3"},
    {"Верхняя №4 : ", "pTop4", "chbTop4", "edTop4", "sbTop4"},
    {"Нижняя №1 : ", "pLow1", "chbLow1", "edLow1", "sbLow1"},
    {"Нижняя №2 : ", "pLow2", "chbLow2", "edLow2", "sbLow2"},
    {"Нижняя №3 : ", "pLow3", "chbLow3", "edLow3", "sbLow3"},
    {"Нижняя №4 : ", "pLow4", "chbLow4", "edLow4", "sbLow4"},
    {"Левая : ", "pLeft", "chbLeft", "edLeft", "sbLeft"},
    {"Правая : ", "pRight", "chbRight", "edRight", "sbRight"},
}};

// Every panel is 494 by 30 pixels; the edit and the font button are placed from its right edge.
constexpr int kPanelWidth = 494;
constexpr int kPanelHeight = 30;

QPushButton* NewButton(QWidget* Parent, const char* Name, const char* Text, int Left, int Top,
                       int Width) {
    auto* button = new QPushButton(QString::fromUtf8(Text), Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setGeometry(Left, Top, Width, 27);
    return button;
}

} // namespace

TFormCaptions::TFormCaptions(QWidget* Parent)
    : QDialog(Parent), FFileDialog(RunQFileDialog), FFontDialog(RunFontDialog),
      FErrorDisplay(MessageBoxErrorDisplay(this)) {
    setObjectName(QStringLiteral("FormCaptions"));
    setWindowTitle(QStringLiteral("Подписи к графику:"));

    // Panels stack 32 pixels apart, with 8 extra before slots 4 and 8. Slot 0 is at 8, slot 3 at
    // 104 and slot 4 at 144.
    int top = 8;
    for (std::size_t i = 0; i < CaptionCount; ++i) {
        // The top, bottom and side captions stand apart.
        if (i == 4 || i == 8)
            top += 8;
        const TSlotNames& names = kSlots[i];
        auto* panel = new QFrame(this);
        panel->setObjectName(QString::fromLatin1(names.Panel));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setGeometry(8, top, kPanelWidth, kPanelHeight);
        top += kPanelHeight + 2;

        auto* check = new QCheckBox(QString::fromUtf8(names.Caption), panel);
        check->setObjectName(QString::fromLatin1(names.CheckBox));
        check->setGeometry(6, 5, 116, 20);
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(names.Edit));
        // The edit runs from x 124 to 36 pixels short of the panel's right edge: 494 - 124 - 36 =
        // 334 wide. This leaves room for the 24-pixel button at x 464.
        edit->setGeometry(124, 3, kPanelWidth - 124 - 36, 24);
        auto* button = new TBut3Point(panel);
        button->setObjectName(QString::fromLatin1(names.Button));
        button->setToolTip(QStringLiteral("Шрифт"));
        button->setGeometry(kPanelWidth - 30, 3, 24, 24);

        Panels[i] = panel;
        CheckBoxes[i] = check;
        Edits[i] = edit;
        FontButtons[i] = button;
        // slot is captured by value in both lambdas, so each connection keeps its own index after
        // the loop.
        const int slot = static_cast<int>(i);
        connect(check, &QCheckBox::toggled, this,
                [this, slot] { Guarded([this, slot] { ChBoxClick(slot); }); });
        connect(button, &QToolButton::clicked, this,
                [this, slot] { Guarded([this, slot] { FontButtonClick(slot); }); });
    }

    // The buttons start 8 pixels below the last panel. Cancel's right edge lines up with the
    // panels' right edge at x 502, and OK sits 6 pixels to its left.
    top += 8;
    bOpen = NewButton(this, "bOpen", "Загрузить ...", 8, top, 100);
    bSave = NewButton(this, "bSave", "Сохранить...", 112, top, 100);
    bClear = NewButton(this, "bClear", "Очистить", 216, top, 90);
    bOk = NewButton(this, "bOk", "OK", 8 + kPanelWidth - 85 - 6 - 85, top, 85);
    bOk->setDefault(true);
    bCancel = NewButton(this, "bCancel", "Отмена", 8 + kPanelWidth - 85, top, 85);
    // FormCreate runs only after every control exists, because it sizes from bCancel and calls
    // ChBoxClick on every slot.
    FormCreate();

    connect(bOpen, &QPushButton::clicked, this, [this] { Guarded([this] { bOpenClick(); }); });
    connect(bSave, &QPushButton::clicked, this, [this] { Guarded([this] { bSaveClick(); }); });
    connect(bClear, &QPushButton::clicked, this, [this] { Guarded([this] { bClearClick(); }); });
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormCaptions::FormCreate() {
    // bCancel is the lowest, rightmost control. right() is 501 and bottom() is 378, so the size is
    // 512 by 389.
    setFixedSize(bCancel->geometry().right() + 1 + 10, bCancel->geometry().bottom() + 1 + 10);
    for (int i = 0; i < static_cast<int>(CaptionCount); ++i)
        ChBoxClick(i);
    // The open and save requests carry no filter and no default extension.
    OpenDlg = {false, QStringLiteral("Открыть"), QString(), QString()};
    SaveDlg = {true, QStringLiteral("Сохранить как"), QString(), QString()};
    SaveDlg.ChoosesEncoding = true;
}

void TFormCaptions::Guarded(const std::function<void()>& Handler) {
    RunGuarded(Handler, FErrorDisplay);
}

bool TFormCaptions::Execute(TCaptions& Captions, std::span<TFontRec, CaptionCount> FontRecs,
                            std::span<std::uint8_t, CaptionCount> Shows) {
    // Fonts holds copies, so a font chosen in a run that is then cancelled leaves FontRecs
    // unchanged.
    LoadForm(Captions, FontRecs, Shows);
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        StoreForm(Captions, FontRecs, Shows);
    return ok;
}

void TFormCaptions::LoadForm(const TCaptions& Captions,
                             std::span<const TFontRec, CaptionCount> FontRecs,
                             std::span<const std::uint8_t, CaptionCount> Shows) {
    for (std::size_t i = 0; i < CaptionCount; ++i) {
        Edits[i]->setText(Cp1251ToQString(Captions[i]));
        Fonts[i] = FontRecs[i];
        CheckBoxes[i]->setChecked(Shows[i] != 0);
        // The enable rule, also when the box did not change.
        ChBoxClick(static_cast<int>(i));
    }
}

void TFormCaptions::StoreForm(TCaptions& Captions, std::span<TFontRec, CaptionCount> FontRecs,
                              std::span<std::uint8_t, CaptionCount> Shows) const {
    for (std::size_t i = 0; i < CaptionCount; ++i) {
        Captions[i] = StoredCaption(QStringToCp1251(Edits[i]->text()));
        FontRecs[i] = Fonts[i];
        // Show flags are written back as 1 or 0, whatever nonzero value they held.
        Shows[i] = CheckBoxes[i]->isChecked() ? 1 : 0;
    }
}

void TFormCaptions::ChBoxClick(int Slot) {
    // Slot comes from a loop index, 0 to CaptionCount - 1; it is not range-checked here.
    const auto i = static_cast<std::size_t>(Slot);
    const bool on = CheckBoxes[i]->isChecked();
    Edits[i]->setEnabled(on);
    // A disabled slot keeps its text, and that text is still stored on OK.
    FontButtons[i]->setEnabled(on);
}

void TFormCaptions::FontButtonClick(int Slot) {
    // Without a font runner the button does nothing.
    if (!FFontDialog)
        return;
    TFontRec& font = Fonts[static_cast<std::size_t>(Slot)];
    // FontChoiceOf clamps a damaged size, so the chooser opens within its range.
    const std::optional<TFontChoice> choice = FFontDialog(this, FontChoiceOf(font));
    // On cancel the record is left untouched.
    if (choice)
        ApplyFontChoice(*choice, font); // the angle stays
}

void TFormCaptions::bClearClick() {
    // Only the texts are emptied; show flags and fonts stay.
    for (QLineEdit* edit : Edits)
        edit->clear();
}

void TFormCaptions::bSaveClick() {
    const QString name = FFileDialog ? FFileDialog(this, SaveDlg) : QString();
    if (name.isEmpty())
        return;
    // Only the texts go into the file, including those of unchecked slots.
    TCaptions texts;
    for (std::size_t i = 0; i < CaptionCount; ++i)
        texts[i] = QStringToCp1251(Edits[i]->text());
    SaveCaptionsFile(PathOfFileName(name), texts, SavedTextEncoding());
}

void TFormCaptions::bOpenClick() {
    const QString name = FFileDialog ? FFileDialog(this, OpenDlg) : QString();
    if (name.isEmpty())
        return;
    // The file is read whole before any edit changes, so a read error leaves the texts as they
    // were. Show flags and fonts are never touched.
    const TCaptions texts = ReadCaptionsFile(PathOfFileName(name), TReadSource::RegularFileOnly);
    for (std::size_t i = 0; i < CaptionCount; ++i)
        Edits[i]->setText(Cp1251ToQString(texts[i]));
}

} // namespace kestrom
