#pragma once
// The discrete Fourier transform of a power-of-two size, for the products of long sequences in the
// risk arithmetic (sums of independent steps, convolutions of a walk with its step's law).
//
// The roots are taken once per size, each from its own sine and cosine, so that their rounding
// does not add up along the transform. The forward transform leaves its result in bit-reversed
// order and the inverse takes it in that order: a product of two transforms does not care about
// the order, and the reordering pass is saved. Real and imaginary parts live in two arrays, which
// the compiler can keep in vector registers.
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

class TFourier {
public:
    TFourier() = default;
    explicit TFourier(std::size_t Size) { Resize(Size); }
    // Size: a power of two, at least 2.
    void Resize(std::size_t Size);
    std::size_t Size() const { return FSize; }

    // In place, natural order in, bit-reversed order out, unscaled.
    void Forward(double* Re, double* Im) const;
    // In place, bit-reversed order in, natural order out, unscaled (the sum with the conjugate
    // roots: the forward transform's inverse times the size).
    void Inverse(double* Re, double* Im) const;
    // The natural index of the bit-reversed position I.
    std::size_t Natural(std::size_t I) const { return FReversed[I]; }

    // The relative bound, in the 2-norm, of what rounding may add in one transform of this size:
    // a factor of four above the classic one.
    double RoundingFactor() const;

    // The same transform on interleaved complex numbers, both ways in natural order (the inverse
    // divided by the size), for callers with few transforms.
    void Transform(std::vector<std::complex<double>>& A, bool Inverse);

private:
    std::size_t FSize = 0;
    int FBits = 0;
    // The roots of the stage whose butterflies are Half apart start at Half: e^(−iπk/Half).
    std::vector<double> FCos, FSin;
    std::vector<std::uint32_t> FReversed;
    std::vector<double> FRe, FIm; // Transform's work
};

} // namespace kestrom
