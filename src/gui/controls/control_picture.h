#pragma once
// Small pictures of the custom controls, recorded through the canvas and replayed with the chart's
// own replay, so a control's sample has the very pixels of the chart line it stands for. Only
// turns a recording into an image; what is drawn is the core's control_pictures.
#include "core/render/canvas_wmf.h"

#include <QImage>

#include <functional>

namespace kestrom {

// A Width x Height RGB32 image, white, with what Record draws on it replayed.
QImage RecordedPicture(int Width, int Height, const std::function<void(TCanvasWMF&)>& Record);

} // namespace kestrom
