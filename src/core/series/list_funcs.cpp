/*
 * Owns a chart's series in order and combines the bounds of the visible non-empty ones into cached
 * X, left-Y and right-Y ranges. Every change to the set of series clears the flags. A change
 * inside a series is caught instead by comparing the current sum of change counts and per-position
 * axis sides with the ones RecalcBounds recorded. Each bound getter recombines when it finds the
 * cache stale and falls back to a fixed value when nothing contributed.
 */
#include "core/series/list_funcs.h"

#include <stdexcept>
#include <utility>

namespace kestrom {

namespace {
const char* const IndexOutOfBounds = "Индекс вышел за границы";
}

TListFuncs::TListFuncs() : FAnchor(std::make_shared<const TListFuncs*>(this)) {}

// Runs before any member is destroyed, so every series is freed while the anchor still exists.
TListFuncs::~TListFuncs() {
    Clear();
}

void TListFuncs::CheckIndex(int i) const {
    if (i < 1 || i > Count())
        throw EListFuncs(IndexOutOfBounds);
}

void TListFuncs::Clear() {
    // Freed in list order; a series never calls back into its list from its destructor.
    for (auto& Series : FItems)
        Series.reset();
    FItems.clear();
    InvalidateBounds();
}

TFuncForGraph* TListFuncs::Add(std::unique_ptr<TFuncForGraph> Series) {
    if (!Series)
        throw std::invalid_argument("TListFuncs::Add: no series"); // a caller's bug
    FItems.push_back(std::move(Series));
    InvalidateBounds();
    return FItems.back().get();
}

TFuncForGraph* TListFuncs::AddNew() {
    return Add(std::make_unique<TFuncForGraph>());
}

void TListFuncs::Delete(int i) {
    CheckIndex(i);
    FItems.erase(FItems.begin() + (i - 1));
    InvalidateBounds();
}

void TListFuncs::Exchange(int i, int j) {
    CheckIndex(i);
    CheckIndex(j);
    std::swap(FItems[static_cast<std::size_t>(i - 1)], FItems[static_cast<std::size_t>(j - 1)]);
    InvalidateBounds(); // ties at the unset marker depend on the order
}

TFuncForGraph* TListFuncs::Items(int i) const {
    CheckIndex(i);
    return FItems[static_cast<std::size_t>(i - 1)].get();
}

TFuncForGraph* TListFuncs::FindSerial(std::uint64_t Serial) const {
    for (const auto& Series : FItems)
        if (Series->Serial() == Serial)
            return Series.get();
    return nullptr;
}

std::uint64_t TListFuncs::ChangesSum() const {
    std::uint64_t sum = 0;
    for (const auto& Series : FItems)
        sum += Series->Changes();
    return sum;
}

double TListFuncs::MinX() {
    if (!XBoundsValid())
        RecalcBounds();
    return FXBoundsValid ? FMinX : -1.0;
}

double TListFuncs::MaxX() {
    if (!XBoundsValid())
        RecalcBounds();
    return FXBoundsValid ? FMaxX : 1.0;
}

double TListFuncs::MinY() {
    if (!YBoundsValid())
        RecalcBounds();
    return FYBoundsValid ? FMinY : -1.0;
}

double TListFuncs::MaxY() {
    if (!YBoundsValid())
        RecalcBounds();
    // -1, not +1: an empty chart gets the zero-height range [-1, -1], which the scaling widens.
    return FYBoundsValid ? FMaxY : -1.0;
}

void TListFuncs::RecalcBounds() {
    FMinX = FMinY = FMaxX = FMaxY = FMinY2 = FMaxY2 = UnsetBound;
    FCombinedRight.clear();
    // Sides are recorded only when some style is on the right, which keeps FCombinedRight empty
    // otherwise, as RightSidesUnchanged expects.
    if (FRightStyles.any()) {
        FCombinedRight.reserve(FItems.size());
        for (const auto& Series : FItems)
            FCombinedRight.push_back(OnRightAxis(*Series));
    }
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        TFuncForGraph* Series = FItems[i].get();
        if (!Series->Visible() || Series->Count() == 0)
            continue;
        if (FMinX == UnsetBound || Series->MinX() < FMinX)
            FMinX = Series->MinX();
        if (FMaxX == UnsetBound || Series->MaxX() > FMaxX)
            FMaxX = Series->MaxX();
        if (!FCombinedRight.empty() && FCombinedRight[i]) {
            // Its own scale: the remap, if any, stays monotonic, so the ends map to the ends.
            const double lo = Series->RemapY(Series->MinY());
            const double hi = Series->RemapY(Series->MaxY());
            if (FMinY2 == UnsetBound || FMinY2 > lo)
                FMinY2 = lo;
            if (FMaxY2 == UnsetBound || FMaxY2 < hi)
                FMaxY2 = hi;
            continue;
        }
        // If every visible series is on the left and carries a remap, X is valid but Y never is,
        // so MinY and MaxY recombine on each call and return -1.
        if (Series->HasYRemap())
            continue; // drawn on another series' scale: only its X range counts
        if (FMinY == UnsetBound || FMinY > Series->MinY())
            FMinY = Series->MinY();
        if (FMaxY == UnsetBound || FMaxY < Series->MaxY())
            FMaxY = Series->MaxY();
    }
    // Taken after the loop, so the sum includes any count that reading the series' bounds may have
    // moved; the validity checks compare against it to notice changes made in place.
    FCombinedChanges = ChangesSum();
    // Each contributing series sets both X ends, so X is valid exactly when at least one series
    // contributed.
    FXBoundsValid = FMinX != UnsetBound && FMaxX != UnsetBound;
    FYBoundsValid = FMinY != UnsetBound && FMaxY != UnsetBound;
}

void TListFuncs::SetRightAxisStyles(const TStyleSet& Styles) {
    if (Styles == FRightStyles)
        return;
    FRightStyles = Styles;
    InvalidateBounds();
}

bool TListFuncs::OnRightAxis(const TFuncForGraph& Series) const {
    // Style 0 is never on the right, and the size check keeps the test within 1 .. 100: StyleIndex
    // 5 with bit 5 set is on the right, and 101 or above never is.
    return Series.StyleIndex >= 1 &&
           static_cast<std::size_t>(Series.StyleIndex) < FRightStyles.size() &&
           FRightStyles.test(static_cast<std::size_t>(Series.StyleIndex));
}

// Changing StyleIndex does not move a series' count, so this per-position check is what notices a
// series that crossed sides. With no right styles it holds only if the last combine had none
// either.
bool TListFuncs::RightSidesUnchanged() const {
    if (!FRightStyles.any())
        return FCombinedRight.empty();
    if (FCombinedRight.size() != FItems.size())
        return false;
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FCombinedRight[i] != OnRightAxis(*FItems[i]))
            return false;
    return true;
}

bool TListFuncs::Y2BoundsValid() {
    if (!FRightStyles.any())
        return false;
    // Y2 bounds have no flag of their own; they are recombined with the others whenever X or Y is
    // stale.
    if (!XBoundsValid() || !YBoundsValid())
        RecalcBounds();
    return FMinY2 != UnsetBound && FMaxY2 != UnsetBound;
}

double TListFuncs::MinY2() {
    return Y2BoundsValid() ? FMinY2 : -1.0;
}

double TListFuncs::MaxY2() {
    return Y2BoundsValid() ? FMaxY2 : -1.0;
}

bool TListFuncs::NoVisibleData() const {
    for (const auto& Series : FItems)
        if (Series->Visible() && Series->Count() > 0)
            return false;
    return true;
}

void TListFuncs::Assign(const TListFuncs& Source) {
    if (&Source == this)
        return;
    Clear();
    // Each copy is a new series filled by TFuncForGraph::Assign, and Add clears the flags, so the
    // bounds are recombined on the first read.
    for (const auto& Series : Source.FItems) {
        auto Copy = std::make_unique<TFuncForGraph>();
        Copy->Assign(*Series);
        Add(std::move(Copy));
    }
}

} // namespace kestrom
