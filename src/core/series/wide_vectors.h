#pragma once
// Whether the loops that pass over every value of a long series (bounds, the block index) run
// on 256-bit vectors. They do where the processor has AVX2; the code is built for the baseline
// x86-64 processor, so the wide loops are compiled for AVX2 alone and chosen here at run time.
// Both kinds of loop give the very same results.

namespace kestrom {

bool WideVectors();

// Tests run the same cases on both kinds of loop. Asking for wide loops where the processor
// has no AVX2 keeps the narrow ones. Not for use while another thread passes over values.
void UseWideVectors(bool Wide);

} // namespace kestrom
