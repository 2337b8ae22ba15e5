// One composed frame: the pictures and rectangles to draw, in order, in logical screen
// coordinates. Every front end draws the same frame, with its own device (an SDL renderer, a
// browser canvas) or through look/raster.h into plain RGBA pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "look/canvas.h"

namespace cubi {

// A picture the compositor made (a sprite frame, a text, a backdrop, a particle shape).
struct Image {
  uint64_t id = 0;  // new for every picture made, never reused
  // Straight-alpha ARGB, `detail` times the logical size. A front end that keeps its own copy
  // (a texture) may empty it once the copy is made, so the picture is not held twice.
  mutable Canvas pixels;
  // The front end's copy of the picture (a texture), set by the front end when it first
  // draws it.
  mutable void* handle = nullptr;
};

// Makes images with fresh ids, and tells the front end when one goes, so that it frees its
// copy. Every cache of images (sprites, texts, backdrops) lives behind one of these.
class Images {
 public:
  using Release = std::function<void(const Image&)>;
  std::unique_ptr<Image> make(Canvas pixels);
  void drop(std::unique_ptr<Image>& img);  // releases the front end's copy first
  void set_release(Release r) { release_ = std::move(r); }

 private:
  uint64_t next_ = 1;
  Release release_;
};

enum class Blend : uint8_t {
  Replace,  // the colour and alpha as they are
  Alpha,    // over what is there, by alpha
  Add,      // added to what is there, weighted by alpha
};

struct DrawOp {
  enum Type : uint8_t {
    Picture,  // `image` stretched over the rectangle, tinted by `rgb`, `alpha` (0..255)
    Fill,     // the rectangle in `rgb`
    Outline,  // a one-pixel frame inside the rectangle
  } type = Picture;
  Blend blend = Blend::Alpha;
  bool flip_x = false, flip_y = false;
  uint8_t alpha = 255;
  uint32_t rgb = 0xFFFFFF;           // 0xRRGGBB
  float x = 0, y = 0, w = 0, h = 0;  // logical pixels
  const Image* image = nullptr;
};

struct Frame {
  int detail = 1;  // device pixels per logical pixel of the pictures
  // The backdrop: the screen cleared to `background`, then `backdrop` drawn. A front end
  // may keep the result for as long as `backdrop_key` stays the same.
  uint32_t background = 0;
  uint64_t backdrop_key = 0;
  std::vector<DrawOp> backdrop;
  // The drifting overlays, drawn over the backdrop: they move a pixel several times a second,
  // so a front end that keeps the backdrop keeps them apart, for as long as `overlay_key`
  // (which covers the backdrop too) stays the same.
  uint64_t overlay_key = 0;
  std::vector<DrawOp> overlay;
  // Everything else, over the backdrop, in order.
  std::vector<DrawOp> items;
};

}  // namespace cubi
