#pragma once
// TProgress: the link between a long piece of work and whoever waits for it on another thread.
// The work says how far it has come and, at points where stopping leaves nothing half done for
// its caller, asks whether it is to stop; the waiting side reads the fraction done and may ask
// for a stop. Both sides may use it at the same time: it holds two atomics, allocates nothing and
// never blocks. Work given no TProgress (nullptr) runs to its end exactly as it would with one;
// a report changes nothing in the result.
#include "core/errors.h"

#include <atomic>
#include <cstdint>

namespace kestrom {

// The work was stopped because the user asked for it; what it had built is to be thrown away.
class ECancelled : public Exception {
public:
    ECancelled() : Exception("Прервано пользователем") {}
};

class TProgress {
public:
    // ---- the waiting side ----
    // Asks the work to stop at its next check.
    void Cancel() { FCancel.store(true, std::memory_order_relaxed); }
    bool CancelRequested() const { return FCancel.load(std::memory_order_relaxed); }
    // How far the work has come, 0 .. 1.
    double Fraction() const { return FFraction.load(std::memory_order_relaxed); }

    // ---- the work ----
    // Done of Total steps are done; throws ECancelled when a stop was asked.
    void Report(std::int64_t Done, std::int64_t Total);
    // Work made of parts: the reports that follow count for the part of the whole from Start to
    // Start + Width (both 0 .. 1), so a part reporting its own steps moves the fraction within
    // its share. Only the work calls it. The whole is the part from 0 to 1 again.
    void SetPart(double Start, double Width) {
        FPartStart = Start;
        FPartWidth = Width;
    }
    // Throws ECancelled when a stop was asked.
    void CheckCancel() const {
        if (CancelRequested())
            throw ECancelled();
    }

private:
    std::atomic<bool> FCancel{false};
    std::atomic<double> FFraction{0.0};
    // Read and written by the work only.
    double FPartStart = 0.0;
    double FPartWidth = 1.0;
};

// How often a tight loop looks at its TProgress: once every this many turns (a power of two).
inline constexpr std::int64_t ProgressCheckInterval = std::int64_t{1} << 16;

} // namespace kestrom
