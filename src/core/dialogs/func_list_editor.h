#pragma once
// TFuncListEditor: the commands of the settings dialog's series page on the dialog's own copies of
// the series list and the settings record: which series is current, new, delete, up, down, show
// or hide, rename and restyle, replace the points. Every command that changes a series, the list
// or a style sets FuncsChanged. It shows nothing; the page repaints its list after each command.
//
// FuncIndex is 0-based (the row of the list), -1 while the list is empty.
#include "core/render/graph_environment.h"
#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

#include <cstdint>
#include <span>
#include <string>

namespace kestrom {

// The style index of a new series: from 100 down to 1 the first that no series of Funcs uses;
// 1 when all of them are in use (the new series then shares the style of series 1's users).
std::uint8_t ChooseStyleIndex(const TListFuncs& Funcs);

// The text of a series in the list: its name, in square brackets when its style keeps it out of
// the legend box.
std::string FuncListText(const std::string& Name, bool ShowInLegend);

// Which of the page's buttons can be used.
struct TFuncButtons {
    bool Delete = false;
    bool Edit = false;
    bool Options = false;
    bool Up = false;
    bool Down = false;
};

// Most points a new series may be given in the new-series dialog.
inline constexpr int kNewFuncMaxPoints = 10000;

class TFuncListEditor {
public:
    TFuncListEditor(TListFuncs& Funcs, TGraphEnvironment& Env) : FFuncs(Funcs), FEnv(Env) {}

    int FuncIndex = 0;
    bool FuncsChanged = false;

    // SelectFunc: Index becomes current (-1 for none).
    void Select(int Index) { FuncIndex = Index; }
    // A current series that exists.
    bool HasCurrent() const { return FuncIndex >= 0 && FuncIndex < FFuncs.Count(); }
    // Delete, edit and options need a current series; up and down a neighbour on that side.
    TFuncButtons Buttons() const;

    // The current series and its style entry; throw EListFuncs "Индекс вышел за границы" when
    // there is none (and the style table's error for a series without a valid style index).
    TFuncForGraph& Current() const;
    TFuncStyle& CurrentStyle() const;

    // Appends a series named Name (Windows-1251; may be empty) of Points points at (0, 0) with the
    // chosen style index, visible. The current series stays current; with none the new one
    // becomes current. The point count is checked against what a series may hold first
    // (EMemoryGuard), and nothing changes then.
    TFuncForGraph& AddNew(const std::string& Name, int Points);
    // Deletes the current series; when it was the last one, the one before it becomes current.
    void DeleteCurrent();
    // Exchange the current series with its neighbour, which then is current; nothing at the end.
    void MoveUp();
    void MoveDown();
    // Series Index (0-based) shown or hidden; a row without a series does nothing.
    void SetVisible(int Index, bool Visible);
    // The current series' name and its style entry (shared with every series of that index).
    void ApplyOptions(const std::string& Name, const TFuncStyle& Style);
    // The current series' points replaced by Points (checked against what a series may hold
    // first, EMemoryGuard, and nothing changes then).
    void ReplacePoints(std::span<const TFuncPoint> Points);

    TListFuncs& Funcs() const { return FFuncs; }

private:
    TListFuncs& FFuncs;
    TGraphEnvironment& FEnv;
};

} // namespace kestrom
