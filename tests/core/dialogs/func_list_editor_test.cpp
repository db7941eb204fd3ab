/*
 * Tests TFuncListEditor, which edits a TListFuncs series list and a TGraphEnvironment, both passed
 * in by reference, along with the free helpers ChooseStyleIndex and FuncListText. The fixture
 * builds series with Fill and reads their order back as a string of one-letter names. The editor's
 * FuncIndex is zero-based, while Funcs.Items is one-based. The tests cover appending, button
 * states, moving and deleting the current series, and how visibility, options and points are
 * written into the list and the environment, with FuncsChanged set by real edits.
 */
#include "core/dialogs/func_list_editor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace kestrom {
namespace {

class FuncListEditorTest : public ::testing::Test {
protected:
    // Series named "A", "B", ... with the given style indices.
    void Fill(std::initializer_list<int> StyleIndices) {
        // Each series is named by the next letter in turn, so Names() shows the order as a plain
        // string.
        char name = 'A';
        for (const int index : StyleIndices) {
            TFuncForGraph* series = Funcs.AddNew();
            series->Name = std::string(1, name++);
            series->StyleIndex = static_cast<std::uint8_t>(index);
            series->AddPoint(1, 2);
        }
    }
    std::string Names() const {
        std::string names;
        // Items is one-based, so the loop runs from 1 to Count.
        for (int i = 1; i <= Funcs.Count(); ++i)
            names += Funcs.Items(i)->Name;
        return names;
    }

    TListFuncs Funcs;
    TGraphEnvironment Env = DefaultEnvironment();
    // Editor is declared after Funcs and Env, so both are already built when it is constructed
    // from them.
    TFuncListEditor Editor{Funcs, Env};
};

TEST_F(FuncListEditorTest, StyleIndexIsTheHighestUnused) {
    EXPECT_EQ(ChooseStyleIndex(Funcs), 100); // no series at all
    Fill({100, 99});
    // The count goes down from 100, taking the highest index not yet used: with 100 and 99 taken,
    // the result is 98.
    EXPECT_EQ(ChooseStyleIndex(Funcs), 98);
    Funcs.Clear();
    Fill({0, 100}); // an index that was never set takes nothing
    EXPECT_EQ(ChooseStyleIndex(Funcs), 99);
    Funcs.Clear();
    // When every index from 1 to 100 is taken, the result is 1.
    for (int i = 1; i <= 100; ++i)
        Funcs.AddNew()->StyleIndex = static_cast<std::uint8_t>(i);
    EXPECT_EQ(ChooseStyleIndex(Funcs), 1);
}

TEST_F(FuncListEditorTest, ListTextBracketsSeriesKeptOutOfTheLegend) {
    EXPECT_EQ(FuncListText("TWR", true), "TWR");
    EXPECT_EQ(FuncListText("TWR", false), "[TWR]");
    EXPECT_EQ(FuncListText("", false), "[]");
}

TEST_F(FuncListEditorTest, NewSeriesIsAppendedWithZeroPointsAndTheCurrentStays) {
    Fill({100, 99});
    Editor.Select(1);
    // The new series is appended third and takes style 98, since 100 and 99 are used. Its five
    // points are all zero, and FuncIndex stays at 1.
    TFuncForGraph& added = Editor.AddNew("New", 5);
    EXPECT_EQ(Names(), "ABNew");
    EXPECT_EQ(Funcs.Items(3), &added);
    EXPECT_EQ(added.StyleIndex, 98);
    EXPECT_TRUE(added.Visible());
    ASSERT_EQ(added.Count(), 5);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(added.GetX(i), 0.0);
        EXPECT_EQ(added.GetY(i), 0.0);
    }
    EXPECT_EQ(Editor.FuncIndex, 1);
    EXPECT_TRUE(Editor.FuncsChanged);

    // In an empty list the new series is the current one, so up and down have something to move.
    TListFuncs empty;
    TFuncListEditor editor(empty, Env);
    // An empty list starts with no current series; AddNew makes the new one current at index 0.
    editor.Select(-1);
    editor.AddNew("", 1);
    EXPECT_EQ(editor.FuncIndex, 0);
    EXPECT_TRUE(editor.Buttons().Delete);
    EXPECT_FALSE(editor.Buttons().Down);
}

TEST_F(FuncListEditorTest, ButtonsFollowTheCurrentSeries) {
    struct Case {
        int Count, Index;
        bool Delete, Up, Down;
    };
    // Delete, Edit and Options need a current series. Up is off for the first series and Down for
    // the last. An empty list, or index -1, disables every button.
    const Case cases[] = {
        {0, 0, false, false, false}, {0, -1, false, false, false}, {1, 0, true, false, false},
        {3, 0, true, false, true},   {3, 1, true, true, true},     {3, 2, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " series, index " << c.Index);
        Funcs.Clear();
        for (int i = 0; i < c.Count; ++i)
            Funcs.AddNew()->StyleIndex = 1;
        Editor.Select(c.Index);
        const TFuncButtons b = Editor.Buttons();
        EXPECT_EQ(b.Delete, c.Delete);
        EXPECT_EQ(b.Edit, c.Delete);
        EXPECT_EQ(b.Options, c.Delete);
        EXPECT_EQ(b.Up, c.Up);
        EXPECT_EQ(b.Down, c.Down);
    }
}

TEST_F(FuncListEditorTest, UpDownAndDeleteMoveTheCurrentSeries) {
    Fill({1, 2, 3});
    Editor.Select(0);
    // A move that cannot happen leaves FuncsChanged false.
    Editor.MoveUp(); // the first has nowhere to go
    EXPECT_EQ(Names(), "ABC");
    EXPECT_FALSE(Editor.FuncsChanged);

    // Each move swaps the current series with its neighbour, and FuncIndex follows the moved
    // series.
    Editor.MoveDown();
    EXPECT_EQ(Names(), "BAC");
    EXPECT_EQ(Editor.FuncIndex, 1);
    Editor.MoveDown();
    EXPECT_EQ(Names(), "BCA");
    EXPECT_EQ(Editor.FuncIndex, 2);
    Editor.MoveDown();
    EXPECT_EQ(Names(), "BCA");
    Editor.MoveUp();
    EXPECT_EQ(Names(), "BAC");
    EXPECT_EQ(Editor.FuncIndex, 1);
    EXPECT_TRUE(Editor.FuncsChanged);

    Editor.Select(2);
    Editor.DeleteCurrent(); // the last one: the one before it becomes current
    EXPECT_EQ(Names(), "BA");
    EXPECT_EQ(Editor.FuncIndex, 1);
    Editor.Select(0);
    // Deleting the first series makes the next one current at index 0.
    Editor.DeleteCurrent();
    EXPECT_EQ(Names(), "A");
    EXPECT_EQ(Editor.FuncIndex, 0);
    Editor.DeleteCurrent();
    EXPECT_EQ(Funcs.Count(), 0);
    // Once the list is empty, FuncIndex is -1, and both DeleteCurrent and Current throw
    // EListFuncs.
    EXPECT_EQ(Editor.FuncIndex, -1);
    EXPECT_THROW(Editor.DeleteCurrent(), EListFuncs);
    EXPECT_THROW(Editor.Current(), EListFuncs);
}

TEST_F(FuncListEditorTest, VisibilityOptionsAndPointsChangeTheCopies) {
    Fill({5, 5, 7});
    Editor.SetVisible(1, false);
    EXPECT_FALSE(Funcs.Items(2)->Visible());
    EXPECT_TRUE(Editor.FuncsChanged);
    Editor.SetVisible(7, false); // no such row

    // The style is shared by every series of its index.
    Editor.Select(0);
    // The style comes from Env.FuncStyles at the current series' StyleIndex, here 5, which series
    // A and B share.
    TFuncStyle style = Editor.CurrentStyle();
    style.PointStyle = pstColumns;
    style.ShowInLegend = 0;
    Editor.ApplyOptions("Renamed", style);
    EXPECT_EQ(Funcs.Items(1)->Name, "Renamed");
    EXPECT_EQ(Env.FuncStyles[5].PointStyle, pstColumns);
    // Index 7 belongs to series C and keeps its default.
    EXPECT_EQ(Env.FuncStyles[7].PointStyle, DefaultEnvironment().FuncStyles[7].PointStyle);

    Editor.Select(2);
    const std::vector<TFuncPoint> points = {{-1, 4}, {3, -8}};
    // The points of the current series, Items(3), are replaced, and both its bounds and the list's
    // bounds are recomputed.
    Editor.ReplacePoints(points);
    TFuncForGraph& series = *Funcs.Items(3);
    ASSERT_EQ(series.Count(), 2);
    EXPECT_EQ(series.GetX(2), 3.0);
    EXPECT_EQ(series.MinY(), -8.0);
    EXPECT_EQ(series.MaxX(), 3.0);
    EXPECT_EQ(Funcs.MinX(), -1.0); // the list's bounds follow
}

} // namespace
} // namespace kestrom
