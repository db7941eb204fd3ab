// Draw: the order of one drawing and the life of its canvas.
#include "core/render/custom_graph.h"

#include "core/errors.h"
#include "core/render/canvas_wmf.h"
#include "core/render/metafile.h"

namespace kestrom {

TCustomGraph::TCustomGraph(const TTextMetrics& Metrics) : Metrics(&Metrics) {}

TCustomGraph::~TCustomGraph() = default;

void TCustomGraph::TakeParams(TMetafile& Metafile, const TDrawParams& Params) {
    // A drawing without its inputs is a programming error in the caller, not a user's mistake.
    if (!Params.Funcs || !Params.LegendsX || !Params.LegendsY || !Params.Captions ||
        !Params.Environment)
        throw Exception("TCustomGraph: drawing parameters are incomplete");
    Funcs = Params.Funcs;
    LegendsX = Params.LegendsX;
    LegendsY = Params.LegendsY;
    Captions = Params.Captions;
    Environment = Params.Environment;
    Layout.CanvasWidth = Metafile.Width();
    Layout.CanvasHeight = Metafile.Height();
}

namespace {

// Keeps Canvas pointing at the drawing's canvas exactly while it exists, also when a step throws.
class TCanvasScope {
public:
    TCanvasScope(TCanvasWMF*& slot, TMetafile& metafile, const TTextMetrics& metrics)
        : FSlot(slot), FCanvas(metafile, metrics) {
        FSlot = &FCanvas;
    }
    ~TCanvasScope() { FSlot = nullptr; }
    TCanvasScope(const TCanvasScope&) = delete;
    TCanvasScope& operator=(const TCanvasScope&) = delete;

private:
    TCanvasWMF*& FSlot;
    TCanvasWMF FCanvas;
};

} // namespace

void TCustomGraph::Draw(TMetafile& Metafile, const TDrawParams& Params) {
    ClearTicks();
    TakeParams(Metafile, Params);
    try {
        // The display list is in pixels, so the canvas needs no mapping mode of its own.
        TCanvasScope scope(Canvas, Metafile, *Metrics);
        PrepareScale();
        DrawFrame();
        DrawSeries();
    } catch (...) {
        ClearTicks();
        throw;
    }
    ClearTicks();
}

void TCustomGraph::Prepare(TMetafile& Metafile, const TDrawParams& Params) {
    ClearTicks();
    TakeParams(Metafile, Params);
    TCanvasScope scope(Canvas, Metafile, *Metrics);
    PrepareScale();
}

} // namespace kestrom
