/*
 * Carries each mouse event of the chart image into TChartGestures and carries out the step that
 * comes back. eventFilter consumes presses, double clicks, moves, releases and wheel turns and
 * runs each through Guarded, which on an exception ends the gesture, lets go of the pointer and
 * cursor and shows the error. Perform applies every step in a fixed order: grab release, restoring
 * the pixels under the readout bubble, confinement, cursor, and then the action's drawing or chart
 * change. The zoom frame and cross-hair are inverted into the picture, so drawing the same one
 * again erases it. FConfined and FScreenCursor record the grab and the override cursor, so each is
 * undone only once.
 */
#include "gui/chart/chart_mouse.h"

#include "core/chart/graph_state.h"
#include "core/chart/readout.h"
#include "core/chart/zoom_pan.h"
#include "gui/chart/graph_image.h"
#include "gui/chart/invert_draw.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace kestrom {

namespace {

// Buttons other than left, right and middle give nullopt, so MouseDown and MouseUp ignore their
// presses and releases.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

// Every cursor other than Cross and Drag maps to the arrow. SetScreenCursor only asks for shapes
// that are neither Default nor Unchanged.
Qt::CursorShape ShapeOf(TGestureCursor Cursor) {
    switch (Cursor) {
    case TGestureCursor::Cross:
        return Qt::CrossCursor;
    case TGestureCursor::Drag:
        return Qt::DragMoveCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// One notch of a common wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

} // namespace

TChartMouse::TChartMouse(TGraphState& Chart, TGraphImage& Image, const TTextMetrics& Metrics)
    : FChart(Chart), FImage(Image), FMetrics(Metrics) {
    // Moves without a button held take the bubble away, so every move must arrive.
    FImage.setMouseTracking(true);
    // Qt calls the filter installed last first, so an object that installs its filter after this
    // one sees the image's events before this one does.
    FImage.installEventFilter(this);
}

TChartMouse::~TChartMouse() {
    // The filter goes first so that no event reaches this half-destroyed object. Then the grab and
    // the override cursor left by a running gesture are undone.
    FImage.removeEventFilter(this);
    ReleaseConfinement();
    SetScreenCursor(TGestureCursor::Default);
}

// Modifiers and held buttons are ORed into one set. For example, Ctrl held during a left press
// gives ssCtrl | ssLeft, and a double click's second press adds ssDouble.
TShiftState TChartMouse::ShiftOf(const QMouseEvent& Event, bool DoubleClick) {
    TShiftState shift = 0;
    const Qt::KeyboardModifiers keys = Event.modifiers();
    if (keys & Qt::ShiftModifier)
        shift |= ssShift;
    if (keys & Qt::AltModifier)
        shift |= ssAlt;
    if (keys & Qt::ControlModifier)
        shift |= ssCtrl;
    const Qt::MouseButtons buttons = Event.buttons();
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    if (DoubleClick)
        shift |= ssDouble;
    return shift;
}

// Mouse and wheel events return true, so the image itself never receives them. Hide and
// deactivation cancel the gesture but still pass on.
bool TChartMouse::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != &FImage)
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        Guarded([&] { MouseDown(static_cast<QMouseEvent&>(*Event), false); });
        return true;
    case QEvent::MouseButtonDblClick:
        Guarded([&] { MouseDown(static_cast<QMouseEvent&>(*Event), true); });
        return true;
    case QEvent::MouseMove:
        Guarded([&] { MouseMove(static_cast<QMouseEvent&>(*Event)); });
        return true;
    case QEvent::MouseButtonRelease:
        Guarded([&] { MouseUp(static_cast<QMouseEvent&>(*Event)); });
        return true;
    case QEvent::Wheel:
        Guarded([&] { Wheel(static_cast<QWheelEvent&>(*Event)); });
        return true;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // The pointer is no longer ours: whatever runs ends here, not at a release that will
        // never come.
        Guarded([&] { CancelGesture(); });
        return false;
    default:
        return false;
    }
}

// Every handler runs through here, so an exception never leaves the filter with the pointer
// grabbed.
void TChartMouse::Guarded(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (const std::exception& e) {
        // The gesture is over: a message box must not find the pointer held, and the next move
        // must not run into the same error again.
        FGestures.MouseUp(TMouseButton::mbLeft, 0, 0, 0);
        ReleaseConfinement();
        SetScreenCursor(TGestureCursor::Default);
        ShowException(e, FErrorDisplay);
    }
}

void TChartMouse::MouseDown(const QMouseEvent& Event, bool DoubleClick) {
    const std::optional<TMouseButton> button = ButtonOf(Event.button());
    if (!button)
        return;
    // Only the press hands the chart's view (GestureViewOf) to the gesture logic; moves and
    // releases carry just the point and the Shift set.
    const QPoint at = Event.position().toPoint();
    Perform(FGestures.MouseDown(*button, ShiftOf(Event, DoubleClick), at.x(), at.y(),
                                GestureViewOf(FChart)));
}

void TChartMouse::MouseMove(const QMouseEvent& Event) {
    // The point is clamped before anything else, so a confined gesture never receives a point
    // outside the plot rectangle.
    const QPoint at = ClampToConfinement(Event.position().toPoint());
    const TShiftState shift = ShiftOf(Event, false);
    // Without the cross-hair the clamped point goes on as it is. With it, the snapped pixel from
    // the readout goes on instead.
    if (!FGestures.CrossHairOn()) {
        Perform(FGestures.MouseMove(shift, at.x(), at.y()));
        return;
    }
    // The cross-hair goes where the readout says: onto the nearest point while Shift is held.
    const TCursorReadout readout = CursorReadoutAt(FChart.Renderer.GetScale(), FChart.Funcs,
                                                   FNearest, {at.x(), at.y()}, shift & ssShift);
    Perform(FGestures.MouseMove(shift, readout.Pixel.X, readout.Pixel.Y));
    RaiseReadout(readout);
}

void TChartMouse::Wheel(const QWheelEvent& Event) {
    // A gesture holds the pointer and an outline may be on the picture.
    if (FGestures.Dragging())
        return;
    const QPoint angle = Event.angleDelta();
    // Some systems turn a wheel with Shift held into a horizontal one.
    FWheelDelta += angle.y() != 0 ? angle.y() : angle.x();
    const int steps = FWheelDelta / kWheelNotch;
    if (steps == 0)
        return;
    FWheelDelta -= steps * kWheelNotch;
    const Qt::KeyboardModifiers keys = Event.modifiers();
    const bool ctrl = keys & Qt::ControlModifier;
    const bool shift = keys & Qt::ShiftModifier;
    // Ctrl alone zooms only X and Shift alone zooms only Y. Both keys, or neither, zoom both axes.
    const TWheelAxes axes = ctrl && !shift   ? TWheelAxes::XOnly
                            : shift && !ctrl ? TWheelAxes::YOnly
                                             : TWheelAxes::Both;
    const QPoint at = Event.position().toPoint();
    WheelZoomChart(FChart, {at.x(), at.y()}, steps, axes);
}

void TChartMouse::RaiseReadout(const TCursorReadout& Readout) {
    FChart.RaiseCursorReadout(Readout);
}

void TChartMouse::MouseUp(const QMouseEvent& Event) {
    const std::optional<TMouseButton> button = ButtonOf(Event.button());
    if (!button)
        return;
    const QPoint at = Event.position().toPoint();
    Perform(FGestures.MouseUp(*button, ShiftOf(Event, false), at.x(), at.y()));
}

// Ends the gesture with ZoomOnEnd false, so an unfinished zoom rectangle is erased but not
// applied. When nothing is dragging there is nothing to end.
void TChartMouse::CancelGesture() {
    if (!FGestures.Dragging())
        return;
    // A zoom rectangle the user did not finish is not applied.
    Perform(FGestures.MouseUp(TMouseButton::mbLeft, 0, 0, 0), false);
}

bool TChartMouse::Escape() {
    // A None action means no gesture or bubble was there to call off, so the caller can handle
    // Escape some other way.
    const TGestureStep step = FGestures.Cancel();
    if (step.Action == TGestureAction::None)
        return false;
    Perform(step);
    return true;
}

void TChartMouse::PictureReplaced() {
    // New series may have come with the picture.
    FNearest.Reset();
    if (FGestures.PictureReplaced())
        FReadoutBackground.Drop();
}

// ZoomOnEnd is false only when called from CancelGesture.
void TChartMouse::Perform(const TGestureStep& Step, bool ZoomOnEnd) {
    if (Step.Release)
        ReleaseConfinement();
    // The pixels saved under the bubble go back before the step draws anything, so the new drawing
    // starts from a clean picture.
    if (Step.RestoreReadout) {
        FReadoutBackground.Restore(FImage.Picture());
        FImage.update();
    }
    if (Step.Confine)
        Confine();
    if (Step.Cursor != TGestureCursor::Unchanged)
        SetScreenCursor(Step.Cursor);

    switch (Step.Action) {
    case TGestureAction::None:
    case TGestureAction::HideReadout:
        break;
    case TGestureAction::BeginPan:
        FChart.BeginRangeGesture();
        break;
    case TGestureAction::BeginZoomRect:
        DrawZoomFrame(Step.Start, Step.To);
        break;
    case TGestureAction::TrackZoomRect:
        // Drawing the old frame from Start to From again inverts it back, and the new frame is
        // then drawn to To.
        if (Step.Erase)
            DrawZoomFrame(Step.Start, Step.From);
        DrawZoomFrame(Step.Start, Step.To);
        break;
    case TGestureAction::EndZoomRect:
        if (Step.Erase)
            DrawZoomFrame(Step.Start, Step.To);
        // The rectangle is applied only when both the caller and the gesture logic allow it.
        // Otherwise the ranges stay as they were.
        if (ZoomOnEnd && !Step.Cancelled)
            ZoomChartToRect(FChart, Step.Start, Step.To);
        break;
    case TGestureAction::BeginCrossHair:
        DrawCrossHair(Step.To);
        RaiseReadout(
            CursorReadoutAt(FChart.Renderer.GetScale(), FChart.Funcs, FNearest, Step.To, false));
        break;
    case TGestureAction::TrackCrossHair: {
        if (Step.Erase)
            DrawCrossHair(Step.From);
        DrawCrossHair(Step.To);
        // A tracking step raises only the world value at the point. The full readout is raised on
        // the first cross-hair step and by MouseMove.
        const TWorldPoint value = WorldAt(FChart.Renderer.GetScale(), Step.To.X, Step.To.Y);
        FChart.RaiseCursorValue(value.X, value.Y);
        break;
    }
    case TGestureAction::EndCrossHair:
        if (Step.Erase)
            DrawCrossHair(Step.To);
        // An empty readout is raised when the cross-hair ends.
        RaiseReadout(TCursorReadout{});
        break;
    case TGestureAction::ShowReadout:
        ShowReadout(Step.To);
        break;
    case TGestureAction::TrackPan:
        // repaint paints at once instead of queueing, so each pan step is on the screen before the
        // next move arrives.
        PanChart(FChart, Step.From, Step.To);
        FImage.repaint();
        break;
    case TGestureAction::EndPan:
        // A cancelled pan goes through CancelRangeGesture and raises no range change. A finished
        // pan ends the gesture and then raises the change.
        if (Step.Cancelled) {
            FChart.CancelRangeGesture();
            break;
        }
        FChart.EndRangeGesture();
        FChart.RaiseRangeChange();
        break;
    }
}

void TChartMouse::Confine() {
    // The rectangle comes from the plot layout at the image's current size; its right and bottom
    // are exclusive.
    FConfineRect = ConfineRect(FChart.Renderer.GetLayout(), FImage.width(), FImage.height());
    FConfined = true;
    // The grab is taken only on a visible image, but FConfined is set either way, so clamping
    // still applies.
    if (FImage.isVisible())
        FImage.grabMouse();
}

void TChartMouse::ReleaseConfinement() {
    if (!FConfined)
        return;
    FConfined = false;
    // The grab is released only when this image holds it, so a grab held by another widget is left
    // alone.
    if (QWidget::mouseGrabber() == &FImage)
        FImage.releaseMouse();
}

QPoint TChartMouse::ClampToConfinement(QPoint Local) {
    if (!FConfined || FConfineRect.Width() <= 0 || FConfineRect.Height() <= 0)
        return Local;
    // Right and bottom are exclusive, hence the -1. With Left 40 and Right 400, x = 450 clamps to
    // 399 and x = 10 clamps to 40. An empty rectangle returns the point unchanged.
    const QPoint clamped(std::clamp(Local.x(), FConfineRect.Left, FConfineRect.Right - 1),
                         std::clamp(Local.y(), FConfineRect.Top, FConfineRect.Bottom - 1));
    // The screen pointer is moved to the clamped place as well, so what the user sees matches the
    // point the gesture gets.
    if (clamped != Local)
        QCursor::setPos(FImage.mapToGlobal(clamped));
    return clamped;
}

void TChartMouse::SetScreenCursor(TGestureCursor Cursor) {
    // Qt's override cursors form a stack. Going from Default to Cross pushes one, Cross to Drag
    // replaces the top, and Drag to Default pops it, so at most one is ever pushed.
    if (Cursor == TGestureCursor::Unchanged || Cursor == FScreenCursor)
        return;
    if (Cursor == TGestureCursor::Default)
        QGuiApplication::restoreOverrideCursor();
    else if (FScreenCursor == TGestureCursor::Default)
        QGuiApplication::setOverrideCursor(ShapeOf(Cursor));
    else
        QGuiApplication::changeOverrideCursor(ShapeOf(Cursor));
    FScreenCursor = Cursor;
}

void TChartMouse::DrawZoomFrame(TPoint P1, TPoint P2) {
    InvertDottedFrame(FImage.Picture(), ZoomFrameRect(P1, P2));
    FImage.update();
}

void TChartMouse::DrawCrossHair(TPoint At) {
    // The cross-hair's two lines come from the current scale. Both are inverted, so the same call
    // at the same point erases them.
    const TCrossHairLines lines = CrossHairLines(FChart.Renderer.GetScale(), At.X, At.Y);
    QImage& picture = FImage.Picture();
    InvertDottedLine(picture, lines.Horizontal.From, lines.Horizontal.To);
    InvertDottedLine(picture, lines.Vertical.From, lines.Vertical.To);
    FImage.update();
}

void TChartMouse::ShowReadout(TPoint At) {
    const TGraphEnvironment& env = FChart.Environment;
    const std::optional<TReadout> readout =
        MakeReadout(FChart.Renderer.GetScale(), env.DecimalsX, env.DecimalsY, FChart.LegendsX, At.X,
                    At.Y, FMetrics, FSeparator);
    // With no readout at this point, nothing is drawn and no value is raised.
    if (!readout)
        return;
    // The bubble is drawn into the picture and the pixels it covers are kept in FReadoutBackground
    // for a later Restore.
    ShowReadoutOnImage(FImage.Picture(), *readout, FReadoutBackground);
    FImage.update();
    FChart.RaiseCursorValue(readout->Value.X, readout->Value.Y);
}

} // namespace kestrom
