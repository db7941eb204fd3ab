#pragma once
// The live readout of the cross-hair: the world values at its place, and for every visible series
// the value of its point nearest in X, so that a host program can show them while the pointer
// moves; and the snap that puts the cross-hair on the nearest point of the nearest series. The
// nearest point is found by binary search where a series' X values ascend and by a walk over all
// points where they do not; which series ascend is found once and kept by TNearestPoints. Nothing
// here draws or raises events: the chart widget asks for a readout on each cross-hair move, moves
// the cross-hair where it says and hands it to TGraphState::RaiseCursorReadout.
#include "core/chart/world_point.h"
#include "core/render/custom_graph.h"
#include "core/render/metafile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestrom {

class TFuncForGraph;
class TListFuncs;

// Whether the X values of Series never descend (a NaN among them means they do not).
bool XAscending(const TFuncForGraph& Series);

// The 1-based index of the point of Series whose X lies nearest to X; on equal distances the
// lowest index. 0 when no point has a finite distance (an empty series, say). Ascending says that
// XAscending(Series) holds, which allows the binary search; the answer is the same either way.
int NearestPointIndex(const TFuncForGraph& Series, double X, bool Ascending);

// One series at the readout's X.
struct TSeriesValue {
    int Series = 0;   // 1-based number in the chart's series list
    int Point = 0;    // 1-based index of its point nearest in X
    std::string Name; // Windows-1251
    double X = 0.0;
    double Y = 0.0;    // as the chart draws and exports it (after the series' display remap)
    double RawY = 0.0; // the series' own value, before any display remap
    int XDecimals = 0; // decimals of X that tell the point from its neighbours

    // RawY and XDecimals follow from the series and the point.
    friend bool operator==(const TSeriesValue& A, const TSeriesValue& B) {
        return A.Series == B.Series && A.Point == B.Point && A.Name == B.Name && A.X == B.X &&
               A.Y == B.Y;
    }
};

// The nearest values of a chart's series, remembering which series ascend in X. A series is looked
// at again when its place in the list, its identity or its point count changed; call Reset when
// points may have changed otherwise (every new picture of the chart).
class TNearestPoints {
public:
    void Reset() { FOrder.clear(); }
    // Every visible series with a point at a finite distance, in list order. A series whose
    // points all share one X (a vertical marker line) has no value at an X and is left out.
    std::vector<TSeriesValue> ValuesAt(const TListFuncs& Funcs, double X);

private:
    struct TSeriesOrder {
        const TFuncForGraph* Series = nullptr;
        int Count = -1;
        bool Ascending = false;
        bool Vertical = false;
    };
    std::vector<TSeriesOrder> FOrder;
};

// What the cross-hair shows at one place.
struct TCursorReadout {
    bool Active = false; // false once the cross-hair is gone
    TPoint Pixel;        // where the cross-hair stands
    TWorldPoint Pointer; // the world values there
    int Snapped = 0;     // series (1-based) whose point the cross-hair stands on; 0: none
    std::vector<TSeriesValue> Values;

    friend bool operator==(const TCursorReadout&, const TCursorReadout&) = default;
};

// The readout for the pointer at pixel At (inside the plotted window). Without Snap the
// cross-hair stands at At, Pointer is WorldAt(At) and the values are taken at its X. With Snap,
// among the values at that X whose points lie inside the drawn window, the one nearest to At in
// pixels wins: the cross-hair stands on its pixel, Pointer is its X and Y, and the values are
// taken again at its X; with no such value the readout is as without Snap.
TCursorReadout CursorReadoutAt(const TGraphScale& Scale, const TListFuncs& Funcs,
                               TNearestPoints& Nearest, TPoint At, bool Snap);

// The line a host shows for a readout, Windows-1251: "X: <x>   Y: <y>", then "   <name>: <y>"
// for each value. X is the X of the nearest point (of the snapped series, else of the first
// value) with the decimals that tell it from its neighbours, at least the axis decimals; without
// a value it is the pointer's. Y is the pointer's with the axis decimals. Series values are the
// series' own (before a display remap) with six significant digits. Empty when the readout is
// not active.
std::string CursorReadoutText(const TCursorReadout& Readout, std::uint8_t DecimalsX,
                              std::uint8_t DecimalsY, char Separator = '.');

} // namespace kestrom
