#pragma once
// TWorldPoint: a place in a chart's world values (axis units), as the pointer readout and the
// OnCursorValue event report it. A plain value; the mapping from pixels is the chart's business.
namespace kestrom {

struct TWorldPoint {
    double X = 0.0;
    double Y = 0.0;
    friend bool operator==(const TWorldPoint&, const TWorldPoint&) = default;
};

} // namespace kestrom
