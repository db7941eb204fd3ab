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

} // namespace kestrom
