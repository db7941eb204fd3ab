/*
 * Builds one field map per axis for the axis settings views. They are function-local statics, so
 * each is built on the first call and then shared by every view.
 */
#include "core/render/axis.h"

namespace kestrom {

const TAxisFieldMap& AxisFields(TAxisId Axis) {
    using E = TGraphEnvironment;
    // Aggregate initialization is positional, so this order must match TAxisFieldMap's members; a
    // swapped pair would bind a view to the wrong field with no compile error.
    static const TAxisFieldMap x{&E::ShowMarksX,
                                 &E::LabelMarksX,
                                 &E::ShowGridX,
                                 &E::AutoScaleX,
                                 &E::IntegerTicksX,
                                 &E::AutoDecimalsX,
                                 &E::AutoTicksX,
                                 &E::AutoLabelStepX,
                                 &E::ScrollX,
                                 &E::DecimalsX,
                                 &E::FontMarksX,
                                 &E::GridStyleX,
                                 &E::ViewMinX,
                                 &E::ViewMaxX,
                                 &E::RangeMinX,
                                 &E::RangeMaxX,
                                 &E::TickStartX,
                                 &E::TickStepX,
                                 offsetof(E, LabelStartX),
                                 offsetof(E, LabelStepX),
                                 offsetof(E, ColorGridX)};
    static const TAxisFieldMap y{&E::ShowMarksY,
                                 &E::LabelMarksY,
                                 &E::ShowGridY,
                                 &E::AutoScaleY,
                                 nullptr,
                                 &E::AutoDecimalsY,
                                 &E::AutoTicksY,
                                 &E::AutoLabelStepY,
                                 &E::ScrollY,
                                 &E::DecimalsY,
                                 &E::FontMarksY,
                                 &E::GridStyleY,
                                 &E::ViewMinY,
                                 &E::ViewMaxY,
                                 &E::RangeMinY,
                                 &E::RangeMaxY,
                                 &E::TickStartY,
                                 &E::TickStepY,
                                 offsetof(E, LabelStartY),
                                 offsetof(E, LabelStepY),
                                 offsetof(E, ColorGridY)};
    // Any value other than X gets the Y map.
    return Axis == TAxisId::X ? x : y;
}

} // namespace kestrom
