#include "gui/chart/graph_image.h"

#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <utility>

namespace kestrom {

TGraphImage::TGraphImage(QWidget* Parent) : QWidget(Parent) {
    // The picture covers the whole area; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached by Tab and by a click, so that its keys (Escape, the history, the menu) work.
    setFocusPolicy(Qt::StrongFocus);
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
    // A picture made for another device pixel ratio (the window moved to another screen) is
    // made again first.
    if (!FPicture.isNull() && FPicture.devicePixelRatio() != devicePixelRatioF() && OnRatioChange)
        OnRatioChange();
    if (FPicture.isNull()) {
    } else if (FPicture.devicePixelRatio() == 1) {
        painter.drawImage(area.topLeft(), FPicture, area);
    } else {
        painter.drawImage(QPointF(0, 0), FPicture); // the ratio scales it to the area
    }
    // The keyboard's place is shown on the screen only, never in the picture.
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TGraphImage::focusInEvent(QFocusEvent* Event) {
    QWidget::focusInEvent(Event);
    update();
}

void TGraphImage::focusOutEvent(QFocusEvent* Event) {
    QWidget::focusOutEvent(Event);
    update();
}

} // namespace kestrom
