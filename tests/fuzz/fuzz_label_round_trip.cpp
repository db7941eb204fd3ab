// The label file's meaning: a file that loads, saved, loads back, and its second save is byte for
// byte its first - one save reaches a fixed point - with either decimal separator.
#include "core/errors.h"
#include "core/files/grid_file.h"
#include "core/files/label_file.h"
#include "core/series/legends_axis.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace kestrom;

// The text SaveLegendsFile writes for List.
std::string Saved(const TLegendsAxis& List, char Separator) {
    TLegendsAxis sorted;
    sorted.Assign(List);
    sorted.SortByValue();
    const TGridCells grid = LegendsToGrid(sorted, Separator);
    return GridColumnsText(grid, 1, grid.ColCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string_view text(reinterpret_cast<const char*>(Data), Size);
    for (const char separator : {'.', ','}) {
        TLegendsAxis labels;
        try {
            GridToList(GridFromText(text), separator, labels);
        } catch (const Exception&) {
            continue;
        }
        const std::string first = Saved(labels, separator);
        TLegendsAxis again;
        try {
            GridToList(GridFromText(first), separator, again);
        } catch (const Exception& e) {
            std::fprintf(stderr, "a saved label file does not load: %s\n", e.what());
            std::abort();
        }
        if (Saved(again, separator) != first) {
            std::fprintf(stderr, "the second save differs from the first\n");
            std::abort();
        }
    }
    return 0;
}
