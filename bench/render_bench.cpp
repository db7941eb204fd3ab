// A whole rendering as the chart control makes it: the renderer's Draw into a display list, then
// the replay into a chart-sized image. Each iteration also copies the series' X and Y arrays, so
// the reported ratio compares the drawing with merely touching the data, on any machine.
//
// Targets: a first drawing of a long line (block index and bounds worked out anew) within 3x
// the copy; a redraw after a pan or zoom of ten million points within 0.1x the copy and below
// 16 ms.
#include "bench_support.h"
#include "calculator/charts/calculator_charts.h"
#include "core/chart/graph_state.h"
#include "core/series/func_for_graph.h"
#include "gui/paint/metafile_painter.h"
#include "gui/paint/qt_text_metrics.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace kestrom;
using kestrom::bench::ThreadSeconds;

constexpr int kWidth = 936;
constexpr int kHeight = 515;

// Times Draw + replay of Graph, Prepare() first (untimed) and Draw() timed, and beside it a
// memcpy of every series' X and Y values.
void TimeRendering(benchmark::State& State, TGraphState& Graph,
                   const std::function<void()>& Prepare, const std::function<void()>& Draw) {
    std::size_t Points = 0;
    for (int i = 1; i <= Graph.Funcs.Count(); ++i)
        Points += static_cast<std::size_t>(Graph.Funcs.Items(i)->Count());
    std::vector<double> Xs(Points), Ys(Points);
    std::size_t At = 0;
    for (int i = 1; i <= Graph.Funcs.Count(); ++i) {
        const TFuncForGraph& F = *Graph.Funcs.Items(i);
        const std::size_t N = static_cast<std::size_t>(F.Count());
        std::memcpy(Xs.data() + At, F.XValues(), N * sizeof(double));
        std::memcpy(Ys.data() + At, F.YValues(), N * sizeof(double));
        At += N;
    }
    std::vector<double> Xd(Points), Yd(Points);
    QImage Image(kWidth, kHeight, QImage::Format_RGB32);
    Graph.SetActive(true);
    Graph.ControlResize(kWidth, kHeight);
    Graph.UpdateAxisRanges();

    double DrawSeconds = 0, CopySeconds = 0;
    for (auto _ : State) {
        Prepare();
        const double T0 = ThreadSeconds();
        Draw();
        Image.fill(Qt::white);
        PaintMetafileOnImage(Graph.Metafile(), Image);
        const double T1 = ThreadSeconds();
        std::memcpy(Xd.data(), Xs.data(), Points * sizeof(double));
        std::memcpy(Yd.data(), Ys.data(), Points * sizeof(double));
        benchmark::ClobberMemory();
        const double T2 = ThreadSeconds();
        DrawSeconds += T1 - T0;
        CopySeconds += T2 - T1;
        State.SetIterationTime(T1 - T0);
    }
    benchmark::DoNotOptimize(Xd.data());
    benchmark::DoNotOptimize(Yd.data());
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["points"] = static_cast<double>(Points);
    State.counters["draw_ms"] = DrawSeconds / Iterations * 1e3;
    State.counters["memcpy_ms"] = CopySeconds / Iterations * 1e3;
    State.counters["ratio"] = CopySeconds > 0 ? DrawSeconds / CopySeconds : 0;
}

void TimeRendering(benchmark::State& State, TGraphState& Graph) {
    TimeRendering(
        State, Graph, [] {}, [&] { Graph.Render(); });
}

// One series of State.range(0) points drawn as a plain one-pixel line (markers on millions of
// points would measure the markers), X ascending unless Unsorted.
TFuncForGraph& LineChart(benchmark::State& State, TGraphState& Graph, bool Unsorted = false) {
    TFuncForGraph& F = *Graph.Funcs.AddNew();
    F.StyleIndex = 1;
    Graph.Environment.FuncStyles[1].PointStyle = 0;
    Graph.Environment.FuncStyles[1].LineWidth = 1;
    Graph.Environment.FuncStyles[1].LineStyle = 0;
    bench::FillRandomWalk(F, State.range(0));
    if (Unsorted) {
        std::vector<double> Xs(F.XValues(), F.XValues() + F.Count());
        std::vector<double> Ys(F.YValues(), F.YValues() + F.Count());
        std::uint32_t Noise = 7;
        for (double& X : Xs) {
            Noise = Noise * 1664525u + 1013904223u;
            X = static_cast<double>(Noise % static_cast<std::uint32_t>(Xs.size()));
        }
        F.FillPoints(F.Count(), [&](double* X, double* Y) {
            std::memcpy(X, Xs.data(), Xs.size() * sizeof(double));
            std::memcpy(Y, Ys.data(), Ys.size() * sizeof(double));
        });
    }
    return F;
}

// The same view drawn again (resize, menu, readout): the block index is already built.
void BM_RedrawLine(benchmark::State& State) {
    bench::EnsureQt();
    TQtTextMetrics Metrics;
    TGraphState Graph(Metrics);
    LineChart(State, Graph);
    TimeRendering(State, Graph);
}

// The first drawing after a load: bounds, the ascending test and the block index all worked out
// anew, then the reduced line and its replay.
void BM_FirstDrawLine(benchmark::State& State) {
    bench::EnsureQt();
    TQtTextMetrics Metrics;
    TGraphState Graph(Metrics);
    TFuncForGraph& F = LineChart(State, Graph);
    std::vector<double> Xs(F.XValues(), F.XValues() + F.Count());
    std::vector<double> Ys(F.YValues(), F.YValues() + F.Count());
    TimeRendering(
        State, Graph,
        [&] {
            // The points written again, as a load writes them: everything derived is stale.
            F.FillPoints(F.Count(), [&](double* X, double* Y) {
                std::memcpy(X, Xs.data(), Xs.size() * sizeof(double));
                std::memcpy(Y, Ys.data(), Ys.size() * sizeof(double));
            });
        },
        [&] { Graph.Redraw(); });
}

// Dragging through a zoomed view, then zooming in and out: each step a new window, redrawn
// with the block index (the index is built before the first step).
void BM_PanZoomRedrawLine(benchmark::State& State) {
    bench::EnsureQt();
    TQtTextMetrics Metrics;
    TGraphState Graph(Metrics);
    LineChart(State, Graph);
    Graph.SetActive(true);
    Graph.ControlResize(kWidth, kHeight);
    Graph.Redraw();
    TGraphEnvironment& Env = Graph.Environment;
    const double Lo = Env.RangeMinX.Get();
    const double Span = Env.RangeMaxX.Get() - Lo;
    Env.ScrollX = 1;
    int Step = 0;
    TimeRendering(
        State, Graph,
        [&] {
            // Pans of a tenth of the range in 37 steps, with a zoom to a hundredth and back to
            // half the range every fourth step.
            const double Width = Step % 4 == 1 ? Span / 100 : Step % 4 == 3 ? Span / 2 : Span / 10;
            const double From = Lo + (Span - Width) * ((Step * 7) % 37) / 36.0;
            Env.ViewMinX.Set(From);
            Env.ViewMaxX.Set(From + Width);
            ++Step;
        },
        [&] { Graph.Redraw(); });
}

// X in random order: no index, the full pass over every point.
void BM_DrawUnsortedLine(benchmark::State& State) {
    bench::EnsureQt();
    TQtTextMetrics Metrics;
    TGraphState Graph(Metrics);
    LineChart(State, Graph, true);
    TimeRendering(State, Graph);
}

// Squares on every point, or columns: each distinct position drawn once.
void BM_DrawMarkersOrColumns(benchmark::State& State) {
    bench::EnsureQt();
    TQtTextMetrics Metrics;
    TGraphState Graph(Metrics);
    LineChart(State, Graph);
    TFuncStyle& Style = Graph.Environment.FuncStyles[1];
    Style.PointStyle = State.range(1) ? pstColumns : pstSquare;
    Style.PointWidth = 2;
    Style.PointHeight = 2;
    Style.LineStyle = 5; // markers alone
    TimeRendering(State, Graph);
}

// The calculator's three charts after a calculation and a simulation with the window's inputs.
void BM_DrawAndReplayCalculatorChart(benchmark::State& State) {
    bench::EnsureQt();
    TQtTextMetrics Metrics;
    TGraphState GraphTWR(Metrics), GraphDistr(Metrics), GraphEquity(Metrics);
    TCalculatorCharts Charts(GraphTWR, GraphDistr, GraphEquity);
    const TCalcInputs Inputs{2.0, -1.0, 50.0, 40};
    Charts.Calculate(Inputs, '.');
    Charts.SimulateEquity(Inputs, 0.5, false, 1);
    TGraphState* Graphs[] = {&GraphTWR, &GraphDistr, &GraphEquity};
    TimeRendering(State, *Graphs[State.range(0)]);
}

// A jagged line, y = sin x with every segment long, drawn and replayed three ways in one run: a
// one-pixel solid pen, a solid pen 3 pixels wide and a dashed one-pixel pen. The ratios of the
// wide and the dashed drawing to the one-pixel drawing are the figures (target: within 2x).
void BM_WideAndDashedLine(benchmark::State& State) {
    bench::EnsureQt();
    TQtTextMetrics Metrics;
    TGraphState Graph(Metrics);
    TFuncForGraph& F = *Graph.Funcs.AddNew();
    F.StyleIndex = 1;
    const std::int64_t N = State.range(0);
    F.FillPoints(static_cast<int>(N), [&](double* X, double* Y) {
        for (std::int64_t i = 0; i < N; ++i) {
            X[i] = static_cast<double>(i);
            Y[i] = std::sin(static_cast<double>(i));
        }
    });
    TFuncStyle& Style = Graph.Environment.FuncStyles[1];
    Style.PointStyle = 0;
    QImage Image(kWidth, kHeight, QImage::Format_RGB32);
    Graph.SetActive(true);
    Graph.ControlResize(kWidth, kHeight);
    Graph.UpdateAxisRanges();
    struct Pen {
        std::uint8_t Width, Style;
    };
    const Pen Pens[3] = {{1, pseSolid}, {3, pseSolid}, {1, pseDash}};
    double Seconds[3] = {};
    for (auto _ : State) {
        double Total = 0;
        for (int k = 0; k < 3; ++k) {
            Style.LineWidth = Pens[k].Width;
            Style.LineStyle = Pens[k].Style;
            const double T0 = ThreadSeconds();
            Graph.Render();
            Image.fill(Qt::white);
            PaintMetafileOnImage(Graph.Metafile(), Image);
            const double T1 = ThreadSeconds();
            Seconds[k] += T1 - T0;
            Total += T1 - T0;
        }
        State.SetIterationTime(Total);
    }
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["px1_ms"] = Seconds[0] / Iterations * 1e3;
    State.counters["wide3_ms"] = Seconds[1] / Iterations * 1e3;
    State.counters["dashed_ms"] = Seconds[2] / Iterations * 1e3;
    State.counters["wide3_ratio"] = Seconds[0] > 0 ? Seconds[1] / Seconds[0] : 0;
    State.counters["dashed_ratio"] = Seconds[0] > 0 ? Seconds[2] / Seconds[0] : 0;
}

BENCHMARK(BM_RedrawLine)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WideAndDashedLine)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FirstDrawLine)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PanZoomRedrawLine)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DrawUnsortedLine)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DrawMarkersOrColumns)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// 0 TWR and growth, 1 distribution, 2 equity.
BENCHMARK(BM_DrawAndReplayCalculatorChart)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
