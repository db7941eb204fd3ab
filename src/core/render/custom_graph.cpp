// Draw: the order of one drawing, the life of its canvas, and the one write-back of its results.
#include "core/render/custom_graph.h"

#include "core/errors.h"
#include "core/render/canvas_wmf.h"
#include "core/render/draw_context.h"
#include "core/render/metafile.h"

namespace kestrom {

// Reads each axis in kAxes order into the slot given by AxisIndex, so ApplyTo writes each value
// back to the axis it came from.
TDrawResults TDrawResults::Of(const TGraphEnvironment& Env) {
    TDrawResults r;
    for (TAxisId axis : kAxes) {
        const TConstAxisSettings s = AxisSettings(Env, axis);
        const std::size_t i = AxisIndex(axis);
        r.Decimals[i] = s.Decimals();
        r.TickStart[i] = s.TickStart();
        r.TickStep[i] = s.TickStep();
        r.LabelStart[i] = s.LabelStart();
        r.LabelStep[i] = s.LabelStep();
    }
    r.FrameLeft = Env.FrameLeft;
    r.FrameTop = Env.FrameTop;
    r.FrameWidth = Env.FrameWidth;
    r.FrameHeight = Env.FrameHeight;
    r.LegendAngle = Env.FontLegends.Angle;
    return r;
}

void TDrawResults::ApplyTo(TGraphEnvironment& Env) const {
    for (TAxisId axis : kAxes) {
        const TAxisSettings s = AxisSettings(Env, axis);
        const std::size_t i = AxisIndex(axis);
        // Decimals and the tick values are written through the references returned by the settings
        // view. The label values go through their setters instead.
        s.Decimals() = Decimals[i];
        s.TickStart() = TickStart[i];
        s.TickStep() = TickStep[i];
        s.SetLabelStart(LabelStart[i]);
        s.SetLabelStep(LabelStep[i]);
    }
    Env.FrameLeft = FrameLeft;
    Env.FrameTop = FrameTop;
    Env.FrameWidth = FrameWidth;
    Env.FrameHeight = FrameHeight;
    Env.FontLegends.Angle = LegendAngle;
}

TCustomGraph::TCustomGraph(const TTextMetrics& Metrics) : Metrics(&Metrics) {}

TCustomGraph::~TCustomGraph() = default;

void TCustomGraph::Run(TMetafile& Metafile, const TDrawParams& Params, bool Picture) {
    // Clearing first means that even the input check below cannot leave the previous drawing's
    // ticks in place.
    ClearTicks();
    // A drawing without its inputs is a programming error in the caller, not a user's mistake.
    if (!Params.Funcs || !Params.LegendsX || !Params.LegendsY || !Params.Captions ||
        !Params.Environment)
        throw Exception("TCustomGraph: drawing parameters are incomplete");
    // The layout takes the picture size from the metafile before any step runs.
    Layout.CanvasWidth = Metafile.Width();
    Layout.CanvasHeight = Metafile.Height();
    // A snapshot of the record: the steps change only this copy, and the record sees the changes
    // only after success.
    TDrawResults results = TDrawResults::Of(*Params.Environment);
    // Only a picture clears the boxes, so Prepare keeps those of the last Draw for AnnotationAt.
    if (Picture)
        AnnotationBoxes.clear();
    try {
        // The display list is in pixels, so the canvas needs no mapping mode of its own.
        TCanvasWMF canvas(Metafile, *Metrics);
        TDrawContext c{*Params.Environment,
                       Params.Extension,
                       *Params.Funcs,
                       *Params.LegendsX,
                       *Params.LegendsY,
                       *Params.Captions,
                       DecimalSeparator,
                       canvas,
                       Scale,
                       Layout,
                       Ticks,
                       TicksY2,
                       results,
                       AnnotationBoxes};
        PrepareScale(c);
        if (Picture) {
            DrawFrame(c);
            DrawSeries(c);
        }
    } catch (...) {
        // On failure the ticks are released and ApplyTo is skipped, so the record keeps its
        // values.
        ClearTicks();
        throw;
    }
    results.ApplyTo(*Params.Environment);
}

void TCustomGraph::Draw(TMetafile& Metafile, const TDrawParams& Params) {
    Run(Metafile, Params, true);
    // Draw releases the tick lists after drawing, while Prepare keeps them until the next run.
    ClearTicks();
}

void TCustomGraph::Prepare(TMetafile& Metafile, const TDrawParams& Params) {
    Run(Metafile, Params, false);
}

} // namespace kestrom
