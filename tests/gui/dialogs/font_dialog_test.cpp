/*
 * Tests the font dialog and the Qt colour-dialog runner. A TFontRec becomes a font choice, the
 * dialog shows it, and ApplyFontChoice writes the result back. That write takes the name, size,
 * style and colour but keeps the angle and the charset. The colour runner loads the given custom
 * colours into Qt's shared set for the dialog, returns the set as it ends, and restores the
 * earlier set.
 */
#include "gui/controls/color_edit.h"
#include "gui/dialogs/font_dialog.h"
#include "gui/paint/qt_colors.h"
#include "support/modal_driver.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace kestrom {
namespace {

using testing_support::WhenModal;

// 0x000000FF is checked as red, so red sits in the low byte. OK with nothing changed must give
// back an equal record, name and style included, even if another face serves "Arial".
TEST(FontDialogTest, ASubstitutedFaceKeepsItsNameAndStyle) {
    const TFontRec rec = TFontRec::Make("Arial", 0x000000FF, 10, TFontRec::kBold, 204, 270);
    WhenModal([](QDialog& Shown) {
        auto& form = static_cast<TFontDialogForm&>(Shown);
        EXPECT_EQ(form.windowTitle(), QString("Шрифт"));
        // Shown as the face that serves it, bold, 10 points, red.
        EXPECT_TRUE(form.FontBox->currentFont().bold());
        EXPECT_EQ(form.FontBox->currentFont().pointSize(), 10);
        EXPECT_EQ(form.ceColor->ColorValue(), 0x000000FFu);
        form.bOk->click();
    });
    const std::optional<TFontChoice> choice = RunFontDialog(nullptr, FontChoiceOf(rec));
    ASSERT_TRUE(choice);
    TFontRec back = rec;
    ApplyFontChoice(*choice, back);
    EXPECT_EQ(back, rec);
}

TEST(FontDialogTest, ChoicesReachTheRecordButNotItsAngleOrCharset) {
    TFontRec rec = TFontRec::Make("Arial", 0, 8, 0, 204, 90);
    // The 40-character name is cut to 32. QColor(0x12, 0x34, 0x56) is stored as 0x00563412, red in
    // the low byte, and the angle of 90 and charset 204 stay as they were.
    TFontChoice choice{QFont(QString(40, QChar('N'))), QColor(0x12, 0x34, 0x56)};
    choice.Font.setPointSize(12);
    choice.Font.setUnderline(true);
    choice.Font.setStrikeOut(true);
    ApplyFontChoice(choice, rec);
    EXPECT_EQ(rec.Name(), std::string(32, 'N'));
    EXPECT_EQ(+rec.Size, 12);
    EXPECT_EQ(rec.Style, TFontRec::kUnderline | TFontRec::kStrikeOut);
    EXPECT_EQ(+rec.Color, 0x00563412u);
    EXPECT_EQ(+rec.Angle, 90);
    EXPECT_EQ(rec.Charset, 204);

    // A rejected dialog gives an empty result.
    WhenModal([](QDialog& Shown) { Shown.reject(); });
    EXPECT_FALSE(RunFontDialog(nullptr, FontChoiceOf(rec)));
}

TEST(ColorDialogRunnerTest, CustomColoursGoInAndComeBackOut) {
    // Slot 0 is saved so the test can check that Qt's shared custom colours are put back
    // afterwards.
    const QColor before = QColorDialog::customColor(0);
    const TColorChoice initial{QColor(10, 20, 30), {QColor(1, 1, 1), QColor(2, 2, 2)}};
    WhenModal([](QDialog& Shown) {
        auto& dialog = static_cast<QColorDialog&>(Shown);
        EXPECT_EQ(dialog.currentColor(), QColor(10, 20, 30));
        EXPECT_EQ(QColorDialog::customColor(1), QColor(2, 2, 2));
        // Only the two given colours are loaded, so slot 2 shows white, and slot 3, set inside the
        // dialog, comes back in the result, which holds every custom slot.
        EXPECT_EQ(QColorDialog::customColor(2), QColor(Qt::white));
        QColorDialog::setCustomColor(3, QColor(3, 3, 3));
        dialog.setCurrentColor(QColor(200, 0, 0));
        dialog.accept();
    });
    const std::optional<TColorChoice> choice = RunQColorDialog(nullptr, initial);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->Color, QColor(200, 0, 0));
    ASSERT_EQ(choice->CustomColors.size(), QColorDialog::customCount());
    EXPECT_EQ(choice->CustomColors[0], QColor(1, 1, 1));
    EXPECT_EQ(choice->CustomColors[3], QColor(3, 3, 3));
    EXPECT_EQ(QColorDialog::customColor(0), before); // Qt's shared set is restored

    WhenModal([](QDialog& Shown) { Shown.reject(); });
    EXPECT_FALSE(RunQColorDialog(nullptr, initial));
}

} // namespace
} // namespace kestrom
