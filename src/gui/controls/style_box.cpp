/*
 * Fills the picture combo box with one empty item per line style. Each item's sample is drawn by
 * recording DrawStyleItem into an image.
 */
#include "gui/controls/style_box.h"

#include "core/render/control_pictures.h"
#include "core/render/graph_environment.h"
#include "gui/controls/control_picture.h"

namespace kestrom {

TStyleBox::TStyleBox(QWidget* Owner) : TPictureComboBox(Owner) {
    SetExtendedStyle(false);
}

void TStyleBox::SetStl(int Value) {
    // Only the low 7 bits choose the item. For example, 0x85 selects item 5.
    setCurrentIndex(Value & 0x7F);
}

void TStyleBox::SetExtendedStyle(bool Value) {
    clear();
    // The plain list ends at pseInsideFrame, so it holds pseInsideFrame + 1 items.
    const int count = Value ? kPenStyleExtCount : pseInsideFrame + 1;
    for (int i = 0; i < count; ++i)
        addItem(QString());
    setCurrentIndex(0);
    FExtendedStyle = Value;
}

QImage TStyleBox::StyleItemImage(int Index, int Width, int Height) {
    return RecordedPicture(Width, Height, [&](TCanvasWMF& Canvas) {
        DrawStyleItem(Canvas, Index, TRect{0, 0, Width, Height}, Height);
    });
}

} // namespace kestrom
