#include "core/series/func_for_graph.h"

#include "core/series/list_funcs.h"

#include <atomic>

namespace kestrom {

namespace {
const char* const IndexOutOfBounds = "Индекс вышел за границы";

std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
} // namespace

TFuncForGraph::TFuncForGraph(TListFuncs& Owner) : FOwner(&Owner), FSerial(NextSerial()) {}

TFuncForGraph::TFuncForGraph(TListFuncs& Owner, int N) : FOwner(&Owner), FSerial(NextSerial()) {
    if (N > 0)
        FPoints.resize(static_cast<std::size_t>(N));
}

TFuncForGraph::~TFuncForGraph() = default;

void TFuncForGraph::CheckIndex(int i) const {
    if (i < 1 || i > Count())
        throw EFuncForGraph(IndexOutOfBounds);
}

void TFuncForGraph::Clear() {
    FPoints.clear();
    SetBoundsValid(false);
}

void TFuncForGraph::AddPoint(double X, double Y) {
    FPoints.push_back({X, Y});
    UpdateBounds(X, Y);
}

void TFuncForGraph::Reserve(int N) {
    if (N > 0)
        FPoints.reserve(static_cast<std::size_t>(N));
}

TFuncPoint TFuncForGraph::GetPoint(int i) const {
    CheckIndex(i);
    const TFuncPoint& P = FPoints[static_cast<std::size_t>(i - 1)];
    return {P.X, RemapY(P.Y)};
}

double TFuncForGraph::GetX(int i) const {
    CheckIndex(i);
    return FPoints[static_cast<std::size_t>(i - 1)].X;
}

double TFuncForGraph::GetY(int i) const {
    CheckIndex(i);
    return RemapY(FPoints[static_cast<std::size_t>(i - 1)].Y);
}

void TFuncForGraph::SetX(int i, double Value) {
    CheckIndex(i);
    TFuncPoint& P = FPoints[static_cast<std::size_t>(i - 1)];
    P.X = Value;
    UpdateBounds(P.X, P.Y);
}

void TFuncForGraph::SetY(int i, double Value) {
    CheckIndex(i);
    TFuncPoint& P = FPoints[static_cast<std::size_t>(i - 1)];
    P.Y = Value;
    UpdateBounds(P.X, P.Y);
}

double TFuncForGraph::MinX() {
    if (!FBoundsValid)
        RecalcBounds();
    return FMinX;
}

double TFuncForGraph::MinY() {
    if (!FBoundsValid)
        RecalcBounds();
    return FMinY;
}

double TFuncForGraph::MaxX() {
    if (!FBoundsValid)
        RecalcBounds();
    return FMaxX;
}

double TFuncForGraph::MaxY() {
    if (!FBoundsValid)
        RecalcBounds();
    return FMaxY;
}

void TFuncForGraph::SetBoundsValid(bool Value) {
    if (!Value)
        FOwner->InvalidateBounds();
    FBoundsValid = Value;
}

void TFuncForGraph::RecalcBounds() {
    SetBoundsValid(false);
    if (FPoints.empty())
        return; // keeps the last bounds; the next read tries again
    FMinX = FMaxX = FPoints.front().X;
    FMinY = FMaxY = FPoints.front().Y;
    for (std::size_t k = 1; k < FPoints.size(); ++k) {
        const TFuncPoint& P = FPoints[k];
        if (FMinX > P.X)
            FMinX = P.X;
        if (FMaxX < P.X)
            FMaxX = P.X;
        if (FMinY > P.Y)
            FMinY = P.Y;
        if (FMaxY < P.Y)
            FMaxY = P.Y;
    }
    SetBoundsValid(true);
}

void TFuncForGraph::UpdateBounds(double X, double Y) {
    if (FBoundsValid) {
        if (FMinX > X)
            FMinX = X;
        if (FMaxX < X)
            FMaxX = X;
        if (FMinY > Y)
            FMinY = Y;
        if (FMaxY < Y)
            FMaxY = Y;
    }
    FOwner->InvalidateBounds();
}

void TFuncForGraph::SetYRemap(double DstLo, double DstHi, double SrcLo, double SrcHi) {
    FDstLo = DstLo;
    FDstHi = DstHi;
    FSrcLo = SrcLo;
    FSrcHi = SrcHi;
    SetBoundsValid(false);
}

bool TFuncForGraph::RemapActive() const {
    return FDstHi > FDstLo && FSrcHi > FSrcLo;
}

double TFuncForGraph::RemapY(double y) const {
    if (RemapActive())
        return FDstLo + (y - FSrcLo) * (FDstHi - FDstLo) / (FSrcHi - FSrcLo);
    return y;
}

void TFuncForGraph::SetVisible(bool Value) {
    SetBoundsValid(false);
    FVisible = Value;
}

void TFuncForGraph::Assign(TFuncForGraph& Source) {
    if (&Source == this)
        return; // a copy of itself is itself; clearing first would lose the points
    Clear();
    Name = Source.Name;
    StyleIndex = Source.StyleIndex;
    FVisible = Source.FVisible;
    FPoints.reserve(Source.FPoints.size());
    for (const TFuncPoint& P : Source.FPoints)
        FPoints.push_back({P.X, Source.RemapY(P.Y)});
    FMinX = Source.MinX();
    FMinY = Source.MinY();
    FMaxX = Source.MaxX();
    FMaxY = Source.MaxY();
    SetBoundsValid(Source.BoundsValid());
    // The copy holds remapped values but no remap, so the source's raw Y bounds would not
    // describe its points.
    if (Source.RemapActive() && !FPoints.empty())
        RecalcBounds();
}

} // namespace kestrom
