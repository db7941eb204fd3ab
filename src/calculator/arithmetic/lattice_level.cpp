/*
 * Decides the sign of a^I·b^J − c in up to three tiers. The constructor takes the logarithms once
 * in double and long double. Sign first tries the double sum against a bound scaled by the sizes
 * of its terms, then the long double sum against a tighter bound. Only when both are too close
 * does ExactSign run: it rebuilds a, b and c as odd whole numbers times powers of two (Split,
 * OnePlus, TBig) and compares two integers. That last step is skipped when the powers would exceed
 * kExactBits bits.
 */
#include "calculator/arithmetic/lattice_level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestrom {

namespace {

// Relative rounding the sums of logarithms are allowed, generously: log1p is within a couple of
// units in the last place, and the sum adds a few roundings of its own.
constexpr double kDoubleSlack = 0x1p-48;
// The relative bound for the long double sum, used in the same way as kDoubleSlack.
constexpr long double kExtendedSlack = 0x1p-58L;
// Whole numbers beyond this many bits are not multiplied out; such a near tie (no real run gets
// one) is decided by the extended-precision sign.
constexpr std::int64_t kExactBits = std::int64_t{1} << 18;

// A nonnegative whole number in 32-bit limbs, lowest first: just what the exact comparison needs.
class TBig {
public:
    TBig() = default;
    explicit TBig(std::uint64_t V) {
        while (V != 0) {
            FLimbs.push_back(static_cast<std::uint32_t>(V));
            V >>= 32;
        }
    }
    bool IsZero() const { return FLimbs.empty(); }
    bool IsOne() const { return FLimbs.size() == 1 && FLimbs[0] == 1; }
    // Trim keeps the top limb nonzero, so __builtin_clz never sees 0; for example 5 is one limb,
    // clz(5) = 29, giving 3 bits.
    std::int64_t Bits() const {
        if (FLimbs.empty())
            return 0;
        return static_cast<std::int64_t>(FLimbs.size() - 1) * 32 +
               (32 - __builtin_clz(FLimbs.back()));
    }
    // Prepends By/32 zero limbs, then shifts by By%32 with the carry. The bits == 0 branch avoids
    // shifting a 32-bit limb by 32, which C++ leaves undefined.
    void ShiftLeft(std::int64_t By) {
        if (IsZero() || By <= 0)
            return;
        const auto limbs = static_cast<std::size_t>(By / 32);
        const int bits = static_cast<int>(By % 32);
        std::vector<std::uint32_t> out(limbs, 0);
        std::uint32_t carry = 0;
        for (const std::uint32_t l : FLimbs) {
            out.push_back(bits == 0 ? l : (l << bits) | carry);
            carry = bits == 0 ? 0 : l >> (32 - bits);
        }
        if (carry != 0)
            out.push_back(carry);
        FLimbs = std::move(out);
    }
    // Removes the factors 2 and returns how many there were.
    std::int64_t StripTwos() {
        if (IsZero())
            return 0;
        std::size_t zeroLimbs = 0;
        while (FLimbs[zeroLimbs] == 0)
            ++zeroLimbs;
        const int bits = __builtin_ctz(FLimbs[zeroLimbs]);
        FLimbs.erase(FLimbs.begin(), FLimbs.begin() + static_cast<std::ptrdiff_t>(zeroLimbs));
        if (bits != 0) {
            for (std::size_t k = 0; k < FLimbs.size(); ++k) {
                FLimbs[k] >>= bits;
                if (k + 1 < FLimbs.size())
                    FLimbs[k] |= FLimbs[k + 1] << (32 - bits);
            }
            Trim();
        }
        return static_cast<std::int64_t>(zeroLimbs) * 32 + bits;
    }
    // Schoolbook product. A.size + B.size limbs always hold it, so the carry loop stays in range.
    friend TBig operator*(const TBig& A, const TBig& B) {
        TBig out;
        if (A.IsZero() || B.IsZero())
            return out;
        out.FLimbs.assign(A.FLimbs.size() + B.FLimbs.size(), 0);
        for (std::size_t x = 0; x < A.FLimbs.size(); ++x) {
            std::uint64_t carry = 0;
            for (std::size_t y = 0; y < B.FLimbs.size(); ++y) {
                const std::uint64_t t = static_cast<std::uint64_t>(A.FLimbs[x]) * B.FLimbs[y] +
                                        out.FLimbs[x + y] + carry;
                out.FLimbs[x + y] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            std::size_t k = x + B.FLimbs.size();
            while (carry != 0) {
                const std::uint64_t t = static_cast<std::uint64_t>(out.FLimbs[k]) + carry;
                out.FLimbs[k++] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
        }
        out.Trim();
        return out;
    }
    // Square-and-multiply. The last squaring is skipped because it would be unused. E ≤ 0 gives 1.
    TBig Power(std::int64_t E) const {
        TBig result(1), base = *this;
        while (E > 0) {
            if (E & 1)
                result = result * base;
            E >>= 1;
            if (E > 0)
                base = base * base;
        }
        return result;
    }
    // Sound only because both sides are trimmed: more limbs means the larger number.
    friend int Compare(const TBig& A, const TBig& B) {
        if (A.FLimbs.size() != B.FLimbs.size())
            return A.FLimbs.size() < B.FLimbs.size() ? -1 : 1;
        for (std::size_t k = A.FLimbs.size(); k-- > 0;)
            if (A.FLimbs[k] != B.FLimbs[k])
                return A.FLimbs[k] < B.FLimbs[k] ? -1 : 1;
        return 0;
    }

    // A + B, or A − B (A ≥ B).
    static TBig Sum(const TBig& A, const TBig& B, bool Minus) {
        TBig out;
        const std::size_t n = std::max(A.FLimbs.size(), B.FLimbs.size());
        out.FLimbs.assign(n + 1, 0);
        std::int64_t carry = 0;
        for (std::size_t k = 0; k < n; ++k) {
            std::int64_t t = carry + (k < A.FLimbs.size() ? A.FLimbs[k] : 0);
            const std::int64_t b = k < B.FLimbs.size() ? B.FLimbs[k] : 0;
            t += Minus ? -b : b;
            carry = t < 0 ? -1 : (t >> 32);
            out.FLimbs[k] = static_cast<std::uint32_t>(t);
        }
        out.FLimbs[n] = static_cast<std::uint32_t>(carry);
        out.Trim();
        return out;
    }

private:
    void Trim() {
        while (!FLimbs.empty() && FLimbs.back() == 0)
            FLimbs.pop_back();
    }

    std::vector<std::uint32_t> FLimbs;
};

// X = M·2^Q with M a whole number of at most 53 bits (the sign apart).
void Split(double X, std::int64_t& M, std::int64_t& Q) {
    if (X == 0.0) {
        M = 0;
        Q = 0;
        return;
    }
    int e = 0;
    const double frac = std::frexp(X, &e);
    M = static_cast<std::int64_t>(std::ldexp(frac, 53));
    Q = e - 53;
}

// 1 + X (> 0) exactly, as an odd whole number times 2^Exp.
TBig OnePlus(double X, std::int64_t& Exp) {
    std::int64_t m = 0, q = 0;
    Split(X, m, q);
    const std::int64_t low = std::min<std::int64_t>(q, 0);
    // (1 + m·2^q)·2^−low, a whole number.
    TBig value(1);
    value.ShiftLeft(-low);
    TBig part(static_cast<std::uint64_t>(m < 0 ? -m : m));
    part.ShiftLeft(q - low);
    value = TBig::Sum(value, part, m < 0);
    Exp = low + value.StripTwos();
    return value;
}

} // namespace

// log1p keeps the small trade fractions accurate, where log(1 + x) would lose them to rounding.
TLatticeLevel::TLatticeLevel(double Xa, double Xb, double LevelPercent)
    : FXa(Xa), FXb(Xb), FLevel(LevelPercent) {
    const double fall = LevelPercent / 100.0;
    FLnA = std::log1p(Xa);
    FLnB = std::log1p(Xb);
    FLnC = std::log1p(-fall);
    // fall itself is rounded: ln c may be off by that relative error times fall / c.
    FSlackC = std::fabs(FLnC) + fall / (1.0 - fall);
    FLnAL = std::log1p(static_cast<long double>(Xa));
    FLnBL = std::log1p(static_cast<long double>(Xb));
    FLnCL = std::log1p(-static_cast<long double>(LevelPercent) / 100.0L);
}

// The slack grows with each term's magnitude, because the roundings of fma and log1p are relative
// to those terms.
int TLatticeLevel::Sign(std::int64_t I, std::int64_t J) const {
    const double i = static_cast<double>(I), j = static_cast<double>(J);
    const double sum = std::fma(i, FLnA, std::fma(j, FLnB, -FLnC));
    const double slack =
        kDoubleSlack * (i * std::fabs(FLnA) + j * std::fabs(FLnB) + FSlackC) + 0x1p-1000;
    if (sum > slack)
        return 1;
    if (sum < -slack)
        return -1;
    const long double il = static_cast<long double>(I), jl = static_cast<long double>(J);
    const long double near = il * FLnAL + jl * FLnBL - FLnCL;
    const long double slackL = kExtendedSlack * (il * std::fabs(FLnAL) + jl * std::fabs(FLnBL) +
                                                 static_cast<long double>(FSlackC)) +
                               0x1p-1000L;
    if (near > slackL)
        return 1;
    if (near < -slackL)
        return -1;
    // The extended sum is passed on as the answer for ties too large to multiply out.
    return ExactSign(I, J, near);
}

// Here c = 1 − L/100 with L = md·2^qd, so num = (100 − L)·2^−low. For example, L = 10 gives md =
// 5·2^50, qd = low = −49, num = 90·2^49, and c = num·2^−51/25 = 0.9.
int TLatticeLevel::ExactSign(std::int64_t I, std::int64_t J, long double Near) const {
    std::int64_t expA = 0, expB = 0;
    TBig a = OnePlus(FXa, expA);
    TBig b = OnePlus(FXb, expB);
    // c = num·2^(low − 2) / 25.
    std::int64_t md = 0, qd = 0;
    Split(FLevel, md, qd);
    const std::int64_t low = std::min<std::int64_t>(qd, 0);
    TBig num(100);
    num.ShiftLeft(-low);
    TBig part(static_cast<std::uint64_t>(md));
    part.ShiftLeft(qd - low);
    num = TBig::Sum(num, part, true);
    // I·Bits(a) bounds the size of a^I. A factor of exactly 1 adds nothing however large its
    // exponent.
    const std::int64_t bits = (a.IsOne() ? 0 : I * a.Bits()) + (b.IsOne() ? 0 : J * b.Bits());
    // Too large to multiply. The extended sign decides, and it may return 0.
    if (bits > kExactBits)
        return Near > 0 ? 1 : (Near < 0 ? -1 : 0);
    // Compare 25·A^I·B^J·2^E with num, E = I·expA + J·expB − (low − 2).
    TBig left = TBig(25) * a.Power(I) * b.Power(J);
    // The exponents of both sides collected on the left.
    const std::int64_t e = I * expA + J * expB - (low - 2);
    // Only one side is shifted, by |e|, so that both stay whole numbers.
    if (e >= 0)
        left.ShiftLeft(e);
    else
        num.ShiftLeft(-e);
    return Compare(left, num);
}

} // namespace kestrom
