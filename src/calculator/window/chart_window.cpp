#include "calculator/window/chart_window.h"

#include "core/chart/graph_state.h"
#include "gui/chart/graph_simple.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace kestrom {

namespace {

// The calculator's chart size, so a chart saved from it comes back as it was drawn.
constexpr int ChartWindowWidth = 936;
constexpr int ChartWindowHeight = 540;

} // namespace

QString DisplayFileName(const std::filesystem::path& FileName) {
    return QFile::decodeName(QByteArray::fromStdString(FileName.native()));
}

TChartWindow::TChartWindow(const std::filesystem::path& FileName) : FFileName(FileName) {
    setWindowTitle(DisplayFileName(FileName.filename()) + QStringLiteral(" - Kestrom"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FChart = new TGraphSimple(this);
    FChart->setObjectName(QStringLiteral("Graph"));
    layout->addWidget(FChart, 1);

    FReadout = new QLabel(this);
    FReadout->setObjectName(QStringLiteral("lCursor"));
    FReadout->setContentsMargins(6, 2, 6, 2);
    // One line high even while empty, so the chart does not jump when the readout appears.
    FReadout->setFixedHeight(FReadout->fontMetrics().height() + 4);
    layout->addWidget(FReadout);
    FChart->OnCursorReadout = [this](TGraphSimple& Sender, const TCursorReadout& Readout) {
        // Never wider than the window: cut short with "…", whole in the tooltip.
        const QString text = Sender.CursorReadoutText(Readout);
        const int room = std::max(0, FReadout->width() - 12);
        FReadout->setText(FReadout->fontMetrics().elidedText(text, Qt::ElideRight, room));
        FReadout->setToolTip(text);
    };

    // Loaded while the chart is inactive: it draws once, when the window first takes its size.
    FChart->State().LoadChartFromFile(FileName, TReadSource::RegularFileOnly);
    FChart->SetActive(true);
    resize(ChartWindowWidth, ChartWindowHeight);
}

TChartWindow::~TChartWindow() = default;

QString TChartWindow::ReadoutText() const {
    return FReadout->text();
}

TOpenErrorDisplay MessageBoxOpenErrorDisplay() {
    return [](const std::filesystem::path& FileName, const QString& Message) {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), Message,
                        QMessageBox::Ok);
        box.setInformativeText(DisplayFileName(FileName));
        box.exec();
    };
}

std::vector<std::unique_ptr<TChartWindow>>
OpenChartWindows(const std::vector<std::filesystem::path>& FileNames,
                 const TOpenErrorDisplay& Display) {
    std::vector<std::unique_ptr<TChartWindow>> windows;
    for (const std::filesystem::path& name : FileNames) {
        std::unique_ptr<TChartWindow> window;
        try {
            window = std::make_unique<TChartWindow>(name);
        } catch (const std::exception& e) {
            if (Display)
                Display(name, QString::fromUtf8(e.what()));
            continue;
        }
        window->show();
        windows.push_back(std::move(window));
    }
    return windows;
}

} // namespace kestrom
