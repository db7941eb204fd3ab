/*
 * Carries out the series page's commands on the list of series and the shared style table, mapping
 * the page's 0-based FuncIndex onto the list's 1-based Items, Delete and Exchange. Each change
 * raises FuncsChanged, and deleting or moving a series adjusts FuncIndex so the current row
 * follows the series or stays inside the list.
 */
#include "core/dialogs/func_list_editor.h"

#include "core/memory_guard.h"

#include <array>
#include <memory>

namespace kestrom {

// Marks the styles already taken, ignoring indexes ValidIndex rejects, then scans from the top
// down: with only kCount and 3 taken it returns kCount - 1.
std::uint8_t ChooseStyleIndex(const TListFuncs& Funcs) {
    std::array<bool, TFuncStyles::kCount + 1> used{};
    for (int i = 1; i <= Funcs.Count(); ++i) {
        const int index = Funcs.Items(i)->StyleIndex;
        if (TFuncStyles::ValidIndex(index))
            used[static_cast<std::size_t>(index)] = true;
    }
    for (int index = TFuncStyles::kCount; index >= 1; --index)
        if (!used[static_cast<std::size_t>(index)])
            return static_cast<std::uint8_t>(index);
    return 1;
}

std::string FuncListText(const std::string& Name, bool ShowInLegend) {
    return ShowInLegend ? Name : "[" + Name + "]";
}

TFuncButtons TFuncListEditor::Buttons() const {
    TFuncButtons b;
    const int count = FFuncs.Count();
    // A list with series always has a current one; the commands work on it.
    b.Delete = b.Edit = b.Options = HasCurrent();
    b.Up = HasCurrent() && FuncIndex > 0;
    b.Down = HasCurrent() && FuncIndex < count - 1;
    return b;
}

TFuncForGraph& TFuncListEditor::Current() const {
    return *FFuncs.Items(FuncIndex + 1);
}

TFuncStyle& TFuncListEditor::CurrentStyle() const {
    return FEnv.FuncStyles[Current().StyleIndex];
}

TFuncForGraph& TFuncListEditor::AddNew(const std::string& Name, int Points) {
    // Checked before anything is built or added, so a refused count leaves the list and FuncIndex
    // as they were.
    CheckSeriesFits(Points);
    auto series = std::make_unique<TFuncForGraph>(FFuncs, Points);
    series->Name = Name;
    series->StyleIndex = ChooseStyleIndex(FFuncs);
    TFuncForGraph& added = *FFuncs.Add(std::move(series));
    FuncsChanged = true;
    if (!HasCurrent())
        FuncIndex = FFuncs.Count() - 1;
    return added;
}

void TFuncListEditor::DeleteCurrent() {
    FFuncs.Delete(FuncIndex + 1);
    FuncsChanged = true;
    // With three series and index 2 current, deleting leaves two and moves to index 1; deleting
    // the only series leaves -1.
    if (FuncIndex > FFuncs.Count() - 1)
        Select(FFuncs.Count() - 1);
}

void TFuncListEditor::MoveUp() {
    if (!HasCurrent() || FuncIndex < 1)
        return;
    // Items counts from 1, so FuncIndex + 1 is the current series and FuncIndex the one above it;
    // the selection then follows the moved series.
    FFuncs.Exchange(FuncIndex + 1, FuncIndex);
    FuncsChanged = true;
    Select(FuncIndex - 1);
}

void TFuncListEditor::MoveDown() {
    if (!HasCurrent() || FuncIndex >= FFuncs.Count() - 1)
        return;
    FFuncs.Exchange(FuncIndex + 1, FuncIndex + 2);
    FuncsChanged = true;
    Select(FuncIndex + 1);
}

void TFuncListEditor::SetVisible(int Index, bool Visible) {
    if (Index < 0 || Index >= FFuncs.Count())
        return;
    FFuncs.Items(Index + 1)->SetVisible(Visible);
    FuncsChanged = true;
}

void TFuncListEditor::ApplyOptions(const std::string& Name, const TFuncStyle& Style) {
    // The style entry is looked up before the name is set, so a series without a valid style index
    // throws with its name unchanged.
    TFuncStyle& entry = CurrentStyle();
    Current().Name = Name;
    entry = Style;
    FuncsChanged = true;
}

void TFuncListEditor::ReplacePoints(std::span<const TFuncPoint> Points) {
    // Checked before Clear, so a refused size keeps the old points.
    CheckSeriesFits(static_cast<std::int64_t>(Points.size()));
    TFuncForGraph& series = Current();
    series.Clear();
    series.Reserve(static_cast<int>(Points.size()));
    for (const TFuncPoint& p : Points)
        series.AddPoint(p.X, p.Y);
    FuncsChanged = true;
}

} // namespace kestrom
