#include "core/series/func_for_graph.h"

#include "core/series/list_funcs.h"
#include "core/series/wide_vectors.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kestrom {

namespace {

const char* const IndexOutOfBounds = "Индекс вышел за границы";

constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

#if defined(__SSE2__) || defined(__x86_64__) || defined(__i386__)
// What the lanes of a vector walk hold, taken into the held values in lane order.
void TakeLanes(const double* Lows, const double* Highs, int Lanes, double& Lo, double& Hi) {
    for (int k = 0; k < Lanes; ++k) {
        if (Lows[k] < Lo)
            Lo = Lows[k];
        if (Highs[k] > Hi)
            Hi = Highs[k];
    }
}
#endif

#ifdef __SSE2__
// The vector part of WalkBounds: each lane walks its own share of V[i .. Last - 1] from the held
// values, four values a step, and i moves past what the lanes walked. Lanes agree but for the
// sign of a zero, which WalkBounds settles afterwards.
void WalkLanes(const double* V, std::size_t& i, std::size_t Last, double& Lo, double& Hi,
               std::size_t* Descents) {
    __m128d lo0 = _mm_set1_pd(Lo), lo1 = lo0, hi0 = _mm_set1_pd(Hi), hi1 = hi0;
    std::size_t descents = 0;
    for (; i + 4 <= Last; i += 4) {
        const __m128d a = _mm_loadu_pd(V + i);
        const __m128d b = _mm_loadu_pd(V + i + 2);
        // min(a, held): a when a < held, else held (also when a is NaN).
        lo0 = _mm_min_pd(a, lo0);
        lo1 = _mm_min_pd(b, lo1);
        hi0 = _mm_max_pd(a, hi0);
        hi1 = _mm_max_pd(b, hi1);
        if (Descents != nullptr) {
            // Not (V[k - 1] <= V[k]) for k = i .. i + 3, a NaN included.
            const int fa = _mm_movemask_pd(_mm_cmpnle_pd(_mm_loadu_pd(V + i - 1), a));
            const int fb = _mm_movemask_pd(_mm_cmpnle_pd(_mm_loadu_pd(V + i + 1), b));
            descents += static_cast<std::size_t>((fa & 1) + (fa >> 1) + (fb & 1) + (fb >> 1));
        }
    }
    double l[4], h[4];
    _mm_storeu_pd(l, lo0);
    _mm_storeu_pd(l + 2, lo1);
    _mm_storeu_pd(h, hi0);
    _mm_storeu_pd(h + 2, hi1);
    TakeLanes(l, h, 4, Lo, Hi);
    if (Descents != nullptr)
        *Descents += descents;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// WalkLanes on 256-bit vectors, eight values a step.
__attribute__((target("avx2,popcnt"))) void WalkLanesWide(const double* V, std::size_t& i,
                                                          std::size_t Last, double& Lo, double& Hi,
                                                          std::size_t* Descents) {
    __m256d lo0 = _mm256_set1_pd(Lo), lo1 = lo0, hi0 = _mm256_set1_pd(Hi), hi1 = hi0;
    std::size_t descents = 0;
    for (; i + 8 <= Last; i += 8) {
        const __m256d a = _mm256_loadu_pd(V + i);
        const __m256d b = _mm256_loadu_pd(V + i + 4);
        lo0 = _mm256_min_pd(a, lo0);
        lo1 = _mm256_min_pd(b, lo1);
        hi0 = _mm256_max_pd(a, hi0);
        hi1 = _mm256_max_pd(b, hi1);
        if (Descents != nullptr) {
            const int fa =
                _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(V + i - 1), a, _CMP_NLE_UQ));
            const int fb =
                _mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(V + i + 3), b, _CMP_NLE_UQ));
            descents +=
                static_cast<std::size_t>(__builtin_popcount(static_cast<unsigned>(fa | fb << 4)));
        }
    }
    double l[8], h[8];
    _mm256_storeu_pd(l, lo0);
    _mm256_storeu_pd(l + 4, lo1);
    _mm256_storeu_pd(h, hi0);
    _mm256_storeu_pd(h + 4, hi1);
    TakeLanes(l, h, 8, Lo, Hi);
    if (Descents != nullptr)
        *Descents += descents;
}
#endif

// Continues a walk over V[First .. Last - 1] that replaces the held lowest (highest) value only by
// a strictly smaller (larger) one: a NaN held stays, NaNs met are skipped, and of equal values
// (0 and -0) the first met is kept. With Descents, also counts the neighbour pairs V[i - 1],
// V[i] in the range (i >= 1) that do not ascend.
void WalkBounds(const double* V, std::size_t First, std::size_t Last, double& Lo, double& Hi,
                std::size_t* Descents = nullptr) {
    const double enteringLo = Lo;
    const double enteringHi = Hi;
    double lo = Lo;
    double hi = Hi;
    std::size_t descents = 0;
    std::size_t i = First;
    auto pair = [&](std::size_t k) { return k >= 1 && !(V[k - 1] <= V[k]) ? 1u : 0u; };
#ifdef __SSE2__
    if (Last - i >= 8 && lo == lo && hi == hi) {
        if (Descents != nullptr && i == 0) {
            // Pairs are counted from V[i - 1]: do the first value alone.
            lo = V[0] < lo ? V[0] : lo;
            hi = V[0] > hi ? V[0] : hi;
            ++i;
        }
#if defined(__x86_64__) || defined(__i386__)
        if (WideVectors())
            WalkLanesWide(V, i, Last, lo, hi, Descents != nullptr ? &descents : nullptr);
#endif
        WalkLanes(V, i, Last, lo, hi, Descents != nullptr ? &descents : nullptr);
    }
#endif
    for (; i < Last; ++i) {
        if (lo > V[i])
            lo = V[i];
        if (hi < V[i])
            hi = V[i];
        if (Descents != nullptr)
            descents += pair(i);
    }
    // The walk keeps the first zero it meets in the range, whatever lanes kept; a zero held on
    // entry is never replaced by another.
    if ((lo == 0 && !(enteringLo == 0)) || (hi == 0 && !(enteringHi == 0))) {
        std::size_t z = First;
        while (!(V[z] == 0))
            ++z;
        if (lo == 0 && !(enteringLo == 0))
            lo = V[z];
        if (hi == 0 && !(enteringHi == 0))
            hi = V[z];
    }
    Lo = lo;
    Hi = hi;
    if (Descents != nullptr)
        *Descents += descents;
}

// The bounds of V[0 .. N - 1] (N >= 1) as the walk from the first value gives them.
void ArrayBounds(const double* V, std::size_t N, double& Lo, double& Hi,
                 std::size_t* Descents = nullptr) {
    Lo = Hi = V[0];
    if (Descents != nullptr)
        *Descents = 0;
    WalkBounds(V, 1, N, Lo, Hi, Descents);
}

} // namespace

TFuncForGraph::TFuncForGraph() : FSerial(NextSerial()), FLineage(FSerial) {}

TFuncForGraph::TFuncForGraph(TListFuncs&) : TFuncForGraph() {}

TFuncForGraph::TFuncForGraph(TListFuncs&, int N) : TFuncForGraph(N) {}

TFuncForGraph::TFuncForGraph(int N) : FSerial(NextSerial()), FLineage(FSerial) {
    if (N > 0) {
        FX.ResizeUninitialized(static_cast<std::size_t>(N));
        FY.ResizeUninitialized(static_cast<std::size_t>(N));
        std::fill_n(FX.Data(), N, 0.0);
        std::fill_n(FY.Data(), N, 0.0);
    }
}

TFuncForGraph::~TFuncForGraph() = default;

void TFuncForGraph::CheckIndex(int i) const {
    if (i < 1 || i > Count())
        throw EFuncForGraph(IndexOutOfBounds);
}

void TFuncForGraph::Clear() {
    FX.Clear();
    FY.Clear();
    FIndex.Reset();
    SetBoundsValid(false);
}

void TFuncForGraph::AddPoint(double X, double Y) {
    // Room in both first, so that a failed allocation leaves the two arrays the same length.
    if (FX.Size() == FX.Capacity() || FY.Size() == FY.Capacity()) {
        const std::size_t room = std::max<std::size_t>(16, FX.Size() * 2);
        FX.Reserve(room);
        FY.Reserve(room);
    }
    FX.PushBack(X);
    FY.PushBack(Y);
    FIndex.Appended(FX.Data(), FX.Size());
    UpdateBounds(X, Y);
}

void TFuncForGraph::Reserve(int N) {
    if (N > 0) {
        FX.Reserve(static_cast<std::size_t>(N));
        FY.Reserve(static_cast<std::size_t>(N));
    }
}

TFuncPoint TFuncForGraph::GetPoint(int i) const {
    CheckIndex(i);
    const std::size_t k = static_cast<std::size_t>(i - 1);
    return {FX[k], RemapY(FY[k])};
}

double TFuncForGraph::GetX(int i) const {
    CheckIndex(i);
    return FX[static_cast<std::size_t>(i - 1)];
}

double TFuncForGraph::GetY(int i) const {
    CheckIndex(i);
    return RemapY(FY[static_cast<std::size_t>(i - 1)]);
}

void TFuncForGraph::SetX(int i, double Value) {
    CheckIndex(i);
    const std::size_t k = static_cast<std::size_t>(i - 1);
    FIndex.XChanging(FX.Data(), FX.Size(), k);
    FX[k] = Value;
    FIndex.XChanged(FX.Data(), FX.Size(), k);
    UpdateBounds(FX[k], FY[k]);
}

void TFuncForGraph::SetY(int i, double Value) {
    CheckIndex(i);
    const std::size_t k = static_cast<std::size_t>(i - 1);
    FY[k] = Value;
    FIndex.YChanged(k);
    UpdateBounds(FX[k], FY[k]);
}

double TFuncForGraph::MinX() {
    if (!FBoundsValid)
        RecalcBounds();
    return FMinX;
}

double TFuncForGraph::MinY() {
    if (!FBoundsValid)
        RecalcBounds();
    return FMinY;
}

double TFuncForGraph::MaxX() {
    if (!FBoundsValid)
        RecalcBounds();
    return FMaxX;
}

double TFuncForGraph::MaxY() {
    if (!FBoundsValid)
        RecalcBounds();
    return FMaxY;
}

void TFuncForGraph::SetBoundsValid(bool Value) {
    if (!Value)
        Changed();
    FBoundsValid = Value;
}

void TFuncForGraph::RecalcBounds() {
    // Counted as a change: bounds worked out anew may differ in a zero's sign from those widened
    // point by point, and the list must combine the new ones.
    SetBoundsValid(false);
    if (FX.Empty())
        return; // keeps the last bounds; the next read tries again
    // The pass over X also tells whether X ascends, which the drawing asks next.
    std::size_t descents = 0;
    const bool count = !FIndex.PairsKnown();
    ArrayBounds(FX.Data(), FX.Size(), FMinX, FMaxX, count ? &descents : nullptr);
    if (count)
        FIndex.PairsCounted(descents);
    ArrayBounds(FY.Data(), FY.Size(), FMinY, FMaxY);
    FBoundsValid = true;
}

void TFuncForGraph::UpdateBounds(double X, double Y) {
    if (FBoundsValid) {
        if (FMinX > X)
            FMinX = X;
        if (FMaxX < X)
            FMaxX = X;
        if (FMinY > Y)
            FMinY = Y;
        if (FMaxY < Y)
            FMaxY = Y;
    }
    Changed();
}

void TFuncForGraph::SetYRemap(double DstLo, double DstHi, double SrcLo, double SrcHi) {
    FDstLo = DstLo;
    FDstHi = DstHi;
    FSrcLo = SrcLo;
    FSrcHi = SrcHi;
    SetBoundsValid(false);
}

void TFuncForGraph::SetVisible(bool Value) {
    SetBoundsValid(false);
    FVisible = Value;
}

TFuncForGraph::TFillReport::TFillReport(TFuncForGraph& Series, std::size_t N)
    : FSeries(Series), FN(N) {}

void TFuncForGraph::TFillReport::XWritten(std::size_t First, std::size_t Count) {
    if (Count == 0)
        return;
    if (!FInOrder || First != FXDone || Count > FN - First) {
        FInOrder = false;
        return;
    }
    const double* x = FSeries.FX.Data();
    if (First == 0 && Count > 0)
        FMinX = FMaxX = x[0];
    WalkBounds(x, First == 0 ? 1 : First, First + Count, FMinX, FMaxX, &FDescents);
    FXDone += Count;
}

void TFuncForGraph::TFillReport::YWritten(std::size_t First, std::size_t Count) {
    if (Count == 0)
        return;
    const bool wholeBlocks = (Count % TSeriesIndex::BlockSize) == 0 || First + Count == FN;
    if (!FInOrder || First != FYDone || Count > FN - First || !wholeBlocks) {
        FInOrder = false;
        return;
    }
    const double* y = FSeries.FY.Data();
    if (First == 0) {
        FSeries.FIndex.BeginPieces(FN);
        FMinY = FMaxY = y[0];
    }
    WalkBounds(y, First == 0 ? 1 : First, First + Count, FMinY, FMaxY);
    FSeries.FIndex.BuildPiece(y, FN, First, Count);
    FYDone += Count;
}

void TFuncForGraph::TFillReport::AllWritten(
    const std::function<void(const double*, std::size_t)>& Seen, unsigned Threads) {
    if (!FInOrder || FXDone != 0 || FYDone != 0) {
        FInOrder = false;
        return;
    }
    const double* x = FSeries.FX.Data();
    const double* y = FSeries.FY.Data();
    TSeriesIndex& index = FSeries.FIndex;
    index.BeginPieces(FN);
    // Each share starts on an index block and is walked in pieces small enough to stay in the
    // core's own cache from the first look at them (Seen) to the last (the index).
    constexpr std::size_t kPiece = std::size_t{1} << 14;
    static_assert(kPiece % TSeriesIndex::BlockSize == 0);
    struct TShare {
        std::size_t First = 0, Last = 0;
        // What the share holds, NaNs left out; Lo > Hi when it holds only NaNs.
        double MinX = kInf, MaxX = -kInf, MinY = kInf, MaxY = -kInf;
        std::size_t Descents = 0;
    };
    const std::size_t blocks = (FN + TSeriesIndex::BlockSize - 1) / TSeriesIndex::BlockSize;
    const std::size_t count = std::clamp<std::size_t>(Threads, 1, blocks);
    std::vector<TShare> shares(count);
    for (std::size_t k = 0; k < count; ++k) {
        shares[k].First = std::min(FN, blocks * k / count * TSeriesIndex::BlockSize);
        shares[k].Last = std::min(FN, blocks * (k + 1) / count * TSeriesIndex::BlockSize);
    }
    auto work = [&](TShare& Share) {
        for (std::size_t at = Share.First; at < Share.Last; at += kPiece) {
            const std::size_t n = std::min(kPiece, Share.Last - at);
            Seen(y + at, n);
            WalkBounds(y, at, at + n, Share.MinY, Share.MaxY);
            index.BuildPiece(y, FN, at, n);
            Seen(x + at, n);
            // Pairs are counted from the one ending at the share's first value, which reads the
            // value before it in the share before.
            WalkBounds(x, at, at + n, Share.MinX, Share.MaxX, &Share.Descents);
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (std::size_t k = 1; k < count; ++k)
            helpers.emplace_back(work, std::ref(shares[k]));
    } catch (const std::system_error&) {
        // No thread to be had: this one does the rest.
    }
    work(shares[0]);
    for (std::size_t k = helpers.size() + 1; k < count; ++k)
        work(shares[k]);
    for (std::thread& t : helpers)
        t.join();
    // In order from the first value, as one walk would: a NaN first value is held, later NaNs
    // are skipped, and of equal values the first met stays.
    FMinX = FMaxX = x[0];
    FMinY = FMaxY = y[0];
    for (const TShare& share : shares) {
        if (!(share.MinX > share.MaxX)) {
            FMinX = share.MinX < FMinX ? share.MinX : FMinX;
            FMaxX = share.MaxX > FMaxX ? share.MaxX : FMaxX;
        }
        if (!(share.MinY > share.MaxY)) {
            FMinY = share.MinY < FMinY ? share.MinY : FMinY;
            FMaxY = share.MaxY > FMaxY ? share.MaxY : FMaxY;
        }
        FDescents += share.Descents;
    }
    FXDone = FYDone = FN;
}

void TFuncForGraph::TFillReport::Finish() {
    TFuncForGraph& s = FSeries;
    s.SetBoundsValid(false);
    if (!FInOrder || FXDone != FN || FYDone != FN) {
        s.FIndex.Reset();
        return;
    }
    s.FIndex.EndPieces();
    s.FIndex.PairsCounted(FDescents);
    s.FMinX = FMinX;
    s.FMaxX = FMaxX;
    s.FMinY = FMinY;
    s.FMaxY = FMaxY;
    s.FBoundsValid = true; // counted as a change just above
}

void TFuncForGraph::Assign(TFuncForGraph& Source) {
    if (&Source == this)
        return; // a copy of itself is itself; clearing first would lose the points
    Clear();
    Name = Source.Name;
    StyleIndex = Source.StyleIndex;
    FVisible = Source.FVisible;
    FLineage = Source.FLineage;
    const std::size_t n = Source.FX.Size();
    if (n > 0) {
        FX.ResizeUninitialized(n);
        FY.ResizeUninitialized(n);
        std::memcpy(FX.Data(), Source.FX.Data(), n * sizeof(double));
        if (Source.RemapActive()) {
            for (std::size_t k = 0; k < n; ++k)
                FY[k] = Source.RemapY(Source.FY[k]);
        } else {
            std::memcpy(FY.Data(), Source.FY.Data(), n * sizeof(double));
        }
        FIndex.Reset();
    }
    FMinX = Source.MinX();
    FMinY = Source.MinY();
    FMaxX = Source.MaxX();
    FMaxY = Source.MaxY();
    SetBoundsValid(Source.BoundsValid());
    // The copy holds remapped values but no remap, so the source's raw Y bounds would not
    // describe its points.
    if (Source.RemapActive() && !FX.Empty())
        RecalcBounds();
}

} // namespace kestrom
