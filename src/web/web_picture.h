// The page's picture: the shared compositor turns the world's last frame into drawing
// operations, and the page's WebGL draws them at the canvas's device pixels, each picture
// uploaded once as a texture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform.h"
#include "runtime/registry.h"
#include "runtime/world.h"

namespace cubi {

class WebPicture {
 public:
  explicit WebPicture(const Registry& reg);
  ~WebPicture();
  WebPicture(const WebPicture&) = delete;
  WebPicture& operator=(const WebPicture&) = delete;

  Effects* effects();         // where the world's particle effects go
  void tick(const World& w);  // once per logic frame: particles and backdrops move on
  // Draws the world's last frame fitted into a canvas of w x h device pixels. False when
  // the picture already shown is still right (nothing drawn).
  bool paint(const World& w, int canvas_w, int canvas_h, bool force);
  // Paints art not drawn yet for up to budget_ms (where no worker paints it); false when all
  // is done.
  bool warm_up(double budget_ms);
  static double device_pixel_ratio();
  int detail() const;  // device pixels per logical pixel of the pictures
  // A backdrop layer or a sprite frame the worker painted at `detail`.
  void adopt_backdrop(int layer, int detail, const uint32_t* argb, int w, int h);
  void adopt_sprite(int sprite, int frame, bool bare, int detail, const uint32_t* argb, int w,
                    int h);
  // Art the picture shown was waiting for has come: it is worth drawing again.
  bool art_arrived() const;

  // One drawing operation as the page's JavaScript reads it: 10 words.
  static constexpr int kOpWords = 10;

 private:
  void hand_art_to_worker();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cubi
