// chart-live: a random walk that grows by a step ten times a second in Kestrom's chart widget.
//   chart-live                     a window; the chart follows the walk, zoom and pan as usual
//   chart-live --steps N --png F   N steps without a window, then the chart as a PNG picture
#include <kestromcharts/gui/chart/graph_simple.h>
#include <kestromcharts/gui/paint/picture_file.h>

#include <QApplication>
#include <QTimer>

#include <cstring>
#include <iostream>
#include <random>
#include <string>

using namespace kestrom;

int main(int argc, char* argv[]) {
    const bool headless =
        argc == 5 && std::strcmp(argv[1], "--steps") == 0 && std::strcmp(argv[3], "--png") == 0;
    if (headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts without a display
    QApplication app(argc, argv);
    const int steps = headless ? std::stoi(argv[2]) : -1;

    TGraphSimple chart(nullptr);
    TFuncForGraph* walk = chart.Funcs().AddNew();
    walk->Name = "Walk";
    walk->StyleIndex = 1;
    walk->AddPoint(0, 0);
    chart.setWindowTitle("Kestrom live chart");
    chart.resize(800, 480);
    chart.SetActive(true);

    std::mt19937 random(7);
    std::normal_distribution<double> step(0.0, 1.0);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const TFuncPoint last = walk->GetPoint(walk->Count()); // points count from 1
        walk->AddPoint(last.X + 1, last.Y + step(random));
        chart.Redraw(); // new ranges from the data, a new picture
        if (walk->Count() > steps && steps >= 0)
            app.quit();
    });
    timer.start(headless ? 0 : 100);
    const int code = app.exec();
    if (!headless)
        return code;
    try {
        SavePictureFile(chart.Metafile(), argv[4], TPictureKind::Png);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
