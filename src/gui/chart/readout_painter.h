#pragma once
// Painting of the coordinates readout on the chart image, and the pixels saved under it. The
// bubble's geometry and texts come finished from core (TReadout); this only puts them into pixels
// the way the platform canvas would: black outline, silver body with round corners, the pointer
// tail, the two lines in the readout font. TSavedPixels keeps the part of the image that a bubble
// covers, so that taking the bubble away restores those pixels exactly.
#include "core/chart/readout.h"

#include <QImage>
#include <QRect>

namespace kestrom {

// A copy of the pixels of one rectangle of an image, cut to the image. Empty when nothing is kept.
class TSavedPixels {
public:
    // Keeps the pixels of Area (right and bottom exclusive) that lie on Image.
    void Save(const QImage& Image, const TRect& Area);
    // Writes the kept pixels back where they came from and forgets them. Nothing when empty.
    void Restore(QImage& Image);
    // Forgets them without writing (the image got a new picture).
    void Drop();
    bool Empty() const { return FPixels.isNull(); }
    QRect Area() const { return FArea; }
    const QImage& Pixels() const { return FPixels; }

private:
    QImage FPixels;
    QRect FArea; // on the image
};

// Paints Readout into Bubble, an image of the bubble's size (Readout.Width() x Height()) that
// already holds the pixels beneath it.
void PaintReadoutBubble(QImage& Bubble, const TReadout& Readout);

// The whole bubble on Image: saves the pixels under ReadoutRect into Background, composes the
// bubble on a copy of them and copies it onto the image (the parts off the image are dropped).
void ShowReadoutOnImage(QImage& Image, const TReadout& Readout, TSavedPixels& Background);

} // namespace kestrom
