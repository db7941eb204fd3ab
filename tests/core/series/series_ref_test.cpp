#include "core/series/series_ref.h"

#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <gtest/gtest.h>

#include <memory>

namespace kestrom {
namespace {

TEST(SeriesRef, FindsItsSeriesWhileTheListHoldsIt) {
    TListFuncs list;
    TFuncForGraph* a = list.AddNew();
    TFuncForGraph* b = list.AddNew();
    const TSeriesRef ref(list, b);
    EXPECT_EQ(ref.Get(), b);
    EXPECT_TRUE(ref.Refers(b));
    EXPECT_FALSE(ref.Refers(a));
    list.Exchange(1, 2);
    EXPECT_EQ(ref.Get(), b) << "the place in the list does not matter";
    b->AddPoint(1, 2);
    EXPECT_EQ(ref->Count(), 1);

    EXPECT_FALSE(TSeriesRef());
    EXPECT_FALSE(TSeriesRef(list, nullptr));
    TListFuncs other;
    TFuncForGraph* foreign = other.AddNew();
    EXPECT_FALSE(TSeriesRef(list, foreign)) << "a series of another list is not list's";
}

// Every way a series can go leaves the reference empty, also when a new series takes the freed
// one's place and perhaps its address, and when the list itself is gone.
TEST(SeriesRef, IsEmptyOnceTheSeriesIsGone) {
    struct Case {
        const char* What;
        void (*Remove)(std::unique_ptr<TListFuncs>& List); // takes the second series at least
        bool FirstStays;
    };
    const Case cases[] = {
        {"deleted", [](std::unique_ptr<TListFuncs>& List) { List->Delete(2); }, true},
        {"cleared", [](std::unique_ptr<TListFuncs>& List) { List->Clear(); }, false},
        {"list assigned anew",
         [](std::unique_ptr<TListFuncs>& List) {
             TListFuncs source;
             source.AddNew();
             source.AddNew();
             List->Assign(source);
         },
         false},
        {"list destroyed", [](std::unique_ptr<TListFuncs>& List) { List.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto list = std::make_unique<TListFuncs>();
        TFuncForGraph* kept = list->AddNew();
        TFuncForGraph* gone = list->AddNew();
        const TSeriesRef keptRef(*list, kept);
        const TSeriesRef goneRef(*list, gone);
        c.Remove(list);
        EXPECT_EQ(goneRef.Get(), nullptr);
        EXPECT_FALSE(goneRef.Refers(gone));
        EXPECT_EQ(keptRef.Get(), c.FirstStays ? kept : nullptr);
        if (list) {
            // New series, which may reuse the freed memory, are not the old ones.
            for (int i = 0; i < 4; ++i)
                list->AddNew();
            EXPECT_EQ(goneRef.Get(), nullptr);
            EXPECT_EQ(keptRef.Get(), c.FirstStays ? kept : nullptr);
        }
    }
}

// A reference copied or outliving its list never reads the freed list.
TEST(SeriesRef, CopiesAndResetsAreIndependent) {
    TSeriesRef copy;
    {
        TListFuncs list;
        TFuncForGraph* s = list.AddNew();
        TSeriesRef ref(list, s);
        copy = ref;
        ref.Reset();
        EXPECT_FALSE(ref);
        EXPECT_EQ(copy.Get(), s);
    }
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_FALSE(copy);
}

} // namespace
} // namespace kestrom
