#pragma once
// TSeriesIndex: what a redraw needs to visit only the visible part of a long series: whether its
// X values ascend, and a min/max block index of its Y values that answers "which point of this
// index range is lowest and which is highest" in O(log N). It belongs to one TFuncForGraph, which
// reports every change to it; appending, setting or loading points costs O(1) each here, and a
// query brings the index up to date first (the changed blocks only, or a full build after a
// wholesale change). It holds no values of its own: the caller passes the series' arrays.
//
// Ordering of Y: NaN counts as +infinity, which is where the renderer puts it (on the top clamp
// row), so "highest" is the point drawn topmost. Ties go to the first point of the range.
// Indices here are 0-based positions in the arrays.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrom {

class TSeriesIndex {
public:
    // Values in a block of the lowest level (scanned four at a time), and children of a node
    // above it (few, so that a query visits few nodes on each level).
    static constexpr std::size_t BlockShift = 6;
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockShift;
    static constexpr std::size_t NodeShift = 3;
    static constexpr std::size_t NodeSize = std::size_t{1} << NodeShift;

    // ---- changes ----
    // The values were replaced wholesale: everything is worked out again on the next query.
    void Reset();
    // Point Count - 1 was just appended.
    void Appended(const double* X, std::size_t Count);
    // X[i] is about to change, and has just changed.
    void XChanging(const double* X, std::size_t Count, std::size_t i);
    void XChanged(const double* X, std::size_t Count, std::size_t i);
    // Y[i] changed.
    void YChanged(std::size_t i);
    // The neighbour pairs of X that do not ascend were counted by someone passing over X anyway.
    void PairsCounted(std::size_t BadPairs);
    bool PairsKnown() const { return FPairsKnown; }
    // Neighbour pairs X[i - 1], X[i] that do not ascend (a NaN in either counts).
    static std::size_t DescendingPairs(const double* X, std::size_t Count);

    // Building the index while a loader writes Y piece by piece (each piece still in the cache):
    // BeginPieces, then BuildPiece for pieces that start on a block boundary, in any order and
    // from several threads at once as long as no two pieces share a block, then EndPieces once
    // all Count values are covered.
    void BeginPieces(std::size_t Count);
    void BuildPiece(const double* Y, std::size_t Count, std::size_t First, std::size_t N);
    void EndPieces();

    // ---- queries ----
    // X[0] <= X[1] <= ... <= X[Count - 1]; a NaN anywhere makes it false.
    bool XAscending(const double* X, std::size_t Count);

    struct TExtremes {
        std::size_t Lowest = 0;  // first point of the range with the smallest Y
        std::size_t Highest = 0; // first point of the range with the largest Y (NaN largest)
        double LowestY = 0;      // their Y values, a NaN given as +infinity
        double HighestY = 0;
    };
    // Over the points First .. Last - 1 (First < Last <= Count).
    TExtremes Extremes(const double* Y, std::size_t Count, std::size_t First, std::size_t Last);

    // Levels built so far (0 before the first query); for tests of the upkeep.
    std::size_t LevelCount() const { return FLevels.size(); }

private:
    struct TLevel {
        std::vector<double> Lo;
        std::vector<double> Hi;
        std::vector<std::uint32_t> LoAt;
        std::vector<std::uint32_t> HiAt;
        std::size_t Size() const { return Lo.size(); }
        void Resize(std::size_t n);
    };
    struct TAcc;

    void Refresh(const double* Y, std::size_t Count);
    void Build(const double* Y, std::size_t Count);
    void BuildBlock(const double* Y, std::size_t Count, std::size_t Block, bool Wide);
    void BuildNode(std::size_t Level, std::size_t Node);
    void MarkDirty(std::size_t Block);
    void QueryNodes(std::size_t Level, std::size_t First, std::size_t Last, TAcc& Acc) const;

    // Ascending X: number of neighbour pairs that do not ascend, when known.
    bool FPairsKnown = false;
    std::size_t FBadPairs = 0;

    bool FBuilt = false;
    std::size_t FBuiltCount = 0; // points the index covered at its last refresh
    std::vector<TLevel> FLevels; // level 0: blocks of BlockSize points
    bool FAllDirty = false;
    std::vector<std::size_t> FDirty; // level-0 blocks changed since the last refresh
    std::vector<bool> FDirtyFlag;
};

} // namespace kestrom
