#pragma once
// TLinkLabel: a label that reports a click with the left button, for the web-address line of the
// main window. It only tells that it was clicked; opening the address is the window's business.
#include <QLabel>

namespace kestrom {

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* Parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
};

} // namespace kestrom
