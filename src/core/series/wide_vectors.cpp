/*
 * Keeps the choice of loop in one atomic flag, first set from the processor's features; a request
 * for wide loops takes effect only where AVX2 and popcnt exist.
 */
#include "core/series/wide_vectors.h"

#include <atomic>

namespace kestrom {

namespace {

bool ProcessorHasWideVectors() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

std::atomic<bool>& Chosen() {
    static std::atomic<bool> wide{ProcessorHasWideVectors()};
    return wide;
}

} // namespace

bool WideVectors() {
    return Chosen().load(std::memory_order_relaxed);
}

void UseWideVectors(bool Wide) {
    Chosen().store(Wide && ProcessorHasWideVectors(), std::memory_order_relaxed);
}

} // namespace kestrom
