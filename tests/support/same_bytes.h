#pragma once
// Whether two settings records are the same byte for byte: what a dialog or a gesture must leave
// untouched, padding and all.
#include "core/render/graph_environment.h"

#include <cstring>

namespace kestrom::testing_support {

inline bool SameBytes(const TGraphEnvironment& A, const TGraphEnvironment& B) {
    return std::memcmp(&A, &B, sizeof A) == 0;
}

} // namespace kestrom::testing_support
