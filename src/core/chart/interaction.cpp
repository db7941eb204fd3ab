/*
 * Turns mouse presses, moves and releases on the chart into TGestureStep instructions for the
 * widget: which action to take, the pointer's old and new places, whether an outline drawn earlier
 * must be erased, whether to confine the mouse, which cursor to show, and whether to restore the
 * pixels under the readout bubble. TChartGestures keeps the gesture state between calls in flags
 * for the zoom rectangle, cross-hair, pan and readout bubble, plus whether an outline is on the
 * image and the last pointer place. A gesture begins in MouseDown, is tracked in MouseMove and
 * ends in MouseUp; Cancel ends it early, and PictureReplaced forgets whatever the previous picture
 * carried. GestureViewOf takes the chart's values that MouseDown needs at the moment of the press.
 */
#include "core/chart/interaction.h"

#include "core/chart/graph_state.h"
#include "core/chart/readout.h"
#include "core/chart/zoom_pan.h"

namespace kestrom {

// Scale and layout are those the renderer kept from its last rendering.
TGestureView GestureViewOf(const TGraphState& Chart) {
    TGestureView view;
    view.Scale = Chart.Renderer.GetScale();
    view.Layout = Chart.Renderer.GetLayout();
    view.AutoScaleX = Chart.Environment.AutoScaleX != 0;
    view.AutoScaleY = Chart.Environment.AutoScaleY != 0;
    view.ZoomMode = Chart.ZoomMode();
    return view;
}

TGestureStep TChartGestures::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X,
                                       std::int32_t Y, const TGestureView& View) {
    // A second press while the pointer is held would start over an outline that is still drawn;
    // the running gesture keeps the mouse until its release.
    if (Dragging())
        return {};
    // In zoom mode the right button still opens the menu.
    if (View.ZoomMode)
        return Button == TMouseButton::mbLeft ? BeginZoomRect(X, Y, View) : TGestureStep{};
    // Shift is compared as a whole set: Alt with left gives the cross-hair, a left double click
    // the readout, and a plain left press a pan; any other key added gives an empty step.
    switch (Shift) {
    case ssAlt | ssLeft:
        return BeginCrossHair(X, Y, View);
    case ssLeft | ssDouble:
        return ShowReadout(X, Y, View);
    case ssLeft:
        return BeginPan(X, Y, View);
    default:
        return {};
    }
}

TGestureStep TChartGestures::BeginZoomRect(std::int32_t X, std::int32_t Y,
                                           const TGestureView& View) {
    // A press outside the allowed area leaves the state unchanged and returns an empty step.
    if (!ZoomStartInside(View.Layout, X, Y))
        return {};
    FZoomDragging = true;
    FZoomStart = {X, Y};
    FPointer = {X, Y};
    // The widget draws the first outline with this step, so the next move must erase it.
    FOutlineOnImage = true;
    TGestureStep step;
    step.Action = TGestureAction::BeginZoomRect;
    step.Start = FZoomStart;
    step.From = FPointer;
    step.To = FPointer;
    step.Confine = true;
    return step;
}

TGestureStep TChartGestures::BeginCrossHair(std::int32_t X, std::int32_t Y,
                                            const TGestureView& View) {
    if (!CrossHairStartInside(View.Scale, X, Y))
        return {};
    FCrossHairOn = true;
    FPointer = {X, Y};
    FOutlineOnImage = true;
    TGestureStep step;
    step.Action = TGestureAction::BeginCrossHair;
    step.From = FPointer;
    step.To = FPointer;
    step.Confine = true;
    step.Cursor = TGestureCursor::Cross;
    return step;
}

TGestureStep TChartGestures::ShowReadout(std::int32_t X, std::int32_t Y, const TGestureView& View) {
    if (!ReadoutPointInside(View.Scale, X, Y))
        return {};
    TGestureStep step;
    step.Action = TGestureAction::ShowReadout;
    // A bubble still shown is taken away first; saving over it would keep its pixels on the
    // image for good.
    step.RestoreReadout = FReadoutShown;
    // FPointer is not moved here, so From is the last tracked place and To is the click.
    step.From = FPointer;
    step.To = {X, Y};
    FReadoutShown = true;
    FFirstMove = true;
    return step;
}

TGestureStep TChartGestures::BeginPan(std::int32_t X, std::int32_t Y, const TGestureView& View) {
    // Panning needs at least one axis that is not autoscaled.
    if (View.AutoScaleX && View.AutoScaleY)
        return {};
    FPointer = {X, Y};
    FPanning = true;
    FFirstMove = true;
    TGestureStep step;
    step.Action = TGestureAction::BeginPan;
    step.From = FPointer;
    step.To = FPointer;
    return step;
}

// Shared by every tracking step: From is the last place and To the new one, the pointer advances,
// and Start carries the zoom start whatever the action is.
TGestureStep TChartGestures::Moved(TGestureAction Action, std::int32_t X, std::int32_t Y) {
    TGestureStep step;
    step.Action = Action;
    step.Start = FZoomStart;
    step.From = FPointer;
    step.To = {X, Y};
    FPointer = step.To;
    return step;
}

TGestureStep TChartGestures::MouseMove(TShiftState /*Shift*/, std::int32_t X, std::int32_t Y) {
    // Checks run in a fixed order, zoom rectangle, cross-hair, readout bubble, then pan, so only
    // the first active one is tracked.
    if (FZoomDragging) {
        TGestureStep step = Moved(TGestureAction::TrackZoomRect, X, Y);
        step.Cursor = TGestureCursor::Cross;
        // False right after PictureReplaced: the new picture has no outline to erase.
        step.Erase = FOutlineOnImage;
        FOutlineOnImage = true;
        return step;
    }
    if (FCrossHairOn) {
        TGestureStep step = Moved(TGestureAction::TrackCrossHair, X, Y);
        step.Erase = FOutlineOnImage;
        FOutlineOnImage = true;
        return step;
    }
    if (FReadoutShown) {
        // The move that follows the double click itself leaves the bubble in place.
        TGestureStep step;
        step.Action = TGestureAction::HideReadout;
        step.From = FPointer;
        step.To = FPointer;
        if (FFirstMove) {
            FFirstMove = false;
        } else {
            step.RestoreReadout = true;
            FReadoutShown = false;
        }
        return step;
    }
    if (FPanning) {
        const bool first = FFirstMove;
        FFirstMove = false;
        TGestureStep step = Moved(TGestureAction::TrackPan, X, Y);
        // Only the first move of a pan confines the mouse and sets the drag cursor.
        if (first) {
            step.Confine = true;
            step.Cursor = TGestureCursor::Drag;
        }
        return step;
    }
    return {};
}

TGestureStep TChartGestures::MouseUp(TMouseButton Button, TShiftState /*Shift*/, std::int32_t /*X*/,
                                     std::int32_t /*Y*/) {
    // Releases of other buttons are ignored, whatever is running.
    if (Button != TMouseButton::mbLeft)
        return {};
    TGestureStep step;
    step.Start = FZoomStart;
    step.From = FPointer;
    step.To = FPointer;
    step.Release = true;
    step.Cursor = TGestureCursor::Default;
    if (FZoomDragging) {
        FZoomDragging = false;
        step.Action = TGestureAction::EndZoomRect;
    } else if (FCrossHairOn) {
        FCrossHairOn = false;
        step.Action = TGestureAction::EndCrossHair;
    } else if (FPanning) {
        FPanning = false;
        step.Action = TGestureAction::EndPan;
        // A pan draws no outline, so it returns without touching the erase flag.
        return step;
    } else {
        return {};
    }
    // The zoom rectangle or cross-hair outline is taken off the image on release.
    step.Erase = FOutlineOnImage;
    FOutlineOnImage = false;
    return step;
}

TGestureStep TChartGestures::Cancel() {
    TGestureStep step;
    if (Dragging()) {
        // A running gesture ends as a left release at the last place, flagged as cancelled.
        step = MouseUp(TMouseButton::mbLeft, 0, FPointer.X, FPointer.Y);
        step.Cancelled = true;
    }
    if (FReadoutShown) {
        // With no running gesture the bubble is hidden by a step of its own; otherwise the same
        // step carries both.
        if (step.Action == TGestureAction::None) {
            step.Action = TGestureAction::HideReadout;
            step.From = FPointer;
            step.To = FPointer;
        }
        step.RestoreReadout = true;
        FReadoutShown = false;
        FFirstMove = false;
    }
    return step;
}

bool TChartGestures::PictureReplaced() {
    // The new picture carries neither outline nor bubble; true tells the caller that a bubble was
    // shown and is now forgotten.
    FOutlineOnImage = false;
    if (!FReadoutShown)
        return false;
    FReadoutShown = false;
    // While a pan runs the flag is the pan's own.
    if (!FPanning)
        FFirstMove = false;
    return true;
}

} // namespace kestrom
