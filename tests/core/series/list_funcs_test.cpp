/*
 * Tests of TListFuncs, which owns its series and caches combined bounds over the visible,
 * non-empty ones. It recomputes them on read after any member change and falls back to fixed
 * values when no series qualifies. Remapped series count in X only, and indices start at 1. A
 * series reports to the list that holds it even when made for another, and Assign gives
 * independent copies.
 */
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestrom {
namespace {

// Appends the points in order to a new series owned by the list and returns it.
TFuncForGraph* AddSeries(TListFuncs& List, std::initializer_list<TFuncPoint> Points) {
    TFuncForGraph* F = List.AddNew();
    for (const TFuncPoint& P : Points)
        F->AddPoint(P.X, P.Y);
    return F;
}

// With no qualifying series the fallbacks are -1..1 in X but -1..-1 in Y, and both flags stay
// false.
TEST(ListFuncsTest, EmptyListReportsTheFallbacks) {
    TListFuncs List;
    EXPECT_EQ(List.MinX(), -1.0);
    EXPECT_EQ(List.MaxX(), 1.0);
    EXPECT_EQ(List.MinY(), -1.0);
    EXPECT_EQ(List.MaxY(), -1.0);
    EXPECT_FALSE(List.XBoundsValid());
    EXPECT_FALSE(List.YBoundsValid());
    EXPECT_TRUE(List.NoVisibleData());
}

// The hidden series' ±100 and the empty series' zeros are left out, so X spans -5..1 and Y spans
// -1..3 from the first two series.
TEST(ListFuncsTest, CombinesVisibleNonEmptySeriesOnly) {
    TListFuncs List;
    AddSeries(List, {{0, 2}, {1, 3}});
    AddSeries(List, {{-5, -1}, {0.5, 1}});
    TFuncForGraph* Hidden = AddSeries(List, {{-100, -100}, {100, 100}});
    Hidden->SetVisible(false);
    List.AddNew(); // empty and visible: keeps bounds 0, contributes nothing
    EXPECT_EQ(List.MinX(), -5.0);
    EXPECT_EQ(List.MaxX(), 1.0);
    EXPECT_EQ(List.MinY(), -1.0);
    EXPECT_EQ(List.MaxY(), 3.0);
    EXPECT_TRUE(List.XBoundsValid());
    EXPECT_TRUE(List.YBoundsValid());
    EXPECT_FALSE(List.NoVisibleData());
}

// A series with any remap set, even one that leaves values as they are, adds its X range 2..4 but
// nothing to Y. Y keeps the fallback with its flag false.
TEST(ListFuncsTest, RemappedSeriesAddsOnlyItsXRange) {
    TListFuncs List;
    TFuncForGraph* F = AddSeries(List, {{2, 10}, {4, 20}});
    F->SetYRemap(-10, 0, 0, 0); // set, though inactive
    EXPECT_EQ(List.MinX(), 2.0);
    EXPECT_EQ(List.MaxX(), 4.0);
    EXPECT_TRUE(List.XBoundsValid());
    EXPECT_EQ(List.MinY(), -1.0);
    EXPECT_EQ(List.MaxY(), -1.0);
    EXPECT_FALSE(List.YBoundsValid());
}

// A MinX equal to UnsetBound is treated as not yet set, so the next series overwrites it even
// though 5e9 is larger.
TEST(ListFuncsTest, SeriesAtTheUnsetMarkerIsReplacedByTheNext) {
    TListFuncs List;
    AddSeries(List, {{TListFuncs::UnsetBound, 0}});
    AddSeries(List, {{5e9, 1}}); // larger, still replaces the "unset" MinX
    EXPECT_EQ(List.MinX(), 5e9);
}

// Worked trace: B gives MaxX 2, and A's point (3,0) makes it 3. Hiding B leaves A's MaxY 1, and
// remapping A leaves nothing for Y, so the fallback -1 applies. Deleting A leaves only hidden B,
// so X falls back to 1.
TEST(ListFuncsTest, MemberChangesMakeTheNextReadRecompute) {
    TListFuncs List;
    TFuncForGraph* A = AddSeries(List, {{0, 0}, {1, 1}});
    TFuncForGraph* B = AddSeries(List, {{0, 0}, {2, 5}});
    EXPECT_EQ(List.MaxX(), 2.0);
    A->AddPoint(3, 0);
    EXPECT_EQ(List.MaxX(), 3.0);
    B->SetVisible(false);
    EXPECT_EQ(List.MaxY(), 1.0);
    A->SetYRemap(0, 10, 0, 1);
    EXPECT_FALSE(List.YBoundsValid());
    EXPECT_EQ(List.MaxY(), -1.0);
    List.Delete(1);
    EXPECT_EQ(List.MaxX(), 1.0) << "fallback: the only series left is hidden";
}

// Items, Delete and Exchange take 1-based indices and throw EListFuncs for 0 or past the end,
// leaving the count and order unchanged.
TEST(ListFuncsTest, IndicesAreOneBasedAndCheckedWithoutChange) {
    TListFuncs List;
    TFuncForGraph* A = AddSeries(List, {{0, 0}});
    TFuncForGraph* B = AddSeries(List, {{1, 1}});
    EXPECT_EQ(List.Items(1), A);
    EXPECT_EQ(List.Items(2), B);
    for (int i : {0, 3}) {
        try {
            List.Items(i);
            ADD_FAILURE() << i;
        } catch (const EListFuncs& E) {
            EXPECT_STREQ(E.what(), "Индекс вышел за границы");
        }
        EXPECT_THROW(List.Delete(i), EListFuncs);
        EXPECT_THROW(List.Exchange(1, i), EListFuncs);
    }
    EXPECT_EQ(List.Count(), 2);
    List.Exchange(1, 2);
    EXPECT_EQ(List.Items(1), B);
    List.Delete(1);
    EXPECT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Items(1), A);
}

TEST(ListFuncsTest, ChangesReachTheListThatHoldsTheSeriesWhateverItWasMadeFor) {
    TListFuncs Mine;
    {
        TListFuncs Theirs;
        // A series constructed with Theirs but added to Mine reports its changes to Mine.
        TFuncForGraph* Added = Mine.Add(std::make_unique<TFuncForGraph>(Theirs));
        Added->AddPoint(0, 0);
        Mine.RecalcBounds();
        Added->AddPoint(1, 1);
        EXPECT_FALSE(Mine.XBoundsValid()) << "changes reach the list that holds the series";
        Mine.RecalcBounds();
    }
    // The list it was made for is gone; changes still reach the one that holds it, and writing
    // to the series touches nothing freed.
    Mine.Items(1)->AddPoint(2, 5);
    EXPECT_FALSE(Mine.YBoundsValid());
    EXPECT_EQ(Mine.MaxX(), 2.0);
    EXPECT_EQ(Mine.MaxY(), 5.0);
}

// The cached bounds follow a series changed in place by every kind of change, with no word from
// the series: reading them is enough.
TEST(ListFuncsTest, BoundsFollowASeriesChangedInPlace) {
    TListFuncs List;
    TFuncForGraph& A = *List.AddNew();
    TFuncForGraph& B = *List.AddNew();
    A.AddPoint(0, 0);
    A.AddPoint(1, 1);
    B.AddPoint(-1, 3);
    struct Case {
        const char* What;
        void (*Do)(TFuncForGraph& A, TFuncForGraph& B);
        double MinX, MaxX, MinY, MaxY;
    };
    // Cases build on one another. After SetY and SetX, A spans X 0..9 and Y -7..1, and B's (-1,3)
    // widens that to X -1..9 and Y -7..3.
    const Case Cases[] = {
        {"as made", [](TFuncForGraph&, TFuncForGraph&) {}, -1, 1, 0, 3},
        {"SetY", [](TFuncForGraph& S, TFuncForGraph&) { S.SetY(1, -7); }, -1, 1, -7, 3},
        {"SetX", [](TFuncForGraph& S, TFuncForGraph&) { S.SetX(2, 9); }, -1, 9, -7, 3},
        {"AddPoint", [](TFuncForGraph&, TFuncForGraph& T) { T.AddPoint(-4, 12); }, -4, 9, -7, 12},
        {"hidden", [](TFuncForGraph&, TFuncForGraph& T) { T.SetVisible(false); }, 0, 9, -7, 1},
        {"shown", [](TFuncForGraph&, TFuncForGraph& T) { T.SetVisible(true); }, -4, 9, -7, 12},
        {"remapped: X only", [](TFuncForGraph&, TFuncForGraph& T) { T.SetYRemap(0, 1, 0, 2); }, -4,
         9, -7, 1},
        {"FillPoints",
         [](TFuncForGraph& S, TFuncForGraph&) {
             // A's points become (20,40) and (30,50). B, remapped since the case before, still
             // adds X -4..-1, so X is -4..30 and Y is A's 40..50 alone.
             S.FillPoints(2, [](double* X, double* Y) {
                 X[0] = 20, X[1] = 30;
                 Y[0] = 40, Y[1] = 50;
             });
         },
         -4, 30, 40, 50},
        {"Clear", [](TFuncForGraph& S, TFuncForGraph&) { S.Clear(); }, -4, -1, -1, -1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        List.RecalcBounds();
        C.Do(A, B);
        EXPECT_EQ(List.MinX(), C.MinX);
        EXPECT_EQ(List.MaxX(), C.MaxX);
        EXPECT_EQ(List.MinY(), C.MinY);
        EXPECT_EQ(List.MaxY(), C.MaxY);
        // X stays valid even after A is cleared, because remapped B still supplies X -4..-1 while
        // Y falls back to -1.
        EXPECT_TRUE(List.XBoundsValid());
    }
}

// Assign replaces Copy's own series with new ones that carry the source's remapped Y values and no
// remap. Growth's 0..0.5 mapped onto 1..4 reads 4 at its second point.
TEST(ListFuncsTest, AssignMakesAnIndependentCopyWithRemapsApplied) {
    TListFuncs Src;
    TFuncForGraph* Twr = AddSeries(Src, {{0, 1}, {1, 4}});
    Twr->Name = "TWR";
    Twr->StyleIndex = 1;
    TFuncForGraph* Growth = AddSeries(Src, {{0, 0}, {1, 0.5}});
    Growth->StyleIndex = 2;
    Growth->SetYRemap(1, 4, 0, 0.5);

    TListFuncs Copy;
    AddSeries(Copy, {{-100, -100}});
    Copy.Assign(Src);
    ASSERT_EQ(Copy.Count(), 2);
    EXPECT_EQ(Copy.Items(1)->Name, "TWR");
    EXPECT_EQ(Copy.Items(2)->StyleIndex, 2);
    EXPECT_EQ(Copy.Items(2)->GetY(2), 4.0);
    EXPECT_FALSE(Copy.Items(2)->HasYRemap());
    for (int i = 1; i <= 2; ++i)
        EXPECT_EQ(Src.FindSerial(Copy.Items(i)->Serial()), nullptr) << "new series of its own";
    // Without a remap the copied growth (now 1 .. 4) counts in Y too: 1 .. 4 with TWR's 1 .. 4.
    EXPECT_EQ(Copy.Items(2)->MinY(), 1.0);
    EXPECT_EQ(Copy.MinY(), 1.0);
    EXPECT_EQ(Copy.MaxY(), 4.0);
    // The source series keeps two points, so the copies do not share storage with it.
    Copy.Items(1)->AddPoint(9, 9);
    EXPECT_EQ(Src.Items(1)->Count(), 2);
    Copy.Assign(Copy);
    EXPECT_EQ(Copy.Count(), 2);
}

// After Clear the list is empty and invalid, so the next read gives the -1 fallback.
TEST(ListFuncsTest, ClearEmptiesAndInvalidates) {
    TListFuncs List;
    AddSeries(List, {{1, 1}});
    EXPECT_TRUE(List.MinX() == 1.0 && List.XBoundsValid());
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    EXPECT_FALSE(List.XBoundsValid());
    EXPECT_EQ(List.MinX(), -1.0);
}

} // namespace
} // namespace kestrom
