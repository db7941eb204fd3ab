#pragma once
// TFuncForGraph: one named data series of a chart, an ordered list of (X, Y) points with its
// display state (visibility, style entry, optional linear Y remap for display) and lazily cached
// bounds. Point indices are 1-based. Stored Y values are always raw: the remap applies only when a
// point is read and never to the cached bounds. A series counts its changes (Changes()), so that
// the TListFuncs that owns it sees from the count whether its combined bounds still hold; the
// series knows nothing of its list. The series does not draw itself.
//
// X and Y are kept in two plain arrays (TValueBlock), which the drawing, the chart file and the
// export read whole. Beside the bounds the series keeps what a redraw of a part of a long series
// needs (TSeriesIndex: whether X ascends, min/max blocks of Y), kept valid by its own changes.
#include "core/errors.h"
#include "core/series/series_index.h"
#include "core/series/value_block.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace kestrom {

class TListFuncs;

// Index errors of a series: "Индекс вышел за границы".
class EFuncForGraph : public Exception {
public:
    using Exception::Exception;
};

// One point of a series as GetPoint reads it.
struct TFuncPoint {
    double X = 0.0;
    double Y = 0.0;
};

// Fills in the colour (0x00BBGGRR) of the column drawn at X.
using TPointColorEvent = std::function<void(std::uint32_t& Color, double X)>;

class TFuncForGraph {
public:
    // Create: an empty series of no list yet; TListFuncs::Add takes ownership.
    TFuncForGraph();
    // CreateWithPoints: as above, then N points at (0, 0); the bounds stay invalid.
    explicit TFuncForGraph(int N);
    // The same, in the original form that names the list the series is meant for. The list is
    // not kept: only the list that holds the series (Add) looks at it.
    explicit TFuncForGraph(TListFuncs& Owner);
    TFuncForGraph(TListFuncs& Owner, int N);
    ~TFuncForGraph();

    TFuncForGraph(const TFuncForGraph&) = delete;
    TFuncForGraph& operator=(const TFuncForGraph&) = delete;

    // Points (1-based; a bad index throws EFuncForGraph and changes nothing).
    void Clear();
    void AddPoint(double X, double Y);
    // Room for N points in all, so that appending them allocates once; changes no point.
    void Reserve(int N);
    int Count() const { return static_cast<int>(FX.Size()); }
    TFuncPoint GetPoint(int i) const; // Y through RemapY
    double GetX(int i) const;
    double GetY(int i) const; // RemapY of the stored Y
    void SetX(int i, double Value);
    void SetY(int i, double Value); // stores the raw value

    // Cached bounds of the stored points; recomputed on read when invalid. An empty series keeps
    // the last values it had (0 for a new one).
    double MinX();
    double MinY();
    double MaxX();
    double MaxY();
    bool BoundsValid() const { return FBoundsValid; }
    // False also counts as a change (the points were written behind the series' back).
    void SetBoundsValid(bool Value);
    void RecalcBounds();
    // Widens valid bounds by one point; always counts as a change.
    void UpdateBounds(double X, double Y);
    // Grows with every change that may move this series' part in its list's combined bounds:
    // the points, the visibility, the Y remap. Never goes back, so a list that read it when it
    // last combined the bounds knows from it whether they still hold.
    std::uint64_t Changes() const { return FChanges; }

    // Display state.
    void SetYRemap(double DstLo, double DstHi, double SrcLo, double SrcHi);
    double RemapY(double y) const {
        if (RemapActive())
            return FDstLo + (y - FSrcLo) * (FDstHi - FDstLo) / (FSrcHi - FSrcLo);
        return y;
    }
    bool HasYRemap() const { return FDstLo != 0.0 || FDstHi != 0.0; }
    double DstLo() const { return FDstLo; }
    double DstHi() const { return FDstHi; }
    double SrcLo() const { return FSrcLo; }
    double SrcHi() const { return FSrcHi; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // Copies name, style index, visibility, lineage, points (with Source's remap applied) and
    // bounds state; keeps this series' remap and OnPointColor.
    void Assign(TFuncForGraph& Source);

    // ---- whole arrays, for the drawing, the files and the export ----
    // Positions here are 0-based: XValues()[i - 1] is X of point i. Y values are the stored (raw)
    // ones, before any remap. Valid until the next change of the points.
    const double* XValues() const { return FX.Data(); }
    const double* YValues() const { return FY.Data(); }
    // Whether RemapY changes values (both ranges non-empty and not reversed).
    bool RemapActive() const { return FDstHi > FDstLo && FSrcHi > FSrcLo; }
    // Told by a filler which pieces of the arrays it has written, in order from the start of each
    // array, so that what the series derives from its points (bounds, ascending X, the block
    // index of Y) is worked out from each piece while it is still in the cache rather than in
    // passes over whole arrays later. A Y piece other than the last holds a whole number of index
    // blocks (TSeriesIndex::BlockSize values). A filling that does not report every value in
    // order leaves all of it to be worked out later, as without a report.
    class TFillReport {
    public:
        void XWritten(std::size_t First, std::size_t Count);
        void YWritten(std::size_t First, std::size_t Count);
        // Both arrays written whole, before any other report: their shares are worked out on up
        // to Threads threads at once, a piece at a time. Seen(Values, Count) hears of every piece
        // of either array while it is in the cache, on the thread that works on it, so it must
        // be safe to call from several threads at once.
        void AllWritten(const std::function<void(const double*, std::size_t)>& Seen,
                        unsigned Threads);

    private:
        friend class TFuncForGraph;
        TFillReport(TFuncForGraph& Series, std::size_t N);
        void Finish();

        TFuncForGraph& FSeries;
        std::size_t FN;
        std::size_t FXDone = 0;
        std::size_t FYDone = 0;
        bool FInOrder = true;
        double FMinX = 0, FMaxX = 0, FMinY = 0, FMaxY = 0;
        std::size_t FDescents = 0;
    };

    // Replaces all points by N points that Fill(X, Y) or Fill(X, Y, Report) writes into the two
    // arrays of N values (they hold undefined values until then, nothing is zero-filled). The
    // bounds become invalid unless the filler reported every value. If Fill throws, the series is
    // left empty. N <= 0 clears the series.
    template <class TFill> void FillPoints(int N, TFill&& Fill) {
        Clear();
        if (N <= 0)
            return;
        FX.ResizeUninitialized(static_cast<std::size_t>(N));
        FY.ResizeUninitialized(static_cast<std::size_t>(N));
        TFillReport report(*this, static_cast<std::size_t>(N));
        try {
            if constexpr (std::is_invocable_v<TFill&, double*, double*, TFillReport&>)
                Fill(FX.Data(), FY.Data(), report);
            else
                Fill(FX.Data(), FY.Data());
        } catch (...) {
            Clear();
            throw;
        }
        report.Finish();
    }
    // Replaces all points by the N points whose values lie in File at X and Y (aligned for
    // double), used there in place; Digest(Report) reports them as a filler of FillPoints does.
    // If Digest throws, the series is left empty.
    template <class TDigest>
    void BorrowPoints(const std::shared_ptr<TFileMapping>& File, double* X, double* Y,
                      std::size_t N, TDigest&& Digest) {
        Clear();
        if (N == 0)
            return;
        FX.Borrow(File, X, N);
        FY.Borrow(File, Y, N);
        TFillReport report(*this, N);
        try {
            Digest(report);
        } catch (...) {
            Clear();
            throw;
        }
        report.Finish();
    }
    // X values ascend (no NaN among them); kept up to date as points change.
    bool XAscending() const { return FIndex.XAscending(FX.Data(), FX.Size()); }
    // The first point of the 0-based range [First, Last) with the smallest stored Y and the first
    // with the largest (NaN counting as the largest), in O(log N) through a block index kept up
    // to date as points change. First < Last <= Count.
    TSeriesIndex::TExtremes YExtremes(std::size_t First, std::size_t Last) const {
        return FIndex.Extremes(FY.Data(), FY.Size(), First, Last);
    }

    // A number no other series of this run has had: a series that took the place (and perhaps
    // the address) of a freed one is still told apart from it.
    std::uint64_t Serial() const { return FSerial; }
    // Whose copy this series is: its own serial when made, the source's when Assign copied it
    // (so a series that went through the settings dialog's copies is still known for what it
    // was). TakeLineage hands it on to a series that takes this one's place.
    std::uint64_t Lineage() const { return FLineage; }
    void TakeLineage(const TFuncForGraph& From) { FLineage = From.FLineage; }

    std::string Name;            // Windows-1251 bytes
    std::uint8_t StyleIndex = 0; // 1 .. 100, entry in the settings record's style table
    TPointColorEvent OnPointColor;

private:
    void CheckIndex(int i) const;
    void Changed() { ++FChanges; }

    double FMinX = 0.0;
    double FMinY = 0.0;
    double FMaxX = 0.0;
    double FMaxY = 0.0;
    bool FBoundsValid = false;
    TValueBlock FX;
    TValueBlock FY;
    mutable TSeriesIndex FIndex; // brought up to date by the queries
    bool FVisible = true;
    std::uint64_t FChanges = 0;
    std::uint64_t FSerial;
    std::uint64_t FLineage;
    double FDstLo = 0.0;
    double FDstHi = 0.0;
    double FSrcLo = 0.0;
    double FSrcHi = 0.0;
};

} // namespace kestrom
