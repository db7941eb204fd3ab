#pragma once
// TChartGestures: the mouse-gesture state of a chart image without a window. It keeps the gesture
// flags and the pointer, decides from each press, move and release which gesture operation runs
// (zoom rectangle, cross-hair, coordinates readout, panning), and tells the widget what to do in a
// TGestureStep. It does not draw, change ranges, raise events or move the pointer: the widget
// performs the step with the functions of zoom_pan.h and readout.h and its own painter. Zoom mode
// itself belongs to the chart state (TGraphState::ZoomMode) and comes in with each press.
//
// What the widget does for each action (after the step's Release/Confine/Cursor/RestoreReadout);
// "erase" means drawing the same outline again, and only when the step's Erase is set:
// - BeginZoomRect: draw ZoomFrameRect(Start, To).
// - TrackZoomRect: erase ZoomFrameRect(Start, From), draw ZoomFrameRect(Start, To).
// - EndZoomRect: erase ZoomFrameRect(Start, To), then ZoomChartToRect(chart, Start, To), unless
//   the step is Cancelled.
// - BeginCrossHair: draw CrossHairLines at To, raise OnCursorReadout.
// - TrackCrossHair: erase the lines at From, draw them at To, raise OnCursorValue(WorldAt(To))
//   and OnCursorReadout. With Shift held the widget first moves To onto the nearest point
//   (CursorReadoutAt), so the gesture keeps the place where the lines really stand.
// - EndCrossHair: erase the lines at To, raise OnCursorReadout not Active.
// - ShowReadout: MakeReadout at To, save the pixels under its ReadoutRect, paint it, raise
//   OnCursorValue with its Value.
// - HideReadout: nothing beyond RestoreReadout.
// - BeginPan: BeginRangeGesture on the chart.
// - TrackPan: PanChart(chart, From, To), repaint at once.
// - EndPan: EndRangeGesture, raise OnRangeChange; when Cancelled, CancelRangeGesture instead and
//   no event.
// Frames and cross-hairs are drawn with a black dotted pen that inverts the pixels, so drawing
// twice restores them. A new picture on the image (any rendering) wipes them and the bubble out,
// so the widget calls PictureReplaced after every rendering.
#include "core/render/custom_graph.h"
#include "core/render/metafile.h"

#include <cstdint>

namespace kestrom {

class TGraphState;

// The keys and buttons held during a mouse event, the pressed button included, and the mark of
// the second press of a double click.
using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;
constexpr TShiftState ssDouble = 0x40;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

enum class TGestureAction : std::uint8_t {
    None,
    BeginZoomRect,
    TrackZoomRect,
    EndZoomRect,
    BeginCrossHair,
    TrackCrossHair,
    EndCrossHair,
    ShowReadout,
    HideReadout,
    BeginPan,
    TrackPan,
    EndPan,
};

// Screen cursor shapes a step asks for.
enum class TGestureCursor : std::uint8_t { Unchanged, Default, Cross, Drag };

// What one mouse event asks the widget to do. Order: Release, RestoreReadout, Confine, Cursor,
// then the action.
struct TGestureStep {
    TGestureAction Action = TGestureAction::None;
    TPoint Start;                // the fixed corner of the zoom rectangle
    TPoint From;                 // the pointer before this event
    TPoint To;                   // the pointer after this event
    bool Release = false;        // end the pointer confinement
    bool Confine = false;        // confine the pointer to ConfineRect
    bool RestoreReadout = false; // copy the saved pixels back under the shown bubble, drop them
    bool Erase = false;          // the outline drawn last is still on the image
    bool Cancelled = false;      // the user called the gesture off: nothing it did is to remain
    TGestureCursor Cursor = TGestureCursor::Unchanged;

    friend bool operator==(const TGestureStep&, const TGestureStep&) = default;
};

// What a press needs to know about the chart: the mapping and plot area of its last drawing, its
// autoscale flags and zoom mode.
struct TGestureView {
    TGraphScale Scale;
    TGraphLayout Layout;
    bool AutoScaleX = false;
    bool AutoScaleY = false;
    bool ZoomMode = false;
};
// The view of a chart state as it stands.
TGestureView GestureViewOf(const TGraphState& Chart);

class TChartGestures {
public:
    // ImageMouseDown. Exactly one branch: in zoom mode the left button BeginZoomRect and any
    // other nothing (the right one is left to the pop-up menu); otherwise by the exact Shift set:
    // Alt + left BeginCrossHair, left + double ShowReadout, left alone BeginPan, anything else
    // nothing. A branch whose start test fails does nothing (Action None). While a zoom
    // rectangle, a cross-hair or a pan runs, presses are ignored.
    TGestureStep MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y,
                           const TGestureView& View);
    // ImageMouseMove: the first that applies of zoom rectangle, cross-hair, bubble, panning.
    TGestureStep MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y);
    // ImageMouseUp: left button only; the first that applies of zoom rectangle, cross-hair,
    // panning. The release position is not used.
    TGestureStep MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);

    // Escape: the running zoom rectangle, cross-hair or pan ends as Cancelled (the frame or
    // lines erased, the pointer let go, a pan's ranges put back), and a shown bubble goes. None
    // when nothing runs.
    TGestureStep Cancel();

    // The image got a new picture: a bubble, frame or cross-hair drawn on the old one is gone, so
    // nothing is to be restored or erased any more. Returns true when the widget must drop the
    // pixels it saved under a bubble (without copying them back).
    bool PictureReplaced();

    bool ZoomDragging() const { return FZoomDragging; }
    bool CrossHairOn() const { return FCrossHairOn; }
    bool ReadoutShown() const { return FReadoutShown; }
    bool Panning() const { return FPanning; }
    bool FirstMove() const { return FFirstMove; }
    TPoint ZoomStart() const { return FZoomStart; }
    TPoint Pointer() const { return FPointer; }
    // A gesture that holds the pointer is running.
    bool Dragging() const { return FZoomDragging || FCrossHairOn || FPanning; }

private:
    TGestureStep BeginZoomRect(std::int32_t X, std::int32_t Y, const TGestureView& View);
    TGestureStep BeginCrossHair(std::int32_t X, std::int32_t Y, const TGestureView& View);
    TGestureStep ShowReadout(std::int32_t X, std::int32_t Y, const TGestureView& View);
    TGestureStep BeginPan(std::int32_t X, std::int32_t Y, const TGestureView& View);
    TGestureStep Moved(TGestureAction Action, std::int32_t X, std::int32_t Y);

    bool FZoomDragging = false;
    bool FCrossHairOn = false;
    bool FReadoutShown = false;
    bool FPanning = false;
    bool FFirstMove = false;
    bool FOutlineOnImage = false; // a zoom frame or cross-hair is drawn on the current picture
    TPoint FZoomStart;
    TPoint FPointer;
};

} // namespace kestrom
