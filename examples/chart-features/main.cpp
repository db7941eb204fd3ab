// chart-features: what TGraphExtension adds to a chart, saved as a picture.
//   chart-features FILE    FILE.png, FILE.svg or FILE.pdf
// A forecast with its spread: the band between the low and the high series is shaded, the lines
// stay as its edges, and an annotation with an arrow points at the peak of the middle line. The X
// axis is a calendar: one point a day, ticks on the Mondays or months the width allows. A fourth
// series, growing by orders of magnitude, has a logarithmic Y axis of its own on the right.
#include <kestromcharts/core/chart/graph_state.h>
#include <kestromcharts/core/render/date_ticks.h>
#include <kestromcharts/gui/paint/picture_file.h>
#include <kestromcharts/gui/paint/qt_text_metrics.h>

#include <QGuiApplication>

#include <cmath>
#include <iostream>

using namespace kestrom;

int main(int argc, char* argv[]) {
    const std::optional<TPictureKind> kind = argc == 2 ? PictureKindOf(argv[1]) : std::nullopt;
    if (!kind) {
        std::cerr << "usage: chart-features FILE.png|FILE.svg|FILE.pdf\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    TQtTextMetrics metrics;
    TGraphState chart(metrics);
    const char* names[] = {"low", "middle", "high", "volume"};
    TFuncForGraph* series[4];
    for (int s = 0; s < 4; ++s) {
        series[s] = chart.Funcs.AddNew();
        series[s]->Name = names[s];
        series[s]->StyleIndex = static_cast<std::uint8_t>(s + 1);
    }
    double peakX = 0, peakY = -1e300;
    for (int i = 0; i <= 100; ++i) {
        const double x = DateNumber(2026, 1, 5) + i; // days since 30.12.1899
        const double middle = 10 + 5 * std::sin(i / 12.0) + i / 20.0;
        const double spread = 1 + i / 25.0;
        series[0]->AddPoint(x, middle - spread);
        series[1]->AddPoint(x, middle);
        series[2]->AddPoint(x, middle + spread);
        series[3]->AddPoint(x, 50 * std::pow(1.06, i));
        if (middle > peakY) {
            peakX = x;
            peakY = middle;
        }
    }
    chart.Environment.FuncStyles[1].LineColor = 0xD09060; // colours are 0x00BBGGRR
    chart.Environment.FuncStyles[3].LineColor = 0xD09060;
    chart.Environment.FuncStyles[2].LineWidth = 2;
    chart.Environment.FuncStyles[4].LineColor = 0x208020;
    chart.Environment.ShowLegends = 1;

    // The high series (style 3) is filled down to the low one (style 1).
    TGraphExtension& ext = chart.Extension;
    ext.Style(3).BandTo = 1;
    ext.Style(3).BandColor = 0xD09060;
    ext.Style(3).BandOpacity = 72;
    ext.AxisX.Date = true; // or set ext.AxisX.DateFormat, e.g. "dd.MM.yy"
    // The volume (style 4) on a logarithmic axis of its own, on the right.
    ext.Style(4).RightAxis = true;
    ext.AxisY2.Log = true;
    ext.AxisY2.Title = "volume";

    TAnnotation peak;
    peak.X = peakX;
    peak.Y = peakY;
    peak.Text = "peak"; // texts are Windows-1251 bytes
    peak.Font = TFontRec::Make("Arial", 0, 10, TFontRec::kBold, 204);
    peak.Color = 0x2020D0;
    peak.Arrow = true;
    peak.OffsetX = -80; // the text's top-left corner, left of and above the point
    peak.OffsetY = -40;
    ext.Annotations.push_back(peak);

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
