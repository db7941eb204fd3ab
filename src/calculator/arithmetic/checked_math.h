#pragma once
// Floating-point operations that report the faults the runtime would trap: an infinite result from
// finite operands is an overflow, a NaN from non-NaN operands an invalid operation. Underflow is
// not a fault. Internal to the calculation.
#include "core/errors.h"

#include <cmath>

namespace kestrom::checked {

inline double Result(double r, double a, double b) {
    if (std::isfinite(r))
        return r;
    if (std::isnan(r)) {
        if (!std::isnan(a) && !std::isnan(b))
            throw EInvalidOp();
        return r;
    }
    if (std::isfinite(a) && std::isfinite(b))
        throw EOverflow();
    return r;
}

inline double Add(double a, double b) {
    return Result(a + b, a, b);
}
inline double Sub(double a, double b) {
    return Result(a - b, a, b);
}
inline double Mul(double a, double b) {
    return Result(a * b, a, b);
}

inline double Div(double a, double b) {
    if (b == 0.0 && !std::isnan(a)) {
        if (a == 0.0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return Result(a / b, a, b);
}

// Natural logarithm: of 0 a division by zero, of a negative number an invalid operation.
inline double Ln(double x) {
    if (x == 0.0)
        throw EZeroDivide();
    if (x < 0.0)
        throw EInvalidOp();
    return std::log(x);
}

inline double Exp(double x) {
    return Result(std::exp(x), x, x);
}

} // namespace kestrom::checked
