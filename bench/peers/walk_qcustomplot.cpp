// QCustomPlot: the random walk of DATA (float64 pairs x, y) as one line into a 936 x 515 PNG OUT,
// WIDTH pixels wide (1 unless given), dashed with "dash".
//   walk_qcustomplot walk.bin walk.png [WIDTH [dash]]
#include <qcustomplot.h>

#include <QApplication>
#include <QFile>
#include <QVector>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5)
        return 2;
    QApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    const qsizetype n = bytes.size() / 16;
    QVector<double> x(n), y(n);
    const char* p = bytes.constData();
    for (qsizetype i = 0; i < n; ++i) {
        std::memcpy(&x[i], p + 16 * i, 8);
        std::memcpy(&y[i], p + 16 * i + 8, 8);
    }
    QCustomPlot plot;
    plot.resize(936, 515);
    QCPGraph* graph = plot.addGraph();
    graph->setData(x, y, true);
    if (argc >= 4)
        graph->setPen(
            QPen(Qt::blue, std::atoi(argv[3]),
                 argc == 5 && std::strcmp(argv[4], "dash") == 0 ? Qt::DashLine : Qt::SolidLine));
    plot.rescaleAxes();
    return plot.savePng(QString::fromLocal8Bit(argv[2]), 936, 515) ? 0 : 1;
}
