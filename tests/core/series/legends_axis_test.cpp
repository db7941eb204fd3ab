/*
 * Tests of TLegendsAxis, a 1-based list of text labels with values. It covers sorting by value,
 * text read back cut to 40 bytes, copying through Assign, and index checks that throw without
 * changing anything.
 */
#include "core/series/legends_axis.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrom {
namespace {

// The sort is ascending, and here equal values come out in reverse order of adding: B and C both
// hold 1 and end as C, B.
TEST(LegendsAxisTest, SortsByValueLikeTheExchangeSort) {
    TLegendsAxis L;
    L.Add("A", 2);
    L.Add("B", 1);
    L.Add("C", 1);
    L.SortByValue();
    EXPECT_EQ(L.GetText(1), "C");
    EXPECT_EQ(L.GetText(2), "B");
    EXPECT_EQ(L.GetText(3), "A");

    TLegendsAxis M;
    const double Values[] = {5, -1, 3, 3, 0, 10, -7};
    for (double V : Values)
        M.Add(std::to_string(V), V);
    M.SortByValue();
    for (int i = 1; i < M.Count(); ++i)
        EXPECT_LE(M.GetValue(i), M.GetValue(i + 1));
}

// A read returns only the first 40 bytes, and Copy holds those. Assigning Copy back loses the
// longer text written to L in between.
TEST(LegendsAxisTest, StoresUpTo255BytesAndReadsBack40) {
    TLegendsAxis L;
    const std::string Sixty(60, 'x');
    L.Add(Sixty, 1.5);
    EXPECT_EQ(L.GetText(1), std::string(40, 'x'));
    TLegendsAxis Copy;
    Copy.Assign(L);
    L.SetText(1, std::string(40, 'y') + "tail");
    L.SetValue(1, 3.0);
    EXPECT_EQ(L.GetText(1), std::string(40, 'y'));
    EXPECT_EQ(Copy.GetText(1), std::string(40, 'x'));
    EXPECT_EQ(Copy.GetValue(1), 1.5);
    // The copy kept only 40 bytes: a later Assign back cannot recover the tail.
    L.Assign(Copy);
    L.SortByValue();
    EXPECT_EQ(L.GetText(1), std::string(40, 'x'));
    L.Add(std::string(300, 'z'), 0);
    L.Assign(L);
    EXPECT_EQ(L.Count(), 2);
}

// Accessors throw ELegendsAxis, but Delete throws EListError, whose message shows the index
// counted from zero: Delete(3) reports 2.
TEST(LegendsAxisTest, BadIndicesThrowAndChangeNothing) {
    TLegendsAxis L;
    L.Add("a", 1);
    L.Add("b", 2);
    for (int i : {0, 3}) {
        EXPECT_THROW(L.GetValue(i), ELegendsAxis);
        EXPECT_THROW(L.GetText(i), ELegendsAxis);
        EXPECT_THROW(L.SetValue(i, 9), ELegendsAxis);
        EXPECT_THROW(L.SetText(i, "z"), ELegendsAxis);
        EXPECT_THROW(L.Delete(i), EListError);
    }
    try {
        L.SetText(5, "q");
    } catch (const ELegendsAxis& E) {
        EXPECT_STREQ(E.what(), "Индекс вышел за границы");
    }
    try {
        L.Delete(3);
    } catch (const EListError& E) {
        EXPECT_STREQ(E.what(), "List index out of bounds (2)");
    }
    ASSERT_EQ(L.Count(), 2);
    EXPECT_EQ(L.GetText(2), "b");
    L.Delete(1);
    EXPECT_EQ(L.GetText(1), "b");
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
}

} // namespace
} // namespace kestrom
