#pragma once
// The outline of a filled band, made small without changing a pixel of its fill.
#include "core/render/metafile.h"

#include <vector>

namespace kestrom {

// Of each run of consecutive points on one pixel column only the first and the last stay. The
// segments between them all lie on the column's line, so they cross a row as often, in parity, as
// the one segment from the first to the last: the alternate fill covers the very same pixels, and
// a band of a million points needs no more than two points a column of each edge.
void KeepColumnEnds(std::vector<TPoint>& Points);

} // namespace kestrom
