/*
 * A QLabel that shows a pointing-hand cursor and emits clicked when the left button is released
 * inside it.
 */
#include "calculator/window/link_label.h"

#include <QMouseEvent>

namespace kestrom {

TLinkLabel::TLinkLabel(QWidget* Parent) : QLabel(Parent) {
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* Event) {
    QLabel::mouseReleaseEvent(Event);
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        emit clicked();
}

} // namespace kestrom
