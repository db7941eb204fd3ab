// Annotations in the chart widget: the menu item adds and edits them through the dialog, the left
// button drags them, and the dialog's controls make the annotation.
#include "gui/chart/annotation_editor.h"

#include "core/chart/annotation_drag.h"
#include "core/render/metafile.h"
#include "core/text/cp1251.h"
#include "gui/paint/qt_fonts.h"
#include "support/chart_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace kestrom {
namespace {

using testing_support::ChartWidgetTest;

// Fixture over the chart widget harness. Its helpers reach the annotation list kept in the graph
// state's extension and the chart's annotation editor, so tests can place annotations directly and
// check what was drawn.
class AnnotationEditorTest : public ChartWidgetTest {
protected:
    TGraphState& State() { return Chart->State(); }
    std::vector<TAnnotation>& List() { return State().Extension.Annotations; }
    TAnnotationEditor& Editor() { return Chart->Annotations(); }

    // Collects the text records of the current metafile whose string is exactly Text; the count
    // shows whether an annotation was drawn once, not at all, or twice.
    std::vector<TMfText> Texts(const std::string& Text) {
        std::vector<TMfText> out;
        for (const TMfText& t : State().Metafile().RecordsOf<TMfText>())
            if (t.Text == Text)
                out.push_back(t);
        return out;
    }

    // A text without an arrow at world (5, 50), drawn.
    void AddPlain() {
        // Ranges are fixed first so the world point keeps one pixel. NewAnnotationAt supplies the
        // remaining fields, and the redraw puts the note into the metafile where Texts and the
        // drag tests find it.
        FixRanges();
        TAnnotation a = NewAnnotationAt(Scale(), PlotCentreX(), PlotCentreY());
        a.X = 5;
        a.Y = 50;
        a.Text = "note";
        List().push_back(a);
        Chart->Redraw();
    }
};

TEST_F(AnnotationEditorTest, MenuItemAddsEditsAndDeletesThroughTheDialog) {
    FixRanges();
    std::vector<bool> existing;
    TAnnotationAnswer answer = TAnnotationAnswer::Ok;
    std::string text = text::Utf8ToCp1251("Пик");
    // The dialog is replaced by a lambda that logs the Existing flag of every call, writes text
    // into the annotation and returns answer; changing text and answer between triggers steers
    // each round.
    Editor().SetAnnotationDialog(
        [&](QWidget*, TAnnotation& A, bool Existing, const TFontDialogRunner&) {
            existing.push_back(Existing);
            A.Text = text;
            return answer;
        });
    const int x = PlotCentreX(), y = PlotCentreY();
    // Over an empty spot the item offers to add, and the new annotation's world point maps back to
    // the clicked pixel, where its text is drawn at once.
    Editor().MenuAt(QPoint(x, y));
    EXPECT_EQ(Editor().miAnnotation->text(), QStringLiteral("Добавить подпись..."));
    Editor().miAnnotation->trigger();
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(Scale().WorldToPixelX(List()[0].X), x);
    EXPECT_EQ(Scale().WorldToPixelY(List()[0].Y), y);
    ASSERT_EQ(Texts(text).size(), 1u) << "drawn at once";
    EXPECT_EQ(Texts(text)[0].P, (TPoint{x, y}));

    // Over its text the item edits it; cancelled, nothing changes.
    Editor().MenuAt(QPoint(x + 2, y + 2));
    EXPECT_EQ(Editor().miAnnotation->text(), QStringLiteral("Изменить подпись..."));
    // Cancel keeps the stored text although the lambda wrote "other" into the annotation it was
    // handed.
    answer = TAnnotationAnswer::Cancel;
    text = "other";
    Editor().miAnnotation->trigger();
    EXPECT_EQ(List()[0].Text, text::Utf8ToCp1251("Пик"));
    answer = TAnnotationAnswer::Ok;
    Editor().MenuAt(QPoint(x + 2, y + 2));
    Editor().miAnnotation->trigger();
    EXPECT_EQ(List()[0].Text, "other");
    answer = TAnnotationAnswer::Delete;
    Editor().MenuAt(QPoint(x + 2, y + 2));
    Editor().miAnnotation->trigger();
    EXPECT_TRUE(List().empty());
    // Four runs of the dialog: the add, then cancel, edit and delete over the existing text, so
    // only the first is false.
    EXPECT_EQ(existing, (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(AnnotationEditorTest, DraggingMovesThePointOfAPlainTextAndTheTextOfAnArrow) {
    AddPlain();
    const int px = Scale().WorldToPixelX(5), py = Scale().WorldToPixelY(50);
    // The press lies one pixel inside the text and the release is 20 right and 10 down from it, so
    // the point and the drawn text move by (20, 10) pixels.
    Press(px + 1, py + 1);
    Move(px + 11, py + 6);
    Move(px + 21, py + 11);
    Release(px + 21, py + 11);
    EXPECT_EQ(Scale().WorldToPixelX(List()[0].X), px + 20);
    EXPECT_EQ(Scale().WorldToPixelY(List()[0].Y), py + 10);
    EXPECT_EQ(Texts("note")[0].P, (TPoint{px + 20, py + 10}));
    EXPECT_EQ(RangeChanges, 0) << "the press was the annotation's, not a pan";

    // With an arrow the drag leaves the point alone and sets the text's offset instead: the
    // release is (-5, +30) pixels from the press, with no move between.
    List()[0].Arrow = true;
    const double x = List()[0].X, y = List()[0].Y;
    Chart->Redraw();
    Press(px + 21, py + 11);
    Release(px + 16, py + 41);
    EXPECT_EQ(List()[0].X, x);
    EXPECT_EQ(List()[0].Y, y);
    EXPECT_EQ(List()[0].OffsetX, -5);
    EXPECT_EQ(List()[0].OffsetY, 30);
    EXPECT_FALSE(Editor().Dragging());
}

TEST_F(AnnotationEditorTest, PressesBesideTheTextsAreTheChartsGestures) {
    AddPlain();
    const Ranges before = CurrentRanges();
    // The press is 40 pixels right of and below the centre, away from the note, so no drag starts;
    // AddPlain's fixed ranges let the left drag pan.
    Press(PlotCentreX() + 40, PlotCentreY() + 40);
    EXPECT_FALSE(Editor().Dragging());
    Move(PlotCentreX() + 60, PlotCentreY() + 40);
    Release(PlotCentreX() + 60, PlotCentreY() + 40);
    EXPECT_FALSE(CurrentRanges() == before) << "panned as always";
}

TEST(AnnotationDialog, ControlsMakeTheAnnotation) {
    TAnnotation start;
    start.Color = 0x123456;
    // Opened for a new annotation, the form has no delete button, and OK stays disabled while the
    // text is empty.
    TFormAnnotation form(nullptr, start, false);
    EXPECT_EQ(form.bDelete, nullptr);
    EXPECT_FALSE(form.bOk->isEnabled()) << "no text, nothing to keep";
    form.edText->setText(QStringLiteral("Максимум"));
    EXPECT_TRUE(form.bOk->isEnabled());
    form.chbArrow->setChecked(true);
    form.SetFontDialog([](QWidget*, const TFontChoice& Initial) {
        TFontChoice c = Initial;
        c.Font.setFamily(QStringLiteral("Courier New"));
        c.Color = QColor(0, 128, 255);
        return std::optional<TFontChoice>(c);
    });
    form.bFont->click();
    const TAnnotation a = form.Annotation();
    EXPECT_EQ(a.Text, text::Utf8ToCp1251("Максимум"));
    EXPECT_TRUE(a.Arrow);
    EXPECT_EQ(a.OffsetX, AnnotationArrowOffsetX);
    EXPECT_EQ(a.OffsetY, AnnotationArrowOffsetY);
    EXPECT_EQ(a.Font.Name(), "Courier New");
    // The font's colour replaces start.Color and is stored with red in the low byte: (0, 128, 255)
    // gives 0x00FF8000.
    EXPECT_EQ(a.Color, 0x00FF8000u);
    EXPECT_EQ(static_cast<std::uint32_t>(a.Font.Color), a.Color);

    // Opened with Existing true, the form offers delete, and clicking it sets DeleteChosen.
    TFormAnnotation existing(nullptr, a, true);
    ASSERT_NE(existing.bDelete, nullptr);
    existing.bDelete->click();
    EXPECT_TRUE(existing.DeleteChosen());
}

} // namespace
} // namespace kestrom
