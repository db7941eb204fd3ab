#pragma once
// TDoubleArray: a zero-filled block of doubles with its length, used where a caller needs a plain
// scratch array (the new-series dialog keeps the X and Y values of a new series in two of them).
// It is not a container: no growth, no copies; the block is owned and released with the record.
#include <cstddef>
#include <memory>

namespace kestrom {

struct TDoubleArray {
    std::unique_ptr<double[]> Data; // Count doubles, or none
    int Count = 0;

    // 0-based element access; the caller keeps i within 0 .. Count - 1.
    double& operator[](int i) { return Data[static_cast<std::size_t>(i)]; }
    const double& operator[](int i) const { return Data[static_cast<std::size_t>(i)]; }
};

// Gives A a new block of N doubles, all 0.0, and sets Count = N. A block A already held is
// released first; N <= 0 leaves A empty.
void AllocDoubleArray(TDoubleArray& A, int N);

// Releases the block when there is one; Data becomes empty and Count 0. Harmless on an empty
// record.
void FreeDoubleArray(TDoubleArray& A);

} // namespace kestrom
