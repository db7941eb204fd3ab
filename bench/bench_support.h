#pragma once
// What the benchmarks share: thread CPU time (the machine is shared, so wall time would measure
// the neighbours), the offscreen Qt that text metrics need, the random-walk series that long
// equity simulations look like, and a folder for files. Every benchmark times its work beside a
// baseline measured in the same iteration and reports their ratio, so the figures compare on any
// machine.
#include "core/series/func_for_graph.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kestrom::bench {

inline double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

inline void EnsureQt() {
    static int Argc = 1;
    static char Arg0[] = "kestrom_bench";
    static char* Argv[] = {Arg0, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication App(Argc, Argv);
}

// N points of a random walk: X = 0, 1, 2, ..., Y one step up or down each time.
inline void FillRandomWalk(TFuncForGraph& Series, std::int64_t N, std::uint32_t Seed = 12345) {
    Series.FillPoints(static_cast<int>(N), [&](double* X, double* Y) {
        std::uint32_t noise = Seed;
        double v = 100;
        for (std::int64_t i = 0; i < N; ++i) {
            noise = noise * 1664525u + 1013904223u;
            v += (noise >> 31) != 0 ? 1.0 : -1.0;
            X[i] = static_cast<double>(i);
            Y[i] = v;
        }
    });
}

// Where file benchmarks write: $KESTROM_BENCH_DIR, else the user's runtime folder, a memory file
// system (disk speed is not what they measure), else the temporary folder. Not /dev/shm: the
// files refuse to create anything in the system's device folder.
inline std::filesystem::path BenchDir() {
    std::filesystem::path base;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (const char* dir = std::getenv("KESTROM_BENCH_DIR"))
        base = dir;
    else if (runtime != nullptr && std::filesystem::is_directory(runtime))
        base = runtime;
    else
        base = std::filesystem::temp_directory_path();
    const std::filesystem::path dir = base / ("kestrom_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Removes the folder when the benchmark ends.
struct TBenchDir {
    std::filesystem::path Path = BenchDir();
    ~TBenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

} // namespace kestrom::bench
