#pragma once
// TGraphState: everything a chart control is, except the window. It owns the chart's settings
// record, series, axis labels, captions, renderer and the picture of the last rendering, and it
// runs the control's logic: the relation between the axis ranges and the visible window, the
// scroll-bar arithmetic and the scroll steps, the layout of image and bars inside the control, the
// resize rule, the redraw pipeline, the events, and loading and saving the chart. It has no
// widgets: the gui's chart widget is a thin shell that forwards its size, scroll positions and
// commands here and shows what comes back through OnPartsAligned and OnShowPicture.
//
// Contract with the shell:
// - call ControlResize with the client size on every resize, Scroll with the axis and the bar's
//   position whenever the user moves a bar (the horizontal bar is the X axis', the vertical Y's);
// - on OnPartsAligned, place the image and the bars at ImageRect/BarRect(axis) and copy
//   Bar(axis) into the bars WITHOUT letting that call Scroll back (block the bars' signals while
//   applying);
// - on OnShowPicture, make the raster copy of Metafile() and repaint the image.
// The shell does not touch the ranges; every change ends in Redraw here.
#include "core/chart/cursor_values.h"
#include "core/chart/scroll_mapping.h"
#include "core/chart/zoom_history.h"
#include "core/files/atomic_file.h"
#include "core/render/custom_graph.h"
#include "core/render/draw_params.h"
#include "core/render/graph_environment.h"
#include "core/render/graph_extension.h"
#include "core/render/metafile.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"
#include "core/text/cp1251.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace kestrom {

class TTextMetrics;

// Events of a chart. The chart widget binds them to itself as the sender.
using TNotifyEvent = std::function<void()>;
using TCursorValueEvent = std::function<void(double X, double Y)>;
using TCursorReadoutEvent = std::function<void(const TCursorReadout& Readout)>;

// Thickness of a shown scroll bar when the shell does not say otherwise.
constexpr int DefaultScrollBarSize = 16;

class TGraphState {
public:
    // A new chart: inactive, settings from the defaults template, no series, labels or captions.
    // Metrics measures texts for the renderer and must outlive the chart. ScrollBarSize is the
    // platform's thickness of a shown bar.
    explicit TGraphState(const TTextMetrics& Metrics, int ScrollBarSize = DefaultScrollBarSize);
    ~TGraphState();
    TGraphState(const TGraphState&) = delete;
    TGraphState& operator=(const TGraphState&) = delete;

    // ---- what the chart owns; read and change them freely, then call Redraw ----
    TGraphEnvironment Environment;
    TGraphExtension Extension; // the settings beyond the record
    TListFuncs Funcs;
    TLegendsAxis LegendsX;
    TLegendsAxis LegendsY;
    TCaptions Captions;
    TCustomGraph Renderer; // its mapping and plot area stay valid after a rendering

    // The five parts as the renderer and the settings dialog take them.
    TDrawParams DrawParams();
    // The picture of the last rendering (an empty picture before the first one).
    const TMetafile& Metafile() const { return FMetafile; }

    // ---- events (an event is only called when assigned) ----
    TNotifyEvent OnAfterDraw;         // after every rendering, once the shell has the picture
    TNotifyEvent OnEnvironmentChange; // settings dialog closed with OK, before the redraw
    TNotifyEvent OnSettingsClick;     // when assigned, replaces the settings dialog
    TNotifyEvent OnRangeChange;       // the user changed the ranges by zoom or drag
    TCursorValueEvent OnCursorValue;  // world values under the pointer
    // The cross-hair's readout: when it appears, on every move, and once more, not Active, when
    // it goes away.
    TCursorReadoutEvent OnCursorReadout;

    void RaiseAfterDraw();
    void RaiseEnvironmentChange();
    void RaiseRangeChange();
    void RaiseCursorValue(double X, double Y);
    void RaiseCursorReadout(const TCursorReadout& Readout);

    // ---- hooks of the shell ----
    std::function<void()> OnPartsAligned;   // after AlignParts: apply geometry and bar settings
    std::function<void()> OnShowPicture;    // after a rendering: rasterise Metafile(), repaint
    std::function<void()> OnZoomModeChange; // ZoomMode changed: set the cursor

    // ---- activity ----
    // Drawing enabled; the shell mirrors it as the widget's visibility. While inactive, Redraw
    // and ControlResize do nothing.
    void SetActive(bool Value) { FActive = Value; }
    bool Active() const { return FActive; }

    // ---- layout ----
    // Places image and bars in the client area from the bars' current thickness (0 when hidden);
    // the image is never smaller than 1 x 1. Raises OnPartsAligned.
    void AlignParts();
    // The control's resize: remembers the client size; when active, aligns the parts and redraws
    // only when the image size changed since the last resize that redrew.
    void ControlResize(int ClientWidth, int ClientHeight);
    int ClientWidth() const { return FClientWidth; }
    int ClientHeight() const { return FClientHeight; }
    const TRect& ImageRect() const { return FImageRect; }
    const TRect& BarRect(TAxisId Axis) const { return FBarRects[AxisIndex(Axis)]; }
    int ImageWidth() const { return FImageRect.Width(); }
    int ImageHeight() const { return FImageRect.Height(); }
    int ScrollBarSize() const { return FScrollBarSize; }
    int LastImageWidth() const { return FLastImageWidth; }
    int LastImageHeight() const { return FLastImageHeight; }

    // ---- redraw pipeline ----
    // When active: UpdateAxisRanges, UpdateScrollBars, Render.
    void Redraw();
    // Ranges from the series where autoscaled, the window equal to the range where not
    // scrolled, then the window clamped into the range, each end on its own.
    void UpdateAxisRanges();
    // Shows, hides and positions the bars from the window, then AlignParts. Does not scroll.
    void UpdateScrollBars();
    // A new picture of the image's size through the renderer, then ShowPicture.
    void Render();
    // Hands the picture to the shell (OnShowPicture), then raises OnAfterDraw.
    void ShowPicture();

    // ---- scroll bars (positions ScrollBarMin .. ScrollBarMax) ----
    // The bar of an axis: horizontal for X, vertical for Y.
    const TScrollBarSetting& Bar(TAxisId Axis) const { return FBars[AxisIndex(Axis)]; }
    int LastBarPos(TAxisId Axis) const { return FLastBarPos[AxisIndex(Axis)]; }
    // The bar of Axis was moved to Position: the window moves, keeping its width, and the chart
    // is rendered again when it did. Ranges and bars are not recomputed. The position already
    // applied changes nothing.
    void Scroll(TAxisId Axis, int Position);

    // ---- menu state ----
    std::uint8_t SettingsPage = 0; // settings dialog page to open first, 0..5
    bool ZoomMode() const { return FZoomMode; }
    // Arms the zoom rectangle: the owner's OnRangeChange is kept aside and EndZoomMode takes its
    // place until a zoom succeeds. Does nothing while already armed.
    void ArmZoomMode();
    // Disarms: the owner's OnRangeChange comes back, then Redraw. Nothing when not armed.
    void EndZoomMode();
    // Legend box on/off, then Redraw.
    void ToggleLegends();
    // The left Y axis logarithmic or linear (Extension.AxisY.Log), then Redraw.
    void ToggleLogY();
    // Both axes autoscaled again, zoom mode disarmed, then Redraw; a step of the zoom history.
    void Autoscale();

    // ---- zoom history ----
    const TZoomHistory& History() const { return FHistory; }
    TRangeState RangeState() const { return RangeStateOf(Environment); }
    // The user's hand took the ranges from Before to where they are now: one history step.
    void RecordRangeChange(const TRangeState& Before);
    bool CanGoBack() const { return FHistory.CanGoBack(); }
    bool CanGoForward() const { return FHistory.CanGoForward(); }
    // One step back (forward): the ranges, window and autoscale flags as they were, Redraw, then
    // OnRangeChange (which ends zoom mode while it is armed). False when there is no such step.
    bool GoBack();
    bool GoForward();

    // ---- a gesture that moves the ranges as it runs (panning) ----
    // Remembers the ranges at its start.
    void BeginRangeGesture();
    // The gesture ended: its whole move is one history step.
    void EndRangeGesture();
    // The gesture was cancelled: the remembered ranges come back (with a Redraw when they had
    // moved) and nothing is recorded.
    void CancelRangeGesture();
    // Series Index (1-based) shown or hidden, then Redraw; an index that is no longer a series
    // (the list changed since the menu was built) is ignored.
    void ToggleSeriesVisible(int Index);

    // ---- files ----
    void SaveChartToFile(const std::filesystem::path& FileName);
    // Replaces settings, captions, labels and series with the file's, then Redraw. A damaged
    // file throws and changes nothing. The window passes RegularFileOnly, so that a FIFO or a
    // device is refused at once (EChartFileIO) instead of blocking it. Returns the warning of a
    // damaged extension block (the chart loaded without it), empty when there is none.
    std::string LoadChartFromFile(const std::filesystem::path& FileName,
                                  TReadSource Source = TReadSource::AnyFile);
    void SaveDataToText(const std::filesystem::path& FileName, char Separator,
                        text::TTextEncoding Encoding = text::TTextEncoding::Cp1251) const;

private:
    // Zoom mode off and the owner's OnRangeChange back, without a redraw; false when not armed.
    bool DisarmZoomMode();
    bool GoTo(const std::optional<TRangeState>& State);

    TMetafile FMetafile;
    bool FActive = false;
    bool FZoomMode = false;
    TNotifyEvent FSavedRangeChange;
    TZoomHistory FHistory;
    std::optional<TRangeState> FGestureStart;

    int FScrollBarSize;
    int FClientWidth = 0;
    int FClientHeight = 0;
    TRect FImageRect;
    std::array<TRect, 2> FBarRects; // by AxisIndex
    int FLastImageWidth = 0;
    int FLastImageHeight = 0;

    std::array<TScrollBarSetting, 2> FBars; // by AxisIndex
    std::array<int, 2> FLastBarPos{};
};

} // namespace kestrom
