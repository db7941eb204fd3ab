#include "calculator/arithmetic/drawdown.h"

#include "calculator/arithmetic/binomial.h"
#include "calculator/arithmetic/checked_math.h"
#include "calculator/arithmetic/fourier.h"
#include "calculator/arithmetic/lattice_level.h"
#include "calculator/arithmetic/optimal_f.h"
#include "core/errors.h"
#include "core/memory_guard.h"
#include "core/progress.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>

namespace kestrom {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// An edge cell of the band holding less than this is dropped (and accounted for).
constexpr double kDropLevel = 1e-40;
// What cutting the excursions short may leave out at most.
constexpr double kTruncationBudget = 1e-14;
// A run caught this surely within fewer trades than N is caught within N: [caught so far, 1].
constexpr double kCertainty = 1e-12;
// Trades between two looks at how much is caught already.
constexpr int kCertaintyCheck = 4096;
// A look is spared where more than this is surely left uncaught.
constexpr double kSureUncaught = 1e-11;
// From this longest excursion on, the renewal sum goes by blocks and Fourier transforms.
constexpr int kFourierOrder = 512;
// A first block longer than this is reached by doubling from a direct sum this long.
constexpr int kDoublingFrom = 1024;
// Trades summed directly before the jump ahead is weighed (one look at the certainty first).
constexpr int kDirectTrades = kCertaintyCheck;
// Most threads one curve is shared among.
constexpr unsigned kCurveThreads = 8;
// Cells or terms of work between two looks at the progress.
constexpr std::int64_t kCancelCheckWork = std::int64_t{1} << 20;

// One kind of trade as it moves the drawdown: by Size in logarithms (+∞: ruin) with Prob.
struct TStep {
    double Size = 0.0;
    double Prob = 0.0;
    double X = 0.0; // the capital changes by the factor 1 + X
};

// Looks at the progress once every kCancelCheckWork units of work.
class TCancelCheck {
public:
    explicit TCancelCheck(TProgress* Progress) : FProgress(Progress) {}
    void Work(std::int64_t Units) {
        FWork += Units;
        if (FProgress && FWork >= kCancelCheckWork) {
            FWork = 0;
            FProgress->CheckCancel();
        }
    }

private:
    TProgress* FProgress;
    std::int64_t FWork = 0;
};

// Two doubles side by side, loaded from any address: the sums below run in pairs.
typedef double TPair __attribute__((vector_size(16), aligned(8)));

// A[0]·B[0] + … + A[Count−1]·B[Count−1], in eight sums side by side.
double Dot(const double* A, const double* B, std::size_t Count) {
    TPair s0 = {0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
    std::size_t k = 0;
    for (; k + 8 <= Count; k += 8) {
        s0 += *reinterpret_cast<const TPair*>(A + k) * *reinterpret_cast<const TPair*>(B + k);
        s1 +=
            *reinterpret_cast<const TPair*>(A + k + 2) * *reinterpret_cast<const TPair*>(B + k + 2);
        s2 +=
            *reinterpret_cast<const TPair*>(A + k + 4) * *reinterpret_cast<const TPair*>(B + k + 4);
        s3 +=
            *reinterpret_cast<const TPair*>(A + k + 6) * *reinterpret_cast<const TPair*>(B + k + 6);
    }
    const TPair s = (s0 + s1) + (s2 + s3);
    double sum = s[0] + s[1];
    for (; k < Count; ++k)
        sum += A[k] * B[k];
    return sum;
}

// A[0] + … + A[Count−1], in eight sums side by side: one long chain of additions would wait on
// each addition in turn.
double Sum(const double* A, std::size_t Count) {
    TPair s0 = {0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
    std::size_t k = 0;
    for (; k + 8 <= Count; k += 8) {
        s0 += *reinterpret_cast<const TPair*>(A + k);
        s1 += *reinterpret_cast<const TPair*>(A + k + 2);
        s2 += *reinterpret_cast<const TPair*>(A + k + 4);
        s3 += *reinterpret_cast<const TPair*>(A + k + 6);
    }
    const TPair s = (s0 + s1) + (s2 + s3);
    double sum = s[0] + s[1];
    for (; k < Count; ++k)
        sum += A[k];
    return sum;
}

// Y[k] += C·X[k], k = 0 … Count − 1 (X and Y do not overlap).
void AddScaled(double* Y, double C, const double* X, std::size_t Count) {
    const TPair c = {C, C};
    std::size_t k = 0;
    for (; k + 4 <= Count; k += 4) {
        *reinterpret_cast<TPair*>(Y + k) += c * *reinterpret_cast<const TPair*>(X + k);
        *reinterpret_cast<TPair*>(Y + k + 2) += c * *reinterpret_cast<const TPair*>(X + k + 2);
    }
    for (; k < Count; ++k)
        Y[k] += C * X[k];
}

// 1 − (1 − q)^N without losing a small q.
double AtLeastOnce(double q, int N) {
    if (q >= 1.0)
        return 1.0;
    return -std::expm1(static_cast<double>(N) * std::log1p(-q));
}

// Both steps lower the capital or leave it: the drawdown only grows, so it is caught within N
// trades exactly when it is caught after all N, with K of the first kind, K ~ Binomial(N, p1).
double GrowingOnly(const TStep& S1, const TStep& S2, int N, double DrawdownPercent) {
    const TBinomialWeights K(N, S1.Prob);
    const TLatticeLevel level(S1.X, S2.X, DrawdownPercent);
    const auto caught = [&](std::int64_t k) { return level.AtOrBelow(k, N - k); };
    // The drawdown grows with k when the first kind lowers the capital more, else falls.
    std::int64_t lo = 0, hi = static_cast<std::int64_t>(N) + 1;
    const bool rising = S1.X <= S2.X;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (caught(mid) == rising)
            hi = mid;
        else
            lo = mid + 1;
    }
    // rising: caught from lo on; falling: caught below lo.
    return rising ? K.Sf(static_cast<int>(lo)) : K.Cdf(static_cast<int>(lo - 1));
}

// The transform of a real sequence of even size n, kept as the transforms E and O of its even
// and odd samples, of size H = n / 2. A real sequence x is packed as z[t] = x[2t] + i·x[2t + 1],
// whose transform Z gives E(k) = (Z(k) + conj Z(−k)) / 2 and O(k) = (Z(k) − conj Z(−k)) / 2i.
// The circular product of two such sequences packs into Ea·Eb + w(k)·Oa·Ob + i·(Ea·Ob + Oa·Eb),
// w(k) = e^(−2πik/H): one transform of half the size for each real one.
struct TPackedSpectrum {
    std::vector<double> ERe, EIm, ORe, OIm;
};

class TRealProducts {
public:
    // Circular products of size N: even, with N / 2 a size of TFourier.
    void Resize(std::size_t N) {
        FHalf = N / 2;
        FFourier.Resize(FHalf);
        if (FTwiddleSize != FHalf) {
            FTwiddleSize = FHalf;
            FCos.resize(FHalf);
            FSin.resize(FHalf);
            for (std::size_t j = 0; j < FHalf; ++j) {
                const double angle = -2.0 * std::numbers::pi *
                                     static_cast<double>(FFourier.Natural(j)) /
                                     static_cast<double>(FHalf);
                FCos[j] = std::cos(angle);
                FSin[j] = std::sin(angle);
            }
        }
        for (std::vector<double>* v : {&FRe, &FIm})
            if (v->size() < FHalf)
                v->resize(FHalf);
    }
    // N, the smallest size of at least Count for which the half transform exists.
    static std::size_t SizeFor(std::size_t Count) {
        return 2 * TFourier::SizeFor((std::max<std::size_t>(Count, 16) + 1) / 2);
    }

    // The spectrum of the Count values of X, zeros after them.
    void Transform(const double* X, std::size_t Count, TPackedSpectrum& Out) {
        double* re = FRe.data();
        double* im = FIm.data();
        std::fill(re, re + FHalf, 0.0);
        std::fill(im, im + FHalf, 0.0);
        for (std::size_t k = 0; k < Count; ++k)
            (k % 2 == 0 ? re : im)[k / 2] = X[k];
        FFourier.Forward(re, im);
        for (std::vector<double>* v : {&Out.ERe, &Out.EIm, &Out.ORe, &Out.OIm})
            if (v->size() < FHalf)
                v->resize(FHalf);
        FFourier.ForOpposites([&](std::size_t j, std::size_t m) {
            Out.ERe[j] = 0.5 * (re[j] + re[m]);
            Out.EIm[j] = 0.5 * (im[j] - im[m]);
            Out.ORe[j] = 0.5 * (im[j] + im[m]);
            Out.OIm[j] = 0.5 * (re[m] - re[j]);
        });
    }

    // Out[0 .. N) = the circular product of the sequences of A and B.
    void Product(const TPackedSpectrum& A, const TPackedSpectrum& B, double* Out) {
        double* re = FRe.data();
        double* im = FIm.data();
        const double* wc = FCos.data();
        const double* ws = FSin.data();
        for (std::size_t j = 0; j < FHalf; ++j) {
            const double aer = A.ERe[j], aei = A.EIm[j], aor = A.ORe[j], aoi = A.OIm[j];
            const double ber = B.ERe[j], bei = B.EIm[j], bor = B.ORe[j], boi = B.OIm[j];
            const double eer = aer * ber - aei * bei, eei = aer * bei + aei * ber;
            const double oor = aor * bor - aoi * boi, ooi = aor * boi + aoi * bor;
            const double mr = aer * bor - aei * boi + aor * ber - aoi * bei;
            const double mi = aer * boi + aei * bor + aor * bei + aoi * ber;
            const double tr = eer + wc[j] * oor - ws[j] * ooi;
            const double ti = eei + wc[j] * ooi + ws[j] * oor;
            re[j] = tr - mi;
            im[j] = ti + mr;
        }
        FFourier.Inverse(re, im);
        const double scale = 1.0 / static_cast<double>(FHalf);
        for (std::size_t t = 0; t < FHalf; ++t) {
            Out[2 * t] = re[t] * scale;
            Out[2 * t + 1] = im[t] * scale;
        }
    }

private:
    TFourier FFourier;
    std::size_t FHalf = 0, FTwiddleSize = 0;
    std::vector<double> FCos, FSin; // w(k) at the positions of the transform's result
    std::vector<double> FRe, FIm;
};

// The memory of the work, taken for a whole curve and used again for every f of it: the arrays
// only ever grow, so the steps of the work allocate nothing.
struct TDrawdownBuffers {
    std::vector<double> Layer, Next;         // two layers of the band
    std::vector<double> Return;              // r(ℓ), ℓ = 0 .. Lmax (r(0) unused)
    std::vector<double> Caught;              // a(ℓ)
    std::vector<double> CaughtWithin;        // a(1) + … + a(m), m = 0 .. Lmax
    std::vector<double> R;                   // at a peak after k trades, never caught
    std::vector<double> Reversed;            // r(Lmax), r(Lmax − 1), …, r(1)
    std::vector<double> Power, Sum, Product; // the jump ahead (below)
    // The blocks by Fourier transforms: the spectra of r and of the first block, and the work.
    TRealProducts Products;
    TPackedSpectrum RecurrenceSpectrum, RenewalSpectrum, WorkSpectrum;
    std::vector<double> WorkRe;
    std::uint64_t Limit = MemoryLimitBytes();

    static double* Fit(std::vector<double>& V, std::size_t Size) {
        if (V.size() < Size)
            V.resize(Size);
        return V.data();
    }
};

// What following one excursion from a peak gave (the arrays are in the buffers).
struct TExcursions {
    int Length = 0;        // Lmax: the excursions were followed this far
    double Survival = 0.0; // still running after Length trades
    double Dropped = 0.0;  // probability of the dropped cells
};

// One excursion through the band: a rise (factor Rise < 1 of the capital) with probability PUp,
// a fall of the drawdown (factor Fall > 1) with PDown; caught at Level, back at a peak at Peak.
// Up and Down are the two moves in logarithms, both positive and finite.
TExcursions FollowExcursion(TDrawdownBuffers& B, double Up, double PUp, double Down, double PDown,
                            int N, double Catch, const TLatticeLevel& Level,
                            const TLatticeLevel& Peak, TCancelCheck& Cancel) {
    // Cells of one layer between 0 and Catch, spaced Up + Down apart; one more for the new rise.
    const double across = Catch / (Up + Down);
    const double widest = std::min(across + 3.0, static_cast<double>(N) + 2.0);
    // Two layers, and r, a, R and the caught sums over the trades.
    CheckMemoryFits(static_cast<std::uint64_t>(widest) * 2 * sizeof(double) +
                        (static_cast<std::uint64_t>(N) + 1) * 5 * sizeof(double),
                    B.Limit);
    const auto width = static_cast<std::size_t>(widest) + 2;
    // A layer starts where its first kept cell is in its buffer; the next one is written from
    // the start of the other buffer.
    double* layerBase = TDrawdownBuffers::Fit(B.Layer, width);
    double* nextBase = TDrawdownBuffers::Fit(B.Next, width);
    double* layer = layerBase;
    double* ret = TDrawdownBuffers::Fit(B.Return, static_cast<std::size_t>(N) + 1);
    double* caughtAt = TDrawdownBuffers::Fit(B.Caught, static_cast<std::size_t>(N) + 1);

    TExcursions out;
    // From the peak: a fall keeps it at the peak, a rise opens the first cell (i = 1).
    ret[0] = caughtAt[0] = 0.0;
    ret[1] = PDown;
    caughtAt[1] = 0.0;
    std::size_t size = 0;
    std::int64_t first = 1; // i of layer[0]
    if (Level.AtOrBelow(1, 0))
        caughtAt[1] = PUp;
    else
        layer[size++] = PUp;
    int length = 1;
    double survival = size == 0 ? 0.0 : PUp;
    while (size != 0 && length < N) {
        // Only excursions starting before N − length can still run past this length.
        if (survival * static_cast<double>(N - length) <= kTruncationBudget)
            break;
        const std::int64_t ell = length;
        // The drawdown grows with i along a layer: the cells a rise catches are the top ones,
        // those a fall takes back to the peak the bottom ones.
        std::size_t top = size; // cells from top on are caught by a rise
        while (top > 0) {
            const std::int64_t i = first + static_cast<std::int64_t>(top) - 1;
            if (!Level.AtOrBelow(i + 1, ell - i))
                break;
            --top;
        }
        std::size_t bottom = 0; // cells below bottom return to the peak by a fall
        while (bottom < size) {
            const std::int64_t i = first + static_cast<std::int64_t>(bottom);
            if (!Peak.AtOrAbove(i, ell - i + 1))
                break;
            ++bottom;
        }
        double returned = 0.0, caught = 0.0;
        for (std::size_t c = 0; c < bottom; ++c)
            returned += layer[c] * PDown;
        for (std::size_t c = top; c < size; ++c)
            caught += layer[c] * PUp;
        // next[k] = rise from k − 1 + fall from k, each where it stays in the band.
        double* next = nextBase;
        for (std::size_t k = 0; k <= size; ++k) {
            const double rise = k >= 1 && k - 1 < top ? layer[k - 1] * PUp : 0.0;
            const double fall = k >= bottom && k < size ? layer[k] * PDown : 0.0;
            next[k] = rise + fall;
        }
        ++length;
        ret[length] = returned;
        caughtAt[length] = caught;
        // Drop the thin edges.
        std::size_t lo = 0, hi = size + 1;
        while (lo < hi && next[lo] < kDropLevel)
            out.Dropped += next[lo++];
        while (hi > lo && next[hi - 1] < kDropLevel)
            out.Dropped += next[--hi];
        first += static_cast<std::int64_t>(lo);
        Cancel.Work(static_cast<std::int64_t>(size) + 1);
        size = hi - lo;
        std::swap(layerBase, nextBase);
        layer = layerBase + lo; // the kept cells start further up
        survival = Sum(layer, size);
    }
    out.Length = length;
    out.Survival = size == 0 ? 0.0 : survival;
    return out;
}
// The renewal sum beyond the first trades. From n on the probabilities of standing at a peak
// follow R(n) = r(1)·R(n − 1) + … + r(L)·R(n − L) with L = Lmax fixed, so R(n0 + t) =
// ⟨x^t mod Q, w⟩ for the L values w = R(n0 … n0 + L − 1), Q(x) = x^L − r(1)·x^(L−1) − … − r(L).
// Powers of x modulo Q are taken by squaring, and the sums of R with them: some L²·log N
// products in place of (N − n)·L. Reducing modulo Q only ever adds r(ℓ) ≥ 0 times a
// coefficient, so every number on the way is a sum of nonnegative terms and keeps the relative
// accuracy of the direct sum.
class TJumpAhead {
public:
    // Reversed: r(L), …, r(1).
    TJumpAhead(TDrawdownBuffers& B, const double* Reversed, int L, TCancelCheck& Cancel)
        : FR(Reversed), FL(static_cast<std::size_t>(L)), FCancel(Cancel) {
        FPower = TDrawdownBuffers::Fit(B.Power, FL);
        FSum = TDrawdownBuffers::Fit(B.Sum, FL);
        FProduct = TDrawdownBuffers::Fit(B.Product, 2 * FL);
    }

    // Sets Power = x^M mod Q and Sum = x^0 + … + x^(M−1) mod Q.
    void Raise(std::int64_t M) {
        std::fill(FPower, FPower + FL, 0.0);
        std::fill(FSum, FSum + FL, 0.0);
        FPower[0] = 1.0;
        int bit = 62;
        while (bit >= 0 && ((M >> bit) & 1) == 0)
            --bit;
        for (; bit >= 0; --bit) {
            // m → 2m: Sum += x^m·Sum, Power = Power².
            MultiplyInto(FPower, FSum, FSum, true);
            MultiplyInto(FPower, FPower, FPower, false);
            if ((M >> bit) & 1) {
                // m → m + 1: Sum += x^m, Power = x·Power.
                for (std::size_t k = 0; k < FL; ++k)
                    FSum[k] += FPower[k];
                Shift(FPower);
            }
        }
    }
    // Multiplies by x, modulo Q.
    void Shift(double* P) const {
        const double top = P[FL - 1];
        for (std::size_t k = FL - 1; k > 0; --k)
            P[k] = P[k - 1];
        P[0] = 0.0;
        if (top != 0.0)
            AddScaled(P, top, FR, FL); // P[L − ℓ] += top·r(ℓ)
    }
    double* Power() { return FPower; }
    double* Sum() { return FSum; }
    std::size_t Order() const { return FL; }

private:
    // Out = A·B mod Q, or Out += A·B mod Q; Out may be A or B.
    void MultiplyInto(const double* A, const double* B, double* Out, bool Add) {
        double* t = FProduct;
        std::fill(t, t + 2 * FL, 0.0);
        for (std::size_t a = 0; a < FL; ++a) {
            const double c = A[a];
            if (c == 0.0)
                continue;
            AddScaled(t + a, c, B, FL);
        }
        // x^k ≡ r(1)·x^(k−1) + … + r(L)·x^(k−L) for k ≥ L, from the top down.
        for (std::size_t k = 2 * FL - 2; k >= FL; --k) {
            const double c = t[k];
            if (c == 0.0)
                continue;
            AddScaled(t + (k - FL), c, FR, FL);
        }
        for (std::size_t k = 0; k < FL; ++k)
            Out[k] = Add ? Out[k] + t[k] : t[k];
        FCancel.Work(static_cast<std::int64_t>(2 * FL * FL));
    }

    const double* FR;
    std::size_t FL;
    TCancelCheck& FCancel;
    double* FPower = nullptr;
    double* FSum = nullptr;
    double* FProduct = nullptr;
};

// The transform size for blocks of Block trades after L: room for the last L values and a block.
std::size_t FourierSize(int L, int Block) {
    return TRealProducts::SizeFor(static_cast<std::size_t>(L) + static_cast<std::size_t>(Block));
}

// R from From on, Block trades at a time, where the excursions are too long for the direct sum.
// A block starting at b takes from the L values before it (zero before the start) c = (r ∗ R)
// (b … b + Block), what the earlier trades pass into it, and then solves its own part of the
// renewal with the first Block values of R, which are 1 / (1 − r) up to x^Block: R = S ∗ c.
// Two products by Fourier transforms in place of Block·L terms. From ≥ Block.
void RenewalByBlocks(TDrawdownBuffers& B, const double* Return, double* R, int From, int N, int L,
                     int Block, TCancelCheck& Cancel) {
    const std::size_t size = FourierSize(L, Block);
    TRealProducts& products = B.Products;
    products.Resize(size);
    double* work = TDrawdownBuffers::Fit(B.WorkRe, size);
    // r(1) … r(L) at their lags, and the block's own renewal S = R(0 … Block − 1).
    work[0] = 0.0;
    std::copy(Return + 1, Return + L + 1, work + 1);
    products.Transform(work, static_cast<std::size_t>(L) + 1, B.RecurrenceSpectrum);
    products.Transform(R, static_cast<std::size_t>(Block), B.RenewalSpectrum);
    for (int b = From; b < N; b += Block) {
        // The L values before the block, zero before the start.
        const int skip = std::max(0, L - b);
        std::fill(work, work + skip, 0.0);
        std::copy(R + b - L + skip, R + b, work + skip);
        products.Transform(work, static_cast<std::size_t>(L), B.WorkSpectrum);
        products.Product(B.WorkSpectrum, B.RecurrenceSpectrum, work);
        // c(b + s) = (u ∗ r)(s + L): move it down and drop the rest.
        std::copy(work + L, work + L + Block, work);
        products.Transform(work, static_cast<std::size_t>(Block), B.WorkSpectrum);
        products.Product(B.WorkSpectrum, B.RenewalSpectrum, work);
        const int count = std::min(Block, N - b);
        for (int s = 0; s < count; ++s)
            R[b + s] = std::max(0.0, work[s]); // a probability: rounding kept from below 0
        Cancel.Work(static_cast<std::int64_t>(2 * size));
    }
}

// R from From up to Until (≤ N), where the first block of the blocks below is longer than a
// direct sum should go: each step doubles what is known, as one block as long as all that came
// before it, with only the terms that reach back to trade 0. Some Until·log Until products by
// Fourier transforms in place of Until²/2 terms.
void RenewalByDoubling(TDrawdownBuffers& B, const double* Return, double* R, int From, int Until,
                       int L, TCancelCheck& Cancel) {
    for (int known = From; known < Until; known *= 2) {
        const int end = std::min(2 * known, Until);
        RenewalByBlocks(B, Return, R, known, end, std::min(L, end), known, Cancel);
    }
}

// The work of reaching R(Block): the direct sum, or from kDoublingFrom on the doubling.
double FirstBlockCost(int Block) {
    const double start = static_cast<double>(std::min(Block, kDoublingFrom));
    double cost = start * start / 2.0;
    for (double known = start; known < Block; known *= 2) {
        const double size = 3.0 * known;
        cost += 4.0 * size * std::log2(size) * 2.0;
    }
    return cost;
}

// 2^bits of M: the squarings the jump takes.
int BitLength(std::int64_t M) {
    int bits = 0;
    while (M > 0) {
        ++bits;
        M >>= 1;
    }
    return bits;
}

// A rise of Up and a fall of Down (both > 0, finite): the band and the renewal sum.
TDrawdownProbability Excursions(TDrawdownBuffers& B, double Up, double PUp, double Down,
                                double PDown, int N, double Catch, const TLatticeLevel& Level,
                                const TLatticeLevel& Peak, TCancelCheck& Cancel) {
    const TExcursions e = FollowExcursion(B, Up, PUp, Down, PDown, N, Catch, Level, Peak, Cancel);
    const int lmax = e.Length;
    const double* r = B.Return.data();
    const double* a = B.Caught.data();
    // Caught within m trades of a peak: a(1) + … + a(min(m, Lmax)).
    double* within = TDrawdownBuffers::Fit(B.CaughtWithin, static_cast<std::size_t>(lmax) + 1);
    within[0] = 0.0;
    for (int m = 1; m <= lmax; ++m)
        within[m] = within[m - 1] + a[m];
    const double caughtOnce = within[lmax];

    // R(k): at a peak after k trades, never caught before.
    double* R = TDrawdownBuffers::Fit(B.R, static_cast<std::size_t>(N));
    R[0] = 1.0;
    double* reversed = TDrawdownBuffers::Fit(B.Reversed, static_cast<std::size_t>(lmax));
    for (int l = 1; l <= lmax; ++l)
        reversed[lmax - l] = r[l];

    // Caught within n trades, counting only what was followed.
    const auto caughtBy = [&](int n) {
        double sum = 0.0;
        int k = 0;
        for (; k < n - lmax; ++k)
            sum += R[k] * caughtOnce;
        for (; k < n; ++k)
            sum += R[k] * within[n - k];
        return sum;
    };

    // The direct sum: the first trades, and all of them where the jump would not pay.
    const auto jumpCost = [&](int n) {
        const double l = static_cast<double>(lmax);
        return (4.0 * BitLength(N - lmax - n) + 3.0) * l * l;
    };
    const int direct = std::min(N, std::max(lmax, kDirectTrades));
    // Long excursions: blocks by Fourier transforms where they beat both the direct sum and the
    // jump, with the block size that costs least (0: no blocks).
    int block = 0, blocksFrom = 0;
    if (lmax >= kFourierOrder) {
        const double l = static_cast<double>(lmax), n = static_cast<double>(N);
        double best = std::min(n * l / 2.0, jumpCost(direct) + std::min(n, l) * l);
        // Each transform size with the block that fills it, from about 2·Lmax down to Lmax/32.
        for (std::size_t room = FourierSize(lmax, lmax);;
             room = room % 3 == 0 ? room / 3 * 2 : room / 4 * 3) {
            const int b = static_cast<int>(room) - lmax;
            if (b < 64 || b < lmax / 32)
                break;
            const double size = static_cast<double>(room);
            const double cost = FirstBlockCost(b) + n / b * 4.0 * size * std::log2(size) * 2.0;
            if (b < N && cost < best) {
                best = cost;
                block = b;
            }
        }
        // The first look at the certainty comes first where it costs little beside the blocks:
        // a run already sure to be caught then ends there.
        blocksFrom = block;
        if (block > 0 && static_cast<double>(kDirectTrades) * l <= best / 4.0)
            blocksFrom = std::max(block, std::min(direct, kDirectTrades));
    }
    // A long first block is reached by doubling from a short direct start.
    const int directTo = block > kDoublingFrom && blocksFrom == block ? kDoublingFrom : blocksFrom;
    int n = 1;
    for (; n < N; ++n) {
        if (n % kCertaintyCheck == 0 && R[n - 1] * (1.0 - a[1]) <= kSureUncaught) {
            // Otherwise at least R(n − 1)·(1 − a(1)) is left uncaught: the check would fail.
            const double caught = caughtBy(n);
            if (caught >= 1.0 - kCertainty)
                return {(caught + 1.0) / 2.0, (1.0 - caught) / 2.0};
        }
        if (n == direct && N - n >= lmax &&
            2.0 * jumpCost(n) < static_cast<double>(N - n) * static_cast<double>(lmax))
            break;
        if (block > 0 && n == directTo) {
            RenewalByDoubling(B, r, R, n, block, lmax, Cancel);
            RenewalByBlocks(B, r, R, std::max(n, block), N, lmax, block, Cancel);
            n = N;
            break;
        }
        // R(n) = r(1)·R(n − 1) + … + r(top)·R(n − top), both read upwards.
        const int top = std::min(n, lmax);
        R[n] = Dot(reversed + (lmax - top), R + (n - top), static_cast<std::size_t>(top));
        Cancel.Work(top);
    }

    double caught = 0.0, starts = 0.0, earlyStarts = 0.0;
    if (n == N) {
        caught = caughtBy(N);
        for (int k = 0; k < N; ++k) {
            starts += R[k];
            if (k < N - lmax)
                earlyStarts += R[k];
        }
    } else {
        // R is known below n; from n0 = n − L on it follows the fixed recurrence. All runs
        // that are at a peak at k < N − L are caught with a(1) + … + a(L) afterwards.
        const std::size_t L = static_cast<std::size_t>(lmax);
        const double* w = R + (n - lmax);
        TJumpAhead jump(B, reversed, lmax, Cancel);
        const auto at = [&](const double* P) { return Dot(P, w, L); };
        const std::int64_t m1 = static_cast<std::int64_t>(N) - lmax - n; // ≥ 0
        jump.Raise(m1);
        // R(n) + … + R(N − L − 1) = ⟨x^L·Sum, w⟩.
        double* sum = jump.Sum();
        for (std::size_t k = 0; k < L; ++k)
            jump.Shift(sum);
        double early = 0.0;
        for (int k = 0; k < n; ++k)
            early += R[k];
        earlyStarts = early + at(sum);
        caught = earlyStarts * caughtOnce;
        starts = earlyStarts;
        // R(N − L + s) = ⟨x^(m1 + L + s), w⟩.
        double* power = jump.Power();
        for (std::size_t k = 0; k < L; ++k)
            jump.Shift(power);
        for (std::size_t s = 0; s < L; ++s) {
            const double Rs = at(power);
            starts += Rs;
            caught += Rs * within[L - s];
            jump.Shift(power);
        }
    }
    const double left = e.Dropped * starts + e.Survival * earlyStarts;
    TDrawdownProbability out;
    out.Value = std::min(1.0, caught + left / 2.0);
    out.Bound = left / 2.0;
    return out;
}

// The probability for one f, in the buffers of the curve.
TDrawdownProbability Probability(TDrawdownBuffers& B, double W, double L, double p, int N, double f,
                                 double DrawdownPercent, TProgress* Progress) {
    if (!(DrawdownPercent > 0.0 && DrawdownPercent <= 100.0))
        throw EInvalidOp();
    if (!(p >= 0.0 && p <= 1.0))
        throw EInvalidOp();
    if (N <= 0)
        return {};
    const bool ruinOnly = DrawdownPercent == 100.0;
    // The factor of a win and of a loss on the capital, 1 + x, and the move of the drawdown.
    const double xw = checked::Mul(W, f);
    const double xl = checked::Mul(L, f);
    const TStep win{xw <= -1.0 ? kInfinity : -std::log1p(xw), p, xw};
    const TStep loss{xl <= -1.0 ? kInfinity : -std::log1p(xl), 1.0 - p, xl};

    // Trades that cannot happen are left out.
    TStep steps[2];
    int count = 0;
    for (const TStep& s : {win, loss})
        if (s.Prob > 0.0)
            steps[count++] = s;

    // Ruin catches at once.
    double ruin = 0.0;
    TStep finite[2];
    int finiteCount = 0;
    for (int k = 0; k < count; ++k) {
        if (steps[k].Size == kInfinity)
            ruin += steps[k].Prob;
        else
            finite[finiteCount++] = steps[k];
    }
    const double catchLevel = ruinOnly ? kInfinity : -std::log1p(-DrawdownPercent / 100.0);
    // Whether K trades of one kind and M of the other take the capital down to the level.
    const auto reaches = [&](const TStep& S1, std::int64_t K, const TStep& S2, std::int64_t M) {
        return !ruinOnly && TLatticeLevel(S1.X, S2.X, DrawdownPercent).AtOrBelow(K, M);
    };
    if (ruin > 0.0) {
        if (finiteCount == 0)
            return {1.0, 0.0};
        // The one other trade: a drawdown that only grows is caught after N of them for certain.
        const TStep& other = finite[0];
        if (other.X < 0.0 && reaches(other, N, other, 0))
            return {1.0, 0.0};
        return {AtLeastOnce(ruin, N), 0.0};
    }
    if (ruinOnly)
        return {}; // no ruin possible
    if (finiteCount == 1) {
        const TStep& s = finite[0];
        return {s.X < 0.0 && reaches(s, N, s, 0) ? 1.0 : 0.0, 0.0};
    }
    const TStep& s1 = finite[0];
    const TStep& s2 = finite[1];
    if (s1.X >= 0.0 && s2.X >= 0.0)
        return {}; // never below the peak
    if (s1.X <= 0.0 && s2.X <= 0.0)
        return {GrowingOnly(s1, s2, N, DrawdownPercent), 0.0};

    const TStep& up = s1.X < 0.0 ? s1 : s2;
    const TStep& down = s1.X < 0.0 ? s2 : s1;
    TCancelCheck cancel(Progress);
    const TLatticeLevel level(up.X, down.X, DrawdownPercent);
    const TLatticeLevel peak(up.X, down.X, 0.0);
    return Excursions(B, up.Size, up.Prob, -down.Size, down.Prob, N, catchLevel, level, peak,
                      cancel);
}

} // namespace

TDrawdownProbability DrawdownProbability(double W, double L, double p, int N, double f,
                                         double DrawdownPercent, TProgress* Progress) {
    TDrawdownBuffers buffers;
    return Probability(buffers, W, L, p, N, f, DrawdownPercent, Progress);
}

unsigned DrawdownThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, kCurveThreads);
}

namespace {

// The probabilities at Fractions[0 .. Count), shared among the threads: each takes the next f
// not yet taken, with buffers of its own and its share of the memory. With Reports, Progress
// hears how many are done before each.
std::vector<TDrawdownProbability> SharedBy(unsigned Threads, double W, double L, double p, int N,
                                           const double* Fractions, int Count,
                                           double DrawdownPercent, TProgress* Progress,
                                           bool Reports) {
    std::vector<TDrawdownProbability> out(static_cast<std::size_t>(Count));
    const unsigned threads = std::min(Threads, static_cast<unsigned>(std::max(Count, 1)));
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> stop{false};
    std::exception_ptr error;
    std::mutex errorLock;
    const auto work = [&] {
        try {
            TDrawdownBuffers buffers;
            buffers.Limit /= threads;
            for (int i = next++; i < Count && !stop; i = next++) {
                if (Progress && Reports)
                    Progress->Report(done, Count);
                else if (Progress)
                    Progress->CheckCancel();
                out[static_cast<std::size_t>(i)] =
                    Probability(buffers, W, L, p, N, Fractions[i], DrawdownPercent, Progress);
                ++done;
            }
        } catch (...) {
            // The first failure stops the others at their next f and is the whole work's.
            stop = true;
            const std::lock_guard<std::mutex> lock(errorLock);
            if (!error)
                error = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned t = 1; t < threads; ++t)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those started share the work.
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
    if (error)
        std::rethrow_exception(error);
    return out;
}

// As many threads as the processor has; work that one thread's share of the memory cannot hold
// goes again on one thread with all of it, as it always could.
std::vector<TDrawdownProbability> Shared(double W, double L, double p, int N,
                                         const double* Fractions, int Count, double DrawdownPercent,
                                         TProgress* Progress, bool Reports) {
    const unsigned threads = DrawdownThreads();
    if (threads > 1) {
        try {
            return SharedBy(threads, W, L, p, N, Fractions, Count, DrawdownPercent, Progress,
                            Reports);
        } catch (const EMemoryGuard&) {
        }
    }
    return SharedBy(1, W, L, p, N, Fractions, Count, DrawdownPercent, Progress, Reports);
}

} // namespace

std::vector<TDrawdownProbability> DrawdownCurve(double W, double L, double p, int N,
                                                double DrawdownPercent, TProgress* Progress) {
    const std::array<double, SweepPasses>& grid = FractionGrid();
    return Shared(W, L, p, N, grid.data(), SweepPasses, DrawdownPercent, Progress, true);
}

std::vector<TDrawdownProbability> DrawdownProbabilities(double W, double L, double p, int N,
                                                        const std::vector<double>& Fractions,
                                                        double DrawdownPercent, TProgress* Progress,
                                                        bool Reports) {
    return Shared(W, L, p, N, Fractions.data(), static_cast<int>(Fractions.size()), DrawdownPercent,
                  Progress, Reports);
}

} // namespace kestrom
