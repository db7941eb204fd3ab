/*
 * Allocates and releases the block of a TDoubleArray, keeping Count equal to the block's length,
 * or 0 when it has none.
 */
#include "core/series/double_array.h"

namespace kestrom {

void AllocDoubleArray(TDoubleArray& A, int N) {
    // Freeing before the size check means a call with N <= 0 also empties an array that held
    // values.
    FreeDoubleArray(A);
    if (N <= 0)
        return;
    A.Data = std::make_unique<double[]>(static_cast<std::size_t>(N)); // value-initialised: 0.0
    A.Count = N;
}

void FreeDoubleArray(TDoubleArray& A) {
    A.Data.reset();
    A.Count = 0;
}

} // namespace kestrom
