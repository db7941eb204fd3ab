#pragma once
// The zoom history of a chart: the axis ranges as the user made them, step by step, so that they
// can be gone back to and forward again. A step is what one zoom frame, one wheel turn, one pan
// or one return to autoscale did to the ranges; TGraphState records it and restores from here.
// It knows nothing of gestures or redrawing: it keeps range states, at most MaxZoomHistorySteps
// steps back, and says which state Back and Forward lead to.
#include "core/render/extended.h"
#include "core/render/graph_environment.h"

#include <cstdint>
#include <deque>
#include <optional>

namespace kestrom {

// Steps kept to go back to; the oldest goes when a newer one comes.
constexpr int MaxZoomHistorySteps = 100;

// What a range change touches in the settings record: the axis ranges, the visible window and the
// autoscale flags. An autoscaled axis takes its range from the series again when restored.
struct TRangeState {
    TExtended RangeMinX, RangeMaxX, RangeMinY, RangeMaxY;
    TExtended ViewMinX, ViewMaxX, ViewMinY, ViewMaxY;
    std::uint8_t AutoScaleX = 0;
    std::uint8_t AutoScaleY = 0;

    friend bool operator==(const TRangeState&, const TRangeState&) = default;
};

TRangeState RangeStateOf(const TGraphEnvironment& Env);
// Writes State into Env (the flags as 0 or 1); the caller redraws.
void ApplyRangeState(TGraphEnvironment& Env, const TRangeState& State);

class TZoomHistory {
public:
    // A change from Before to After. When the state last gone to is not Before (the ranges were
    // changed by other means in between: a calculation, the settings dialog), Before is kept as a
    // step of its own, so going back shows what the user saw. The steps ahead are dropped. A
    // change that changed nothing is not a step.
    void Record(const TRangeState& Before, const TRangeState& After);

    bool CanGoBack() const { return FCurrent > 0; }
    bool CanGoForward() const { return FCurrent + 1 < FStates.size(); }
    // The state one step back (forward), which becomes the current one; nothing at either end.
    std::optional<TRangeState> Back();
    std::optional<TRangeState> Forward();

    // Steps that can be gone back (forward) from here.
    int BackSteps() const { return static_cast<int>(FCurrent); }
    int ForwardSteps() const {
        return FStates.empty() ? 0 : static_cast<int>(FStates.size() - 1 - FCurrent);
    }
    void Clear();

private:
    void Push(const TRangeState& State);

    std::deque<TRangeState> FStates;
    std::size_t FCurrent = 0; // index of the state last gone to (meaningful when not empty)
};

} // namespace kestrom
