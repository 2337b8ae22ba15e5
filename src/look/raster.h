// Draws a composed frame into plain pixels, for a front end without a drawing device of its
// own (the browser's canvas) and for tests. Blending follows SDL's software renderer: a
// picture's colour times its tint, over what is there by alpha, or added.
#pragma once

#include <cstdint>
#include <vector>

#include "look/canvas.h"
#include "look/frame.h"

namespace cubi {

// The frame onto `screen`, made (416 * detail) x (672 * detail) and opaque.
void rasterise(const Frame& f, Canvas& screen);
// Draws one operation onto `screen` at `detail` device pixels per logical pixel.
void raster_op(const DrawOp& op, int detail, Canvas& screen);
// ARGB pixels to bytes R, G, B, A, rows top to bottom.
void to_rgba(const Canvas& c, std::vector<uint8_t>& out);

}  // namespace cubi
