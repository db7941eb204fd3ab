#include "gui/dialogs/series_pictures.h"

#include "core/render/series_samples.h"
#include "gui/controls/control_picture.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace kestrom {

namespace {

// Each marker kind as its picture; the item under the pointer or selected gets a frame in the
// highlight colour, since the picture covers the item.
class TPointStyleDelegate : public QStyledItemDelegate {
public:
    explicit TPointStyleDelegate(TPointStyleBox* Box) : QStyledItemDelegate(Box), FBox(Box) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        const QRect r = Option.rect;
        Painter->drawImage(r.topLeft(), PointStyleItemImage(FBox->SampleStyle(), Index.row(),
                                                            r.width(), r.height(), FBox->font()));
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
        return QSize(Option.rect.width(), FBox->ItemHeight());
    }

private:
    TPointStyleBox* FBox;
};

} // namespace

QImage FuncListSampleImage(const TFuncStyle& Style, int Width, int Height, int ItemHeight) {
    return RecordedPicture(Width, Height, [&](TCanvasWMF& Canvas) {
        DrawFuncListSample(Canvas, Style, TRect{0, 0, Width, Height}, ItemHeight);
    });
}

QImage FuncSampleImage(const TFuncStyle& Style, int Width, int Height) {
    return RecordedPicture(
        Width, Height, [&](TCanvasWMF& Canvas) { DrawFuncSample(Canvas, Style, Width, Height); });
}

QString PointStyleItemText(int Kind) {
    if (Kind == pstNone)
        return QStringLiteral("Нет");
    if (Kind == pstColumns)
        return QStringLiteral("Столб.");
    return {};
}

QImage PointStyleItemImage(const TFuncStyle& Style, int Kind, int Width, int Height,
                           const QFont& Font) {
    QImage image = RecordedPicture(Width, Height, [&](TCanvasWMF& Canvas) {
        DrawPointStyleItem(Canvas, Style, Kind, TRect{0, 0, Width, Height});
    });
    const QString text = PointStyleItemText(Kind);
    if (!text.isEmpty() && !image.isNull()) {
        QPainter painter(&image);
        painter.setFont(Font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, Width, Height), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    return image;
}

TPointStyleBox::TPointStyleBox(QWidget* Parent) : QComboBox(Parent) {
    setItemDelegate(new TPointStyleDelegate(this));
    for (int kind = 0; kind < kPointStyleCount; ++kind)
        addItem(QString());
    setCurrentIndex(0);
}

void TPointStyleBox::SetSampleStyle(const TFuncStyle& Style) {
    FStyle = Style;
    update();
    view()->viewport()->update();
}

int TPointStyleBox::ItemHeight() const {
    // The largest marker is 17 pixels tall (half-size 8).
    return std::max(20, fontMetrics().height() + 4);
}

void TPointStyleBox::paintEvent(QPaintEvent*) {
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
    painter.drawImage(field.topLeft(), PointStyleItemImage(FStyle, currentIndex(), field.width(),
                                                           field.height(), font()));
}

} // namespace kestrom
