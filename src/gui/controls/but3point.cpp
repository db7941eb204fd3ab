/*
 * Builds the button's icon from a recorded three-dot picture sized to the button, with white
 * pixels made transparent. The constructor sets the size and records it, then makes the first
 * glyph. resizeEvent calls SizeChanged, which remakes the glyph only when the width or height
 * differs from the recorded pair.
 */
#include "gui/controls/but3point.h"

#include "core/render/control_pictures.h"
#include "gui/controls/control_picture.h"

#include <QIcon>
#include <QPixmap>

namespace kestrom {

TBut3Point::TBut3Point(QWidget* Owner) : QToolButton(Owner) {
    setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus
    resize(20, 20);
    // The size is recorded before MakeGlyph, so SizeChanged sees no change until the size really
    // differs.
    FLastWidth = width();
    FLastHeight = height();
    MakeGlyph();
}

void TBut3Point::MakeGlyph() {
    // Clearing first means a size too small for dots leaves the button with no icon and a null
    // Glyph.
    FGlyph = QImage();
    setIcon(QIcon());
    const TThreeDotsSize size = ThreeDotsPictureSize(width(), height());
    if (size.Empty())
        return;
    // The colour is chosen when the glyph is built; a later change of the enabled state does not
    // recolour the dots until the next rebuild.
    const TColorRef dots = isEnabled() ? 0x00000000 : 0x00808080;
    const QImage picture = RecordedPicture(size.Width, size.Height, [&](TCanvasWMF& Canvas) {
        DrawThreeDots(Canvas, size.Width, size.Height, dots);
    });
    // White is the picture's transparent colour.
    FGlyph = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < FGlyph.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(FGlyph.scanLine(y));
        for (int x = 0; x < FGlyph.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                line[x] = 0;
    }
    setIconSize(FGlyph.size());
    setIcon(QIcon(QPixmap::fromImage(FGlyph)));
}

void TBut3Point::SizeChanged() {
    if (width() == FLastWidth && height() == FLastHeight)
        return;
    FLastWidth = width();
    FLastHeight = height();
    MakeGlyph();
}

void TBut3Point::resizeEvent(QResizeEvent* Event) {
    QToolButton::resizeEvent(Event);
    SizeChanged();
}

} // namespace kestrom
