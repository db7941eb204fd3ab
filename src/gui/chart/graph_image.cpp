#include "gui/chart/graph_image.h"

#include <QPaintEvent>
#include <QPainter>

#include <utility>

namespace kestrom {

TGraphImage::TGraphImage(QWidget* Parent) : QWidget(Parent) {
    // The picture covers the whole area; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGraphImage::SetPicture(QImage Picture) {
    FPicture = std::move(Picture);
    update();
}

void TGraphImage::paintEvent(QPaintEvent* Event) {
    QPainter painter(this);
    // Where the picture is smaller than the area (between a resize and its redraw) the rest stays
    // in the window colour.
    const QRect area = Event->rect();
    painter.fillRect(area, palette().window());
    if (!FPicture.isNull())
        painter.drawImage(area.topLeft(), FPicture, area);
}

} // namespace kestrom
