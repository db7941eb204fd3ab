#pragma once
// TListFuncs: all series of one chart, owned, in drawing and legend order, with the combined
// bounds of the visible non-empty series cached behind two validity flags. Indices are 1-based.
// Series whose Y is remapped add only their X range, and series whose style is scaled on the right
// Y axis add their Y range to bounds of their own. It does not scale or draw anything itself.
//
// The cache pulls: it remembers the series' change counts (TFuncForGraph::Changes) it combined,
// and holds only while they are the same, so a series changed in place needs no way back to its
// list. The list also answers for TSeriesRef (series_ref.h) whether a series is still in it.
#include "core/errors.h"
#include "core/series/func_for_graph.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrom {

// Index errors of the series list: "Индекс вышел за границы".
class EListFuncs : public Exception {
public:
    using Exception::Exception;
};

class TListFuncs {
public:
    // 2147483647.0 marks a combined bound as not set.
    static constexpr double UnsetBound = 2147483647.0;

    TListFuncs();
    ~TListFuncs();

    TListFuncs(const TListFuncs&) = delete;
    TListFuncs& operator=(const TListFuncs&) = delete;

    // Frees every series in order 1 .. Count; both flags false.
    void Clear();
    // Appends Series and takes ownership; returns it for the caller's reference (or a TSeriesRef,
    // which knows when the series is gone). Both flags false.
    TFuncForGraph* Add(std::unique_ptr<TFuncForGraph> Series);
    // Creates an empty series owned by this list and appends it.
    TFuncForGraph* AddNew();
    // Frees series i and removes it; both flags false.
    void Delete(int i);
    // Exchanges the series at positions i and j (the order is the drawing and legend order).
    void Exchange(int i, int j);
    TFuncForGraph* Items(int i) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    // The series with this serial number (TFuncForGraph::Serial), or null when none of this
    // list's has it.
    TFuncForGraph* FindSerial(std::uint64_t Serial) const;

    // Combined bounds; fallbacks when no series contributes: -1, +1, -1, -1.
    double MinX();
    double MaxX();
    double MinY();
    double MaxY();
    // False also once a series changed since the bounds were combined.
    bool XBoundsValid() const { return FXBoundsValid && SeriesUnchanged(); }
    bool YBoundsValid() const { return FYBoundsValid && SeriesUnchanged(); }

    // The styles (1..100) whose series are scaled on the right Y axis; none by default. Their
    // series add their (remapped) Y range to the right bounds instead of the Y bounds.
    using TStyleSet = std::bitset<101>; // as TGraphExtension::RightAxisStyles
    void SetRightAxisStyles(const TStyleSet& Styles);
    const TStyleSet& RightAxisStyles() const { return FRightStyles; }
    bool OnRightAxis(const TFuncForGraph& Series) const;
    // Combined Y bounds of the visible non-empty series on the right axis; false (and -1, -1)
    // when there is none.
    bool Y2BoundsValid();
    double MinY2();
    double MaxY2();
    void RecalcBounds();
    // Clears both flags.
    void InvalidateBounds() {
        FXBoundsValid = false;
        FYBoundsValid = false;
    }
    // True when no series is both visible and non-empty.
    bool NoVisibleData() const;

    // Makes this list a copy of Source (new series owned by this list).
    void Assign(const TListFuncs& Source);

private:
    friend class TSeriesRef;
    void CheckIndex(int i) const;
    // The series' change counts add up to what they were when the bounds were combined. Counts
    // only grow and every change of the set of series clears the flags, so an equal sum means
    // that no series changed.
    std::uint64_t ChangesSum() const;
    // Also the series on the right axis must be those combined: a series may change its style.
    bool SeriesUnchanged() const {
        return ChangesSum() == FCombinedChanges && RightSidesUnchanged();
    }
    // Every series is on the side it was on when the bounds were combined.
    bool RightSidesUnchanged() const;

    std::vector<std::unique_ptr<TFuncForGraph>> FItems;
    double FMinX = UnsetBound;
    double FMinY = UnsetBound;
    double FMaxX = UnsetBound;
    double FMaxY = UnsetBound;
    double FMinY2 = UnsetBound;
    double FMaxY2 = UnsetBound;
    bool FXBoundsValid = false;
    bool FYBoundsValid = false;
    std::uint64_t FCombinedChanges = 0;
    std::vector<bool> FCombinedRight; // by position; empty without right-axis styles
    TStyleSet FRightStyles;
    // Lives as long as the list: a TSeriesRef watches it to know that the list is gone.
    std::shared_ptr<const TListFuncs*> FAnchor;
};

} // namespace kestrom
