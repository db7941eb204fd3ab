// Nearest points in X, the cross-hair readout with its snap, and the readout's text.
#include "core/chart/cursor_values.h"
#include "core/chart/zoom_pan.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"
#include "support/interaction_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kestrom {
namespace {

using testing_support::ColumnOf;
using testing_support::HandScale;
using testing_support::RowOf;

TFuncForGraph* AddSeries(TListFuncs& Funcs, const char* Name, const std::vector<double>& Xs,
                         double YOffset = 0.0) {
    TFuncForGraph* s = Funcs.AddNew();
    s->Name = Name;
    for (const double x : Xs)
        s->AddPoint(x, x + YOffset);
    return s;
}

TEST(NearestPoint, SortedAndUnsortedSeriesGiveTheSameAnswerWithTiesToTheLowestIndex) {
    TListFuncs funcs;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* Name;
        std::vector<double> Xs;
        bool Ascending;
        std::vector<std::pair<double, int>> Queries; // X, expected index
    };
    const std::vector<Case> cases = {
        {"ascending", {1, 2, 4, 8}, true, {{0, 1}, {2.9, 2}, {3.1, 3}, {100, 4}, {6, 3}}},
        {"ties go left", {1, 3, 5}, true, {{2, 1}, {4, 2}}},
        {"equal X: the first of them", {1, 2, 2, 2, 5}, true, {{2.2, 2}, {1.9, 2}, {3, 2}}},
        {"unsorted", {9, 1, 5, 3, 7}, false, {{4.2, 3}, {0, 2}, {8.5, 1}, {4, 3}}},
        {"NaN among them", {1, nan, 3}, false, {{2.9, 3}, {0, 1}}},
        {"single point", {5}, true, {{-1e300, 1}, {1e300, 1}}},
        {"empty", {}, true, {{0, 0}}},
        {"only NaN", {nan}, false, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TFuncForGraph* s = AddSeries(funcs, c.Name, c.Xs);
        EXPECT_EQ(XAscending(*s), c.Ascending);
        for (const auto& [x, expected] : c.Queries) {
            SCOPED_TRACE(x);
            EXPECT_EQ(NearestPointIndex(*s, x, c.Ascending), expected);
            EXPECT_EQ(NearestPointIndex(*s, x, false), expected) << "the walk agrees";
        }
    }
}

TEST(NearestPoint, ValuesSkipHiddenAndEmptySeriesAndFollowChangedSeries) {
    TListFuncs funcs;
    AddSeries(funcs, "A", {0, 10, 20, 30});
    AddSeries(funcs, "Hidden", {11})->SetVisible(false);
    AddSeries(funcs, "Empty", {});
    TFuncForGraph* b = AddSeries(funcs, "B", {30, 12, 0}, 100);
    b->SetYRemap(0, 100, 0, 200); // values as drawn: halved
    TNearestPoints nearest;
    std::vector<TSeriesValue> v = nearest.ValuesAt(funcs, 13);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], (TSeriesValue{1, 2, "A", 10, 10}));
    EXPECT_EQ(v[1], (TSeriesValue{4, 2, "B", 12, 56}));

    // A point added to a known series is seen: that series now descends.
    funcs.Items(1)->AddPoint(13.5, -1);
    v = nearest.ValuesAt(funcs, 13);
    EXPECT_EQ(v[0], (TSeriesValue{1, 5, "A", 13.5, -1}));
}

// The readout gives the series' own values, the point's own X with the digits that tell it from
// its neighbours, and no vertical marker lines.
TEST(CursorReadout, ShowsOwnValuesThePointsXAndNoMarkerLines) {
    TListFuncs funcs;
    TFuncForGraph* growth = funcs.AddNew();
    growth->Name = "Growth";
    for (int i = 0; i <= 1000; ++i)
        growth->AddPoint(i * 0.000999, 0.05 - i * 1e-5);
    growth->SetYRemap(-10, 10, -0.05, 0.05); // drawn on another axis
    TFuncForGraph* marker = funcs.AddNew();
    marker->Name = "Marker";
    marker->AddPoint(0.25, -10);
    marker->AddPoint(0.25, 10);
    TNearestPoints nearest;
    const std::vector<TSeriesValue> values = nearest.ValuesAt(funcs, 0.145);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].Point, 146);
    EXPECT_DOUBLE_EQ(values[0].RawY, 0.05 - 145e-5);
    TCursorReadout readout;
    readout.Active = true;
    readout.Pointer = {0.15, 3.0};
    readout.Values = values;
    EXPECT_EQ(CursorReadoutText(readout, 2, 2), "X: 0.1449   Y: 3.00   Growth: 0.04855");
}

TEST(CursorReadout, ShowsThePointerOrSnapsToTheNearestPointInsideTheWindow) {
    TListFuncs funcs;
    AddSeries(funcs, "Low", {10, 20, 30}, -20); // (20, 0)
    AddSeries(funcs, "High", {18, 40}, 20);     // (18, 38)
    AddSeries(funcs, "Outside", {21}, 1000);    // far above the window
    TNearestPoints nearest;
    const TGraphScale scale = HandScale();
    const TPoint at{ColumnOf(21), RowOf(30)};

    const TCursorReadout plain = CursorReadoutAt(scale, funcs, nearest, at, false);
    EXPECT_TRUE(plain.Active);
    EXPECT_EQ(plain.Snapped, 0);
    EXPECT_EQ(plain.Pixel, at);
    EXPECT_EQ(plain.Pointer, WorldAt(scale, at.X, at.Y));
    ASSERT_EQ(plain.Values.size(), 3u);

    // (18, 38) lies nearer to (21, 30) than (20, 0); the point far outside the window is no
    // candidate however near in X.
    const TCursorReadout snapped = CursorReadoutAt(scale, funcs, nearest, at, true);
    EXPECT_EQ(snapped.Snapped, 2);
    EXPECT_EQ(snapped.Pixel, (TPoint{ColumnOf(18), RowOf(38)}));
    EXPECT_EQ(snapped.Pointer, (TWorldPoint{18, 38}));
    // The values are taken again at the point's X.
    EXPECT_EQ(snapped.Values[0], (TSeriesValue{1, 2, "Low", 20, 0}));
    EXPECT_EQ(snapped.Values[1], (TSeriesValue{2, 1, "High", 18, 38}));

    EXPECT_EQ(CursorReadoutText(snapped, 1, 2, ','),
              "X: 18,0   Y: 38,00   Low: 0   High: 38   Outside: 1021");
    EXPECT_EQ(CursorReadoutText(TCursorReadout{}, 1, 2), "");

    // With no point inside the window the snap leaves the cross-hair at the pointer.
    TListFuncs far;
    AddSeries(far, "Outside", {21}, 1000);
    const TCursorReadout unsnapped = CursorReadoutAt(scale, far, nearest, at, true);
    EXPECT_EQ(unsnapped.Snapped, 0);
    EXPECT_EQ(unsnapped.Pixel, at);
}

} // namespace
} // namespace kestrom
