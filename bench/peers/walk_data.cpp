// The points every tool of the whole-process comparison draws: N points of a random walk in steps
// of a cent from 100, as prices go (so the export row writes fractions, not integers), written
// as a chart file for Kestrom (one one-pixel line, the default settings otherwise) and as raw
// little-endian float64 pairs (x, y) for the peer tools.
//
//   kestrom_walk_data N PREFIX [WIDTH [dash]]   writes PREFIX.ctg (the line WIDTH pixels wide, 1
//                                               unless given, and dashed with "dash") and
//                                               PREFIX.bin
#include "core/chart/chart_file.h"
#include "core/render/graph_environment.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace kestrom;
    if (argc < 3 || argc > 5 || (argc == 5 && std::strcmp(argv[4], "dash") != 0)) {
        std::fprintf(stderr, "usage: kestrom_walk_data N PREFIX [WIDTH [dash]]\n");
        return 2;
    }
    const long width = argc >= 4 ? std::strtol(argv[3], nullptr, 10) : 1;
    if (width < 1 || width > 100) {
        std::fprintf(stderr, "WIDTH must be 1 .. 100\n");
        return 2;
    }
    const long n = std::strtol(argv[1], nullptr, 10);
    if (n < 2 || n > 200'000'000) {
        std::fprintf(stderr, "N must be 2 .. 200000000\n");
        return 2;
    }
    const std::string prefix = argv[2];
    try {
        TGraphEnvironment env = DefaultEnvironment();
        env.FuncStyles[1].PointStyle = pstNone;
        env.FuncStyles[1].LineStyle = argc == 5 ? pseDash : pseSolid;
        env.FuncStyles[1].LineWidth = static_cast<std::uint8_t>(width);
        TListFuncs funcs;
        TLegendsAxis labelsX, labelsY;
        TCaptions captions;
        TFuncForGraph& walk = *funcs.AddNew();
        walk.Name = "walk";
        walk.StyleIndex = 1;
        std::vector<double> pairs(static_cast<std::size_t>(n) * 2);
        walk.FillPoints(static_cast<int>(n), [&](double* X, double* Y) {
            std::uint32_t noise = 12345;
            double v = 0;
            for (long i = 0; i < n; ++i) {
                noise = noise * 1664525u + 1013904223u;
                v += (noise >> 31) != 0 ? 1.0 : -1.0;
                X[i] = pairs[2 * i] = static_cast<double>(i);
                Y[i] = pairs[2 * i + 1] = 100 + 0.01 * v;
            }
        });
        SaveChartToFile({&funcs, &labelsX, &labelsY, &captions, &env}, prefix + ".ctg");
        std::FILE* out = std::fopen((prefix + ".bin").c_str(), "wb");
        if (out == nullptr ||
            std::fwrite(pairs.data(), sizeof(double), pairs.size(), out) != pairs.size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "cannot write %s.bin\n", prefix.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
