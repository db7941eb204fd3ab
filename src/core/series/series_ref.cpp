/*
 * Resolves a series by serial number through a weak handle to its list, so a deleted series or a
 * destroyed list gives null.
 */
#include "core/series/series_ref.h"

#include "core/series/func_for_graph.h"
#include "core/series/list_funcs.h"

namespace kestrom {

TSeriesRef::TSeriesRef(const TListFuncs& List, const TFuncForGraph* Series) {
    if (Series && List.FindSerial(Series->Serial()) == Series) {
        FList = List.FAnchor;
        FSerial = Series->Serial();
    }
}

TFuncForGraph* TSeriesRef::Get() const {
    const std::shared_ptr<const TListFuncs*> list = FList.lock();
    return list ? (*list)->FindSerial(FSerial) : nullptr;
}

} // namespace kestrom
