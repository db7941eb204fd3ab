/*
 * Copies range, view and autoscale values between the chart environment and TRangeState, and keeps
 * a bounded undo list of such states with a current index. Record adds a change, Push trims any
 * forward branch and the oldest entries, and Back and Forward move the index to return stored
 * states.
 */
#include "core/chart/zoom_history.h"

namespace kestrom {

TRangeState RangeStateOf(const TGraphEnvironment& Env) {
    TRangeState s;
    s.RangeMinX = Env.RangeMinX;
    s.RangeMaxX = Env.RangeMaxX;
    s.RangeMinY = Env.RangeMinY;
    s.RangeMaxY = Env.RangeMaxY;
    s.ViewMinX = Env.ViewMinX;
    s.ViewMaxX = Env.ViewMaxX;
    s.ViewMinY = Env.ViewMinY;
    s.ViewMaxY = Env.ViewMaxY;
    // Any nonzero byte read from a file means set.
    s.AutoScaleX = Env.AutoScaleX ? 1 : 0;
    s.AutoScaleY = Env.AutoScaleY ? 1 : 0;
    return s;
}

void ApplyRangeState(TGraphEnvironment& Env, const TRangeState& State) {
    Env.RangeMinX = State.RangeMinX;
    Env.RangeMaxX = State.RangeMaxX;
    Env.RangeMinY = State.RangeMinY;
    Env.RangeMaxY = State.RangeMaxY;
    Env.ViewMinX = State.ViewMinX;
    Env.ViewMaxX = State.ViewMaxX;
    Env.ViewMinY = State.ViewMinY;
    Env.ViewMaxY = State.ViewMaxY;
    // Stored flags are written back as exactly 0 or 1.
    Env.AutoScaleX = State.AutoScaleX ? 1 : 0;
    Env.AutoScaleY = State.AutoScaleY ? 1 : 0;
}

// A push after going back drops every state past the current one, so forward steps are lost. When
// the oldest states are trimmed, the current index still ends on the new last state.
void TZoomHistory::Push(const TRangeState& State) {
    if (!FStates.empty())
        FStates.erase(FStates.begin() + static_cast<std::ptrdiff_t>(FCurrent) + 1, FStates.end());
    FStates.push_back(State);
    // One more state than steps: the one the first kept step leads back to.
    while (FStates.size() > static_cast<std::size_t>(MaxZoomHistorySteps) + 1)
        FStates.pop_front();
    FCurrent = FStates.size() - 1;
}

void TZoomHistory::Record(const TRangeState& Before, const TRangeState& After) {
    if (Before == After)
        return;
    // Before is pushed only when it differs from the current state, so chained changes share
    // entries. Starting from [A], Record(A, B) gives [A, B], then Record(B, C) gives [A, B, C].
    if (FStates.empty() || !(FStates[FCurrent] == Before))
        Push(Before);
    Push(After);
}

std::optional<TRangeState> TZoomHistory::Back() {
    if (!CanGoBack())
        return std::nullopt;
    // Back returns the state at the index it moves to, not the one it leaves.
    --FCurrent;
    return FStates[FCurrent];
}

std::optional<TRangeState> TZoomHistory::Forward() {
    if (!CanGoForward())
        return std::nullopt;
    ++FCurrent;
    return FStates[FCurrent];
}

void TZoomHistory::Clear() {
    FStates.clear();
    // Push relies on an empty list to skip the erase, and Record relies on it to skip reading
    // FStates[FCurrent].
    FCurrent = 0;
}

} // namespace kestrom
