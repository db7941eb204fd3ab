#pragma once
// TListFuncs: all series of one chart, owned, in drawing and legend order, with the combined
// bounds of the visible non-empty series cached behind two validity flags. Indices are 1-based.
// Series whose Y is remapped add only their X range. It does not scale or draw anything itself.
#include "core/errors.h"
#include "core/series/func_for_graph.h"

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

    TListFuncs() = default;
    ~TListFuncs();

    TListFuncs(const TListFuncs&) = delete;
    TListFuncs& operator=(const TListFuncs&) = delete;

    // Frees every series in order 1 .. Count; both flags false.
    void Clear();
    // Appends Series and takes ownership; returns it for the caller's reference. A series created
    // for another list is rebound to this one. Both flags false.
    TFuncForGraph* Add(std::unique_ptr<TFuncForGraph> Series);
    // Creates an empty series owned by this list and appends it.
    TFuncForGraph* AddNew();
    // Frees series i and removes it; both flags false.
    void Delete(int i);
    // Exchanges the series at positions i and j (the order is the drawing and legend order).
    void Exchange(int i, int j);
    TFuncForGraph* Items(int i) const;
    int Count() const { return static_cast<int>(FItems.size()); }

    // Combined bounds; fallbacks when no series contributes: -1, +1, -1, -1.
    double MinX();
    double MaxX();
    double MinY();
    double MaxY();
    bool XBoundsValid() const { return FXBoundsValid; }
    bool YBoundsValid() const { return FYBoundsValid; }
    void RecalcBounds();
    // Clears both flags; a member series calls this whenever its bounds may have changed.
    void InvalidateBounds() {
        FXBoundsValid = false;
        FYBoundsValid = false;
    }
    // True when no series is both visible and non-empty.
    bool NoVisibleData() const;

    // Makes this list a copy of Source (new series owned by this list).
    void Assign(const TListFuncs& Source);

private:
    void CheckIndex(int i) const;

    std::vector<std::unique_ptr<TFuncForGraph>> FItems;
    double FMinX = UnsetBound;
    double FMinY = UnsetBound;
    double FMaxX = UnsetBound;
    double FMaxY = UnsetBound;
    bool FXBoundsValid = false;
    bool FYBoundsValid = false;
};

} // namespace kestrom
