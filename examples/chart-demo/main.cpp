// chart-demo: one chart of our own data with Kestrom's chart widget.
//   chart-demo             a window with the chart: right-click for its menu, the wheel zooms
//   chart-demo --png FILE  the same chart written as a PNG picture, without a window
#include "gui/chart/graph_simple.h"
#include "gui/paint/picture_file.h"

#include <QApplication>

#include <cmath>
#include <cstring>
#include <iostream>

using namespace kestrom;

void FillChart(TGraphSimple& Chart) {
    // A series draws with the style entry (1..100) of the chart's settings record it names.
    TFuncForGraph* price = Chart.Funcs().AddNew();
    price->Name = "Price";
    price->StyleIndex = 1;
    TFuncForGraph* volume = Chart.Funcs().AddNew();
    volume->Name = "Volume";
    volume->StyleIndex = 2;
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month) {
        price->AddPoint(month, 60 + 25 * std::sin(month / 2.0));
        volume->AddPoint(month, 15 + 10 * (month % 4));
        Chart.LegendsX().Add(months[month - 1], month); // the X axis shows these texts
    }
    TGraphEnvironment& settings = Chart.Environment();
    settings.FuncStyles[1].PointStyle = pstCircle; // a line with round markers
    settings.FuncStyles[1].LineColor = 0x0000C0;   // colours are 0x00BBGGRR
    settings.FuncStyles[1].LineWidth = 2;
    settings.FuncStyles[2].PointStyle = pstColumns; // columns instead of a line
    settings.FuncStyles[2].PointColor = 0xD09050;
    settings.AutoScaleY = false; // Y from 0 to 100 rather than from the data
    settings.RangeMinY.Set(0);
    settings.RangeMaxY.Set(100);
    // Texts are Windows-1251 bytes (ASCII as it is; see core/text/cp1251.h for UTF-8).
    Chart.Captions()[kCaptionTop1] = "Sales in 2026";
    Chart.Captions()[kCaptionLeft] = "thousands";
}

int main(int argc, char* argv[]) {
    const bool headless = argc == 3 && std::strcmp(argv[1], "--png") == 0;
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts without a display
    QApplication app(argc, argv);

    TGraphSimple chart(nullptr);
    FillChart(chart);
    chart.setWindowTitle("Kestrom chart demo");
    chart.resize(800, 480);
    chart.SetActive(true); // shows the chart and draws it at its size
    if (!headless)
        return app.exec();
    try {
        SavePictureFile(chart.Metafile(), argv[2], TPictureKind::Png);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
