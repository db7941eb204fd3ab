#include "gui/chart/graph_simple.h"

#include "gui/chart/graph_image.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_text_metrics.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>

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

QScrollBar* NewBar(Qt::Orientation Kind, QWidget* Parent) {
    auto* bar = new QScrollBar(Kind, Parent);
    bar->setRange(ScrollBarMin, ScrollBarMax);
    bar->hide();
    return bar;
}

} // namespace

TGraphSimple::TGraphSimple(QWidget* Owner)
    : QWidget(Owner), FMetrics(std::make_unique<TQtTextMetrics>()) {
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

    // The handlers read the bar's own position, whatever the event carried.
    connect(FHorzBar, &QScrollBar::valueChanged, this, [this] { HorzScroll(); });
    connect(FVertBar, &QScrollBar::valueChanged, this, [this] { VertScroll(); });
}

TGraphSimple::~TGraphSimple() {
    // The state's hooks point back here; no late resize or scroll may reach them.
    FHorzBar->disconnect(this);
    FVertBar->disconnect(this);
    FState->OnPartsAligned = nullptr;
    FState->OnShowPicture = nullptr;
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
}

void TGraphSimple::HorzScroll() {
    FState->HorzScroll(FHorzBar->value());
}

void TGraphSimple::VertScroll() {
    FState->VertScroll(FVertBar->value());
}

} // namespace kestrom
