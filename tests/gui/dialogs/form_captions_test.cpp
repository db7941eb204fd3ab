/*
 * Drives the captions dialog modally through its named controls and checks what reaches the
 * caption texts and the environment record. The fixture replaces the dialog's error, file and font
 * services with lambdas that log each request and return an answer the test sets beforehand, so no
 * real picker opens. Run arms a handler for the next modal dialog, then calls Execute, which
 * blocks until that handler presses OK or Cancel. Texts cross the dialog as Windows-1251 bytes
 * while the edits show Unicode, so expectations go through Utf8ToCp1251.
 */
#include "core/render/graph_environment.h"
#include "core/text/cp1251.h"
#include "gui/controls/but3point.h"
#include "gui/dialogs/form_captions.h"
#include "support/modal_driver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kestrom {
namespace {

using testing_support::WhenModal;

class CaptionsDialogTest : public ::testing::Test {
protected:
    CaptionsDialogTest() {
        // Each service lambda captures this, so a test can change FileAnswer or FontAnswer between
        // clicks and the next request sees the new value.
        Dialog.SetErrorDisplay([this](const QString& Message) { Errors << Message; });
        Dialog.SetFileDialog([this](QWidget*, const TFileDialogRequest& Request) {
            Requests.push_back(Request);
            return FileAnswer;
        });
        Dialog.SetFontDialog([this](QWidget*, const TFontChoice& Initial) {
            FontAsked.push_back(Initial);
            return FontAnswer;
        });
        // A distinct text per slot lets a test tell which slots were overwritten and which were
        // kept.
        for (std::size_t i = 0; i < CaptionCount; ++i)
            Captions[i] = "caption " + std::to_string(i);
    }

    // Execute on the test's texts and the record's fonts and flags; Action runs while it is up.
    bool Run(std::function<void()> Action, bool Confirm) {
        // The handler must be registered before Execute, because Execute does not return until the
        // dialog closes; the handler's own click is what closes it.
        WhenModal([this, Action, Confirm](QDialog&) {
            Action();
            (Confirm ? Dialog.bOk : Dialog.bCancel)->click();
        });
        // The dialog works on the fixture's Captions, FontCaptions and ShowCaptions, so the checks
        // after Run read them directly.
        return Dialog.Execute(Captions, Env.FontCaptions, Env.ShowCaptions);
    }

    std::string Path(const char* Name) const { return Dir.filePath(Name).toStdString(); }
    // Binary mode keeps the CR LF pairs intact, so the checks see exactly the bytes written.
    std::string Read(const char* Name) const {
        std::ifstream in(Path(Name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TFormCaptions Dialog;
    TCaptions Captions;
    TGraphEnvironment Env = DefaultEnvironment();
    QStringList Errors;
    std::vector<TFileDialogRequest> Requests;
    QString FileAnswer;
    std::vector<TFontChoice> FontAsked;
    std::optional<TFontChoice> FontAnswer;
    QTemporaryDir Dir;
};

TEST_F(CaptionsDialogTest, ControlsCarryTheirNamesInSlotOrder) {
    const char* const names[] = {"Top1", "Top2", "Top3", "Top4", "Low1",
                                 "Low2", "Low3", "Low4", "Left", "Right"};
    for (std::size_t i = 0; i < CaptionCount; ++i) {
        const QString slot = QString::fromLatin1(names[i]);
        // Slot i's edit, box and font button share one suffix; the names array gives slot order
        // from top 1 to the right slot.
        EXPECT_EQ(Dialog.findChild<QLineEdit*>("ed" + slot), Dialog.Edits[i]);
        EXPECT_EQ(Dialog.findChild<QCheckBox*>("chb" + slot), Dialog.CheckBoxes[i]);
        EXPECT_EQ(Dialog.findChild<TBut3Point*>("sb" + slot), Dialog.FontButtons[i]);
    }
    EXPECT_EQ(Dialog.CheckBoxes[0]->text(), QString("Верхняя №1 : "));
    EXPECT_EQ(Dialog.CheckBoxes[7]->text(), QString("Нижняя №4 : "));
    EXPECT_EQ(Dialog.CheckBoxes[9]->text(), QString("Правая : "));
    for (const char* name : {"bOpen", "bSave", "bClear", "bOk", "bCancel"})
        EXPECT_NE(Dialog.findChild<QPushButton*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(Dialog.windowTitle(), QString("Подписи к графику:"));
    // geometry().right() is the last pixel column, so +1 gives the button's right edge and 10 more
    // is the margin the dialog keeps beyond Cancel; the height follows the same rule.
    EXPECT_EQ(Dialog.width(), Dialog.bCancel->geometry().right() + 1 + 10);
    EXPECT_EQ(Dialog.height(), Dialog.bCancel->geometry().bottom() + 1 + 10);
}

TEST_F(CaptionsDialogTest, AnUncheckedSlotKeepsItsTextAndStoresTheClearedFlag) {
    Captions[8] = text::Utf8ToCp1251("Левая подпись");
    // Slot 3 starts unchecked, so its edit and font button must come up disabled while slot 8,
    // checked, stays editable.
    Env.ShowCaptions[3] = 0;
    const bool ok = Run(
        [this] {
            EXPECT_EQ(Dialog.Edits[8]->text(), QString("Левая подпись"));
            // Loaded flags and the enable rule.
            EXPECT_FALSE(Dialog.CheckBoxes[3]->isChecked());
            EXPECT_FALSE(Dialog.Edits[3]->isEnabled());
            EXPECT_FALSE(Dialog.FontButtons[3]->isEnabled());
            EXPECT_TRUE(Dialog.Edits[8]->isEnabled());
            Dialog.CheckBoxes[8]->click();
            EXPECT_FALSE(Dialog.Edits[8]->isEnabled());
            EXPECT_FALSE(Dialog.FontButtons[8]->isEnabled());
            Dialog.CheckBoxes[3]->click();
            EXPECT_TRUE(Dialog.Edits[3]->isEnabled());
            EXPECT_TRUE(Dialog.FontButtons[3]->isEnabled());
            // 300 characters is more than the slot keeps; the check after OK expects exactly 255
            // bytes.
            Dialog.Edits[0]->setText(QString(300, QChar(u'ж')));
        },
        true);
    EXPECT_TRUE(ok);
    // Unchecking slot 8 only clears its flag: its text still comes back on OK.
    EXPECT_EQ(Captions[8], text::Utf8ToCp1251("Левая подпись"));
    EXPECT_EQ(Env.ShowCaptions[8], 0);
    EXPECT_EQ(Env.ShowCaptions[3], 1);
    EXPECT_EQ(Captions[0], std::string(255, '\xE6')); // cut to 255 on OK
}

TEST_F(CaptionsDialogTest, AFontChosenForTheLeftCaptionKeepsItsAngle) {
    // QColor(0, 0, 255) is expected as 0x00FF0000: the record holds red in the low byte and blue
    // in bits 16 to 23.
    FontAnswer = TFontChoice{QFont("Liberation Serif"), QColor(0, 0, 255)};
    FontAnswer->Font.setPointSize(14);
    FontAnswer->Font.setItalic(true);
    Run([this] { Dialog.FontButtons[8]->click(); }, true);
    ASSERT_EQ(FontAsked.size(), 1u);
    EXPECT_EQ(FontAsked[0].Font.family(), QString("Arial")); // the slot's own font
    EXPECT_EQ(FontAsked[0].Font.pointSize(), 8);
    const TFontRec left = Env.FontCaptions[kCaptionLeft];
    EXPECT_EQ(left.Name(), "Liberation Serif");
    EXPECT_EQ(+left.Size, 14);
    EXPECT_TRUE(left.Italic());
    EXPECT_EQ(+left.Color, 0x00FF0000u);
    // The angle is not part of the font choice; it is the left slot's own value and survives the
    // new font.
    EXPECT_EQ(+left.Angle, 90);
    EXPECT_EQ(left.Charset, 204);
    // The other slots are untouched.
    EXPECT_EQ(Env.FontCaptions[kCaptionRight], DefaultEnvironment().FontCaptions[kCaptionRight]);
}

TEST_F(CaptionsDialogTest, CancelLeavesTextsFontsAndFlagsAsTheyWere) {
    const TCaptions before = Captions;
    const TGraphEnvironment envBefore = Env;
    { std::ofstream(Path("three.txt"), std::ios::binary) << "one\r\ntwo\r\nthree\r\n"; }
    FileAnswer = Dir.filePath("three.txt");
    FontAnswer = TFontChoice{QFont("Liberation Mono"), QColor(Qt::red)};
    EXPECT_FALSE(Run(
        [this] {
            Dialog.FontButtons[0]->click();
            Dialog.CheckBoxes[1]->click();
            Dialog.bOpen->click();
            Dialog.bClear->click();
        },
        false));
    EXPECT_EQ(Captions, before);
    // memcmp compares every byte of the record, padding included, not just the fields an
    // operator== would look at.
    EXPECT_EQ(std::memcmp(&Env, &envBefore, sizeof Env), 0);
}

TEST_F(CaptionsDialogTest, ClearEmptiesTheEditsOnly) {
    Run(
        [this] {
            Dialog.CheckBoxes[2]->click();
            // Clear only empties the edits; the checkbox change made before it must still be
            // stored on OK.
            Dialog.bClear->click();
            for (QLineEdit* edit : Dialog.Edits)
                EXPECT_TRUE(edit->text().isEmpty());
        },
        true);
    for (const std::string& caption : Captions)
        EXPECT_TRUE(caption.empty());
    EXPECT_EQ(Env.ShowCaptions[2], 0);
    EXPECT_EQ(Env.ShowCaptions[1], 1);
}

TEST_F(CaptionsDialogTest, SaveAndOpenTheCaptionsFile) {
    Run(
        [this] {
            Dialog.bClear->click();
            FileAnswer = Dir.filePath("empty.txt");
            Dialog.bSave->click();
            // One CR LF per slot: ten empty slots give ten line ends and nothing else.
            EXPECT_EQ(Read("empty.txt"), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

            Dialog.Edits[0]->setText("Верх");
            Dialog.Edits[9]->setText("right");
            FileAnswer = Dir.filePath("caps.txt");
            Dialog.bSave->click();
            // Slots 0 and 9 carry text; the eight empty slots between them are bare CR LF pairs.
            EXPECT_EQ(Read("caps.txt"),
                      text::Utf8ToCp1251("Верх") + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nright\r\n");

            // Three lines fill top 1 to top 3 and empty the rest; the flags stay.
            std::ofstream(Path("three.txt"), std::ios::binary) << "a\r\nb\r\nc\r\n";
            FileAnswer = Dir.filePath("three.txt");
            Dialog.bOpen->click();
        },
        true);
    EXPECT_EQ(Captions, (TCaptions{"a", "b", "c", "", "", "", "", "", "", ""}));
    // The first request comes from the first Save and the last from Open; the saves pass no filter
    // and no default extension.
    ASSERT_GE(Requests.size(), 3u);
    EXPECT_TRUE(Requests[0].Save);
    EXPECT_TRUE(Requests[0].Filter.isEmpty());
    EXPECT_TRUE(Requests[0].DefaultExt.isEmpty());
    EXPECT_FALSE(Requests.back().Save);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(CaptionsDialogTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    Run(
        [this] {
            FileAnswer = Dir.filePath("absent.txt");
            Dialog.bOpen->click();
            // The folder does not exist, so creating the file fails and the dialog reports it.
            FileAnswer = Dir.filePath("no/such/folder/caps.txt");
            Dialog.bSave->click();
            FileAnswer.clear(); // cancelled dialogs do nothing
            Dialog.bOpen->click();
            Dialog.bSave->click();
        },
        true);
    // Only the two real failures are reported; the two requests answered with an empty path add
    // nothing.
    ASSERT_EQ(Errors.size(), 2);
    EXPECT_TRUE(Errors[0].startsWith("Не удалось открыть файл")) << Errors[0].toStdString();
    EXPECT_TRUE(Errors[1].startsWith("Не удалось создать файл")) << Errors[1].toStdString();
    // The failed Open left slot 4 with the text the fixture gave it.
    EXPECT_EQ(Captions[4], "caption 4");
}

} // namespace
} // namespace kestrom
