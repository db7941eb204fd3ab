#pragma once
// TStyleBox: a drop-down list of line styles shown as drawn samples instead of texts: the seven
// plain pen styles, or with ExtendedStyle all 33 TPenStyleExt styles (hatch and pattern strips
// included). The item index is the style's number; Stl and StlExt are two views of it. The samples
// are recorded through the canvas and replayed like the chart, so each looks exactly like the grid
// line it stands for. It picks a style; it does not know what the style is used for.
#include "gui/controls/picture_combo_box.h"

namespace kestrom {

class TStyleBox : public TPictureComboBox {
    Q_OBJECT
public:
    // Height of an item in the list, in pixels.
    static constexpr int ItemHeight = 16;

    // Owner becomes the parent. Seven items, the first selected.
    explicit TStyleBox(QWidget* Owner = nullptr);

    // The selected style: the selected item index, -1 when nothing is selected. Setting masks the
    // value to 7 bits first; an index with no item leaves the box without a selection.
    int Stl() const { return currentIndex(); }
    void SetStl(int Value);
    int StlExt() const { return currentIndex(); }
    void SetStlExt(int Value) { SetStl(Value); }

    // 33 items when true, 7 when false; switching always selects item 0.
    bool ExtendedStyle() const { return FExtendedStyle; }
    void SetExtendedStyle(bool Value);

    // The sample of style Index drawn in an item of Width x Height pixels (DrawStyleItem).
    static QImage StyleItemImage(int Index, int Width, int Height);

    QImage ItemImage(int Index, int Width, int Height) const override {
        return StyleItemImage(Index, Width, Height);
    }
    int ListItemHeight() const override { return ItemHeight; }

private:
    bool FExtendedStyle = false;
};

} // namespace kestrom
