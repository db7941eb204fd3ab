#pragma once
// TGraphImage: the image area of a chart widget. It shows the raster copy of the chart's last
// rendering and nothing else: painting only copies that picture, it never draws the chart again.
// Mouse gestures and the pop-up menu are attached to this widget by its chart, and temporary
// graphics (zoom frame, cross-hair, readout bubble) are drawn straight into its picture through
// Picture() followed by update(). It does not know the chart's state. It takes the keyboard focus
// for its chart and then shows a focus frame on the screen, never in the picture.
#include <QImage>
#include <QWidget>

#include <functional>

namespace kestrom {

class TGraphImage : public QWidget {
    Q_OBJECT
public:
    explicit TGraphImage(QWidget* Parent);

    // Replaces the picture and repaints. A picture with a device pixel ratio above 1 has that
    // many pixels per pixel of this widget each way; the temporary graphics keep to the widget's
    // coordinates.
    void SetPicture(QImage Picture);
    // Called while painting when the picture's device pixel ratio is not this widget's, so that
    // the owner makes it again at the right one.
    std::function<void()> OnRatioChange;
    const QImage& Picture() const { return FPicture; }
    // The picture for drawing temporary graphics into; call update() afterwards.
    QImage& Picture() { return FPicture; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    QImage FPicture;
};

} // namespace kestrom
