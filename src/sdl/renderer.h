// Shows the composed frames of the game (look/compositor.h) through an SDL renderer: each
// picture becomes a texture once, the frame is drawn into a texture of the logical screen,
// which is then scaled into the window with letterbox bars. Without a graphics card the
// logical screen is a plain surface drawn by SDL's software renderer instead: only the boxes
// of it that changed are drawn again and copied into the window (look/damage.h).
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "look/compositor.h"
#include "look/damage.h"
#include "look/viewport.h"
#include "sdl/window_picture.h"

namespace cubi {

class FrameRenderer {
 public:
  FrameRenderer(SDL_Renderer* r, const Registry& reg, TextRasteriser& text);
  // The software way: `r` is SDL's software renderer of `screen` (the logical screen, ARGB),
  // which is shown in `window`'s own surface. Neither is owned.
  FrameRenderer(SDL_Renderer* r, SDL_Surface* screen, SDL_Window* window, const Registry& reg,
                TextRasteriser& text);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  bool init(std::string& error);  // the logical screen's texture
  // Once per game frame: the backdrop overlays drift.
  void tick(const World& w) { comp_.tick(w); }
  // Draws the world's last frame into the logical screen. False when the picture would be the
  // one already shown (nothing drawn then).
  bool render(const World& w, const Particles& fx, bool force = false);
  // Scales the logical screen into the window and shows it: what changed since the last
  // time, or everything with `whole` (the window was uncovered or resized).
  void present(bool whole = true);
  // The window's drawable size in pixels.
  void output_size(int& w, int& h) const;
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

  // Every picture's pixels are let go once its texture has them (the game's own renderer;
  // a test that rasterises the same compositor's frames too keeps them).
  void drop_uploaded_pixels() { drop_pixels_ = true; }

  // The window's surface, made now, its memory brought in on a thread of its own: the first
  // time a large window's fresh surface is written costs more than a frame. A surface made
  // later (the window resized) is brought in the same way, its picture shown a frame later.
  void prepare_window();
  // Waits for that (before anything that may free the window's surface).
  void settle_window();
  // A picture waits for a new surface: present again, even with nothing new drawn.
  bool present_pending() const { return toucher_.joinable(); }

  const Viewport& viewport() const { return view_; }
  Viewport current_viewport() const;
  Compositor& compositor() { return comp_; }

 private:
  SDL_Texture* texture(const Image& img);
  void draw(const DrawOp& op);
  void draw_frame(const Frame& f, const std::vector<Box>& boxes);
  void draw_ops(const Frame& f, const std::vector<Box>& boxes, bool overlays_in_screen);
  bool blit(const DrawOp& op, const Box& clip, bool& queued);
  void show_surface(bool whole);
  void drop_targets();
  void stop_painter();
  bool stretched(const DrawOp& op) const;

  SDL_Renderer* r_;
  Compositor comp_;
  SDL_Texture* screen_ = nullptr;
  // The software way: the logical screen, the window it is shown in, what changed since the
  // last present (logical pixels), whether that is everything.
  SDL_Surface* surface_ = nullptr;
  SDL_Window* window_ = nullptr;
  FrameDamage damage_;
  std::vector<Box> unshown_;
  bool unshown_whole_ = true;
  WindowPicture picture_;
  int shown_w_ = 0, shown_h_ = 0;  // the window surface's size at the last present
  // The window surface last brought in, and the thread bringing one in.
  void* fresh_pixels_ = nullptr;
  int fresh_w_ = 0, fresh_h_ = 0;
  std::thread toucher_;
  std::atomic<bool> touched_{true};
  void bring_in(SDL_Surface* out);
  std::vector<SDL_Rect> written_;
  // The backdrop layers drawn once for as long as they stand still.
  SDL_Texture* backdrop_cache_ = nullptr;
  uint64_t backdrop_key_ = 0;
  // The kept backdrop with the drifting overlays over it, drawn again when they move a pixel:
  // by the renderer into `overlay_cache_`, or (the software way, when this SDL blends as we
  // do) by our own blend straight into the pixels of `overlay_pixels_`, which costs a
  // fraction of SDL's blitter. `overlay_shown_` is whichever was drawn last.
  SDL_Texture* overlay_cache_ = nullptr;
  SDL_Texture* overlay_pixels_ = nullptr;
  SDL_Texture* overlay_shown_ = nullptr;
  uint64_t overlay_key_ = 0;
  bool own_blend_ = false;
  std::vector<uint32_t> backdrop_pixels_;  // the kept backdrop's, for our own blend; or none
  bool blend_overlays(const Frame& f, bool into_screen);
  int k_ = 1;  // the detail the targets were made for
  bool drop_pixels_ = false;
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
