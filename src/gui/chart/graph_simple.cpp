/*
 * Wraps the windowless TGraphState in a widget: the state decides ranges, bars, layout and when to
 * render, and calls back through its hooks. The widget then places its image and two scroll bars,
 * rasterises the state's picture and raises its own events with itself as sender. Resizes and bar
 * scrolls flow the other way, into the state. The pop-up menu's items, the image's keys and the
 * gestures of TChartMouse all end in the state's commands. Menu and key commands run through
 * RunGuarded with the shared error display, and file commands first ask the injectable file dialog
 * for a name.
 */
#include "gui/chart/graph_simple.h"

#include "gui/chart/annotation_editor.h"
#include "gui/chart/chart_mouse.h"
#include "gui/chart/graph_image.h"
#include "gui/chart/graph_menu.h"
#include "gui/dialogs/dialog_support.h"
#include "gui/dialogs/form_env_grph.h"
#include "gui/paint/clipboard.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/picture_file.h"
#include "gui/paint/qt_fonts.h"
#include "gui/paint/qt_text_metrics.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <filesystem>

namespace kestrom {

namespace {

// TRect keeps edges, while QRect wants origin and size, so width and height come from the TRect.
QRect ToQRect(const TRect& R) {
    return QRect(R.Left, R.Top, R.Width(), R.Height());
}

// Copies a bar's setting without letting the bar report it back as a user's scroll.
void ApplyBar(QScrollBar& Bar, const TScrollBarSetting& Setting, const TRect& Place) {
    // Without the blocker, setValue would emit valueChanged and feed the state's own position back
    // to it as a scroll.
    const QSignalBlocker blocker(Bar);
    Bar.setGeometry(ToQRect(Place));
    // A hidden bar keeps its old page step and value; only a visible bar takes the state's
    // numbers.
    if (Setting.Visible) {
        Bar.setPageStep(Setting.LargeChange);
        Bar.setValue(Setting.Position);
    }
    Bar.setVisible(Setting.Visible);
}

QScrollBar* NewBar(Qt::Orientation Kind, QWidget* Parent) {
    auto* bar = new QScrollBar(Kind, Parent);
    // The range is set once here; ApplyBar only moves the page step and value within it.
    bar->setRange(ScrollBarMin, ScrollBarMax);
    // Hidden until the state's first setting says the bar is visible.
    bar->hide();
    return bar;
}

} // namespace

TGraphSimple::TGraphSimple(QWidget* Owner)
    : QWidget(Owner), FMetrics(std::make_unique<TQtTextMetrics>()), FFileDialog(RunQFileDialog),
      FPrintPreview(RunQPrintPreview), FErrorDisplay(MessageBoxErrorDisplay(this)) {
    // Hidden until SetActive(true).
    hide();
    FImage = new TGraphImage(this);
    // A change of the screen's pixel ratio makes ShowPicture rasterise the same picture again at
    // the new ratio.
    FImage->OnRatioChange = [this] { ShowPicture(); };
    FHorzBar = NewBar(Qt::Horizontal, this);
    FVertBar = NewBar(Qt::Vertical, this);
    // The platform's standard thickness of a horizontal bar.
    FState = std::make_unique<TGraphState>(*FMetrics, FHorzBar->sizeHint().height());

    // The state's hooks call back into this widget, and each chart event is forwarded only when
    // assigned, with *this as sender.
    TGraphState& state = *FState;
    state.OnPartsAligned = [this] { ApplyParts(); };
    state.OnShowPicture = [this] { ShowPicture(); };
    state.OnAfterDraw = [this] {
        if (OnAfterDraw)
            OnAfterDraw(*this);
    };
    state.OnEnvironmentChange = [this] {
        if (OnEnvironmentChange)
            OnEnvironmentChange(*this);
    };
    state.OnRangeChange = [this] {
        if (OnRangeChange)
            OnRangeChange(*this);
    };
    state.OnCursorValue = [this](double X, double Y) {
        if (OnCursorValue)
            OnCursorValue(*this, X, Y);
    };
    state.OnCursorReadout = [this](const TCursorReadout& Readout) {
        if (OnCursorReadout)
            OnCursorReadout(*this, Readout);
    };

    // Each time zoom mode is armed or ended, the pointer's shape is updated.
    state.OnZoomModeChange = [this] { ApplyZoomCursor(); };

    // The handlers read the bar's own position, whatever the event carried.
    connect(FHorzBar, &QScrollBar::valueChanged, this,
            [this] { FState->Scroll(TAxisId::X, FHorzBar->value()); });
    // Each bar drives only its own axis: horizontal is X, vertical is Y.
    connect(FVertBar, &QScrollBar::valueChanged, this,
            [this] { FState->Scroll(TAxisId::Y, FVertBar->value()); });

    // The gestures need the state, the image they watch and the text metrics, so they are made
    // after all three.
    FMouse = std::make_unique<TChartMouse>(state, *FImage, *FMetrics);
    FMouse->SetErrorDisplay(FErrorDisplay);
    FImage->installEventFilter(this);
    CreatePopupMenu();
    // After the gestures' filter, so a press on an annotation's text reaches it first.
    FAnnotations = std::make_unique<TAnnotationEditor>(state, *FImage, *FMenu->Menu());
    FAnnotations->SetErrorDisplay(FErrorDisplay);
    // Sets the separator in the gestures and the renderer, which exist only from this point on.
    SetDecimalSeparator(SystemDecimalSeparator());
}

TGraphSimple::~TGraphSimple() {
    // The state's hooks point back here; no late resize or scroll may reach them.
    FHorzBar->disconnect(this);
    FVertBar->disconnect(this);
    FImage->removeEventFilter(this);
    FState->OnPartsAligned = nullptr;
    FState->OnShowPicture = nullptr;
    FState->OnZoomModeChange = nullptr;
    // The gestures let the pointer go while the image still exists.
    FMouse.reset();
}

const QImage& TGraphSimple::Picture() const {
    return FImage->Picture();
}

void TGraphSimple::SetActive(bool Value) {
    // The state is switched before the widget is shown, so the first resize after showing already
    // finds it active.
    FState->SetActive(Value);
    setVisible(Value);
}

void TGraphSimple::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    // The state only records the size here; if it places the parts, ApplyParts is reached through
    // OnPartsAligned.
    FState->ControlResize(width(), height());
}

void TGraphSimple::ApplyParts() {
    const TGraphState& state = *FState;
    // The image and both bars take the rectangles the state computed; the widget adds no layout of
    // its own.
    FImage->setGeometry(ToQRect(state.ImageRect()));
    ApplyBar(*FHorzBar, state.Bar(TAxisId::X), state.BarRect(TAxisId::X));
    ApplyBar(*FVertBar, state.Bar(TAxisId::Y), state.BarRect(TAxisId::Y));
}

void TGraphSimple::ShowPicture() {
    // The layout stays in the widget's pixels; the screen's finer pixels make the lines, texts
    // and markers sharp.
    FImage->SetPicture(MetafileToImage(FState->Metafile(), Qt::white, FImage->devicePixelRatioF()));
    // Frames, cross-hair and bubble went with the old picture.
    FMouse->PictureReplaced();
}

void TGraphSimple::SetErrorDisplay(TErrorDisplay Display) {
    FErrorDisplay = std::move(Display);
    // The gestures and the annotation editor keep their own copies, so each is handed the new
    // display.
    FMouse->SetErrorDisplay(FErrorDisplay);
    FAnnotations->SetErrorDisplay(FErrorDisplay);
}

void TGraphSimple::SetDecimalSeparator(char Separator) {
    FSeparator = Separator;
    FMouse->SetDecimalSeparator(Separator);
    FState->Renderer.SetDecimalSeparator(Separator);
}

// ---- pop-up menu ----

void TGraphSimple::CreatePopupMenu() {
    FMenu = new TGraphMenu(FImage);
    TGraphMenu& menu = *FMenu;
    // Each time the menu is about to open, its items are adapted to the chart's current state.
    connect(menu.Menu(), &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });
    connect(menu.miSettings, &QAction::triggered, this,
            [this] { RunGuarded([this] { SettingsClick(FMenu->miSettings); }, FErrorDisplay); });
    ConnectItem(menu.miSaveData, &TGraphSimple::SaveDataClick);
    ConnectItem(menu.miSaveChart, &TGraphSimple::SaveChartClick);
    ConnectItem(menu.miLoadChart, &TGraphSimple::LoadChartClick);
    ConnectItem(menu.miCopy, &TGraphSimple::CopyClick);
    ConnectItem(menu.miLegends, &TGraphSimple::LegendsClick);
    ConnectItem(menu.miZoom, &TGraphSimple::ZoomClick);
    ConnectItem(menu.miAutoscale, &TGraphSimple::AutoscaleClick);
    ConnectItem(menu.miLogY, &TGraphSimple::LogYClick);
    ConnectItem(menu.miBack, &TGraphSimple::BackClick);
    ConnectItem(menu.miForward, &TGraphSimple::ForwardClick);
    ConnectItem(menu.miSavePicture, &TGraphSimple::SavePictureClick);
    ConnectItem(menu.miPrint, &TGraphSimple::PrintClick);
    // The series items are rebuilt each time the menu opens, so their clicks arrive through the
    // menu's one signal instead of per-item connections here.
    connect(&menu, &TGraphMenu::SeriesItemTriggered, this, [this](QObject* Item) {
        RunGuarded([this, Item] { SeriesItemClick(Item); }, FErrorDisplay);
    });

    // The menu opens on the image, but not over a gesture that holds the pointer.
    FImage->setContextMenuPolicy(Qt::CustomContextMenu);
    // The Menu key may come both as a key and as the platform's own menu request: one menu.
    connect(FImage, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        // The visibility check keeps a second request from reopening a menu that is already shown.
        if (!FMouse->Gestures().Dragging() && !FMenu->Menu()->isVisible())
            FMenu->Menu()->popup(FImage->mapToGlobal(At));
    });
}

void TGraphSimple::ConnectItem(QAction* Item, void (TGraphSimple::*Handler)()) {
    // The member pointer is called on this inside RunGuarded, so an exception thrown by any
    // command goes to the error display.
    connect(Item, &QAction::triggered, this, [this, Handler] {
        RunGuarded([this, Handler] { (this->*Handler)(); }, FErrorDisplay);
    });
}

void TGraphSimple::PopupMenuPopup() {
    FMenu->Adapt(*FState);
}

void TGraphSimple::SettingsClick(QObject* Sender) {
    if (OnSettingsClick) {
        // The handler is copied first, so it may reassign OnSettingsClick while it runs without
        // destroying the function being called.
        const TGraphMenuEvent handler = OnSettingsClick;
        handler(Sender);
        return;
    }
    ShowSettingsDialog();
}

void TGraphSimple::ShowSettingsDialog() {
    {
        TDrawParams params{&Funcs(),    &LegendsX(),    &LegendsY(),
                           &Captions(), &Environment(), &FState->Extension};
        TFormEnvGrph dialog(this);
        dialog.SetFileDialog(FFileDialog);
        dialog.SetErrorDisplay(FErrorDisplay);
        dialog.SetDecimalSeparator(FSeparator);
        // The dialog works on copies and opens on the page shown last, which it writes back
        // however it ends.
        if (!dialog.Execute(FState->SettingsPage, params))
            return;
        // params now refers to the dialog's copies; they are taken over before the dialog goes.
        Environment() = *params.Environment;
        // The extension is taken over only when the dialog left a pointer to it.
        if (params.Extension != nullptr)
            FState->Extension = *params.Extension;
        Captions() = *params.Captions;
        LegendsX().Assign(*params.LegendsX);
        LegendsY().Assign(*params.LegendsY);
        // The series are replaced only when the dialog reports they changed.
        if (dialog.FuncsChanged())
            Funcs().Assign(*params.Funcs);
    }
    if (OnEnvironmentChange)
        OnEnvironmentChange(*this);
    Redraw();
}

QString TGraphSimple::AskFileName(const TFileDialogRequest& Request) {
    // Without a runner the name is empty, so the command is cancelled.
    return FFileDialog ? FFileDialog(this, Request) : QString();
}

void TGraphSimple::SaveDataClick() {
    const QString name = AskFileName(SaveDataDialogRequest());
    if (!name.isEmpty())
        FState->SaveDataToText(PathOfFileName(name), FSeparator, SavedTextEncoding());
}

void TGraphSimple::SaveChartClick() {
    const QString name = AskFileName(SaveChartDialogRequest());
    if (!name.isEmpty())
        FState->SaveChartToFile(PathOfFileName(name));
}

void TGraphSimple::LoadChartClick() {
    const QString name = AskFileName(LoadChartDialogRequest());
    if (name.isEmpty())
        return;
    // The chart is loaded even when its extension was damaged; the user hears what was left out.
    const std::string warning =
        FState->LoadChartFromFile(PathOfFileName(name), TReadSource::RegularFileOnly);
    // The warning is shown only when non-empty and a display is set; the loaded chart stays either
    // way.
    if (!warning.empty() && FErrorDisplay)
        FErrorDisplay(QString::fromStdString(warning));
}

void TGraphSimple::CopyClick() {
    CopyMetafileToClipboard(FState->Metafile());
}

void TGraphSimple::LegendsClick() {
    FState->ToggleLegends();
}

void TGraphSimple::LogYClick() {
    FState->ToggleLogY();
}

void TGraphSimple::SeriesItemClick(QObject* Sender) {
    // Only the sub-menu's own items carry a series tag.
    if (!Sender || Sender->parent() != FMenu->FuncsMenu())
        return;
    FState->ToggleSeriesVisible(TGraphMenu::SeriesTag(Sender));
}

void TGraphSimple::ZoomClick() {
    FState->ArmZoomMode();
}

void TGraphSimple::AutoscaleClick() {
    FState->Autoscale();
}

void TGraphSimple::BackClick() {
    FState->GoBack();
}

void TGraphSimple::ForwardClick() {
    FState->GoForward();
}

void TGraphSimple::SavePictureClick() {
    const QString name = AskFileName(SavePictureDialogRequest());
    if (name.isEmpty())
        return;
    const std::filesystem::path path = PathOfFileName(name);
    // For example, "chart.bmp" gives no kind and the command throws, so the menu's guard shows the
    // message.
    const std::optional<TPictureKind> kind = PictureKindOf(path);
    if (!kind)
        throw Exception("Изображение сохраняется только в файл PNG, SVG или PDF (.png, .svg, "
                        ".pdf): " +
                        name.toStdString());
    SavePictureFile(FState->Metafile(), path, *kind);
}

void TGraphSimple::PrintClick() {
    // Without a preview runner, printing does nothing.
    if (!FPrintPreview)
        return;
    const TMetafile& picture = FState->Metafile();
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinterFor(printer, picture);
    // The lambda holds a reference to the state's picture and prints it when the preview asks.
    FPrintPreview(this, printer,
                  [&picture](QPrinter& Printer) { PrintMetafile(Printer, picture); });
}

bool TGraphSimple::EscapePressed() {
    // Both checks run before the zoom mode is ended, so the zoom mode is read while still armed,
    // and both gesture and zoom are called off whatever the other returned.
    const bool called = FMouse->Escape();
    const bool armed = FState->ZoomMode();
    FState->EndZoomMode();
    return called || armed;
}

void TGraphSimple::PopupFromKeyboard() {
    // Same rule as the mouse's request: no menu during a drag, and none over a menu already shown.
    if (FMouse->Gestures().Dragging() || FMenu->Menu()->isVisible())
        return;
    const TGraphLayout& layout = FState->Renderer.GetLayout();
    QPoint at = FImage->rect().center();
    // For example, PlotLeft 40, PlotWidth 300, PlotTop 10 and PlotHeight 200 give the point (190,
    // 110). With no plot area yet, the image's centre is used.
    if (layout.PlotWidth > 0 && layout.PlotHeight > 0)
        at = QPoint(layout.PlotLeft + layout.PlotWidth / 2, layout.PlotTop + layout.PlotHeight / 2);
    // The annotation editor is told the point before the menu opens.
    FAnnotations->MenuAt(at);
    FMenu->Menu()->popup(FImage->mapToGlobal(at));
}

QString TGraphSimple::CursorReadoutText(const TCursorReadout& Readout) const {
    const TGraphEnvironment& env = FState->Environment;
    // The kestrom:: prefix reaches the free function, which this member's own name would otherwise
    // hide.
    return Cp1251ToQString(
        kestrom::CursorReadoutText(Readout, env.DecimalsX, env.DecimalsY, FSeparator));
}

bool TGraphSimple::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FImage && Event->type() == QEvent::KeyPress) {
        // handled is set only when KeyPressed returns, and false lets the key go on to the image.
        bool handled = false;
        RunGuarded([&] { handled = KeyPressed(static_cast<QKeyEvent&>(*Event)); }, FErrorDisplay);
        return handled;
    }
    return QWidget::eventFilter(Watched, Event);
}

bool TGraphSimple::KeyPressed(const QKeyEvent& Event) {
    // Keypad keys are the same keys.
    const Qt::KeyboardModifiers keys = Event.modifiers() & ~Qt::KeypadModifier;
    switch (Event.key()) {
    case Qt::Key_Escape:
        // Escape is consumed only when something was called off, so otherwise it goes on to the
        // image.
        return keys == Qt::NoModifier && EscapePressed();
    case Qt::Key_Left:
        if (keys != Qt::AltModifier)
            return false;
        BackClick();
        return true;
    case Qt::Key_Backspace:
        if (keys != Qt::NoModifier)
            return false;
        BackClick();
        return true;
    case Qt::Key_Right:
        if (keys != Qt::AltModifier)
            return false;
        ForwardClick();
        return true;
    case Qt::Key_Home:
        if (keys != Qt::NoModifier)
            return false;
        AutoscaleClick();
        return true;
    case Qt::Key_F10:
        if (keys != Qt::ShiftModifier)
            return false;
        PopupFromKeyboard();
        return true;
    case Qt::Key_Menu:
        // The Menu key opens the menu whatever modifiers are held.
        PopupFromKeyboard();
        return true;
    default:
        return false;
    }
}

void TGraphSimple::ApplyZoomCursor() {
    // The cross cursor marks the whole chart widget while zoom mode is armed, and unsetCursor
    // returns to the parent's cursor.
    if (FState->ZoomMode())
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

} // namespace kestrom
