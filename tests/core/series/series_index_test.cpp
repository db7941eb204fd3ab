#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"
#include "core/series/series_index.h"
#include "core/series/value_block.h"
#include "core/series/wide_vectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <vector>

namespace kestrom {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

double Key(double y) {
    return std::isnan(y) ? kInf : y;
}

// The first lowest and first highest point of [a, b) by a plain walk.
TSeriesIndex::TExtremes Walk(const TFuncForGraph& F, std::size_t a, std::size_t b) {
    TSeriesIndex::TExtremes e{a, a};
    for (std::size_t i = a; i < b; ++i) {
        if (Key(F.YValues()[i]) < Key(F.YValues()[e.Lowest]))
            e.Lowest = i;
        if (Key(F.YValues()[i]) > Key(F.YValues()[e.Highest]))
            e.Highest = i;
    }
    return e;
}

// Ranges of every size class: inside one block, across a few, across the upper levels, whole.
void ExpectExtremesAsWalked(const TFuncForGraph& F, std::mt19937_64& rng, const char* when) {
    const std::size_t n = static_cast<std::size_t>(F.Count());
    std::vector<std::pair<std::size_t, std::size_t>> ranges = {{0, n}, {0, 1}, {n - 1, n}};
    for (int k = 0; k < 300; ++k) {
        const std::size_t len = 1 + rng() % (k % 3 == 0 ? n : k % 3 == 1 ? 300 : 20000);
        const std::size_t a = rng() % n;
        ranges.push_back({a, std::min(n, a + len)});
    }
    for (const auto& [a, b] : ranges) {
        const auto got = F.YExtremes(a, b);
        const auto want = Walk(F, a, b);
        ASSERT_EQ(got.Lowest, want.Lowest) << when << ": range " << a << " .. " << b;
        ASSERT_EQ(got.Highest, want.Highest) << when << ": range " << a << " .. " << b;
    }
}

class SeriesIndexTest : public ::testing::Test {
protected:
    TListFuncs List;
    TFuncForGraph& F = *List.AddNew();
    std::mt19937_64 Rng{2024};

    // A random walk on a coarse grid, so that equal values (ties) are common, with some NaN and
    // infinite values.
    double NextY(double& v) {
        v += static_cast<double>(static_cast<int>(Rng() % 5) - 2);
        const auto r = Rng() % 1000;
        return r == 0 ? kNaN : r == 1 ? kInf : r == 2 ? -kInf : r == 3 ? -0.0 : v;
    }
};

TEST_F(SeriesIndexTest, ExtremesFollowAppendsSetYAndWholesaleChanges) {
    double v = 0;
    const int n = 64 * 64 * 3 + 17; // three levels and ragged ends
    for (int i = 0; i < n; ++i)
        F.AddPoint(i, NextY(v));
    ExpectExtremesAsWalked(F, Rng, "built");

    for (int i = 0; i < 5000; ++i) // appended after the index was built
        F.AddPoint(n + i, NextY(v));
    ExpectExtremesAsWalked(F, Rng, "after appends");

    for (int k = 0; k < 40; ++k) // a few blocks change
        F.SetY(1 + static_cast<int>(Rng() % F.Count()), k % 2 ? 1e9 : -1e9);
    ExpectExtremesAsWalked(F, Rng, "after a few SetY");

    for (int i = 1; i <= F.Count(); i += 3) // most blocks change: built again
        F.SetY(i, NextY(v));
    ExpectExtremesAsWalked(F, Rng, "after many SetY");

    F.FillPoints(70000, [&](double* x, double* y) {
        for (int i = 0; i < 70000; ++i) {
            x[i] = i;
            y[i] = NextY(v);
        }
    });
    ExpectExtremesAsWalked(F, Rng, "after FillPoints");

    TFuncForGraph& copy = *List.AddNew();
    copy.Assign(F);
    ExpectExtremesAsWalked(copy, Rng, "of a copy");

    F.Clear();
    for (int i = 0; i < 300; ++i)
        F.AddPoint(i, NextY(v));
    ExpectExtremesAsWalked(F, Rng, "after Clear and appends");
}

TEST_F(SeriesIndexTest, RemapAndVisibilityLeaveTheStoredOrderAlone) {
    double v = 0;
    for (int i = 0; i < 20000; ++i)
        F.AddPoint(i, NextY(v));
    const auto before = F.YExtremes(0, 20000);
    F.SetYRemap(0, 10, -5, 5);
    F.SetVisible(false);
    F.SetY(7, kNaN); // while hidden: the highest from now on, unless one came before
    F.SetVisible(true);
    ExpectExtremesAsWalked(F, Rng, "remapped and shown again");
    EXPECT_LE(F.YExtremes(0, 20000).Highest, 6u);
    EXPECT_EQ(F.YExtremes(6, 20000).Highest, 6u);
    EXPECT_EQ(F.YExtremes(0, 20000).Lowest, before.Lowest);
    EXPECT_TRUE(F.XAscending());
}

TEST_F(SeriesIndexTest, AscendingXIsTrackedThroughEveryChange) {
    struct Case {
        const char* what;
        std::vector<double> xs;
        bool ascending;
    };
    const Case cases[] = {
        {"empty", {}, true},
        {"one point", {5}, true},
        {"ascending with equal neighbours", {1, 2, 2, 3}, true},
        {"one descent", {1, 3, 2, 4}, false},
        {"a NaN", {1, kNaN, 3}, false},
        {"infinities in order", {-kInf, 0, kInf}, true},
    };
    for (const Case& c : cases) {
        F.Clear();
        for (double x : c.xs)
            F.AddPoint(x, 0);
        EXPECT_EQ(F.XAscending(), c.ascending) << c.what << ", appended";
        F.FillPoints(static_cast<int>(c.xs.size()), [&](double* x, double* y) {
            for (std::size_t i = 0; i < c.xs.size(); ++i) {
                x[i] = c.xs[i];
                y[i] = 0;
            }
        });
        EXPECT_EQ(F.XAscending(), c.ascending) << c.what << ", filled";
    }

    F.Clear();
    for (int i = 0; i < 1000; ++i)
        F.AddPoint(i, 0);
    ASSERT_TRUE(F.XAscending());
    F.SetX(500, 10000); // point 500 jumps ahead of point 501
    EXPECT_FALSE(F.XAscending());
    F.SetX(500, 499); // back between its neighbours (498 and 500)
    EXPECT_TRUE(F.XAscending());
    F.SetX(1, 1.5); // the first point passes the second (X = 1)
    EXPECT_FALSE(F.XAscending());
    F.SetX(1, -1);
    EXPECT_TRUE(F.XAscending());
    F.AddPoint(998, 0); // below the last
    EXPECT_FALSE(F.XAscending());
    F.SetX(F.Count(), 999);
    EXPECT_TRUE(F.XAscending());
    F.SetYRemap(0, 1, 0, 2); // Y and display state do not matter
    F.SetVisible(false);
    F.SetY(3, kNaN);
    EXPECT_TRUE(F.XAscending());
}

TEST_F(SeriesIndexTest, FillingReportedPieceByPieceDerivesWhatTheLaterPassesWould) {
    // Bounds (with their walk's rules for NaN and zeros), ascending X and the index, worked out
    // while a loader writes, against the same points worked out afterwards.
    // With threads, both arrays are reported whole at once and worked out in that many shares,
    // whose seams (the pieces' places here) lie on index blocks.
    struct Case {
        const char* what;
        std::size_t piece; // values a report; 0: one report of everything
        bool descendAtSeam;
        bool nanFirst;
        unsigned threads = 0;
        bool nanAtSeam = false;
    };
    const Case cases[] = {
        {"one piece", 0, false, false},
        {"block pieces", 64 * 3, false, false},
        {"a descent on a seam", 64 * 5, true, false},
        {"NaN first", 64 * 2, false, true},
        {"pieces not of whole blocks: later passes", 100, false, false},
        {"three shares", 26 * 64, false, false, 3},
        {"two shares, a descent on the seam", 39 * 64, true, false, 2},
        {"two shares, NaN on the seam", 39 * 64, false, false, 2, true},
        {"four shares, NaN first", 19 * 64, false, true, 4},
    };
    for (const Case& c : cases) {
        std::vector<double> xs, ys;
        double v = 0;
        for (int i = 0; i < 5000; ++i) {
            xs.push_back(i);
            ys.push_back(i % 700 == 5 ? (i % 1400 == 5 ? 0.0 : -0.0) : NextY(v));
        }
        if (c.descendAtSeam)
            xs[c.piece] = xs[c.piece - 1] - 0.5;
        if (c.nanFirst)
            xs[0] = ys[0] = kNaN;
        if (c.nanAtSeam)
            xs[c.piece] = ys[c.piece] = kNaN;
        TFuncForGraph& reported = *List.AddNew();
        reported.FillPoints(5000, [&](double* x, double* y, TFuncForGraph::TFillReport& r) {
            if (c.threads > 0) {
                std::copy(xs.begin(), xs.end(), x);
                std::copy(ys.begin(), ys.end(), y);
                std::mutex m;
                std::vector<const double*> seen;
                r.AllWritten(
                    [&](const double* Values, std::size_t Count) {
                        std::lock_guard lock(m);
                        for (std::size_t k = 0; k < Count; ++k)
                            seen.push_back(Values + k);
                    },
                    c.threads);
                std::sort(seen.begin(), seen.end());
                std::vector<const double*> all;
                for (std::size_t k = 0; k < 5000; ++k)
                    all.push_back(x + k), all.push_back(y + k);
                std::sort(all.begin(), all.end());
                EXPECT_EQ(seen, all) << c.what << ": every value seen once";
                return;
            }
            const std::size_t piece = c.piece ? c.piece : 5000;
            for (std::size_t at = 0; at < 5000; at += piece) {
                const std::size_t n = std::min(piece, 5000 - at);
                std::copy_n(ys.begin() + at, n, y + at);
                r.YWritten(at, n);
            }
            for (std::size_t at = 0; at < 5000; at += piece) {
                const std::size_t n = std::min(piece, 5000 - at);
                std::copy_n(xs.begin() + at, n, x + at);
                r.XWritten(at, n);
            }
        });
        TFuncForGraph& later = *List.AddNew();
        for (int i = 0; i < 5000; ++i)
            later.AddPoint(xs[i], ys[i]);
        later.SetBoundsValid(false);
        EXPECT_EQ(reported.BoundsValid(), c.piece % 64 == 0) << c.what;
        const double got[] = {reported.MinX(), reported.MaxX(), reported.MinY(), reported.MaxY()};
        const double want[] = {later.MinX(), later.MaxX(), later.MinY(), later.MaxY()};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got[k]), std::bit_cast<std::uint64_t>(want[k]))
                << c.what << ", bound " << k;
        }
        EXPECT_EQ(reported.XAscending(), later.XAscending()) << c.what;
        ExpectExtremesAsWalked(reported, Rng, c.what);
    }
}

TEST(ValueBlock, GrowsKeepsValuesAndMapsLargeBlocks) {
    TValueBlock block;
    for (int i = 0; i < 300000; ++i) // passes the mapped size on the way
        block.PushBack(i * 0.5);
    ASSERT_EQ(block.Size(), 300000u);
    EXPECT_GE(block.Capacity(), block.Size());
    for (int i = 0; i < 300000; i += 997)
        ASSERT_EQ(block[static_cast<std::size_t>(i)], i * 0.5);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % (2u << 20), 0u)
        << "a mapped block starts on a huge-page boundary";
    TValueBlock moved(std::move(block));
    EXPECT_EQ(moved.Size(), 300000u);
    EXPECT_EQ(moved[299999], 299999 * 0.5);
    moved.Clear();
    EXPECT_TRUE(moved.Empty());
    moved.ResizeUninitialized(3);
    moved[2] = 7;
    EXPECT_EQ(moved[2], 7);
    moved.Release();
    EXPECT_EQ(moved.Capacity(), 0u);
}

TEST(FuncForGraphFill, FillPointsReplacesThePointsAndInvalidatesBounds) {
    TListFuncs list;
    TFuncForGraph& f = *list.AddNew();
    f.AddPoint(100, 100);
    ASSERT_EQ(f.MaxX(), 100);
    f.FillPoints(3, [](double* x, double* y) {
        const double xs[] = {1, 2, 3};
        const double ys[] = {-4, 5, 0};
        std::memcpy(x, xs, sizeof xs);
        std::memcpy(y, ys, sizeof ys);
    });
    EXPECT_FALSE(f.BoundsValid());
    EXPECT_FALSE(list.XBoundsValid());
    EXPECT_EQ(f.Count(), 3);
    EXPECT_EQ(f.GetPoint(2).Y, 5);
    EXPECT_EQ(f.MaxX(), 3);
    EXPECT_EQ(f.MinY(), -4);

    EXPECT_THROW(f.FillPoints(2, [](double*, double*) { throw std::runtime_error("read"); }),
                 std::runtime_error);
    EXPECT_EQ(f.Count(), 0) << "a failed filling leaves the series empty";
}

// The passes over every value run on 128- or 256-bit vectors, whichever the processor has best.
// Both must give what the plain point-by-point walk gives: bounds bit for bit (a NaN first value
// held, later NaNs skipped, the first of equal zeros kept), ascending X, and the first lowest and
// highest point of any range. Lengths around the vector and block sizes leave every kind of tail.
TEST(SeriesPasses, NarrowAndWideVectorsGiveThePointByPointWalk) {
    const bool wideAtStart = WideVectors();
    std::mt19937_64 rng(77);
    const std::size_t lengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 127, 129, 1000, 5003};
    for (const bool wide : {false, true}) {
        UseWideVectors(wide);
        for (const std::size_t n : lengths)
            for (int variant = 0; variant < 6; ++variant) {
                std::vector<double> xs(n), ys(n);
                double v = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    v += static_cast<double>(static_cast<int>(rng() % 5) - 2);
                    const auto r = rng() % 64;
                    ys[i] = r == 0   ? kNaN
                            : r == 1 ? kInf
                            : r == 2 ? -kInf
                            : r == 3 ? -0.0
                            : r == 4 ? 0.0
                                     : v;
                    xs[i] = static_cast<double>(i);
                }
                // One descent at most, so that ascending X tells whether it was counted.
                if (variant >= 3 && n >= 2)
                    xs[1 + rng() % (n - 1)] -= 1.5;
                if (variant % 3 == 1)
                    xs[0] = ys[0] = kNaN;
                if (variant % 3 == 2)
                    ys[n / 2] = v < 0 ? -1e300 : 1e300; // one extreme far from the rest
                const char* how = wide ? "wide" : "narrow";
                // The walk, point by point.
                double want[] = {xs[0], xs[0], ys[0], ys[0]};
                std::size_t descents = 0;
                for (std::size_t i = 1; i < n; ++i) {
                    want[0] = xs[i] < want[0] ? xs[i] : want[0];
                    want[1] = xs[i] > want[1] ? xs[i] : want[1];
                    want[2] = ys[i] < want[2] ? ys[i] : want[2];
                    want[3] = ys[i] > want[3] ? ys[i] : want[3];
                    descents += !(xs[i - 1] <= xs[i]);
                }
                TListFuncs list;
                TFuncForGraph& added = *list.AddNew();
                for (std::size_t i = 0; i < n; ++i)
                    added.AddPoint(xs[i], ys[i]);
                added.SetBoundsValid(false);
                TFuncForGraph& filled = *list.AddNew();
                filled.FillPoints(static_cast<int>(n),
                                  [&](double* x, double* y, TFuncForGraph::TFillReport& r) {
                                      std::copy(xs.begin(), xs.end(), x);
                                      std::copy(ys.begin(), ys.end(), y);
                                      r.AllWritten([](const double*, std::size_t) {}, 2);
                                  });
                for (TFuncForGraph* f : {&added, &filled}) {
                    const double got[] = {f->MinX(), f->MaxX(), f->MinY(), f->MaxY()};
                    for (int k = 0; k < 4; ++k)
                        ASSERT_EQ(std::bit_cast<std::uint64_t>(got[k]),
                                  std::bit_cast<std::uint64_t>(want[k]))
                            << how << ", " << n << " points, variant " << variant << ", bound "
                            << k;
                    ASSERT_EQ(f->XAscending(), descents == 0) << how << ", " << n << " points";
                    ExpectExtremesAsWalked(*f, rng, how);
                }
            }
    }
    UseWideVectors(wideAtStart);
}

TEST(FuncForGraphBounds, LongSeriesBoundsAreThoseOfThePointByPointWalk) {
    // The walk starts from the first value and takes only strictly smaller (larger) ones: a NaN
    // first value stays, later NaNs are skipped, and of equal zeros the first one met is kept.
    struct Case {
        const char* what;
        double first, zeroA, zeroB; // first value, then the two zeros in the order met
        double min, max;
    };
    const Case cases[] = {
        {"-0 met first", 4, -0.0, 0.0, -0.0, 4},
        {"+0 met first", 4, 0.0, -0.0, 0.0, 4},
        {"NaN first", kNaN, 0.0, -0.0, kNaN, kNaN},
    };
    for (const Case& c : cases) {
        TListFuncs list;
        TFuncForGraph& f = *list.AddNew();
        f.AddPoint(0, c.first);
        for (int i = 1; i < 1000; ++i) {
            const double y = i == 400 ? c.zeroA : i > 400 && i % 50 == 0 ? c.zeroB : 1 + i % 3;
            f.AddPoint(i, i == 300 ? kNaN : y); // a NaN later on is skipped
        }
        const double min = f.MinY();
        const double max = f.MaxY();
        if (std::isnan(c.min)) {
            EXPECT_TRUE(std::isnan(min) && std::isnan(max)) << c.what;
            continue;
        }
        EXPECT_EQ(min, c.min) << c.what;
        EXPECT_EQ(std::signbit(min), std::signbit(c.min)) << c.what;
        EXPECT_EQ(max, c.max) << c.what;
    }
}

} // namespace
} // namespace kestrom
