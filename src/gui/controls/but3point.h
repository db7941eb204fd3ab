#pragma once
// TBut3Point: a small flat-faced tool button whose picture is three dots, drawn to fit the
// button's size, the usual sign of a button that opens a dialog. The picture is remade only when
// the size changes; a button too small for dots has no picture. It draws its dots and nothing
// else; what a click does is its owner's.
#include <QImage>
#include <QToolButton>

namespace kestrom {

class TBut3Point : public QToolButton {
    Q_OBJECT
public:
    // Owner becomes the parent. 20 x 20 pixels, with its picture.
    explicit TBut3Point(QWidget* Owner = nullptr);

    // The picture as made by MakeGlyph, white being transparent; null when there is none.
    const QImage& Glyph() const { return FGlyph; }
    int LastWidth() const { return FLastWidth; }
    int LastHeight() const { return FLastHeight; }

    // Makes the picture for the current size: black dots while enabled, gray 0x808080 while
    // disabled (the colour is taken now and kept).
    void MakeGlyph();
    // The resize notification: remakes the picture when the size differs from the last one.
    void SizeChanged();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    int FLastWidth = 20;
    int FLastHeight = 20;
    QImage FGlyph;
};

} // namespace kestrom
