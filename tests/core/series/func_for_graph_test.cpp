/*
 * Tests of TFuncForGraph, a point series held by a TListFuncs, and of the TDoubleArray helpers.
 * Bounds are cached: the first read computes them, appends and setters only widen them, Clear
 * keeps the old numbers, and only a recompute narrows them. A Y remap changes what reads return
 * but not the stored values or the bounds, and bad 1-based indices throw. Each fixture test takes
 * a fresh series from its own list, so the list's combined bounds see every change.
 */
#include "core/series/double_array.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrom {
namespace {

// Fields are in the order MinX, MinY, MaxX, MaxY, which is the order of the brace initialisers
// passed to ExpectBounds.
struct Bounds {
    double MinX, MinY, MaxX, MaxY;
};

// Reads through the accessors, which compute and validate the bounds when they are invalid and the
// series has points.
Bounds Read(TFuncForGraph& F) {
    return {F.MinX(), F.MinY(), F.MaxX(), F.MaxY()};
}

void ExpectBounds(TFuncForGraph& F, Bounds B) {
    const Bounds Got = Read(F);
    EXPECT_EQ(Got.MinX, B.MinX);
    EXPECT_EQ(Got.MinY, B.MinY);
    EXPECT_EQ(Got.MaxX, B.MaxX);
    EXPECT_EQ(Got.MaxY, B.MaxY);
}

// List is declared before the reference, so it is constructed before F is bound to the series it
// owns.
class FuncForGraphTest : public ::testing::Test {
protected:
    TListFuncs List;
    TFuncForGraph& F = *List.AddNew();
};

TEST_F(FuncForGraphTest, NewSeriesStartsEmptyVisibleWithZeroBoundsAndNoRemap) {
    EXPECT_EQ(F.Count(), 0);
    EXPECT_FALSE(F.BoundsValid());
    EXPECT_TRUE(F.Visible());
    EXPECT_EQ(F.StyleIndex, 0);
    EXPECT_TRUE(F.Name.empty());
    EXPECT_FALSE(F.HasYRemap());
    EXPECT_FALSE(F.OnPointColor);
    ExpectBounds(F, {0, 0, 0, 0});
    // Reading an empty series does not compute anything, so the zeros read just before are
    // defaults.
    EXPECT_FALSE(F.BoundsValid()) << "an empty series stays invalid, so the next read retries";
}

// One point leaves the bounds invalid until read, which gives {2,5,2,5}; after that, (-1,7) lowers
// MinX and raises MaxY, and (3,-4) raises MaxX and lowers MinY, giving {-1,-4,3,7} with no
// recompute.
TEST_F(FuncForGraphTest, FirstReadComputesBoundsThenAppendsWidenThem) {
    F.AddPoint(2, 5);
    EXPECT_FALSE(F.BoundsValid());
    ExpectBounds(F, {2, 5, 2, 5});
    EXPECT_TRUE(F.BoundsValid());
    F.AddPoint(-1, 7);
    F.AddPoint(3, -4);
    EXPECT_TRUE(F.BoundsValid()) << "appending keeps valid bounds valid";
    ExpectBounds(F, {-1, -4, 3, 7});
}

TEST_F(FuncForGraphTest, ClearKeepsTheOldBounds) {
    F.AddPoint(1, 2);
    F.AddPoint(3, 4);
    ExpectBounds(F, {1, 2, 3, 4});
    F.Clear();
    EXPECT_EQ(F.Count(), 0);
    EXPECT_FALSE(F.BoundsValid());
    // An empty series is not recomputed on read, so the numbers cached before Clear come back.
    ExpectBounds(F, {1, 2, 3, 4});
}

// Worked case: once the bounds are invalidated, the points are (-2,1) and (1,3), giving
// {-2,1,1,3}; SetY(2,0.5) then RecalcBounds narrows Y to 0.5..1.
TEST_F(FuncForGraphTest, SetOnlyWidensUntilRecomputed) {
    F.AddPoint(0, 1);
    F.AddPoint(1, 10);
    ExpectBounds(F, {0, 1, 1, 10});
    F.SetY(2, 3);
    EXPECT_EQ(F.MaxY(), 10) << "moving the extreme inwards leaves it cached";
    F.SetX(1, -2);
    EXPECT_EQ(F.MinX(), -2) << "moving outwards widens at once";
    F.SetBoundsValid(false);
    ExpectBounds(F, {-2, 1, 1, 3});
    F.SetY(2, 0.5);
    F.RecalcBounds();
    EXPECT_EQ(F.MaxY(), 1);
    EXPECT_EQ(F.MinY(), 0.5);
}

// The remap takes source 0..1 onto target 0..10, so stored 0.5 reads as 5, 1.0 reads as 10 and
// RemapY(0.25) gives 2.5. MaxY stays 1, the stored value. SetY stores 0.1, which reads back as
// about 1.0, so the check allows rounding.
TEST_F(FuncForGraphTest, RemapAppliesOnReadOnlyNeverToBoundsOrStorage) {
    F.AddPoint(0, 0.5);
    F.AddPoint(1, 1.0);
    F.SetYRemap(0, 10, 0, 1);
    EXPECT_TRUE(F.HasYRemap());
    EXPECT_EQ(F.GetY(1), 5.0);
    EXPECT_EQ(F.GetPoint(2).Y, 10.0);
    EXPECT_EQ(F.GetPoint(2).X, 1.0);
    EXPECT_EQ(F.MaxY(), 1.0);
    EXPECT_EQ(F.RemapY(0.25), 2.5);
    F.SetY(1, 0.1);
    EXPECT_DOUBLE_EQ(F.GetY(1), 1.0);
}

// In these cases HasYRemap follows the target ends alone: a nonzero target counts even when empty
// or reversed, and a zero target with any source does not. Every case leaves GetY at the stored
// 0.3.
TEST_F(FuncForGraphTest, EmptyOrReversedRemapRangesLeaveYAsItIs) {
    F.AddPoint(0, 0.3);
    struct Case {
        double DstLo, DstHi, SrcLo, SrcHi;
        bool Has;
    };
    const Case Cases[] = {
        {-10, 0, 0, 0, true}, // empty source
        {5, 5, 0, 1, true},   // empty target
        {10, 0, 0, 1, true},  // reversed target
        {0, 10, 1, 0, true},  // reversed source
        {0, 0, 0, 1, false},  // no remap at all
        {0, 0, -3, 7, false}, // source alone does not count
    };
    for (const Case& C : Cases) {
        F.SetYRemap(C.DstLo, C.DstHi, C.SrcLo, C.SrcHi);
        EXPECT_EQ(F.HasYRemap(), C.Has) << C.DstLo << " " << C.DstHi;
        EXPECT_EQ(F.GetY(1), 0.3);
    }
}

// Indices are 1-based, so 0, one past the end and negatives are all rejected. Each getter and
// setter throws EFuncForGraph and leaves the count and cached bounds as they were.
TEST_F(FuncForGraphTest, BadIndicesThrowAndChangeNothing) {
    F.AddPoint(1, 2);
    F.AddPoint(3, 4);
    for (int i : {0, 3, -1}) {
        EXPECT_THROW(F.GetX(i), EFuncForGraph);
        EXPECT_THROW(F.GetY(i), EFuncForGraph);
        EXPECT_THROW(F.GetPoint(i), EFuncForGraph);
        EXPECT_THROW(F.SetX(i, 100), EFuncForGraph);
        EXPECT_THROW(F.SetY(i, 100), EFuncForGraph);
    }
    // Caught through the base Exception type, and the message is compared byte for byte.
    try {
        F.GetX(0);
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "Индекс вышел за границы");
    }
    EXPECT_EQ(F.Count(), 2);
    ExpectBounds(F, {1, 2, 3, 4});
}

// A count fills that many zero points with bounds left invalid, and the first read validates them
// at zero. A negative count gives an empty series.
TEST_F(FuncForGraphTest, CreateWithPointsGivesZeroPointsWithInvalidBounds) {
    TFuncForGraph G(List, 3);
    EXPECT_EQ(G.Count(), 3);
    EXPECT_FALSE(G.BoundsValid());
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(G.GetX(i), 0.0);
        EXPECT_EQ(G.GetY(i), 0.0);
    }
    ExpectBounds(G, {0, 0, 0, 0});
    EXPECT_TRUE(G.BoundsValid());
    EXPECT_EQ(TFuncForGraph(List, -5).Count(), 0);
}

// Assign copies the name, style, visibility and the source's points as read through its remap (5
// and 10 rather than 0.5 and 1). The target keeps its own remap settings and OnPointColor handler,
// and its earlier point (99,99) is dropped.
TEST_F(FuncForGraphTest, AssignCopiesRemappedPointsButKeepsOwnRemapOwnerAndHandler) {
    TListFuncs Other;
    TFuncForGraph& Src = *Other.AddNew();
    Src.Name = "\xcc\xce\xcf"; // "МОП" in 1251
    Src.StyleIndex = 7;
    Src.AddPoint(1, 0.5);
    Src.AddPoint(2, 1.0);
    Src.SetYRemap(0, 10, 0, 1);
    Src.SetVisible(false);

    bool Called = false;
    F.OnPointColor = [&Called](std::uint32_t&, double) { Called = true; };
    F.SetYRemap(-10, 0, 0, 0); // inactive, but set: must survive the copy
    F.AddPoint(99, 99);
    F.Assign(Src);

    EXPECT_EQ(F.Name, Src.Name);
    EXPECT_EQ(F.StyleIndex, 7);
    EXPECT_FALSE(F.Visible());
    ASSERT_EQ(F.Count(), 2);
    EXPECT_EQ(F.GetY(1), 5.0);
    EXPECT_EQ(F.GetY(2), 10.0);
    EXPECT_EQ(F.DstLo(), -10.0);
    ASSERT_TRUE(F.OnPointColor);
    std::uint32_t Colour = 0;
    F.OnPointColor(Colour, 0);
    EXPECT_TRUE(Called);
    // Its bounds describe its own (remapped) points.
    ExpectBounds(F, {1, 5, 2, 10});
}

// With no source remap, Assign takes the cached bounds and flag as they stand. SetY(2,2) moved the
// top inwards, so the cache still says MaxY 9, and the copy inherits 9 rather than 2.
TEST_F(FuncForGraphTest, AssignWithoutRemapTakesSourceBoundsAndFlag) {
    TFuncForGraph& Src = *List.AddNew();
    Src.AddPoint(1, 1);
    Src.AddPoint(5, 9);
    ASSERT_EQ(Src.MaxY(), 9);
    Src.SetY(2, 2); // cached MaxY stays 9
    F.Assign(Src);
    EXPECT_TRUE(F.BoundsValid());
    EXPECT_EQ(F.MaxY(), 9) << "copies the source's cached bounds as reported";
    F.Assign(F);
    EXPECT_EQ(F.Count(), 2) << "assigning a series to itself keeps its points";
}

// Before each change the list's combined bounds are made valid. Every change, even
// SetVisible(true) on a series already visible, must clear both the X and Y flags.
TEST_F(FuncForGraphTest, EveryChangeInvalidatesTheOwnersCombinedBounds) {
    F.AddPoint(0, 0);
    F.AddPoint(1, 1);
    struct Change {
        const char* What;
        void (*Do)(TFuncForGraph&);
    };
    const Change Changes[] = {
        {"AddPoint", [](TFuncForGraph& S) { S.AddPoint(0.5, 0.5); }},
        {"SetX", [](TFuncForGraph& S) { S.SetX(1, 0.25); }},
        {"SetY", [](TFuncForGraph& S) { S.SetY(1, 0.25); }},
        {"SetYRemap", [](TFuncForGraph& S) { S.SetYRemap(0, 0, 0, 0); }},
        {"SetVisible", [](TFuncForGraph& S) { S.SetVisible(true); }},
        {"SetBoundsValid", [](TFuncForGraph& S) { S.SetBoundsValid(false); }},
        {"Clear", [](TFuncForGraph& S) { S.Clear(); }},
    };
    for (const Change& C : Changes) {
        List.RecalcBounds();
        ASSERT_TRUE(List.XBoundsValid());
        C.Do(F);
        EXPECT_FALSE(List.XBoundsValid()) << C.What;
        EXPECT_FALSE(List.YBoundsValid()) << C.What;
    }
}

// AllocDoubleArray replaces any block with a zero-filled one of the new count, and FreeDoubleArray
// resets Count and Data. Freeing twice, or allocating a negative count, leaves that empty state.
TEST(DoubleArrayTest, AllocGivesZerosAndFreeEmpties) {
    TDoubleArray A;
    AllocDoubleArray(A, 4);
    ASSERT_EQ(A.Count, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(A[i], 0.0);
    A[2] = 7.5;
    AllocDoubleArray(A, 2); // the old block is released, the new one zero-filled
    ASSERT_EQ(A.Count, 2);
    EXPECT_EQ(A[0], 0.0);
    EXPECT_EQ(A[1], 0.0);
    FreeDoubleArray(A);
    EXPECT_EQ(A.Count, 0);
    EXPECT_EQ(A.Data, nullptr);
    FreeDoubleArray(A);
    AllocDoubleArray(A, -3);
    EXPECT_EQ(A.Count, 0);
    EXPECT_EQ(A.Data, nullptr);
}

} // namespace
} // namespace kestrom
