#include "core/chart/graph_state.h"

#include "core/chart/chart_file.h"

#include <algorithm>
#include <utility>

namespace kestrom {

namespace {

TAxisWindow AxisWindowX(const TGraphEnvironment& Env) {
    return {ExtendedToLongDouble(Env.RangeMinX), ExtendedToLongDouble(Env.RangeMaxX),
            ExtendedToLongDouble(Env.ViewMinX), ExtendedToLongDouble(Env.ViewMaxX)};
}

TAxisWindow AxisWindowY(const TGraphEnvironment& Env) {
    return {ExtendedToLongDouble(Env.RangeMinY), ExtendedToLongDouble(Env.RangeMaxY),
            ExtendedToLongDouble(Env.ViewMinY), ExtendedToLongDouble(Env.ViewMaxY)};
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

TGraphState::TGraphState(const TTextMetrics& Metrics, int ScrollBarSize)
    : Environment(DefaultEnvironment()), Renderer(Metrics), FScrollBarSize(ScrollBarSize),
      // A new bar is shown at its standard thickness until the first redraw decides.
      FHorzBarHeight(ScrollBarSize), FVertBarWidth(ScrollBarSize) {
    FHorzBar.Visible = true;
    FVertBar.Visible = true;
}

TGraphState::~TGraphState() = default;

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

void TGraphState::RaiseCursorReadout(const TCursorReadout& Readout) {
    if (OnCursorReadout) {
        const TCursorReadoutEvent copy = OnCursorReadout;
        copy(Readout);
    }
}

void TGraphState::AlignParts() {
    const int w = FClientWidth;
    const int h = FClientHeight;
    const int hb = FHorzBarHeight;
    const int vb = FVertBarWidth;
    FVertBarRect = {w - vb, 0, w, h - hb};
    FHorzBarRect = {0, h - hb, w - vb, h};
    FImageRect = {0, 0, w - vb, h - hb};
    if (FImageRect.Width() < 1)
        FImageRect.Right = FImageRect.Left + 1;
    if (FImageRect.Height() < 1)
        FImageRect.Bottom = FImageRect.Top + 1;
    Raise(OnPartsAligned);
}

void TGraphState::ControlResize(int ClientWidth, int ClientHeight) {
    FClientWidth = ClientWidth;
    FClientHeight = ClientHeight;
    if (!FActive)
        return;
    AlignParts();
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

void TGraphState::UpdateAxisRanges() {
    if (!Funcs.XBoundsValid() || !Funcs.YBoundsValid())
        Funcs.RecalcBounds();
    TGraphEnvironment& env = Environment;
    if (env.AutoScaleX) {
        env.RangeMinX.Set(Funcs.MinX());
        env.RangeMaxX.Set(Funcs.MaxX());
    }
    if (env.AutoScaleY) {
        env.RangeMinY.Set(Funcs.MinY());
        env.RangeMaxY.Set(Funcs.MaxY());
    }
    if (!env.ScrollX) {
        env.ViewMinX = env.RangeMinX;
        env.ViewMaxX = env.RangeMaxX;
    }
    if (!env.ScrollY) {
        env.ViewMinY = env.RangeMinY;
        env.ViewMaxY = env.RangeMaxY;
    }
    ClampLow(env.ViewMinX, env.RangeMinX);
    ClampHigh(env.ViewMaxX, env.RangeMaxX);
    ClampLow(env.ViewMinY, env.RangeMinY);
    ClampHigh(env.ViewMaxY, env.RangeMaxY);
}

void TGraphState::UpdateScrollBars() {
    const TScrollBarSetting horz = HorzScrollBarFor(AxisWindowX(Environment), Environment.ScrollX);
    if (horz.Visible) {
        FHorzBar = horz;
        FLastHorzPos = horz.Position;
    } else {
        FHorzBar.Visible = false;
    }
    const TScrollBarSetting vert = VertScrollBarFor(AxisWindowY(Environment), Environment.ScrollY);
    if (vert.Visible) {
        FVertBar = vert;
        FLastVertPos = vert.Position;
    } else {
        FVertBar.Visible = false;
    }
    SetBarThickness();
    AlignParts();
}

void TGraphState::SetBarThickness() {
    FHorzBarHeight = FHorzBar.Visible ? FScrollBarSize : 0;
    FVertBarWidth = FVertBar.Visible ? FScrollBarSize : 0;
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

void TGraphState::HorzScroll(int Position) {
    Position = std::clamp(Position, ScrollBarMin, ScrollBarMax);
    FHorzBar.Position = Position;
    if (Position == FLastHorzPos)
        return;
    FLastHorzPos = Position;
    const TAxisWindow window = HorzWindowAt(AxisWindowX(Environment), Position);
    const TExtended oldMin = Environment.ViewMinX;
    const TExtended oldMax = Environment.ViewMaxX;
    SetExtendedFromLongDouble(Environment.ViewMinX, window.ViewMin);
    SetExtendedFromLongDouble(Environment.ViewMaxX, window.ViewMax);
    if (Environment.ViewMinX != oldMin || Environment.ViewMaxX != oldMax)
        Render();
}

void TGraphState::VertScroll(int Position) {
    Position = std::clamp(Position, ScrollBarMin, ScrollBarMax);
    FVertBar.Position = Position;
    if (Position == FLastVertPos)
        return;
    FLastVertPos = Position;
    const TAxisWindow window = VertWindowAt(AxisWindowY(Environment), Position);
    const TExtended oldMin = Environment.ViewMinY;
    const TExtended oldMax = Environment.ViewMaxY;
    SetExtendedFromLongDouble(Environment.ViewMaxY, window.ViewMax);
    SetExtendedFromLongDouble(Environment.ViewMinY, window.ViewMin);
    if (Environment.ViewMinY != oldMin || Environment.ViewMaxY != oldMax)
        Render();
}

void TGraphState::ArmZoomMode() {
    if (FZoomMode)
        return;
    FZoomMode = true;
    FSavedRangeChange = std::move(OnRangeChange);
    OnRangeChange = [this] { EndZoomMode(); };
    Raise(OnZoomModeChange);
}

bool TGraphState::DisarmZoomMode() {
    if (!FZoomMode)
        return false;
    FZoomMode = false;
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

void TGraphState::Autoscale() {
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
    if (!State)
        return false;
    ApplyRangeState(Environment, *State);
    Redraw();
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
    if (FGestureStart)
        RecordRangeChange(*FGestureStart);
    FGestureStart.reset();
}

void TGraphState::CancelRangeGesture() {
    if (!FGestureStart)
        return;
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
    std::string warning = kestrom::LoadChartFromFile(FileName, DrawParams(), Source);
    Redraw();
    return warning;
}

void TGraphState::SaveDataToText(const std::filesystem::path& FileName, char Separator,
                                 text::TTextEncoding Encoding) const {
    kestrom::SaveDataToText(Funcs, FileName, Separator, Encoding);
}

} // namespace kestrom
