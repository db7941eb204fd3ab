/*
 * Implements TGraphState, the chart control's logic apart from its window. Redraw runs
 * UpdateAxisRanges, then UpdateScrollBars, which ends in AlignParts, then Render, which draws into
 * a fresh metafile and hands it on through ShowPicture. Scroll turns a bar position back into a
 * window, working on powers of ten for a logarithmic axis whose ends are all positive. Zoom mode
 * swaps the owner's OnRangeChange for a handler that ends the mode. The range history records one
 * before and after pair for each user step.
 */
#include "core/chart/graph_state.h"

#include "core/chart/chart_file.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrom {

namespace {

// The four ends of an axis as long doubles, in the order range min, range max, view min, view max.
TAxisWindow AxisWindow(const TGraphEnvironment& Env, TAxisId Axis) {
    const TConstAxisSettings s = AxisSettings(Env, Axis);
    return {ExtendedToLongDouble(s.RangeMin()), ExtendedToLongDouble(s.RangeMax()),
            ExtendedToLongDouble(s.ViewMin()), ExtendedToLongDouble(s.ViewMax())};
}

// A logarithmic axis scrolls through its decades: its bar works on the logarithms of the range and
// the window, as the screen shows them. A range reaching down to zero or below keeps the bar
// linear, as there is no decade to count from.
bool ScrollsInDecades(const TGraphExtension& Extension, TAxisId Axis, const TAxisWindow& W) {
    const TAxisExtension& axis = Axis == TAxisId::X ? Extension.AxisX : Extension.AxisY;
    // A date X axis never scrolls in decades, even when marked logarithmic.
    const bool log = axis.Log && !(Axis == TAxisId::X && axis.Date);
    return log && W.RangeMin > 0 && W.ViewMin > 0 && W.RangeMax > 0 && W.ViewMax > 0;
}

// A range of 1..1000 with a window of 10..100 becomes 0..3 with 1..2.
TAxisWindow InDecades(const TAxisWindow& W) {
    return {std::log10(W.RangeMin), std::log10(W.RangeMax), std::log10(W.ViewMin),
            std::log10(W.ViewMax)};
}

// The window end is clamped by copying the range's ten bytes, so an untouched range value reaches
// the window unchanged.
void ClampLow(TExtended& View, const TExtended& Range) {
    if (ExtendedToLongDouble(Range) > ExtendedToLongDouble(View))
        View = Range;
}

void ClampHigh(TExtended& View, const TExtended& Range) {
    if (ExtendedToLongDouble(View) > ExtendedToLongDouble(Range))
        View = Range;
}

// Calls a copy, so a handler may replace the event it was called through.
template <class Event, class... Args> void Raise(const Event& Handler, Args... args) {
    if (Handler) {
        Event copy = Handler;
        copy(args...);
    }
}

} // namespace

// FBars and FBarRects start zeroed, and the bars are then marked visible.
TGraphState::TGraphState(const TTextMetrics& Metrics, int ScrollBarSize)
    : Environment(DefaultEnvironment()), Renderer(Metrics),
      FScrollBarSize(ScrollBarSize), FBarRects{}, FBars{} {
    // A new bar is shown at its standard thickness until the first redraw decides.
    for (TScrollBarSetting& bar : FBars)
        bar.Visible = true;
}

TGraphState::~TGraphState() = default;

// Pointers to this chart's own members, so they are valid only as long as the chart lives.
TDrawParams TGraphState::DrawParams() {
    return {&Funcs, &LegendsX, &LegendsY, &Captions, &Environment, &Extension};
}

void TGraphState::RaiseAfterDraw() {
    Raise(OnAfterDraw);
}

void TGraphState::RaiseEnvironmentChange() {
    Raise(OnEnvironmentChange);
}

void TGraphState::RaiseRangeChange() {
    Raise(OnRangeChange);
}

void TGraphState::RaiseCursorValue(double X, double Y) {
    Raise(OnCursorValue, X, Y);
}

// Raise takes its arguments by value, which would copy the readout with its vector of values; this
// passes it by reference and still calls a copy of the handler.
void TGraphState::RaiseCursorReadout(const TCursorReadout& Readout) {
    if (OnCursorReadout) {
        const TCursorReadoutEvent copy = OnCursorReadout;
        copy(Readout);
    }
}

void TGraphState::AlignParts() {
    const int w = FClientWidth;
    const int h = FClientHeight;
    // A bar takes its thickness while shown, none while hidden.
    const int hb = Bar(TAxisId::X).Visible ? FScrollBarSize : 0;
    const int vb = Bar(TAxisId::Y).Visible ? FScrollBarSize : 0;
    // With both bars shown, a client of 300 x 200 and a thickness of 16, the Y bar takes x
    // 284..300, the X bar y 184..200, and the image is 284 x 184.
    FBarRects[AxisIndex(TAxisId::Y)] = {w - vb, 0, w, h - hb};
    FBarRects[AxisIndex(TAxisId::X)] = {0, h - hb, w - vb, h};
    FImageRect = {0, 0, w - vb, h - hb};
    // A client narrower or lower than a bar would give a zero or negative image size.
    if (FImageRect.Width() < 1)
        FImageRect.Right = FImageRect.Left + 1;
    if (FImageRect.Height() < 1)
        FImageRect.Bottom = FImageRect.Top + 1;
    Raise(OnPartsAligned);
}

void TGraphState::ControlResize(int ClientWidth, int ClientHeight) {
    // The size is stored even while inactive, so the next Redraw, whose UpdateScrollBars aligns
    // the parts, uses it.
    FClientWidth = ClientWidth;
    FClientHeight = ClientHeight;
    if (!FActive)
        return;
    AlignParts();
    // The redraw may show or hide bars and so resize the image again; the size recorded is the one
    // after that redraw.
    if (ImageWidth() != FLastImageWidth || ImageHeight() != FLastImageHeight) {
        Redraw();
        FLastImageWidth = ImageWidth();
        FLastImageHeight = ImageHeight();
    }
}

void TGraphState::Redraw() {
    if (!FActive)
        return;
    UpdateAxisRanges();
    UpdateScrollBars();
    Render();
}

// Each axis in turn: the autoscale flag refills the range from the series bounds, the scroll flag
// decides whether the window is kept, and the clamps then pull both ends into the range.
void TGraphState::UpdateAxisRanges() {
    // Series on the right axis have a window of their own and leave the left one's alone.
    Funcs.SetRightAxisStyles(Extension.RightAxisStyles());
    // Series bounds are recalculated only when one of them is marked invalid.
    if (!Funcs.XBoundsValid() || !Funcs.YBoundsValid())
        Funcs.RecalcBounds();
    for (TAxisId axis : kAxes) {
        const TAxisSettings s = AxisSettings(Environment, axis);
        if (s.AutoScale()) {
            s.RangeMin().Set(axis == TAxisId::X ? Funcs.MinX() : Funcs.MinY());
            s.RangeMax().Set(axis == TAxisId::X ? Funcs.MaxX() : Funcs.MaxY());
        }
        if (!s.Scroll()) {
            s.ViewMin() = s.RangeMin();
            s.ViewMax() = s.RangeMax();
        }
        // A range of 0..100 with a window of 20..150 leaves 20..100; each end is clamped on its
        // own, so a window entirely outside the range is not shifted back as a whole.
        ClampLow(s.ViewMin(), s.RangeMin());
        ClampHigh(s.ViewMax(), s.RangeMax());
    }
}

void TGraphState::UpdateScrollBars() {
    for (TAxisId axis : kAxes) {
        const TAxisWindow window = AxisWindow(Environment, axis);
        const TScrollBarSetting bar = ScrollBarFor(
            axis, ScrollsInDecades(Extension, axis, window) ? InDecades(window) : window,
            AxisSettings(Environment, axis).Scroll());
        TScrollBarSetting& kept = FBars[AxisIndex(axis)];
        // A hidden bar keeps its last position and FLastBarPos is left alone, so showing it again
        // starts from where it was.
        if (bar.Visible) {
            kept = bar;
            // Recording the position the shell is about to apply keeps a later Scroll to that same
            // position a no-op.
            FLastBarPos[AxisIndex(axis)] = bar.Position;
        } else {
            kept.Visible = false;
        }
    }
    AlignParts();
}

void TGraphState::Render() {
    // Drawn aside and swapped in, so a drawing that fails leaves the last picture whole.
    TMetafile picture(ImageWidth(), ImageHeight());
    Renderer.Draw(picture, DrawParams());
    FMetafile = std::move(picture);
    ShowPicture();
}

void TGraphState::ShowPicture() {
    Raise(OnShowPicture);
    RaiseAfterDraw();
}

void TGraphState::Scroll(TAxisId Axis, int Position) {
    // A position out of bounds is clamped first, and the bar is stored at the clamped value even
    // when nothing else changes.
    Position = std::clamp(Position, ScrollBarMin, ScrollBarMax);
    FBars[AxisIndex(Axis)].Position = Position;
    if (Position == FLastBarPos[AxisIndex(Axis)])
        return;
    FLastBarPos[AxisIndex(Axis)] = Position;
    const TAxisWindow now = AxisWindow(Environment, Axis);
    TAxisWindow window;
    if (ScrollsInDecades(Extension, Axis, now)) {
        // A window at an end of the range takes that end itself, not its power of ten again.
        const TAxisWindow decades = InDecades(now);
        window = WindowAt(Axis, decades, Position);
        window.ViewMin =
            window.ViewMin == decades.RangeMin ? now.RangeMin : std::pow(10.0L, window.ViewMin);
        window.ViewMax =
            window.ViewMax == decades.RangeMax ? now.RangeMax : std::pow(10.0L, window.ViewMax);
    } else {
        window = WindowAt(Axis, now, Position);
    }
    const TAxisSettings s = AxisSettings(Environment, Axis);
    // The old ends are kept so that the chart is rendered again only when an end actually changed.
    const TExtended oldMin = s.ViewMin();
    const TExtended oldMax = s.ViewMax();
    SetExtendedFromLongDouble(s.ViewMin(), window.ViewMin);
    SetExtendedFromLongDouble(s.ViewMax(), window.ViewMax);
    if (s.ViewMin() != oldMin || s.ViewMax() != oldMax)
        Render();
}

void TGraphState::ArmZoomMode() {
    if (FZoomMode)
        return;
    FZoomMode = true;
    FSavedRangeChange = std::move(OnRangeChange);
    // OnRangeChange is called through a copy, so this handler may put the owner's handler back
    // while it runs.
    OnRangeChange = [this] { EndZoomMode(); };
    Raise(OnZoomModeChange);
}

bool TGraphState::DisarmZoomMode() {
    if (!FZoomMode)
        return false;
    FZoomMode = false;
    // A moved-from std::function is valid but unspecified, hence the explicit reset to empty.
    OnRangeChange = std::move(FSavedRangeChange);
    FSavedRangeChange = nullptr;
    Raise(OnZoomModeChange);
    return true;
}

void TGraphState::EndZoomMode() {
    if (DisarmZoomMode())
        Redraw();
}

void TGraphState::ToggleLegends() {
    // Written as 0/1: a nonzero byte other than 1 read from a file still counts as shown.
    Environment.ShowLegends = Environment.ShowLegends ? 0 : 1;
    Redraw();
}

void TGraphState::ToggleLogY() {
    Extension.AxisY.Log = !Extension.AxisY.Log;
    Redraw();
}

void TGraphState::Autoscale() {
    // The state is taken before disarming and redrawing, so the whole autoscale becomes one
    // history step, with the single Redraw below.
    const TRangeState before = RangeState();
    DisarmZoomMode();
    Environment.AutoScaleY = 1;
    Environment.AutoScaleX = 1;
    Redraw();
    RecordRangeChange(before);
}

void TGraphState::RecordRangeChange(const TRangeState& Before) {
    FHistory.Record(Before, RangeState());
}

bool TGraphState::GoTo(const std::optional<TRangeState>& State) {
    // An empty optional means the history has no step in that direction; nothing is applied or
    // raised.
    if (!State)
        return false;
    ApplyRangeState(Environment, *State);
    Redraw();
    // While zoom mode is armed this ends it, through the handler ArmZoomMode put in place.
    RaiseRangeChange();
    return true;
}

bool TGraphState::GoBack() {
    return GoTo(FHistory.Back());
}

bool TGraphState::GoForward() {
    return GoTo(FHistory.Forward());
}

void TGraphState::BeginRangeGesture() {
    FGestureStart = RangeState();
}

void TGraphState::EndRangeGesture() {
    // An end without a begin records nothing, and the start is dropped in either case.
    if (FGestureStart)
        RecordRangeChange(*FGestureStart);
    FGestureStart.reset();
}

void TGraphState::CancelRangeGesture() {
    if (!FGestureStart)
        return;
    // The start is dropped before the Redraw, and no redraw happens when the ranges never moved.
    const TRangeState start = *FGestureStart;
    FGestureStart.reset();
    if (RangeState() == start)
        return;
    ApplyRangeState(Environment, start);
    Redraw();
}

void TGraphState::ToggleSeriesVisible(int Index) {
    if (Index < 1 || Index > Funcs.Count())
        return;
    TFuncForGraph* series = Funcs.Items(Index);
    series->SetVisible(!series->Visible());
    Redraw();
}

void TGraphState::SaveChartToFile(const std::filesystem::path& FileName) {
    kestrom::SaveChartToFile(DrawParams(), FileName);
}

std::string TGraphState::LoadChartFromFile(const std::filesystem::path& FileName,
                                           TReadSource Source) {
    // When loading throws, neither Redraw nor the return is reached.
    std::string warning = kestrom::LoadChartFromFile(FileName, DrawParams(), Source);
    Redraw();
    return warning;
}

void TGraphState::SaveDataToText(const std::filesystem::path& FileName, char Separator,
                                 text::TTextEncoding Encoding) const {
    kestrom::SaveDataToText(Funcs, FileName, Separator, Encoding);
}

} // namespace kestrom
