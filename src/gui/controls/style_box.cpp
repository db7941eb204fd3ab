#include "gui/controls/style_box.h"

#include "core/render/control_pictures.h"
#include "core/render/graph_environment.h"
#include "gui/controls/control_picture.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace kestrom {

namespace {

// Draws each list item as its style sample; the item under the pointer or selected gets a frame
// in the highlight colour in the sample's white margin, since the sample itself covers the item.
class TStyleItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const QRect r = Option.rect;
        Painter->drawImage(r.topLeft(),
                           TStyleBox::StyleItemImage(Index.row(), r.width(), r.height()));
        if (Option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            Painter->save();
            QPen pen(Option.palette.color(QPalette::Highlight), 2);
            pen.setJoinStyle(Qt::MiterJoin);
            Painter->setPen(pen);
            Painter->setBrush(Qt::NoBrush);
            Painter->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
            Painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override {
        return QSize(Option.rect.width(), TStyleBox::ItemHeight);
    }
};

} // namespace

TStyleBox::TStyleBox(QWidget* Owner) : QComboBox(Owner) {
    setItemDelegate(new TStyleItemDelegate(this));
    SetExtendedStyle(false);
}

void TStyleBox::SetStl(int Value) {
    setCurrentIndex(Value & 0x7F);
}

void TStyleBox::SetExtendedStyle(bool Value) {
    clear();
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

void TStyleBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.drawImage(field.topLeft(),
                      StyleItemImage(currentIndex(), field.width(), field.height()));
}

} // namespace kestrom
