// Shows the composed frames of the game (look/compositor.h) through an SDL renderer: each
// picture becomes a texture once, the frame is drawn into a texture of the logical screen,
// which is then scaled into the window with letterbox bars.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "look/compositor.h"
#include "look/viewport.h"

namespace cubi {

class FrameRenderer {
 public:
  FrameRenderer(SDL_Renderer* r, const Registry& reg, TextRasteriser& text);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  bool init(std::string& error);  // the logical screen's texture
  // Once per game frame: the backdrop overlays drift.
  void tick(const World& w) { comp_.tick(w); }
  // Draws the world's last frame into the logical screen. False when the picture would be the
  // one already shown (nothing drawn then).
  bool render(const World& w, const Particles& fx, bool force = false);
  // Scales the logical screen into the window and shows it.
  void present();
  // Writes the logical screen as a BMP.
  bool screenshot(const std::string& path, std::string& error);
  // The renderer lost its textures (SDL_RENDER_TARGETS_RESET): build them again.
  void reset_textures();
  // Draws the logical screen k times as finely (1 or 2) for a large window.
  void set_detail(int k);
  int detail() const { return comp_.detail(); }
  // Spare time of a frame: the adopted backdrops painted meanwhile, then sprite art until
  // `budget_ms` has passed. The backdrop layers (each far more than a frame's time to paint)
  // are painted on a thread of their own, started by the first call.
  bool warm_up(double budget_ms);

  const Viewport& viewport() const { return view_; }
  Viewport current_viewport() const;
  Compositor& compositor() { return comp_; }

 private:
  SDL_Texture* texture(const Image& img);
  void draw(const DrawOp& op);
  void draw_frame(const Frame& f);
  void drop_targets();
  void stop_painter();

  SDL_Renderer* r_;
  Compositor comp_;
  SDL_Texture* screen_ = nullptr;
  // The backdrop layers drawn once for as long as they stand still.
  SDL_Texture* backdrop_cache_ = nullptr;
  uint64_t backdrop_key_ = 0;
  // The kept backdrop with the drifting overlays over it, drawn again when they move a pixel.
  SDL_Texture* overlay_cache_ = nullptr;
  uint64_t overlay_key_ = 0;
  int k_ = 1;  // the detail the targets were made for
  Viewport view_;
  // The backdrop painter: layers it has painted wait in `painted_` for warm_up to adopt.
  struct Painted {
    int layer, detail;
    Canvas canvas;
  };
  std::thread painter_;
  std::mutex painted_m_;
  std::vector<Painted> painted_;
  std::atomic<bool> painter_stop_{false};
  int painter_detail_ = 0;  // the detail the painter was started for, 0 none
};

}  // namespace cubi
