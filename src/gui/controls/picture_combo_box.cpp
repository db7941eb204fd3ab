/*
 * Shows a combo box's items as pictures that the subclass supplies. A private delegate paints each
 * list row from ItemImage at that row's size and takes the row height from ListItemHeight.
 * paintEvent lets the style draw the closed box without its text or icon, then lays the current
 * item's picture over the edit field. Item texts are never shown, so the items need none.
 */
#include "gui/controls/picture_combo_box.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace kestrom {

namespace {

class TPictureItemDelegate : public QStyledItemDelegate {
public:
    explicit TPictureItemDelegate(TPictureComboBox* Box) : QStyledItemDelegate(Box), FBox(Box) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const QRect r = Option.rect;
        // The picture is drawn at the row's full size, so it covers the style's own background for
        // the row.
        Painter->drawImage(r.topLeft(), FBox->ItemImage(Index.row(), r.width(), r.height()));
        if (Option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            Painter->save();
            QPen pen(Option.palette.color(QPalette::Highlight), 2);
            pen.setJoinStyle(Qt::MiterJoin);
            Painter->setPen(pen);
            Painter->setBrush(Qt::NoBrush);
            // The 2-pixel pen is centred on the outline, so insetting by one pixel keeps the whole
            // frame inside the row.
            Painter->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
            Painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
        return QSize(Option.rect.width(), FBox->ListItemHeight());
    }

private:
    TPictureComboBox* FBox;
};

} // namespace

TPictureComboBox::TPictureComboBox(QWidget* Parent) : QComboBox(Parent) {
    setItemDelegate(new TPictureItemDelegate(this));
}

void TPictureComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon cleared, the style draws only the frame and arrow, and the picture takes
    // their place.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With no current item, the empty box stays as the style drew it.
    if (currentIndex() < 0)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.drawImage(field.topLeft(), ItemImage(currentIndex(), field.width(), field.height()));
}

} // namespace kestrom
