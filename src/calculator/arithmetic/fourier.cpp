#include "calculator/arithmetic/fourier.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace kestrom {

void TFourier::Resize(std::size_t Size) {
    if (Size == FSize)
        return;
    FSize = Size;
    FBits = 0;
    while ((std::size_t{1} << FBits) < Size)
        ++FBits;
    FCos.assign(Size, 1.0);
    FSin.assign(Size, 0.0);
    for (std::size_t half = 1; half < Size; half <<= 1)
        for (std::size_t k = 0; k < half; ++k) {
            const double angle =
                -std::numbers::pi * static_cast<double>(k) / static_cast<double>(half);
            FCos[half + k] = std::cos(angle);
            FSin[half + k] = std::sin(angle);
        }
    FReversed.assign(Size, 0);
    for (std::size_t i = 1; i < Size; ++i)
        FReversed[i] =
            static_cast<std::uint32_t>((FReversed[i >> 1] >> 1) | ((i & 1) ? Size >> 1 : 0));
}

void TFourier::Forward(double* Re, double* Im) const {
    const std::size_t n = FSize;
    for (std::size_t half = n >> 1; half >= 2; half >>= 1) {
        const double* wc = FCos.data() + half;
        const double* ws = FSin.data() + half;
        for (std::size_t i = 0; i < n; i += 2 * half) {
            double* ar = Re + i;
            double* ai = Im + i;
            double* br = Re + i + half;
            double* bi = Im + i + half;
            for (std::size_t k = 0; k < half; ++k) {
                const double xr = ar[k], xi = ai[k], yr = br[k], yi = bi[k];
                ar[k] = xr + yr;
                ai[k] = xi + yi;
                const double dr = xr - yr, di = xi - yi;
                br[k] = dr * wc[k] - di * ws[k];
                bi[k] = dr * ws[k] + di * wc[k];
            }
        }
    }
    for (std::size_t i = 0; i < n; i += 2) {
        const double xr = Re[i], xi = Im[i], yr = Re[i + 1], yi = Im[i + 1];
        Re[i] = xr + yr;
        Im[i] = xi + yi;
        Re[i + 1] = xr - yr;
        Im[i + 1] = xi - yi;
    }
}

void TFourier::Inverse(double* Re, double* Im) const {
    const std::size_t n = FSize;
    for (std::size_t i = 0; i < n; i += 2) {
        const double xr = Re[i], xi = Im[i], yr = Re[i + 1], yi = Im[i + 1];
        Re[i] = xr + yr;
        Im[i] = xi + yi;
        Re[i + 1] = xr - yr;
        Im[i + 1] = xi - yi;
    }
    for (std::size_t half = 2; half < n; half <<= 1) {
        const double* wc = FCos.data() + half;
        const double* ws = FSin.data() + half;
        for (std::size_t i = 0; i < n; i += 2 * half) {
            double* ar = Re + i;
            double* ai = Im + i;
            double* br = Re + i + half;
            double* bi = Im + i + half;
            for (std::size_t k = 0; k < half; ++k) {
                // The conjugate root.
                const double yr = br[k] * wc[k] + bi[k] * ws[k];
                const double yi = bi[k] * wc[k] - br[k] * ws[k];
                const double xr = ar[k], xi = ai[k];
                ar[k] = xr + yr;
                ai[k] = xi + yi;
                br[k] = xr - yr;
                bi[k] = xi - yi;
            }
        }
    }
}

double TFourier::RoundingFactor() const {
    constexpr double u = std::numeric_limits<double>::epsilon() / 2;
    const double eta = 7.0 * u;
    const double l = static_cast<double>(FBits) + 1.0;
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
            A[FReversed[i]] = {FRe[i], FIm[i]};
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        FRe[i] = A[FReversed[i]].real();
        FIm[i] = A[FReversed[i]].imag();
    }
    this->Inverse(FRe.data(), FIm.data());
    const double scale = 1.0 / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i)
        A[i] = {FRe[i] * scale, FIm[i] * scale};
}

} // namespace kestrom
