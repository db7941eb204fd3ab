#include "gui/chart/graph_simple.h"

#include "gui/chart/chart_mouse.h"
#include "gui/chart/graph_image.h"
#include "gui/chart/graph_menu.h"
#include "gui/paint/clipboard.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_fonts.h"
#include "gui/paint/qt_text_metrics.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <filesystem>

namespace kestrom {

namespace {

QRect ToQRect(const TRect& R) {
    return QRect(R.Left, R.Top, R.Width(), R.Height());
}

// Copies a bar's setting without letting the bar report it back as a user's scroll.
void ApplyBar(QScrollBar& Bar, const TScrollBarSetting& Setting, const TRect& Place) {
    const QSignalBlocker blocker(Bar);
    Bar.setGeometry(ToQRect(Place));
    if (Setting.Visible) {
        Bar.setPageStep(Setting.LargeChange);
        Bar.setValue(Setting.Position);
    }
    Bar.setVisible(Setting.Visible);
}

// The core reads and writes numbers with a one-byte separator; a locale whose separator is not
// plain ASCII gets the point.
char SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() > 0x20 && point.at(0).unicode() < 0x7F)
        return static_cast<char>(point.at(0).unicode());
    return '.';
}

// A file name from a dialog as the core's path, whatever the locale's own encoding.
std::filesystem::path PathOf(const QString& FileName) {
    return std::filesystem::path(FileName.toStdU16String());
}

QScrollBar* NewBar(Qt::Orientation Kind, QWidget* Parent) {
    auto* bar = new QScrollBar(Kind, Parent);
    bar->setRange(ScrollBarMin, ScrollBarMax);
    bar->hide();
    return bar;
}

} // namespace

TGraphSimple::TGraphSimple(QWidget* Owner)
    : QWidget(Owner), FMetrics(std::make_unique<TQtTextMetrics>()), FFileDialog(RunQFileDialog),
      FErrorDisplay(MessageBoxErrorDisplay(this)) {
    // Hidden until SetActive(true).
    hide();
    FImage = new TGraphImage(this);
    FHorzBar = NewBar(Qt::Horizontal, this);
    FVertBar = NewBar(Qt::Vertical, this);
    // The platform's standard thickness of a horizontal bar.
    FState = std::make_unique<TGraphState>(*FMetrics, FHorzBar->sizeHint().height());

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

    state.OnZoomModeChange = [this] { ApplyZoomCursor(); };

    // The handlers read the bar's own position, whatever the event carried.
    connect(FHorzBar, &QScrollBar::valueChanged, this, [this] { HorzScroll(); });
    connect(FVertBar, &QScrollBar::valueChanged, this, [this] { VertScroll(); });

    FMouse = std::make_unique<TChartMouse>(state, *FImage, *FMetrics);
    FMouse->SetErrorDisplay(FErrorDisplay);
    CreatePopupMenu();
    SetDecimalSeparator(SystemDecimalSeparator());
}

TGraphSimple::~TGraphSimple() {
    // The state's hooks point back here; no late resize or scroll may reach them.
    FHorzBar->disconnect(this);
    FVertBar->disconnect(this);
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
    FState->SetActive(Value);
    setVisible(Value);
}

void TGraphSimple::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    FState->ControlResize(width(), height());
}

void TGraphSimple::ApplyParts() {
    const TGraphState& state = *FState;
    FImage->setGeometry(ToQRect(state.ImageRect()));
    ApplyBar(*FHorzBar, state.HorzBar(), state.HorzBarRect());
    ApplyBar(*FVertBar, state.VertBar(), state.VertBarRect());
}

void TGraphSimple::ShowPicture() {
    FImage->SetPicture(MetafileToImage(FState->Metafile()));
    // Frames, cross-hair and bubble went with the old picture.
    FMouse->PictureReplaced();
}

void TGraphSimple::HorzScroll() {
    FState->HorzScroll(FHorzBar->value());
}

void TGraphSimple::VertScroll() {
    FState->VertScroll(FVertBar->value());
}

void TGraphSimple::SetErrorDisplay(TErrorDisplay Display) {
    FErrorDisplay = std::move(Display);
    FMouse->SetErrorDisplay(FErrorDisplay);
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
    connect(&menu, &TGraphMenu::SeriesItemTriggered, this, [this](QObject* Item) {
        RunGuarded([this, Item] { SeriesItemClick(Item); }, FErrorDisplay);
    });

    // The menu opens on the image, but not over a gesture that holds the pointer.
    FImage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FImage, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
        if (!FMouse->Gestures().Dragging())
            FMenu->Menu()->popup(FImage->mapToGlobal(At));
    });
}

void TGraphSimple::ConnectItem(QAction* Item, void (TGraphSimple::*Handler)()) {
    connect(Item, &QAction::triggered, this, [this, Handler] {
        RunGuarded([this, Handler] { (this->*Handler)(); }, FErrorDisplay);
    });
}

void TGraphSimple::PopupMenuPopup() {
    FMenu->Adapt(*FState);
}

void TGraphSimple::SettingsClick(QObject* Sender) {
    if (OnSettingsClick) {
        const TGraphMenuEvent handler = OnSettingsClick;
        handler(Sender);
        return;
    }
    ShowSettingsDialog();
}

void TGraphSimple::ShowSettingsDialog() {
    // The settings dialog is not there yet: until it is, the command shows nothing and changes
    // nothing.
}

QString TGraphSimple::AskFileName(const TFileDialogRequest& Request) {
    return FFileDialog ? FFileDialog(this, Request) : QString();
}

void TGraphSimple::SaveDataClick() {
    const QString name = AskFileName(SaveDataDialogRequest());
    if (!name.isEmpty())
        FState->SaveDataToText(PathOf(name), FSeparator);
}

void TGraphSimple::SaveChartClick() {
    const QString name = AskFileName(SaveChartDialogRequest());
    if (!name.isEmpty())
        FState->SaveChartToFile(PathOf(name));
}

void TGraphSimple::LoadChartClick() {
    const QString name = AskFileName(LoadChartDialogRequest());
    if (!name.isEmpty())
        FState->LoadChartFromFile(PathOf(name), TReadSource::RegularFileOnly);
}

void TGraphSimple::CopyClick() {
    CopyMetafileToClipboard(FState->Metafile());
}

void TGraphSimple::LegendsClick() {
    FState->ToggleLegends();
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

void TGraphSimple::ApplyZoomCursor() {
    if (FState->ZoomMode())
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
}

} // namespace kestrom
