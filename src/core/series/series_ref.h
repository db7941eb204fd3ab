#pragma once
// TSeriesRef: a reference to a series that knows when the series is gone, as a weak pointer does:
// it holds the list the series is in and the series' serial number, and Get() finds the series
// again in that list, or gives null once the series was deleted, the list cleared or the list
// itself destroyed. A series that took the place (and perhaps the address) of a freed one is never
// mistaken for it. For whoever keeps series of a chart beyond one call: the chart's list owns its
// series and may drop or replace them at any time (a chart file, the settings dialog).
//
// Lookups walk the list (a chart holds a handful of series). Use it on the thread that owns the
// list.
#include <cstdint>
#include <memory>

namespace kestrom {

class TFuncForGraph;
class TListFuncs;

class TSeriesRef {
public:
    TSeriesRef() = default;
    // Series as one of List's; null, or a series that is not in List, gives an empty reference.
    TSeriesRef(const TListFuncs& List, const TFuncForGraph* Series);

    // The series while it is still in its list, else null.
    TFuncForGraph* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    TFuncForGraph* operator->() const { return Get(); }
    // Whether this refers to Series, which is still in the list.
    bool Refers(const TFuncForGraph* Series) const { return Series && Get() == Series; }
    void Reset() { *this = TSeriesRef(); }

private:
    std::weak_ptr<const TListFuncs*> FList;
    std::uint64_t FSerial = 0;
};

} // namespace kestrom
