/*
 * Renders series samples and marker-kind items into images by recording the core's series_samples
 * drawing through RecordedPicture. PointStyleItemImage then paints the kind's label over the
 * recorded marker. TPointStyleBox keeps the style given to SetSampleStyle and hands these images
 * to its picture combo box, drawing item Index as marker kind Index.
 */
#include "gui/dialogs/series_pictures.h"

#include "core/render/series_samples.h"
#include "gui/controls/control_picture.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>

namespace kestrom {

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
    // Only kinds with a label get text; a null image is returned as recorded.
    if (!text.isEmpty() && !image.isNull()) {
        QPainter painter(&image);
        painter.setFont(Font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, Width, Height), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    return image;
}

TPointStyleBox::TPointStyleBox(QWidget* Parent) : TPictureComboBox(Parent) {
    // The items carry no text; what each one shows comes from ItemImage, whose Index is the marker
    // kind.
    for (int kind = 0; kind < kPointStyleCount; ++kind)
        addItem(QString());
    setCurrentIndex(0);
}

void TPointStyleBox::SetSampleStyle(const TFuncStyle& Style) {
    FStyle = Style;
    update();
    // The popup list is a separate widget, so its viewport needs its own repaint to show the new
    // style.
    view()->viewport()->update();
}

int TPointStyleBox::ItemHeight() const {
    // The largest marker is 17 pixels tall (half-size 8).
    return std::max(20, fontMetrics().height() + 4);
}

QImage TPointStyleBox::ItemImage(int Index, int Width, int Height) const {
    return PointStyleItemImage(FStyle, Index, Width, Height, font());
}

} // namespace kestrom
