/*
 * Maps Done of Total into the current part's span, publishes it for the waiting side, then throws
 * ECancelled if a stop was asked.
 */
#include "core/progress.h"

namespace kestrom {

void TProgress::Report(std::int64_t Done, std::int64_t Total) {
    double fraction = Total > 0 ? static_cast<double>(Done) / static_cast<double>(Total) : 1.0;
    if (!(fraction >= 0.0))
        fraction = 0.0;
    if (fraction > 1.0)
        fraction = 1.0;
    FFraction.store(FPartStart + FPartWidth * fraction, std::memory_order_relaxed);
    CheckCancel();
}

} // namespace kestrom
