/*
 * Implements 1-based access to the per-style extension array and collects the styles scaled on the
 * right axis. The const accessor turns a bad index into one shared default value, while the
 * mutable one throws.
 */
#include "core/render/graph_extension.h"

#include "core/errors.h"

namespace kestrom {

const TFuncStyleExtension& TGraphExtension::Style(int StyleIndex) const {
    static const TFuncStyleExtension none;
    if (StyleIndex < 1 || StyleIndex > kStyleCount)
        return none;
    return FuncStyles[static_cast<std::size_t>(StyleIndex - 1)];
}

TFuncStyleExtension& TGraphExtension::Style(int StyleIndex) {
    if (StyleIndex < 1 || StyleIndex > kStyleCount)
        throw Exception("Индекс вышел за границы");
    return FuncStyles[static_cast<std::size_t>(StyleIndex - 1)];
}

// Bit 0 is never set, so each bit number equals a StyleIndex.
std::bitset<TGraphExtension::kStyleCount + 1> TGraphExtension::RightAxisStyles() const {
    std::bitset<kStyleCount + 1> styles;
    for (int i = 1; i <= kStyleCount; ++i)
        if (Style(i).RightAxis)
            styles.set(static_cast<std::size_t>(i));
    return styles;
}

} // namespace kestrom
