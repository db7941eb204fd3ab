#pragma once
// TListFuncs: all series of one chart, owned, in drawing and legend order, with the combined
// bounds of the visible non-empty series cached behind two validity flags. Indices are 1-based.
// Series whose Y is remapped add only their X range. It does not scale or draw anything itself.
//
// The cache pulls: it remembers the series' change counts (TFuncForGraph::Changes) it combined,
// and holds only while they are the same, so a series changed in place needs no way back to its
// list. The list also answers for TSeriesRef (series_ref.h) whether a series is still in it.
#include "core/errors.h"
#include "core/series/func_for_graph.h"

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
    bool SeriesUnchanged() const { return ChangesSum() == FCombinedChanges; }

    std::vector<std::unique_ptr<TFuncForGraph>> FItems;
    double FMinX = UnsetBound;
    double FMinY = UnsetBound;
    double FMaxX = UnsetBound;
    double FMaxY = UnsetBound;
    bool FXBoundsValid = false;
    bool FYBoundsValid = false;
    std::uint64_t FCombinedChanges = 0;
    // Lives as long as the list: a TSeriesRef watches it to know that the list is gone.
    std::shared_ptr<const TListFuncs*> FAnchor;
};

} // namespace kestrom
