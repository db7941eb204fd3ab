#pragma once
// TChartMouse: the mouse gestures of one chart image. It filters the image's mouse events, turns
// each into a press, move or release of the windowless gesture logic (TChartGestures, with the
// Shift set built from the held keys and buttons) and carries out the step that comes back: the
// pointer held by a mouse grab and clamped into the plot while a gesture runs, the screen cursor,
// the inverted zoom frame and cross-hair, the readout bubble over its saved pixels, and the range
// changes and events through the chart state. Wheel turns become wheel zooms of the chart, and
// each cross-hair place comes with its readout (CursorReadoutAt), snapped while Shift is held. It
// decides nothing itself and computes no values; the pop-up menu and the rendering are not its
// business.
#include "core/chart/cursor_values.h"
#include "core/chart/interaction.h"
#include "gui/chart/readout_painter.h"
#include "gui/support/error_display.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QMouseEvent;
class QWheelEvent;

namespace kestrom {

class TGraphImage;
class TGraphState;
class TTextMetrics;

class TChartMouse : public QObject {
    Q_OBJECT
public:
    // Chart, Image and Metrics must outlive this. Installs itself as Image's event filter.
    TChartMouse(TGraphState& Chart, TGraphImage& Image, const TTextMetrics& Metrics);
    ~TChartMouse() override;

    // The decimal separator of the readout's numbers.
    void SetDecimalSeparator(char Separator) { FSeparator = Separator; }
    // Where an error raised while a gesture runs is shown (after the pointer was let go).
    void SetErrorDisplay(TErrorDisplay Display) { FErrorDisplay = std::move(Display); }

    // The image got a new picture: outlines and bubble on the old one are gone.
    void PictureReplaced();
    // Ends a running gesture as if the pointer were lost: outlines erased, pointer and cursor let
    // go, a pan reports its range change; a zoom rectangle is dropped (zoom mode stays armed).
    void CancelGesture();
    // Escape: a running gesture is called off (a pan's ranges put back) and a bubble goes.
    // Returns whether there was anything to call off.
    bool Escape();

    const TChartGestures& Gestures() const { return FGestures; }
    bool Confined() const { return FConfined; }
    // The rectangle the pointer is held in while confined (image coordinates, right and bottom
    // exclusive).
    const TRect& ConfinedRect() const { return FConfineRect; }
    const TSavedPixels& ReadoutBackground() const { return FReadoutBackground; }

    // The Shift set of a mouse event: its modifiers and held buttons (a press event's buttons
    // include the pressed one); DoubleClick adds the mark of a double click's second press.
    static TShiftState ShiftOf(const QMouseEvent& Event, bool DoubleClick);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void MouseDown(const QMouseEvent& Event, bool DoubleClick);
    void MouseMove(const QMouseEvent& Event);
    void MouseUp(const QMouseEvent& Event);
    void Wheel(const QWheelEvent& Event);
    void RaiseReadout(const TCursorReadout& Readout);
    void Perform(const TGestureStep& Step, bool ZoomOnEnd = true);
    void Guarded(const std::function<void()>& Handler);

    void Confine();
    void ReleaseConfinement();
    void SetScreenCursor(TGestureCursor Cursor);
    QPoint ClampToConfinement(QPoint Local);

    void DrawZoomFrame(TPoint P1, TPoint P2);
    void DrawCrossHair(TPoint At);
    void ShowReadout(TPoint At);

    TGraphState& FChart;
    TGraphImage& FImage;
    const TTextMetrics& FMetrics;
    TChartGestures FGestures;
    TNearestPoints FNearest;
    int FWheelDelta = 0; // eighths of a degree not yet turned into whole wheel steps
    TSavedPixels FReadoutBackground;
    TErrorDisplay FErrorDisplay;
    char FSeparator = '.';
    bool FConfined = false;
    TRect FConfineRect;
    TGestureCursor FScreenCursor = TGestureCursor::Default; // Default: no override cursor set
};

} // namespace kestrom
