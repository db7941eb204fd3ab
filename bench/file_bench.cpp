// Chart files and the text export, each beside the plainest program doing the same work in the
// same iteration:
// - loading and verifying a chart file against read() of it into a fresh huge-page buffer
//   (target: within 2x);
// - saving a chart file against one write() of the same bytes (target: within 1.5x); both are
//   flushed, as the safe save flushes;
// - the text export against fprintf("%.15g") of the same numbers (target: 4x as fast), and the
//   memory the export takes beyond the loaded chart (target: below 64 MB).
// Files go to $KESTROM_BENCH_DIR, by default a memory file system: the disk is not measured.
#include "bench_support.h"
#include "core/chart/chart_file.h"
#include "core/render/graph_environment.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"
#include "core/series/value_block.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace kestrom;
using kestrom::bench::ThreadSeconds;

// A chart as the chart state holds it.
struct TChart {
    TGraphEnvironment Environment = DefaultEnvironment();
    TListFuncs Funcs;
    TLegendsAxis LegendsX;
    TLegendsAxis LegendsY;
    TCaptions Captions;
    TDrawParams Params() { return {&Funcs, &LegendsX, &LegendsY, &Captions, &Environment}; }
};

// An equity curve: trade numbers for X, a capital that changes by a random fraction each trade
// for Y, so that numbers have all their digits as real results do.
void FillEquity(TFuncForGraph& Series, std::int64_t N) {
    Series.FillPoints(static_cast<int>(N), [&](double* X, double* Y) {
        std::uint32_t noise = 777;
        double v = 100;
        for (std::int64_t i = 0; i < N; ++i) {
            noise = noise * 1664525u + 1013904223u;
            v *= 1 + (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.01;
            X[i] = static_cast<double>(i + 1);
            Y[i] = v;
        }
    });
}

std::size_t FileSize(const std::filesystem::path& Path) {
    struct stat st {};
    ::stat(Path.c_str(), &st);
    return static_cast<std::size_t>(st.st_size);
}

void ReadAll(const std::filesystem::path& Path, unsigned char* Buffer, std::size_t Size) {
    const int fd = ::open(Path.c_str(), O_RDONLY);
    std::size_t got = 0;
    while (got < Size) {
        const ssize_t r = ::read(fd, Buffer + got, Size - got);
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
}

void BM_LoadChartFile(benchmark::State& State) {
    bench::TBenchDir Dir;
    const std::filesystem::path Path = Dir.Path / "walk.ctg";
    {
        TChart Chart;
        TFuncForGraph& F = *Chart.Funcs.AddNew();
        F.StyleIndex = 1;
        bench::FillRandomWalk(F, State.range(0));
        SaveChartToFile(Chart.Params(), Path);
    }
    const std::size_t Size = FileSize(Path);
    TChart Target;
    double LoadSeconds = 0, ReadSeconds = 0;
    for (auto _ : State) {
        Target.Funcs.Clear(); // frees the last load's points outside the timing
        const double T0 = ThreadSeconds();
        {
            THugeBuffer Buffer(Size);
            ReadAll(Path, Buffer.Data(), Size);
            benchmark::DoNotOptimize(Buffer.Data());
            benchmark::ClobberMemory();
        }
        const double T1 = ThreadSeconds();
        LoadChartFromFile(Path, Target.Params());
        const double T2 = ThreadSeconds();
        ReadSeconds += T1 - T0;
        LoadSeconds += T2 - T1;
        State.SetIterationTime(T2 - T1);
    }
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["load_ms"] = LoadSeconds / Iterations * 1e3;
    State.counters["read_ms"] = ReadSeconds / Iterations * 1e3;
    State.counters["ratio"] = LoadSeconds / ReadSeconds;
}

void BM_SaveChartFile(benchmark::State& State) {
    bench::TBenchDir Dir;
    TChart Chart;
    TFuncForGraph& F = *Chart.Funcs.AddNew();
    F.StyleIndex = 1;
    bench::FillRandomWalk(F, State.range(0));
    const std::vector<std::uint8_t> Bytes = ChartToBytes(Chart.Params());
    const std::filesystem::path Plain = Dir.Path / "plain.ctg";
    const std::filesystem::path Saved = Dir.Path / "saved.ctg";
    double SaveSeconds = 0, WriteSeconds = 0;
    for (auto _ : State) {
        const double T0 = ThreadSeconds();
        const int Fd = ::open(Plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const ssize_t Written = ::write(Fd, Bytes.data(), Bytes.size());
        ::fsync(Fd);
        ::close(Fd);
        const double T1 = ThreadSeconds();
        SaveChartToFile(Chart.Params(), Saved);
        const double T2 = ThreadSeconds();
        if (Written != static_cast<ssize_t>(Bytes.size()))
            State.SkipWithError("the plain write failed");
        ::unlink(Plain.c_str());
        ::unlink(Saved.c_str());
        WriteSeconds += T1 - T0;
        SaveSeconds += T2 - T1;
        State.SetIterationTime(T2 - T1);
    }
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["save_ms"] = SaveSeconds / Iterations * 1e3;
    State.counters["write_ms"] = WriteSeconds / Iterations * 1e3;
    State.counters["ratio"] = SaveSeconds / WriteSeconds;
}

// Resident memory now and its peak since the last reset, in bytes (Linux).
std::size_t StatusBytes(const char* Field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(Field, 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(std::strlen(Field)))) * 1024;
    return 0;
}

void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_ExportText(benchmark::State& State) {
    bench::TBenchDir Dir;
    TChart Chart;
    TFuncForGraph& F = *Chart.Funcs.AddNew();
    F.Name = "equity";
    FillEquity(F, State.range(0));
    const std::filesystem::path Plain = Dir.Path / "printf.txt";
    const std::filesystem::path Saved = Dir.Path / "export.txt";

    // The memory the export takes beyond what the chart already holds.
    ResetPeakMemory();
    const std::size_t Before = StatusBytes("VmRSS:");
    SaveDataToText(Chart.Funcs, Saved, '.');
    const std::size_t Peak = StatusBytes("VmHWM:");
    ::unlink(Saved.c_str());

    double ExportSeconds = 0, PrintfSeconds = 0;
    const double* Xs = F.XValues();
    const double* Ys = F.YValues();
    const std::size_t N = static_cast<std::size_t>(F.Count());
    for (auto _ : State) {
        const double T0 = ThreadSeconds();
        std::FILE* Out = std::fopen(Plain.c_str(), "w");
        std::fputs("equity_X;equity_Y;\r\n", Out);
        for (std::size_t i = 0; i < N; ++i)
            std::fprintf(Out, "%.15g;%.15g;\r\n", Xs[i], Ys[i]);
        std::fflush(Out);
        ::fsync(::fileno(Out));
        std::fclose(Out);
        const double T1 = ThreadSeconds();
        SaveDataToText(Chart.Funcs, Saved, '.');
        const double T2 = ThreadSeconds();
        ::unlink(Plain.c_str());
        ::unlink(Saved.c_str());
        PrintfSeconds += T1 - T0;
        ExportSeconds += T2 - T1;
        State.SetIterationTime(T2 - T1);
    }
    const double Iterations = static_cast<double>(State.iterations());
    State.counters["export_ms"] = ExportSeconds / Iterations * 1e3;
    State.counters["printf_ms"] = PrintfSeconds / Iterations * 1e3;
    State.counters["speedup"] = PrintfSeconds / ExportSeconds;
    State.counters["extra_MB"] = Peak > Before ? static_cast<double>(Peak - Before) / 1e6 : 0;
}

BENCHMARK(BM_LoadChartFile)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SaveChartFile)
    ->Arg(1000000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ExportText)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
