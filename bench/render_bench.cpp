// A whole rendering as the chart control makes it: the renderer's Draw into a display list, then
// the replay into a chart-sized image. Each run also copies the series' x and y arrays, so the
// reported ratio compares the drawing with merely touching the data, on any machine.
#include "core/calc/calculator_charts.h"
#include "core/chart/graph_state.h"
#include "core/series/func_for_graph.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_text_metrics.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using namespace kestrom;

constexpr int kWidth = 936;
constexpr int kHeight = 515;

void EnsureQt() {
    static int Argc = 1;
    static char Arg0[] = "kestrom_bench";
    static char* Argv[] = {Arg0, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication App(Argc, Argv);
}

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Times Draw + replay of Graph, and beside it a memcpy of every series' X and Y values.
void TimeRendering(benchmark::State& State, TGraphState& Graph) {
    std::vector<double> Xs, Ys;
    for (int i = 1; i <= Graph.Funcs.Count(); ++i) {
        const TFuncForGraph& F = *Graph.Funcs.Items(i);
        for (int j = 1; j <= F.Count(); ++j) {
            Xs.push_back(F.GetX(j));
            Ys.push_back(F.GetY(j));
        }
    }
    std::vector<double> Xd(Xs.size()), Yd(Ys.size());
    QImage Image(kWidth, kHeight, QImage::Format_RGB32);
    Graph.SetActive(true);
    Graph.ControlResize(kWidth, kHeight);
    Graph.UpdateAxisRanges();

    // Thread CPU time: the machine is shared, wall time would measure the neighbours.
    double DrawSeconds = 0, CopySeconds = 0;
    for (auto _ : State) {
        const double T0 = ThreadSeconds();
        Graph.Render();
        Image.fill(Qt::white);
        PaintMetafileOnImage(Graph.Metafile(), Image);
        const double T1 = ThreadSeconds();
        std::memcpy(Xd.data(), Xs.data(), Xs.size() * sizeof(double));
        std::memcpy(Yd.data(), Ys.data(), Ys.size() * sizeof(double));
        benchmark::ClobberMemory();
        const double T2 = ThreadSeconds();
        DrawSeconds += T1 - T0;
        CopySeconds += T2 - T1;
        State.SetIterationTime(T1 - T0);
    }
    benchmark::DoNotOptimize(Xd.data());
    benchmark::DoNotOptimize(Yd.data());
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["points"] = static_cast<double>(Xs.size());
    State.counters["memcpy_us"] = CopySeconds / Iterations * 1e6;
    State.counters["ratio"] = CopySeconds > 0 ? DrawSeconds / CopySeconds : 0;
}

// One line series of n points: a random walk, as a long equity simulation looks.
void BM_DrawAndReplayLine(benchmark::State& State) {
    EnsureQt();
    TQtTextMetrics Metrics;
    TGraphState Graph(Metrics);
    TFuncForGraph& F = *Graph.Funcs.AddNew();
    F.StyleIndex = 1;
    // A plain one-pixel line: markers on a million points would measure the markers.
    Graph.Environment.FuncStyles[1].PointStyle = 0;
    Graph.Environment.FuncStyles[1].LineWidth = 1;
    std::uint32_t Noise = 12345;
    double V = 100;
    for (std::int64_t i = 0; i < State.range(0); ++i) {
        Noise = Noise * 1664525u + 1013904223u;
        V += (Noise >> 31) != 0 ? 1.0 : -1.0;
        F.AddPoint(static_cast<double>(i), V);
    }
    TimeRendering(State, Graph);
}

// The calculator's three charts after a calculation and a simulation with the window's inputs.
void BM_DrawAndReplayCalculatorChart(benchmark::State& State) {
    EnsureQt();
    TQtTextMetrics Metrics;
    TGraphState GraphTWR(Metrics), GraphDistr(Metrics), GraphEquity(Metrics);
    TCalculatorCharts Charts(GraphTWR, GraphDistr, GraphEquity);
    const TCalcInputs Inputs{2.0, -1.0, 50.0, 40};
    Charts.Calculate(Inputs, '.');
    Charts.SimulateEquity(Inputs, 0.5, false, 1);
    TGraphState* Graphs[] = {&GraphTWR, &GraphDistr, &GraphEquity};
    TimeRendering(State, *Graphs[State.range(0)]);
}

BENCHMARK(BM_DrawAndReplayLine)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// 0 TWR and growth, 1 distribution, 2 equity.
BENCHMARK(BM_DrawAndReplayCalculatorChart)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
