#include "calculator/arithmetic/fourier.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace kestrom {

void TFourier::Resize(std::size_t Size) {
    if (Size == FSize)
        return;
    FSize = Size;
    FThree = Size % 3 == 0;
    FPart = FThree ? Size / 3 : Size;
    FBits = 0;
    while ((std::size_t{1} << FBits) < FPart)
        ++FBits;
    // The roots of a stage do not depend on the size: those of the stages already taken for an
    // earlier size stay, and only the new, longer stages are computed.
    if (FCos.size() < FPart) {
        FCos.resize(FPart, 1.0);
        FSin.resize(FPart, 0.0);
        FCos3.resize(FPart, 1.0);
        FSin3.resize(FPart, 0.0);
    }
    const std::size_t from = std::max<std::size_t>(FRootsPart, 1);
    FRootsPart = std::max(FRootsPart, FPart);
    for (std::size_t half = from; half < FPart; half <<= 1)
        for (std::size_t k = 0; k < half; ++k) {
            const double angle =
                -std::numbers::pi * static_cast<double>(k) / static_cast<double>(half);
            FCos[half + k] = std::cos(angle);
            FSin[half + k] = std::sin(angle);
            FCos3[half + k] = std::cos(3.0 * angle);
            FSin3[half + k] = std::sin(3.0 * angle);
        }
    FReversed.assign(FPart, 0);
    for (std::size_t i = 1; i < FPart; ++i)
        FReversed[i] =
            static_cast<std::uint32_t>((FReversed[i >> 1] >> 1) | ((i & 1) ? FPart >> 1 : 0));
    // The radix-3 pass's roots e^(−2πik/Size) and e^(−4πik/Size), k < Size/3.
    FCosA.clear();
    FSinA.clear();
    FCosB.clear();
    FSinB.clear();
    if (FThree)
        for (std::size_t k = 0; k < FPart; ++k) {
            const double angle =
                -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(Size);
            FCosA.push_back(std::cos(angle));
            FSinA.push_back(std::sin(angle));
            FCosB.push_back(std::cos(2.0 * angle));
            FSinB.push_back(std::sin(2.0 * angle));
        }
}

std::size_t TFourier::SizeFor(std::size_t Count) {
    std::size_t size = 2;
    while (size < Count && size * 3 / 2 < Count)
        size <<= 1;
    if (size < Count)
        return size * 3 / 2 >= Count && size >= 4 ? size * 3 / 2 : size << 1;
    return size;
}

std::size_t TFourier::Natural(std::size_t I) const {
    if (!FThree)
        return FReversed[I];
    return 3 * FReversed[I % FPart] + I / FPart;
}

namespace {

// Two doubles side by side: two butterflies at once in the vector registers every x86-64 and
// ARMv8 processor has.
typedef double TPair __attribute__((vector_size(16)));

inline TPair Load(const double* P) {
    TPair v;
    __builtin_memcpy(&v, P, sizeof v);
    return v;
}
inline void Store(double* P, TPair V) {
    __builtin_memcpy(P, &V, sizeof V);
}

// The twiddles of one radix-4 butterfly: W, W² and W³ (W = e^(−iπk/2q)), conjugated for the
// inverse.
struct TTwiddles {
    const double *C1, *S1, *C2, *S2, *C3, *S3;
};

// Forward: z0 = s + t, z1 = W²·(s − t), z2 = W·(u − iv), z3 = W³·(u + iv) with s = x0 + x2,
// u = x0 − x2, t = x1 + x3, v = x1 − x3: two radix-2 stages (halves 2q and q) in one pass.
template <class T, class Ld, class St>
inline void ForwardButterfly(double* Re, double* Im, std::size_t k, std::size_t q,
                             const TTwiddles& W, Ld load, St store) {
    const T x0r = load(Re + k), x0i = load(Im + k);
    const T x1r = load(Re + k + q), x1i = load(Im + k + q);
    const T x2r = load(Re + k + 2 * q), x2i = load(Im + k + 2 * q);
    const T x3r = load(Re + k + 3 * q), x3i = load(Im + k + 3 * q);
    const T sr = x0r + x2r, si = x0i + x2i, ur = x0r - x2r, ui = x0i - x2i;
    const T tr = x1r + x3r, ti = x1i + x3i, vr = x1r - x3r, vi = x1i - x3i;
    store(Re + k, sr + tr);
    store(Im + k, si + ti);
    const T br = sr - tr, bi = si - ti;
    const T c2 = load(W.C2 + k), s2 = load(W.S2 + k);
    store(Re + k + q, br * c2 - bi * s2);
    store(Im + k + q, br * s2 + bi * c2);
    const T cr = ur + vi, ci = ui - vr; // u − iv
    const T c1 = load(W.C1 + k), s1 = load(W.S1 + k);
    store(Re + k + 2 * q, cr * c1 - ci * s1);
    store(Im + k + 2 * q, cr * s1 + ci * c1);
    const T er = ur - vi, ei = ui + vr; // u + iv
    const T c3 = load(W.C3 + k), s3 = load(W.S3 + k);
    store(Re + k + 3 * q, er * c3 - ei * s3);
    store(Im + k + 3 * q, er * s3 + ei * c3);
}

// Inverse: a = z0, b = W̄²·z1, c = W̄·z2, e = W̄³·z3; x0 = a + b + c + e, x2 = a + b − c − e,
// x1 = a − b + i(c − e), x3 = a − b − i(c − e): four times the forward butterfly's inverse.
template <class T, class Ld, class St>
inline void InverseButterfly(double* Re, double* Im, std::size_t k, std::size_t q,
                             const TTwiddles& W, Ld load, St store) {
    const T ar = load(Re + k), ai = load(Im + k);
    const T z1r = load(Re + k + q), z1i = load(Im + k + q);
    const T z2r = load(Re + k + 2 * q), z2i = load(Im + k + 2 * q);
    const T z3r = load(Re + k + 3 * q), z3i = load(Im + k + 3 * q);
    const T c2 = load(W.C2 + k), s2 = load(W.S2 + k);
    const T br = z1r * c2 + z1i * s2, bi = z1i * c2 - z1r * s2;
    const T c1 = load(W.C1 + k), s1 = load(W.S1 + k);
    const T cr = z2r * c1 + z2i * s1, ci = z2i * c1 - z2r * s1;
    const T c3 = load(W.C3 + k), s3 = load(W.S3 + k);
    const T er = z3r * c3 + z3i * s3, ei = z3i * c3 - z3r * s3;
    const T pr = ar + br, pi = ai + bi, mr = ar - br, mi = ai - bi;
    const T gr = cr + er, gi = ci + ei, hr = cr - er, hi = ci - ei;
    store(Re + k, pr + gr);
    store(Im + k, pi + gi);
    store(Re + k + 2 * q, pr - gr);
    store(Im + k + 2 * q, pi - gi);
    store(Re + k + q, mr - hi); // + i(c − e)
    store(Im + k + q, mi + hr);
    store(Re + k + 3 * q, mr + hi);
    store(Im + k + 3 * q, mi - hr);
}

constexpr auto kLoadOne = [](const double* P) { return *P; };
constexpr auto kStoreOne = [](double* P, double V) { *P = V; };
constexpr auto kLoadPair = [](const double* P) { return Load(P); };
constexpr auto kStorePair = [](double* P, TPair V) { Store(P, V); };

// The radix-3 pass over x[k], x[k + m], x[k + 2m] (k at Re, Im), with the roots of k at A and
// B: the three-point sums turned by them, s = x1 + x2, d = x1 − x2, t = x0 − s/2, c = √3/2:
// y0 = x0 + s, y1 = A·(t − i·c·d), y2 = B·(t + i·c·d).
template <class T, class Ld, class St>
inline void ForwardThree(double* Re, double* Im, std::size_t m, const double* CA, const double* SA,
                         const double* CB, const double* SB, Ld load, St store) {
    const T c = T{} + 0.86602540378443864676, half = T{} + 0.5;
    const T x0r = load(Re), x0i = load(Im), x1r = load(Re + m), x1i = load(Im + m);
    const T x2r = load(Re + 2 * m), x2i = load(Im + 2 * m);
    const T sr = x1r + x2r, si = x1i + x2i, dr = x1r - x2r, di = x1i - x2i;
    const T tr = x0r - half * sr, ti = x0i - half * si;
    store(Re, x0r + sr);
    store(Im, x0i + si);
    const T ar = tr + c * di, ai = ti - c * dr;
    const T br = tr - c * di, bi = ti + c * dr;
    const T ca = load(CA), sa = load(SA), cb = load(CB), sb = load(SB);
    store(Re + m, ar * ca - ai * sa);
    store(Im + m, ar * sa + ai * ca);
    store(Re + 2 * m, br * cb - bi * sb);
    store(Im + 2 * m, br * sb + bi * cb);
}

// Its inverse times three: the conjugate roots first, then x0 = b0 + s, x1 = t + i·c·d,
// x2 = t − i·c·d.
template <class T, class Ld, class St>
inline void InverseThree(double* Re, double* Im, std::size_t m, const double* CA, const double* SA,
                         const double* CB, const double* SB, Ld load, St store) {
    const T c = T{} + 0.86602540378443864676, half = T{} + 0.5;
    const T b0r = load(Re), b0i = load(Im);
    const T y1r = load(Re + m), y1i = load(Im + m), y2r = load(Re + 2 * m), y2i = load(Im + 2 * m);
    const T ca = load(CA), sa = load(SA), cb = load(CB), sb = load(SB);
    const T b1r = y1r * ca + y1i * sa, b1i = y1i * ca - y1r * sa;
    const T b2r = y2r * cb + y2i * sb, b2i = y2i * cb - y2r * sb;
    const T sr = b1r + b2r, si = b1i + b2i, dr = b1r - b2r, di = b1i - b2i;
    const T tr = b0r - half * sr, ti = b0i - half * si;
    store(Re, b0r + sr);
    store(Im, b0i + si);
    store(Re + m, tr - c * di);
    store(Im + m, ti + c * dr);
    store(Re + 2 * m, tr + c * di);
    store(Im + 2 * m, ti - c * dr);
}

// A radix-2 butterfly over x[k] and x[k + Half] with the root W (cosine C, sine S): forward
// (x0 + x1, W·(x0 − x1)), inverse (x0 + W̄·x1, x0 − W̄·x1).
template <class T, class Ld, class St>
inline void ForwardTwo(double* Re, double* Im, std::size_t Half, const double* C, const double* S,
                       Ld load, St store) {
    const T xr = load(Re), xi = load(Im), yr = load(Re + Half), yi = load(Im + Half);
    const T dr = xr - yr, di = xi - yi, c = load(C), s = load(S);
    store(Re, xr + yr);
    store(Im, xi + yi);
    store(Re + Half, dr * c - di * s);
    store(Im + Half, dr * s + di * c);
}
template <class T, class Ld, class St>
inline void InverseTwo(double* Re, double* Im, std::size_t Half, const double* C, const double* S,
                       Ld load, St store) {
    const T c = load(C), s = load(S), br = load(Re + Half), bi = load(Im + Half);
    const T yr = br * c + bi * s, yi = bi * c - br * s, xr = load(Re), xi = load(Im);
    store(Re, xr + yr);
    store(Im, xi + yi);
    store(Re + Half, xr - yr);
    store(Im + Half, xi - yi);
}

} // namespace

TTwiddlesView TFourier::Level(std::size_t Q) const {
    return {FCos.data() + 2 * Q, FSin.data() + 2 * Q,  FCos.data() + Q,
            FSin.data() + Q,     FCos3.data() + 2 * Q, FSin3.data() + 2 * Q};
}

void TFourier::Forward(double* Re, double* Im) const {
    if (!FThree) {
        ForwardPart(Re, Im);
        return;
    }
    // x[k], x[k + m], x[k + 2m] → the three-point sums, turned by the roots: the thirds then hold
    // the frequencies 3j, 3j + 1 and 3j + 2.
    const std::size_t m = FPart;
    for (std::size_t k = 0; k < m; k += 2)
        ForwardThree<TPair>(Re + k, Im + k, m, FCosA.data() + k, FSinA.data() + k, FCosB.data() + k,
                            FSinB.data() + k, kLoadPair, kStorePair);
    for (int r = 0; r < 3; ++r)
        ForwardPart(Re + r * m, Im + r * m);
}

void TFourier::Inverse(double* Re, double* Im) const {
    if (!FThree) {
        InversePart(Re, Im);
        return;
    }
    const std::size_t m = FPart;
    for (int r = 0; r < 3; ++r)
        InversePart(Re + r * m, Im + r * m);
    for (std::size_t k = 0; k < m; k += 2)
        InverseThree<TPair>(Re + k, Im + k, m, FCosA.data() + k, FSinA.data() + k, FCosB.data() + k,
                            FSinB.data() + k, kLoadPair, kStorePair);
}

void TFourier::ForwardPart(double* Re, double* Im) const {
    const std::size_t n = FPart;
    std::size_t q = n >> 2;
    if (FBits % 2 == 1) {
        // One radix-2 stage first, the rest by fours.
        const std::size_t half = n >> 1;
        const double* wc = FCos.data() + half;
        const double* ws = FSin.data() + half;
        if (half == 1)
            ForwardTwo<double>(Re, Im, 1, wc, ws, kLoadOne, kStoreOne);
        else
            for (std::size_t k = 0; k < half; k += 2)
                ForwardTwo<TPair>(Re + k, Im + k, half, wc + k, ws + k, kLoadPair, kStorePair);
        q = n >> 3;
    }
    for (; q >= 1; q >>= 2) {
        const TTwiddlesView v = Level(q);
        const TTwiddles w{v.C1, v.S1, v.C2, v.S2, v.C3, v.S3};
        for (std::size_t i = 0; i < n; i += 4 * q) {
            if (q >= 2)
                for (std::size_t k = 0; k < q; k += 2)
                    ForwardButterfly<TPair>(Re + i, Im + i, k, q, w, kLoadPair, kStorePair);
            else
                ForwardButterfly<double>(Re + i, Im + i, 0, 1, w, kLoadOne, kStoreOne);
        }
        if (q == 1)
            break;
    }
}

void TFourier::InversePart(double* Re, double* Im) const {
    const std::size_t n = FPart;
    const std::size_t top = FBits % 2 == 1 ? n >> 3 : n >> 2;
    for (std::size_t q = 1; q <= top && q >= 1; q <<= 2) {
        const TTwiddlesView v = Level(q);
        const TTwiddles w{v.C1, v.S1, v.C2, v.S2, v.C3, v.S3};
        for (std::size_t i = 0; i < n; i += 4 * q) {
            if (q >= 2)
                for (std::size_t k = 0; k < q; k += 2)
                    InverseButterfly<TPair>(Re + i, Im + i, k, q, w, kLoadPair, kStorePair);
            else
                InverseButterfly<double>(Re + i, Im + i, 0, 1, w, kLoadOne, kStoreOne);
        }
    }
    if (FBits % 2 == 1) {
        const std::size_t half = n >> 1;
        const double* wc = FCos.data() + half;
        const double* ws = FSin.data() + half;
        if (half == 1)
            InverseTwo<double>(Re, Im, 1, wc, ws, kLoadOne, kStoreOne);
        else
            for (std::size_t k = 0; k < half; k += 2)
                InverseTwo<TPair>(Re + k, Im + k, half, wc + k, ws + k, kLoadPair, kStorePair);
    }
}

double TFourier::RoundingFactor() const {
    constexpr double u = std::numeric_limits<double>::epsilon() / 2;
    const double eta = 7.0 * u;
    const double l = static_cast<double>(FBits) + (FThree ? 3.0 : 1.0);
    return 4.0 * l * eta / (1.0 - l * eta);
}

void TFourier::Transform(std::vector<std::complex<double>>& A, bool Inverse) {
    Resize(A.size());
    const std::size_t n = FSize;
    FRe.resize(n);
    FIm.resize(n);
    if (!Inverse) {
        for (std::size_t i = 0; i < n; ++i) {
            FRe[i] = A[i].real();
            FIm[i] = A[i].imag();
        }
        Forward(FRe.data(), FIm.data());
        for (std::size_t i = 0; i < n; ++i)
            A[Natural(i)] = {FRe[i], FIm[i]};
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        FRe[i] = A[Natural(i)].real();
        FIm[i] = A[Natural(i)].imag();
    }
    this->Inverse(FRe.data(), FIm.data());
    const double scale = 1.0 / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i)
        A[i] = {FRe[i] * scale, FIm[i] * scale};
}

} // namespace kestrom
