#pragma once
// Temporary outlines drawn straight into the chart image's pixels with an inverting dotted pen:
// the dots of the platform's dotted pen (three pixels on, three off) are inverted and the gaps are
// left alone (a clear brush keeps the background out of them), so drawing the same
// outline a second time gives back the very pixels that were there. The zoom frame and the
// cross-hair use these; they are not a general painter (only horizontal and vertical lines, one
// pixel wide) and they keep no state.
#include "core/render/metafile.h"

class QImage;

namespace kestrom {

// Inverts the colour of one pixel of an RGB32 or ARGB32 image (alpha kept); outside the image
// nothing happens. Coordinates are picture pixels: on an image with a device pixel ratio the
// device pixels of that picture pixel are inverted, here and in the outlines below.
void InvertPixel(QImage& Image, int X, int Y);

// A dotted inverted line from From to To, To not painted (as a GDI line ends). The dots start at
// From. Only horizontal and vertical lines are drawn; any other line draws nothing.
void InvertDottedLine(QImage& Image, TPoint From, TPoint To);

// The dotted inverted outline of Frame (right and bottom exclusive, as a GDI rectangle covers
// Left .. Right - 1 and Top .. Bottom - 1), dots running once around it from the top-left corner.
// Each outline pixel is inverted at most once; an empty frame draws nothing.
void InvertDottedFrame(QImage& Image, const TRect& Frame);

} // namespace kestrom
