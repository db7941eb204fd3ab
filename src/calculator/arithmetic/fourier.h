#pragma once
// The discrete Fourier transform of a size 2^k or 3·2^k, for the products of long sequences in the
// risk arithmetic (sums of independent steps, convolutions of a walk with its step's law).
//
// The roots are taken once per size, each from its own sine and cosine, so that their rounding
// does not add up along the transform. The forward transform leaves its result in bit-reversed
// order (for 3·2^k: three thirds, each in bit-reversed order) and the inverse takes it in that
// order: a product of two transforms does not care about the order, and the reordering pass is
// saved. Two radix-2 stages go in one pass (radix 4), and
// real and imaginary parts live in two arrays, worked two butterflies at a time.
//
// Rounding: for a transform of size n = 2^L, with a relative error u of one operation, the
// computed result y' of the exact one y satisfies ‖y' − y‖₂ ≤ L·η/(1 − L·η)·‖y‖₂ with η ≈ 5u
// (the classic bound for radix-2 transforms with accurate roots); RoundingFactor gives a safe
// multiple of that factor for the callers that must bound what rounding can move.
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrom {

struct TTwiddlesView {
    const double *C1, *S1, *C2, *S2, *C3, *S3;
};

class TFourier {
public:
    TFourier() = default;
    explicit TFourier(std::size_t Size) { Resize(Size); }
    // Size: 2^k (k ≥ 1) or 3·2^k (k ≥ 1).
    void Resize(std::size_t Size);
    // The smallest such size of at least Count.
    static std::size_t SizeFor(std::size_t Count);
    std::size_t Size() const { return FSize; }

    // In place, natural order in, bit-reversed order out, unscaled.
    void Forward(double* Re, double* Im) const;
    // In place, bit-reversed order in, natural order out, unscaled (the sum with the conjugate
    // roots: the forward transform's inverse times the size).
    void Inverse(double* Re, double* Im) const;
    // The natural index (the frequency) of the position I of the forward transform's result.
    std::size_t Natural(std::size_t I) const;
    // Calls Pair(j, m) for every position j of the forward transform's result, with m the
    // position of the opposite frequency (Size − its frequency), in one sweep forward through j.
    template <class F> void ForOpposites(F&& Pair) const {
        // In bit-reversed order the opposite of position j of [2^b, 2^(b+1)) is 3·2^b − 1 − j,
        // in the same range; 0 and 1 are their own. Of the thirds of 3·2^k the first is such a
        // block, and the other two are opposite to each other backwards.
        const std::size_t n = FPart;
        Pair(0, 0);
        Pair(1, 1);
        for (std::size_t base = 2; base < n; base <<= 1)
            for (std::size_t j = base, m = 2 * base - 1; j < 2 * base; ++j, --m)
                Pair(j, m);
        if (FThree)
            for (std::size_t j = n, m = 3 * n - 1; j < 3 * n; ++j, --m)
                Pair(j, m);
    }

    // The relative bound, in the 2-norm, of what rounding may add in one transform of this size:
    // a factor of four above the classic one.
    double RoundingFactor() const;

    // The same transform on interleaved complex numbers, both ways in natural order (the inverse
    // divided by the size), for callers with few transforms.
    void Transform(std::vector<std::complex<double>>& A, bool Inverse);

private:
    void ForwardPart(double* Re, double* Im) const;
    void InversePart(double* Re, double* Im) const;

    std::size_t FSize = 0;
    bool FThree = false;
    std::size_t FPart = 0; // the power of two: Size or Size/3
    int FBits = 0;         // its exponent
    std::vector<double> FCosA, FSinA, FCosB, FSinB;
    // The roots of the stage whose butterflies are Half apart start at Half: e^(−iπk/Half),
    // and their cubes likewise.
    std::vector<double> FCos, FSin, FCos3, FSin3;
    std::size_t FRootsPart = 0; // the stages of every half below it hold their roots
    // W, W² and W³ of the radix-4 pass whose butterflies span 4Q.
    TTwiddlesView Level(std::size_t Q) const;
    std::vector<std::uint32_t> FReversed;
    std::vector<double> FRe, FIm; // Transform's work
};

} // namespace kestrom
