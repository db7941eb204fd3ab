// chart-headless: a chart made and saved without any widget, as a server or a batch job would.
//   chart-headless FILE    FILE.png, FILE.svg or FILE.pdf: the picture in that format
// TGraphState is the chart without a window: it holds the series, the settings, the axis labels
// and the captions, lays them out at a given size and records the picture, which the gui library
// writes to a file. Qt only measures and draws the texts, on its offscreen platform.
#include <kestromcharts/core/chart/graph_state.h>
#include <kestromcharts/gui/paint/picture_file.h>
#include <kestromcharts/gui/paint/qt_text_metrics.h>

#include <QGuiApplication>

#include <cmath>
#include <iostream>

using namespace kestrom;

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: chart-headless FILE.png|FILE.svg|FILE.pdf\n";
        return 2;
    }
    const std::optional<TPictureKind> kind = PictureKindOf(argv[1]);
    if (!kind) {
        std::cerr << "chart-headless: the file must end in .png, .svg or .pdf\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts without a display
    QGuiApplication app(argc, argv);

    TQtTextMetrics metrics;
    TGraphState chart(metrics);
    TFuncForGraph* wave = chart.Funcs.AddNew();
    wave->Name = "sin x";
    wave->StyleIndex = 1;
    TFuncForGraph* damped = chart.Funcs.AddNew();
    damped->Name = "damped";
    damped->StyleIndex = 2;
    for (int i = 0; i <= 200; ++i) {
        const double x = i / 20.0;
        wave->AddPoint(x, std::sin(x));
        damped->AddPoint(x, std::exp(-x / 4) * std::cos(2 * x));
    }
    chart.Environment.FuncStyles[1].LineColor = 0xC06000; // colours are 0x00BBGGRR
    chart.Environment.FuncStyles[2].LineColor = 0x2020D0;
    chart.Environment.FuncStyles[2].LineWidth = 2;
    chart.Captions[kCaptionTop1] = "Two waves"; // texts are Windows-1251 bytes
    chart.Environment.ShowCaptions[kCaptionTop1] = 1;

    chart.SetActive(true);
    chart.ControlResize(800, 450);
    chart.Redraw();
    try {
        SavePictureFile(chart.Metafile(), argv[1], *kind);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
