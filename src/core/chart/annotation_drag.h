#pragma once
// The arithmetic of placing annotations with the mouse, without a window: a new annotation at a
// pixel of the plot, and where a dragged one goes. A text with an arrow keeps pointing at its
// point, so dragging moves only the text; a text without one moves with its point, so it stays
// at the data it describes when the ranges change.
#include "core/render/custom_graph.h"
#include "core/render/graph_extension.h"

#include <cstdint>

namespace kestrom {

// Where a text with an arrow stands from its point when the user gives it an arrow: up and to
// the right, clear of the arrow head.
inline constexpr std::int32_t AnnotationArrowOffsetX = 12;
inline constexpr std::int32_t AnnotationArrowOffsetY = -30;

// An annotation at the world point under pixel (X, Y) of Scale, its text starting there, in
// Arial 10 pt black, without an arrow.
TAnnotation NewAnnotationAt(const TGraphScale& Scale, std::int32_t X, std::int32_t Y);

// Start dragged by (Dx, Dy) pixels on Scale: with an arrow the text's offset moves, without one
// the world point moves to the pixel its own pixel was dragged to.
TAnnotation DraggedAnnotation(const TAnnotation& Start, std::int32_t Dx, std::int32_t Dy,
                              const TGraphScale& Scale);

} // namespace kestrom
