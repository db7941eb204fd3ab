// Replay of one series line into a chart-sized image, beside a memcpy of the same points in the
// same run: the ratio says how far the line drawing is from the cost of merely touching the data.
#include "core/render/metafile.h"
#include "gui/paint/metafile_painter.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using kestrom::TMetafile;
using kestrom::TMfPolyline;
using kestrom::TPoint;

constexpr int kWidth = 936;
constexpr int kHeight = 515;

// A random walk (an equity curve) spread over the whole width and scaled to the full height:
// at the larger sizes many points share a pixel column, as they do in a long simulation.
std::vector<TPoint> SeriesPoints(std::int64_t n) {
    std::vector<double> walk(static_cast<std::size_t>(n));
    std::uint32_t noise = 12345;
    double v = 0, lo = 0, hi = 0;
    for (double& w : walk) {
        noise = noise * 1664525u + 1013904223u;
        v += (noise >> 31) != 0 ? 1.0 : -1.0;
        w = v;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    std::vector<TPoint> pts(walk.size());
    for (std::size_t i = 0; i < walk.size(); ++i)
        pts[i] = {static_cast<std::int32_t>(static_cast<double>(i) * (kWidth - 1) /
                                            static_cast<double>(walk.size())),
                  static_cast<std::int32_t>((hi - walk[i]) / (hi - lo + 1) * (kHeight - 1))};
    return pts;
}

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_PolylineReplay(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    TMetafile mf(kWidth, kHeight);
    mf.Add(TMfPolyline{SeriesPoints(n)});
    const std::vector<TPoint>& pts = std::get<TMfPolyline>(mf.Records().front()).Points;
    // The same x and y data as two plain arrays, copied as a reference cost.
    std::vector<std::int32_t> xs(pts.size()), ys(pts.size()), xd(pts.size()), yd(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        xs[i] = pts[i].X;
        ys[i] = pts[i].Y;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);

    // Thread CPU time: the machine is shared, wall time would measure the neighbours.
    double replaySeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        kestrom::PaintMetafileOnImage(mf, image);
        const double t1 = ThreadSeconds();
        std::memcpy(xd.data(), xs.data(), xs.size() * sizeof(std::int32_t));
        std::memcpy(yd.data(), ys.data(), ys.size() * sizeof(std::int32_t));
        benchmark::ClobberMemory();
        const double t2 = ThreadSeconds();
        replaySeconds += t1 - t0;
        copySeconds += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    benchmark::DoNotOptimize(xd.data());
    benchmark::DoNotOptimize(yd.data());
    const double iterations = static_cast<double>(state.iterations());
    state.counters["memcpy_us"] = copySeconds / iterations * 1e6;
    state.counters["ratio"] = copySeconds > 0 ? replaySeconds / copySeconds : 0;
    state.SetItemsProcessed(state.iterations() * n);
}

// The same line on a picture of twice the device pixels (a high-DPI screen) beside the picture of
// ratio 1 in the same run: the ratio is what the sharper picture costs.
void BM_PolylineReplayAtRatio2(benchmark::State& state) {
    TMetafile mf(kWidth, kHeight);
    mf.Add(TMfPolyline{SeriesPoints(state.range(0))});
    QImage one(kWidth, kHeight, QImage::Format_RGB32);
    one.fill(Qt::white);
    QImage two(kWidth * 2, kHeight * 2, QImage::Format_RGB32);
    two.setDevicePixelRatio(2);
    two.fill(Qt::white);
    double oneSeconds = 0, twoSeconds = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        kestrom::PaintMetafileOnImage(mf, two);
        const double t1 = ThreadSeconds();
        kestrom::PaintMetafileOnImage(mf, one);
        const double t2 = ThreadSeconds();
        twoSeconds += t1 - t0;
        oneSeconds += t2 - t1;
        state.SetIterationTime(t1 - t0);
    }
    state.counters["ratio"] = oneSeconds > 0 ? twoSeconds / oneSeconds : 0;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reference: the same points through one batched QPainter::drawPolyline (which does not keep the
// end-point rule), to see what the rasterizer saves.
void BM_QPainterDrawPolyline(benchmark::State& state) {
    const std::vector<TPoint> pts = SeriesPoints(state.range(0));
    QPolygon poly;
    for (const TPoint& p : pts)
        poly << QPoint(p.X, p.Y);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 0));
        painter.drawPolyline(poly);
        painter.end();
        state.SetIterationTime(ThreadSeconds() - t0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_QPainterDrawPolyline)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PolylineReplay)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK(BM_PolylineReplayAtRatio2)
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
