/*
 * Keeps what a redraw needs from one series without passes over all its points: a count of
 * adjacent X pairs that do not ascend, and a tree of Y extremes. Level 0 holds, for each block of
 * BlockSize points, the smallest and largest key and the first point with each. Every higher level
 * combines up to NodeSize entries of the level below, until one remains. Changes mark blocks
 * dirty, and Refresh rebuilds those blocks with their ancestors, or everything once too many are
 * marked. Extremes scans a range's partial end blocks directly and reads the whole blocks from the
 * tree.
 */
#include "core/series/series_index.h"

#include "core/series/wide_vectors.h"

#include <algorithm>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kestrom {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The order of Y values: NaN is drawn on the top clamp row, as +infinity is.
inline double Key(double y) {
    // NaN becomes +infinity, so it orders as the largest and matches +infinity in FindKey; of a
    // NaN and an infinity, the earlier one is found.
    return y != y ? kInf : y;
}

std::size_t BlocksFor(std::size_t Count) {
    // Rounds up: with 64-value blocks, 130 values need (130 + 63) >> 6 = 3 blocks, the last
    // holding 2.
    return (Count + TSeriesIndex::BlockSize - 1) >> TSeriesIndex::BlockShift;
}

std::size_t NodesFor(std::size_t Children) {
    return (Children + TSeriesIndex::NodeSize - 1) >> TSeriesIndex::NodeShift;
}

// The smallest and largest key of Y[First .. Last - 1] (a non-empty range).
void RangeExtremes(const double* Y, std::size_t First, std::size_t Last, double& Lo, double& Hi) {
    double lo = Key(Y[First]);
    double hi = lo;
    std::size_t i = First + 1;
#ifdef __SSE2__
    // Four values a step without a branch.
    if (Last - i >= 4) {
        const __m128d inf = _mm_set1_pd(kInf);
        __m128d lo2 = _mm_set1_pd(lo);
        __m128d hi2 = lo2;
        __m128d lo2b = lo2;
        __m128d hi2b = lo2;
        for (; i + 4 <= Last; i += 4) {
            __m128d a = _mm_loadu_pd(Y + i);
            __m128d b = _mm_loadu_pd(Y + i + 2);
            const __m128d na = _mm_cmpunord_pd(a, a);
            const __m128d nb = _mm_cmpunord_pd(b, b);
            // Replaces NaN lanes by infinity before min and max. Those instructions return their
            // second operand when either operand is NaN, so without this the order of the operands
            // would decide.
            a = _mm_or_pd(_mm_and_pd(na, inf), _mm_andnot_pd(na, a));
            b = _mm_or_pd(_mm_and_pd(nb, inf), _mm_andnot_pd(nb, b));
            lo2 = _mm_min_pd(a, lo2);
            hi2 = _mm_max_pd(a, hi2);
            lo2b = _mm_min_pd(b, lo2b);
            hi2b = _mm_max_pd(b, hi2b);
        }
        lo2 = _mm_min_pd(lo2, lo2b);
        hi2 = _mm_max_pd(hi2, hi2b);
        double l[2], h[2];
        _mm_storeu_pd(l, lo2);
        _mm_storeu_pd(h, hi2);
        lo = std::min(l[0], l[1]);
        hi = std::max(h[0], h[1]);
    }
#endif
    for (; i < Last; ++i) {
        const double k = Key(Y[i]);
        lo = k < lo ? k : lo;
        hi = k > hi ? k : hi;
    }
    Lo = lo;
    Hi = hi;
}

// The first position in [First, Last) whose key is Wanted (which one of them has).
std::size_t FindKey(const double* Y, std::size_t First, std::size_t Last, double Wanted) {
    // Wanted must occur in the range: the scalar loop has no end check.
    std::size_t i = First;
#ifdef __SSE2__
    const __m128d inf = _mm_set1_pd(kInf);
    const __m128d wanted = _mm_set1_pd(Wanted);
    for (; i + 2 <= Last; i += 2) {
        __m128d v = _mm_loadu_pd(Y + i);
        const __m128d nan = _mm_cmpunord_pd(v, v);
        v = _mm_or_pd(_mm_and_pd(nan, inf), _mm_andnot_pd(nan, v));
        const int hit = _mm_movemask_pd(_mm_cmpeq_pd(v, wanted));
        if (hit != 0)
            return i + ((hit & 1) ? 0 : 1);
    }
#endif
    while (!(Key(Y[i]) == Wanted))
        ++i;
    return i;
}

#if defined(__x86_64__) || defined(__i386__)
// The keys of Y[0 .. 3].
__attribute__((target("avx2"))) inline __m256d KeysWide(const double* Y) {
    const __m256d v = _mm256_loadu_pd(Y);
    return _mm256_blendv_pd(v, _mm256_set1_pd(kInf), _mm256_cmp_pd(v, v, _CMP_UNORD_Q));
}

// The smallest and largest key of the full block at Y and the first place of each (0-based in
// the block), on 256-bit vectors: the keys' extremes first, then every key compared with them.
__attribute__((target("avx2,popcnt"))) void FullBlockExtremesWide(const double* Y, double& Lo,
                                                                  double& Hi, std::size_t& LoAt,
                                                                  std::size_t& HiAt) {
    // Steps of eight values need a multiple of eight, and at most 64 values keep one bit per place
    // within a 64-bit mask.
    static_assert(TSeriesIndex::BlockSize % 8 == 0 && TSeriesIndex::BlockSize <= 64);
    __m256d lo0 = KeysWide(Y), hi0 = lo0, lo1 = KeysWide(Y + 4), hi1 = lo1;
    for (std::size_t i = 8; i < TSeriesIndex::BlockSize; i += 8) {
        const __m256d a = KeysWide(Y + i), b = KeysWide(Y + i + 4);
        lo0 = _mm256_min_pd(a, lo0);
        hi0 = _mm256_max_pd(a, hi0);
        lo1 = _mm256_min_pd(b, lo1);
        hi1 = _mm256_max_pd(b, hi1);
    }
    // Keys are never NaN, so the order of the operands does not matter from here on.
    const __m256d lo4 = _mm256_min_pd(lo0, lo1), hi4 = _mm256_max_pd(hi0, hi1);
    __m128d lo2 = _mm_min_pd(_mm256_castpd256_pd128(lo4), _mm256_extractf128_pd(lo4, 1));
    __m128d hi2 = _mm_max_pd(_mm256_castpd256_pd128(hi4), _mm256_extractf128_pd(hi4, 1));
    lo2 = _mm_min_pd(lo2, _mm_unpackhi_pd(lo2, lo2));
    hi2 = _mm_max_pd(hi2, _mm_unpackhi_pd(hi2, hi2));
    const __m256d lo = _mm256_broadcastsd_pd(lo2), hi = _mm256_broadcastsd_pd(hi2);
    std::uint64_t atLo = 0, atHi = 0;
    for (std::size_t i = 0; i < TSeriesIndex::BlockSize; i += 4) {
        const __m256d k = KeysWide(Y + i);
        // Lane j of the step at i sets bit i + j, so the lowest set bit, found by counting
        // trailing zeros, is the first place. The mask is never zero, because the extreme is one
        // of the keys.
        atLo |= std::uint64_t(_mm256_movemask_pd(_mm256_cmp_pd(k, lo, _CMP_EQ_OQ))) << i;
        atHi |= std::uint64_t(_mm256_movemask_pd(_mm256_cmp_pd(k, hi, _CMP_EQ_OQ))) << i;
    }
    LoAt = static_cast<std::size_t>(__builtin_ctzll(atLo));
    HiAt = static_cast<std::size_t>(__builtin_ctzll(atHi));
    Lo = _mm_cvtsd_f64(lo2);
    Hi = _mm_cvtsd_f64(hi2);
}
#endif

// The smallest of Values[First .. Last - 1] and the first place holding it; the same for the
// largest with Highs.
void NodeExtremes(const double* Lows, const double* Highs, std::size_t First, std::size_t Last,
                  double& Lo, std::size_t& LoAt, double& Hi, std::size_t& HiAt) {
    double lo = Lows[First];
    double hi = Highs[First];
    std::size_t n = First + 1;
#ifdef __SSE2__
    // Vectors are used only when at least two entries remain after the first; the scalar loop
    // takes an odd one left over.
    if (Last - n >= 2) {
        // Keys are never NaN: the order of the operands does not matter here.
        __m128d lo2 = _mm_set1_pd(lo);
        __m128d hi2 = _mm_set1_pd(hi);
        for (; n + 2 <= Last; n += 2) {
            lo2 = _mm_min_pd(_mm_loadu_pd(Lows + n), lo2);
            hi2 = _mm_max_pd(_mm_loadu_pd(Highs + n), hi2);
        }
        double l[2], h[2];
        _mm_storeu_pd(l, lo2);
        _mm_storeu_pd(h, hi2);
        lo = std::min(l[0], l[1]);
        hi = std::max(h[0], h[1]);
    }
#endif
    for (; n < Last; ++n) {
        lo = Lows[n] < lo ? Lows[n] : lo;
        hi = Highs[n] > hi ? Highs[n] : hi;
    }
    // A second pass finds the first place holding each extreme; entries are keys, never NaN, so ==
    // does find it.
    LoAt = First;
    while (!(Lows[LoAt] == lo))
        ++LoAt;
    HiAt = First;
    while (!(Highs[HiAt] == hi))
        ++HiAt;
    Lo = lo;
    Hi = hi;
}

} // namespace

// Lowest and highest seen so far, with the first point that had each; candidates arrive in
// point order, so only a strictly better one replaces the one held.
struct TSeriesIndex::TAcc {
    bool Any = false;
    double Lo = 0;
    double Hi = 0;
    std::size_t LoAt = 0;
    std::size_t HiAt = 0;

    void Take(double lo, std::size_t loAt, double hi, std::size_t hiAt) {
        if (!Any) {
            Any = true;
            Lo = lo;
            LoAt = loAt;
            Hi = hi;
            HiAt = hiAt;
            return;
        }
        if (lo < Lo) {
            Lo = lo;
            LoAt = loAt;
        }
        if (hi > Hi) {
            Hi = hi;
            HiAt = hiAt;
        }
    }
    // The values First .. Last - 1: their extremes first, then the first place of each that
    // beats what is held.
    void TakeValues(const double* Y, std::size_t First, std::size_t Last) {
        if (First >= Last)
            return;
        double lo, hi;
        RangeExtremes(Y, First, Last, lo, hi);
        // FindKey runs only for an end that beats what is held, which spares a second scan
        // otherwise; a tie with the held value keeps the earlier point.
        const bool newLo = !Any || lo < Lo;
        const bool newHi = !Any || hi > Hi;
        if (newLo) {
            Lo = lo;
            LoAt = FindKey(Y, First, Last, lo);
        }
        if (newHi) {
            Hi = hi;
            HiAt = FindKey(Y, First, Last, hi);
        }
        Any = true;
    }
};

void TSeriesIndex::TLevel::Resize(std::size_t n) {
    Lo.resize(n);
    Hi.resize(n);
    LoAt.resize(n);
    HiAt.resize(n);
}

void TSeriesIndex::Reset() {
    // Forgets the X count and the tree, so the next XAscending recounts and the next query builds
    // from scratch.
    FPairsKnown = false;
    FBadPairs = 0;
    FBuilt = false;
    FBuiltCount = 0;
    FLevels.clear();
    FAllDirty = false;
    FDirty.clear();
    FDirtyFlag.clear();
}

void TSeriesIndex::Appended(const double* X, std::size_t Count) {
    // Count includes the new point; only its pair with the point before is new, and a NaN counts
    // as out of order.
    if (FPairsKnown && Count >= 2 && !(X[Count - 2] <= X[Count - 1]))
        ++FBadPairs;
    if (Count == 1 && !FPairsKnown) {
        // The first point of an empty series: nothing to count yet.
        FPairsKnown = true;
        FBadPairs = 0;
    }
    // Marks the block of the new point: with 64-value blocks, point 64 (0-based) is in block 1.
    if (FBuilt)
        MarkDirty((Count - 1) >> BlockShift);
}

// XChanging takes out the two pairs around point i before it is written, and XChanged adds them
// back with the new value, so the two must bracket every write. Example: X = 1, 5, 3 with point 1
// going to 2. Before the write, (5, 3) leaves the count; after it, (1, 2) and (2, 3) both ascend,
// so the count ends at 0.
void TSeriesIndex::XChanging(const double* X, std::size_t Count, std::size_t i) {
    if (!FPairsKnown)
        return;
    if (i > 0 && !(X[i - 1] <= X[i]))
        --FBadPairs;
    if (i + 1 < Count && !(X[i] <= X[i + 1]))
        --FBadPairs;
}

void TSeriesIndex::XChanged(const double* X, std::size_t Count, std::size_t i) {
    if (!FPairsKnown)
        return;
    if (i > 0 && !(X[i - 1] <= X[i]))
        ++FBadPairs;
    if (i + 1 < Count && !(X[i] <= X[i + 1]))
        ++FBadPairs;
}

void TSeriesIndex::YChanged(std::size_t i) {
    if (FBuilt)
        MarkDirty(i >> BlockShift);
}

void TSeriesIndex::MarkDirty(std::size_t Block) {
    if (FAllDirty)
        return;
    // The flags grow by doubling, so a run of marks at rising blocks resizes them rarely; a set
    // flag keeps each block listed once.
    if (Block >= FDirtyFlag.size())
        FDirtyFlag.resize(std::max(Block + 1, FDirtyFlag.size() * 2));
    if (FDirtyFlag[Block])
        return;
    FDirtyFlag[Block] = true;
    FDirty.push_back(Block);
    // Past a quarter of the blocks a full build is cheaper than the bookkeeping.
    if (FDirty.size() > std::max<std::size_t>(64, BlocksFor(FBuiltCount) / 4)) {
        FAllDirty = true;
        FDirty.clear();
        FDirtyFlag.clear();
    }
}

bool TSeriesIndex::XAscending(const double* X, std::size_t Count) {
    if (!FPairsKnown)
        PairsCounted(DescendingPairs(X, Count));
    return FBadPairs == 0;
}

void TSeriesIndex::PairsCounted(std::size_t BadPairs) {
    FBadPairs = BadPairs;
    FPairsKnown = true;
}

std::size_t TSeriesIndex::DescendingPairs(const double* X, std::size_t Count) {
    std::size_t bad = 0;
    std::size_t i = 1;
#ifdef __SSE2__
    // Two overlapping loads compare the pairs ending at i and at i + 1 in one step. Starting at 1
    // means 0 or 1 values give no pairs.
    for (; i + 2 <= Count; i += 2) {
        const __m128d before = _mm_loadu_pd(X + i - 1);
        const __m128d after = _mm_loadu_pd(X + i);
        // Not (before <= after), a NaN included.
        const int fails = _mm_movemask_pd(_mm_cmpnle_pd(before, after));
        bad += static_cast<std::size_t>((fails & 1) + (fails >> 1));
    }
#endif
    for (; i < Count; ++i)
        bad += !(X[i - 1] <= X[i]) ? 1 : 0;
    return bad;
}

void TSeriesIndex::BuildBlock(const double* Y, std::size_t Count, std::size_t Block, bool Wide) {
    TLevel& level = FLevels[0];
    const std::size_t first = Block << BlockShift;
    // The last block may be short; only a full block takes the wide path, which reads BlockSize
    // values.
    const std::size_t last = std::min(first + BlockSize, Count);
    double lo, hi;
    std::size_t loAt, hiAt;
#if defined(__x86_64__) || defined(__i386__)
    if (Wide && last - first == BlockSize) {
        FullBlockExtremesWide(Y + first, lo, hi, loAt, hiAt);
        loAt += first;
        hiAt += first;
    } else
#endif
    {
        RangeExtremes(Y, first, last, lo, hi);
        loAt = FindKey(Y, first, last, lo);
        hiAt = FindKey(Y, first, last, hi);
    }
    // Of equal zeros the block keeps the value at its first place, however the lanes met them.
    level.Lo[Block] = Key(Y[loAt]);
    level.Hi[Block] = Key(Y[hiAt]);
    level.LoAt[Block] = static_cast<std::uint32_t>(loAt);
    level.HiAt[Block] = static_cast<std::uint32_t>(hiAt);
}

void TSeriesIndex::BuildNode(std::size_t Level, std::size_t Node) {
    const TLevel& below = FLevels[Level - 1];
    TLevel& level = FLevels[Level];
    const std::size_t first = Node << NodeShift;
    const std::size_t last = std::min(first + NodeSize, below.Size());
    TAcc acc;
    // Children are taken in order, so of equal extremes the node keeps the one from the earliest
    // child, which holds the earliest point.
    for (std::size_t c = first; c < last; ++c)
        acc.Take(below.Lo[c], below.LoAt[c], below.Hi[c], below.HiAt[c]);
    level.Lo[Node] = acc.Lo;
    level.Hi[Node] = acc.Hi;
    level.LoAt[Node] = static_cast<std::uint32_t>(acc.LoAt);
    level.HiAt[Node] = static_cast<std::uint32_t>(acc.HiAt);
}

void TSeriesIndex::Build(const double* Y, std::size_t Count) {
    FLevels.clear();
    FDirty.clear();
    FDirtyFlag.clear();
    FAllDirty = false;
    FBuilt = true;
    FBuiltCount = Count;
    if (Count == 0)
        return;
    FLevels.emplace_back();
    FLevels[0].Resize(BlocksFor(Count));
    const bool wide = WideVectors();
    for (std::size_t b = 0; b < FLevels[0].Size(); ++b)
        BuildBlock(Y, Count, b, wide);
    // Adds levels until the top one has a single entry: 3 blocks with a NodeSize of at least 3
    // need one more level of one node.
    while (FLevels.back().Size() > 1) {
        const std::size_t nodes = NodesFor(FLevels.back().Size());
        FLevels.emplace_back();
        FLevels.back().Resize(nodes);
        for (std::size_t n = 0; n < nodes; ++n)
            BuildNode(FLevels.size() - 1, n);
    }
}

void TSeriesIndex::BeginPieces(std::size_t Count) {
    // FBuilt stays false until EndPieces, so changes reported meanwhile mark nothing and a query
    // made before then does a full Build.
    Reset();
    FBuiltCount = Count;
    FLevels.emplace_back();
    FLevels[0].Resize(BlocksFor(Count));
}

void TSeriesIndex::BuildPiece(const double* Y, std::size_t Count, std::size_t First,
                              std::size_t N) {
    const bool wide = WideVectors();
    // Builds every block the piece touches, from the one holding First to the one holding its last
    // value.
    for (std::size_t b = First >> BlockShift; b < BlocksFor(First + N); ++b)
        BuildBlock(Y, Count, b, wide);
}

void TSeriesIndex::EndPieces() {
    while (FLevels.back().Size() > 1) {
        const std::size_t nodes = NodesFor(FLevels.back().Size());
        FLevels.emplace_back();
        FLevels.back().Resize(nodes);
        for (std::size_t n = 0; n < nodes; ++n)
            BuildNode(FLevels.size() - 1, n);
    }
    FBuilt = true;
}

void TSeriesIndex::Refresh(const double* Y, std::size_t Count) {
    // Rebuilds everything when there is no usable tree, when too many blocks were marked, or when
    // the series shrank.
    if (!FBuilt || FAllDirty || Count < FBuiltCount || FLevels.empty()) {
        Build(Y, Count);
        return;
    }
    if (FDirty.empty() && Count == FBuiltCount)
        return;
    std::vector<std::size_t> changed;
    changed.swap(FDirty);
    FDirtyFlag.clear();
    const std::size_t blocks = BlocksFor(Count);
    // Appended points were reported block by block, but a caller may have skipped that.
    for (std::size_t b = FBuiltCount >> BlockShift; b < blocks; ++b)
        changed.push_back(b);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    while (!changed.empty() && changed.back() >= blocks)
        changed.pop_back();
    FLevels[0].Resize(blocks);
    const bool wide = WideVectors();
    for (std::size_t b : changed)
        BuildBlock(Y, Count, b, wide);
    for (std::size_t level = 1; FLevels[level - 1].Size() > 1; ++level) {
        const std::size_t nodes = NodesFor(FLevels[level - 1].Size());
        const bool fresh = level >= FLevels.size();
        if (fresh)
            FLevels.emplace_back();
        FLevels[level].Resize(nodes);
        // Shifting sorted block numbers gives their parents, still sorted, so unique removes the
        // repeats; a level that did not exist before is built whole.
        for (std::size_t& c : changed)
            c >>= NodeShift;
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        if (fresh) {
            for (std::size_t n = 0; n < nodes; ++n)
                BuildNode(level, n);
        } else {
            for (std::size_t n : changed)
                BuildNode(level, n);
        }
    }
    FBuiltCount = Count;
}

void TSeriesIndex::QueryNodes(std::size_t Level, std::size_t First, std::size_t Last,
                              TAcc& Acc) const {
    if (First >= Last)
        return;
    const TLevel& level = FLevels[Level];
    auto scan = [&](std::size_t a, std::size_t b) {
        if (a >= b)
            return;
        double lo, hi;
        std::size_t loNode, hiNode;
        NodeExtremes(level.Lo.data(), level.Hi.data(), a, b, lo, loNode, hi, hiNode);
        Acc.Take(lo, level.LoAt[loNode], hi, level.HiAt[hiNode]);
    };
    // Short spans and the top level are scanned here. A longer span scans its partial nodes at
    // both ends and hands the whole nodes between to the level above, in point order, so ties keep
    // the earliest point.
    if (Last - First <= 2 * NodeSize || Level + 1 >= FLevels.size()) {
        scan(First, Last);
        return;
    }
    const std::size_t a = (First + NodeSize - 1) >> NodeShift << NodeShift;
    const std::size_t b = Last >> NodeShift << NodeShift;
    scan(First, a);
    QueryNodes(Level + 1, a >> NodeShift, b >> NodeShift, Acc);
    scan(b, Last);
}

TSeriesIndex::TExtremes TSeriesIndex::Extremes(const double* Y, std::size_t Count,
                                               std::size_t First, std::size_t Last) {
    TAcc acc;
    // Ranges of at most two blocks are scanned directly and do not refresh the index.
    if (Last - First <= 2 * BlockSize) {
        acc.TakeValues(Y, First, Last);
        return {acc.LoAt, acc.HiAt, acc.Lo, acc.Hi};
    }
    Refresh(Y, Count);
    // Splits at block edges. With 64-value blocks, First 10 and Last 300 give a = 64 and b = 256,
    // so values 10 .. 63 and 256 .. 299 are scanned and blocks 1 .. 3 come from the tree.
    const std::size_t a = (First + BlockSize - 1) >> BlockShift << BlockShift;
    const std::size_t b = Last >> BlockShift << BlockShift;
    acc.TakeValues(Y, First, a);
    QueryNodes(0, a >> BlockShift, b >> BlockShift, acc);
    acc.TakeValues(Y, b, Last);
    return {acc.LoAt, acc.HiAt, acc.Lo, acc.Hi};
}

} // namespace kestrom
