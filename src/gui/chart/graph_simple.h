#pragma once
// TGraphSimple: the chart widget, a thin shell over the windowless chart state (TGraphState). The
// state owns the settings record, series, axis labels, captions, renderer and the picture of the
// last rendering, and it decides everything: ranges, scroll-bar settings, the layout of image and
// bars, when to render. This widget only forwards its size and the bars' positions to the state,
// places its image area and its two scroll bars where the state says, turns each new picture
// into a raster image once, and raises the chart's events with itself as the sender. It computes
// no scale and draws nothing itself. Its mouse gestures are TChartMouse's, its pop-up menu is a
// TGraphMenu whose commands are the handlers below; file commands ask for a name through an
// injectable file dialog and every menu command shows its error on the error display.
//
// Keys, while its image has the focus: Escape calls off zoom mode and any running gesture;
// Alt+Left or Backspace goes back in the zoom history, Alt+Right forward, Home returns to
// autoscale; Shift+F10 and the Menu key open the pop-up menu.
//
// A new chart is hidden and inactive: nothing is drawn, and resizing does nothing, until its owner
// calls SetActive(true). The image area (Image()) is the child that receives mouse gestures and
// carries the pop-up menu.
#include "core/chart/graph_state.h"
#include "gui/chart/chart_print.h"
#include "gui/support/error_display.h"
#include "gui/support/file_dialogs.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QScrollBar;

namespace kestrom {

class TAnnotationEditor;
class TChartMouse;
class TGraphImage;
class TGraphMenu;
class TTextMetrics;

class TGraphSimple : public QWidget {
    Q_OBJECT
public:
    // The chart's events; an event is only called when assigned.
    using TGraphNotifyEvent = std::function<void(TGraphSimple& Sender)>;
    using TGraphCursorEvent = std::function<void(TGraphSimple& Sender, double X, double Y)>;
    // Sender is the menu command that was chosen.
    using TGraphMenuEvent = std::function<void(QObject* Sender)>;
    using TGraphReadoutEvent =
        std::function<void(TGraphSimple& Sender, const TCursorReadout& Readout)>;

    // Owner becomes the parent. The chart starts hidden and inactive, with the defaults template
    // as its settings and no series, labels or captions.
    explicit TGraphSimple(QWidget* Owner);
    ~TGraphSimple() override;

    TGraphSimple(const TGraphSimple&) = delete;
    TGraphSimple& operator=(const TGraphSimple&) = delete;

    // ---- what the chart owns (change freely, then Redraw) ----
    TGraphState& State() { return *FState; }
    const TGraphState& State() const { return *FState; }
    TGraphEnvironment& Environment() { return FState->Environment; }
    TListFuncs& Funcs() { return FState->Funcs; }
    TLegendsAxis& LegendsX() { return FState->LegendsX; }
    TLegendsAxis& LegendsY() { return FState->LegendsY; }
    TCaptions& Captions() { return FState->Captions; }
    TCustomGraph& Renderer() { return FState->Renderer; }
    // The vector picture of the last rendering (kept for the clipboard and exports).
    const TMetafile& Metafile() const { return FState->Metafile(); }
    // Its raster copy, made once per rendering; the image area shows it.
    const QImage& Picture() const;

    TGraphImage* Image() const { return FImage; }
    QScrollBar* HorzBar() const { return FHorzBar; }
    QScrollBar* VertBar() const { return FVertBar; }
    int ScrollBarSize() const { return FState->ScrollBarSize(); }

    // ---- activity ----
    // Drawing enabled; the widget is shown exactly while active.
    void SetActive(bool Value);
    bool Active() const { return FState->Active(); }

    // ---- the redraw pipeline (all done by the state) ----
    // Ranges, scroll bars and a new picture; nothing while inactive.
    void Redraw() { FState->Redraw(); }
    void UpdateAxisRanges() { FState->UpdateAxisRanges(); }
    void UpdateScrollBars() { FState->UpdateScrollBars(); }
    // A new picture of the current window, without touching ranges or bars.
    void Render() { FState->Render(); }
    // Places image and bars from the client size and the bars' current thickness.
    void AlignParts() { FState->AlignParts(); }

    // ---- mouse and menu ----
    TChartMouse& Mouse() const { return *FMouse; }
    TGraphMenu& PopupMenu() const { return *FMenu; }
    // The annotations' menu item, dialog and dragging.
    TAnnotationEditor& Annotations() const { return *FAnnotations; }
    bool ZoomMode() const { return FState->ZoomMode(); }

    // ---- injectable services (tests replace them) ----
    // Asks for a file name; a QFileDialog by default. An empty answer cancels the command.
    void SetFileDialog(TFileDialogRunner Runner) { FFileDialog = std::move(Runner); }
    // Shows the print preview of "Печать..."; Qt's print preview by default.
    void SetPrintPreview(TPrintPreviewRunner Runner) { FPrintPreview = std::move(Runner); }
    // Shows the error of a menu command or gesture; a message box by default.
    void SetErrorDisplay(TErrorDisplay Display);
    // Decimal separator of the text export and the readout; the system locale's by default.
    void SetDecimalSeparator(char Separator);
    char DecimalSeparator() const { return FSeparator; }

    // ---- menu commands (the menu runs them through the error display; called directly they
    // throw) ----
    // Before the menu shows: adapts its items to the chart.
    void PopupMenuPopup();
    // OnSettingsClick when assigned, else the settings dialog.
    void SettingsClick(QObject* Sender);
    // The settings dialog round trip.
    void ShowSettingsDialog();
    void SaveDataClick();
    void SaveChartClick();
    void LoadChartClick();
    // The last rendering on the clipboard, as SVG with a PNG.
    void CopyClick();
    void LegendsClick();
    void LogYClick();
    // Sender is a series item of the menu; anything else, or a tag that is no series, is ignored.
    void SeriesItemClick(QObject* Sender);
    void ZoomClick();
    // Both axes autoscaled and zoom mode disarmed; a step of the zoom history.
    void AutoscaleClick();
    // One step back or forward in the zoom history; nothing when there is none.
    void BackClick();
    void ForwardClick();
    // The last rendering at the chart's size as a PNG, SVG or PDF file, by the name's extension.
    void SavePictureClick();
    // The last rendering printed as vectors, fitted to the page, through the print preview.
    void PrintClick();

    // ---- keyboard ----
    // Escape: the running gesture called off (its frame or cross-hair erased, the pointer let go,
    // a pan's ranges put back), the bubble taken away, zoom mode disarmed. Returns whether
    // anything was called off.
    bool EscapePressed();
    // Opens the pop-up menu over the middle of the plot, as Shift+F10 and the Menu key do.
    void PopupFromKeyboard();
    // The bottom-strip text of a readout, with this chart's decimals and separator.
    QString CursorReadoutText(const TCursorReadout& Readout) const;

    // ---- events ----
    TGraphNotifyEvent OnAfterDraw;         // after every rendering, once the picture is shown
    TGraphNotifyEvent OnEnvironmentChange; // settings dialog closed with OK, before the redraw
    TGraphMenuEvent OnSettingsClick;       // when assigned, replaces the settings dialog
    TGraphNotifyEvent OnRangeChange;       // the user changed the ranges by zoom or drag
    TGraphCursorEvent OnCursorValue;       // world values under the pointer
    TGraphReadoutEvent OnCursorReadout;    // the cross-hair's readout, on every move

protected:
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ApplyParts();
    void ShowPicture();
    void CreatePopupMenu();
    void ConnectItem(QAction* Item, void (TGraphSimple::*Handler)());
    void ApplyZoomCursor();
    // The image's keys; true when the key was a command of the chart.
    bool KeyPressed(const QKeyEvent& Event);
    // The file name the dialog returns for Request; empty when cancelled.
    QString AskFileName(const TFileDialogRequest& Request);

    QScrollBar* FHorzBar = nullptr;
    QScrollBar* FVertBar = nullptr;
    TGraphImage* FImage = nullptr;
    std::unique_ptr<TTextMetrics> FMetrics;
    std::unique_ptr<TGraphState> FState;
    // Destroyed before the image it holds the pointer for, and before the state.
    std::unique_ptr<TChartMouse> FMouse;
    std::unique_ptr<TAnnotationEditor> FAnnotations;
    TGraphMenu* FMenu = nullptr; // child of the image
    TFileDialogRunner FFileDialog;
    TPrintPreviewRunner FPrintPreview;
    TErrorDisplay FErrorDisplay;
    char FSeparator = '.';
};

} // namespace kestrom
