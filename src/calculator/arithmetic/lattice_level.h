#pragma once
// Where a run stands against a level, decided exactly. After i trades of one kind and j of the
// other the capital is a^i·b^j of where it started, a = 1 + xa and b = 1 + xb being the trades'
// factors (xa and xb the doubles W·f and L·f, taken exactly as they are). Whether that reaches
// the level c = 1 − D/100 of a drawdown of D % (or stands at or above the peak, c = 1) is a
// question about exact numbers, and a fall of exactly D % is a fall of D %: no tolerance.
//
// The logarithms answer almost every case at once: i·ln a + j·ln b − ln c with a strict bound on
// its rounding. Where that bound does not settle the sign, the same sum in extended precision
// usually does; where even that is too close to call, the powers are compared as whole numbers
// (a, b and c are fractions with a power of two and 100 below the line). Such ties are rare and
// their numbers small: an odd factor above 1 raised to the i-th power soon outgrows any level a
// double can hold, so only small i and j, or factors that are powers of two, tie.
#include <cstdint>

namespace kestrom {

class TLatticeLevel {
public:
    // The factors 1 + Xa and 1 + Xb (both above 0) and the level 1 − LevelPercent/100
    // (0 ≤ LevelPercent < 100; 0 is the peak itself).
    TLatticeLevel(double Xa, double Xb, double LevelPercent);

    // The sign of a^I·b^J − c: −1 below the level, 0 exactly at it, +1 above (I, J ≥ 0).
    int Sign(std::int64_t I, std::int64_t J) const;
    // a^I·b^J ≤ c: a drawdown of at least the level's depth.
    bool AtOrBelow(std::int64_t I, std::int64_t J) const { return Sign(I, J) <= 0; }
    // a^I·b^J ≥ c: back at the peak when c = 1.
    bool AtOrAbove(std::int64_t I, std::int64_t J) const { return Sign(I, J) >= 0; }

private:
    int ExactSign(std::int64_t I, std::int64_t J, long double Near) const;

    double FXa, FXb, FLevel;
    double FLnA, FLnB, FLnC, FSlackC;
    long double FLnAL, FLnBL, FLnCL;
};

} // namespace kestrom
