#include "core/render/canvas_wmf.h"
#include "core/render/graph_environment.h"
#include "gui/controls/but3point.h"
#include "gui/controls/color_edit.h"
#include "gui/controls/style_box.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kestrom {
namespace {

bool IsBlack(QRgb Pixel) {
    return (Pixel & 0x00FFFFFF) == 0;
}

// One row of an image as '#' for black and '.' for anything else, from x = From to To - 1.
std::string Row(const QImage& Image, int Y, int From, int To) {
    std::string row;
    for (int x = From; x < To; ++x)
        row += IsBlack(Image.pixel(x, Y)) ? '#' : '.';
    return row;
}

// A shown parent, so sizes and events apply as in a dialog.
class ControlsTest : public ::testing::Test {
protected:
    ControlsTest() {
        Owner.resize(300, 200);
        Owner.show();
    }
    QWidget Owner;
};

// ---- TBut3Point ----

TEST_F(ControlsTest, ThreeDotsOfA20By20Button) {
    TBut3Point button(&Owner);
    EXPECT_EQ(button.size(), QSize(20, 20));
    const QImage& glyph = button.Glyph();
    ASSERT_EQ(glyph.size(), QSize(12, 12));
    // Dots of radius 1 centred at x = 2, 6, 10 on y = 6: the 2 x 2 boxes of GDI's ellipse.
    std::set<int> columns;
    std::set<int> rows;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (qAlpha(glyph.pixel(x, y)) != 0) {
                EXPECT_TRUE(IsBlack(glyph.pixel(x, y)));
                columns.insert(x);
                rows.insert(y);
            }
    EXPECT_EQ(columns, (std::set<int>{1, 2, 5, 6, 9, 10}));
    EXPECT_EQ(rows, (std::set<int>{5, 6}));
    EXPECT_FALSE(button.icon().isNull());
}

TEST_F(ControlsTest, GlyphIsRemadeOnlyWhenTheSizeChanges) {
    TBut3Point button(&Owner);
    button.show();
    const qint64 first = button.Glyph().cacheKey();
    button.setEnabled(false);
    button.resize(20, 20);
    EXPECT_EQ(button.Glyph().cacheKey(), first); // disabling does not recolour the dots

    button.resize(40, 30);
    EXPECT_EQ(button.LastWidth(), 40);
    EXPECT_EQ(button.LastHeight(), 30);
    ASSERT_EQ(button.Glyph().size(), QSize(32, 22));
    // Made while disabled: gray dots of radius 2.
    const QRgb centre = button.Glyph().pixel(16, 11);
    EXPECT_EQ(centre & 0x00FFFFFF, 0x00808080u);

    button.resize(12, 30); // 4 pixels wide: no picture
    EXPECT_TRUE(button.Glyph().isNull());
    EXPECT_TRUE(button.icon().isNull());
}

// ---- TColorEdit ----

TEST_F(ControlsTest, ColorEditSizeRuleAndItsButton) {
    TColorEdit edit(&Owner);
    edit.show();
    EXPECT_EQ(edit.size(), QSize(89, 20));
    EXPECT_EQ(edit.Button()->geometry(), QRect(69, 1, 19, 19));

    edit.resize(15, 8);
    EXPECT_EQ(edit.size(), QSize(21, 11));
    EXPECT_EQ(edit.Button()->geometry(), QRect(10, 1, 10, 10));
    EXPECT_TRUE(edit.Button()->Glyph().isNull()); // its 2 x 2 picture area is too small

    // 10 and 20 themselves are kept.
    edit.resize(20, 10);
    EXPECT_EQ(edit.size(), QSize(20, 10));
    EXPECT_EQ(edit.Button()->geometry(), QRect(10, 1, 9, 9));
}

TEST_F(ControlsTest, ColorEditPaintsTheSwatchAndItsEdges) {
    TColorEdit edit(&Owner);
    edit.SetColorValue(0x0000FF00); // green
    edit.show();
    const QImage image = edit.grab().toImage();
    EXPECT_EQ(image.pixel(30, 10) & 0x00FFFFFF, 0x0000FF00u); // inside the swatch
    EXPECT_TRUE(IsBlack(image.pixel(4, 10)));                 // its outline
    EXPECT_TRUE(IsBlack(image.pixel(0, 10)));                 // the sunken edge, left
    EXPECT_TRUE(IsBlack(image.pixel(40, 0)));                 // and top
    EXPECT_EQ(image.pixel(2, 10) & 0x00FFFFFF, 0x00FFFFFFu);  // white control background
}

class ColorDialogTest : public ControlsTest {
protected:
    ColorDialogTest() {
        Edit = new TColorEdit(&Owner);
        Edit->SetColorValue(0x00112233);
        Edit->OnClick = [this](TColorEdit& Sender) {
            EXPECT_EQ(&Sender, Edit);
            ++Clicks;
        };
        Edit->OnChange = [this](TColorEdit& Sender) {
            EXPECT_EQ(&Sender, Edit);
            ++Changes;
        };
        Edit->SetColorDialog([this](QWidget* Parent, const TColorChoice& Initial) {
            EXPECT_EQ(Parent, Edit);
            Asked.push_back(Initial);
            return Answer;
        });
        Edit->show();
    }

    TColorEdit* Edit = nullptr;
    std::optional<TColorChoice> Answer;
    std::vector<TColorChoice> Asked;
    int Clicks = 0;
    int Changes = 0;
};

TEST_F(ColorDialogTest, CancelChangesNothingButOnClickHasFired) {
    Edit->Button()->click();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(QColorToColorRef(Asked[0].Color), 0x00112233u);
    EXPECT_EQ(Edit->ColorValue(), 0x00112233u);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Changes, 0);
}

TEST_F(ColorDialogTest, ConfirmedChoicesChangeTheColourAndKeepTheCustomColours) {
    const QList<QColor> custom = {QColor(1, 2, 3), QColor(200, 100, 50)};
    Answer = TColorChoice{QColor(255, 0, 0), custom};
    Edit->ButtonClick();
    EXPECT_EQ(Edit->ColorValue(), 0x000000FFu);
    EXPECT_EQ(Edit->CustomColors(), custom);
    EXPECT_EQ(Changes, 1);

    // The same colour again still counts as a change; the next dialog gets the custom colours.
    Edit->ButtonClick();
    EXPECT_EQ(Changes, 2);
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked[1].CustomColors, custom);
    EXPECT_EQ(Clicks, 2);
}

TEST_F(ColorDialogTest, DoubleClickOnTheSwatchOpensTheSameDialog) {
    const QPointF at(20, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, Edit->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, Edit->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Edit, &press);
    QApplication::sendEvent(Edit, &dbl);
    EXPECT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Clicks, 1);

    QMouseEvent right(QEvent::MouseButtonDblClick, at, Edit->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(Edit, &right);
    EXPECT_EQ(Asked.size(), 1u);
}

// ---- TStyleBox ----

TEST_F(ControlsTest, ExtendedStyleSwitchesBetween7And33ItemsAndSelectsTheFirst) {
    TStyleBox box(&Owner);
    EXPECT_EQ(box.parent(), &Owner);
    EXPECT_EQ(box.count(), 7);
    EXPECT_EQ(box.Stl(), 0);
    box.SetStl(4);
    box.SetExtendedStyle(true);
    EXPECT_TRUE(box.ExtendedStyle());
    EXPECT_EQ(box.count(), 33);
    EXPECT_EQ(box.StlExt(), pseSolid);
    box.SetStlExt(pseBmpD16S16);
    box.SetExtendedStyle(false);
    EXPECT_EQ(box.count(), 7);
    EXPECT_EQ(box.Stl(), 0);
}

TEST_F(ControlsTest, StyleValuesAreMaskedToSevenBits) {
    TStyleBox box(&Owner);
    box.SetExtendedStyle(true);
    const struct {
        int Value, Selected;
    } cases[] = {{5, 5}, {0x85, 5}, {0x80 + 32, 32}, {33, -1}, {0x7F, -1}, {0xFF, -1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        box.SetStlExt(c.Value);
        EXPECT_EQ(box.StlExt(), c.Selected);
        EXPECT_EQ(box.Stl(), c.Selected);
    }
    box.SetExtendedStyle(false);
    box.SetStl(7); // no such item among the seven
    EXPECT_EQ(box.Stl(), -1);
}

TEST(StyleSampleTest, SamplesOfTheExtendedStyles) {
    const int w = 100;
    const int h = 16;
    const int y = h / 2;
    // Inside the frame (x 2 .. 97) the line runs from x 4 to 95.
    const QImage clear = TStyleBox::StyleItemImage(pseClear, w, h);
    EXPECT_EQ(Row(clear, y, 3, 97), std::string(94, '.'));
    EXPECT_EQ(Row(clear, 2, 2, 98), std::string(96, '#')); // the frame only

    const QImage hatch = TStyleBox::StyleItemImage(pseBrushVertHorz, w, h);
    const std::string strip = Row(hatch, y, 4, 96);
    // One dot every 8 pixels (the hatch's column 4 of 8, from the picture's origin), the rest
    // white.
    int dots = 0;
    for (std::size_t x = 0; x < strip.size(); ++x)
        if (strip[x] == '#') {
            ++dots;
            EXPECT_EQ((x + 4) % 8, 4u) << x;
        }
    EXPECT_EQ(dots, 12);
    EXPECT_EQ(Row(hatch, y - 1, 4, 96), std::string(92, '.'));

    const QImage pattern = TStyleBox::StyleItemImage(pseBmpD16S16, w, h);
    EXPECT_EQ(Row(pattern, y, 4, 96), std::string(16, '#') + std::string(16, '.') +
                                          std::string(16, '#') + std::string(16, '.') +
                                          std::string(16, '#') + std::string(12, '.'));
    const QImage d2s1 = TStyleBox::StyleItemImage(pseBmpD2S1, w, h);
    EXPECT_EQ(Row(d2s1, y, 4, 13), "##.##.##.");
}

TEST(StyleSampleTest, PenSamplesHaveThePixelsOfTheChartsGridLine) {
    const int w = 120;
    const int h = 16;
    for (int style = pseSolid; style <= pseInsideFrame; ++style) {
        SCOPED_TRACE(style);
        const QImage sample = TStyleBox::StyleItemImage(style, w, h);
        // The grid's way: a thinnest pen of that style on the plot's background.
        TMetafile grid(w, h);
        {
            const TFixedTextMetrics metrics;
            TCanvasWMF canvas(grid, metrics);
            canvas.Pen.Color = 0;
            canvas.Pen.Style = static_cast<TPenStyle>(style);
            canvas.Pen.Width = 0;
            canvas.SetBackColor(0x00FFFFFF);
            canvas.MoveTo(4, h / 2);
            canvas.LineTo(w - 4, h / 2);
        }
        const QImage line = MetafileToImage(grid);
        EXPECT_EQ(Row(sample, h / 2, 3, w - 3), Row(line, h / 2, 3, w - 3));
    }
    // Dotted is three on, three off.
    EXPECT_EQ(Row(TStyleBox::StyleItemImage(pseDot, w, h), h / 2, 4, 16), "###...###...");
}

TEST_F(ControlsTest, TheBoxShowsTheSelectedSample) {
    TStyleBox box(&Owner);
    box.setGeometry(10, 10, 140, 24);
    box.show();
    box.SetStl(pseSolid);
    const QImage solid = box.grab().toImage();
    box.SetStl(pseClear);
    const QImage clear = box.grab().toImage();
    // Along the middle of the field the solid sample is one long black run; the clear one has
    // black only where the frame crosses.
    int solidBlack = 0;
    int clearBlack = 0;
    for (int x = 0; x < solid.width(); ++x) {
        solidBlack += IsBlack(solid.pixel(x, 12)) ? 1 : 0;
        clearBlack += IsBlack(clear.pixel(x, 12)) ? 1 : 0;
    }
    EXPECT_GT(solidBlack, 60);
    EXPECT_EQ(clearBlack, 2);
}

} // namespace
} // namespace kestrom
