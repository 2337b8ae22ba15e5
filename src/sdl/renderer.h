// Draws one frame of the game: background colour, backdrop layers, particles behind the
// entities, the frame's drawing list, particles in front. Everything goes into a texture of
// the logical screen, which is then scaled into the window with letterbox bars.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "runtime/registry.h"
#include "runtime/world.h"
#include "sdl/art.h"
#include "sdl/particles.h"
#include "sdl/text.h"
#include "sdl/viewport.h"

namespace cubi {

class FrameRenderer {
 public:
  FrameRenderer(SDL_Renderer* r, const Registry& reg, Fonts& fonts);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  bool init(std::string& error);  // the logical screen's texture
  // Once per game frame: the backdrop overlays drift.
  void tick(const World& w);
  // Draws the world's last frame into the logical screen. False when the picture would be the
  // one already shown (nothing drawn then; a still screen costs next to nothing).
  bool render(const World& w, const Particles& fx, bool force = false);
  // Scales the logical screen into the window and shows it.
  void present();
  // Writes the logical screen as a BMP.
  bool screenshot(const std::string& path, std::string& error);
  // The renderer lost its textures (SDL_RENDER_TARGETS_RESET): build them again.
  void reset_textures();
  // Draws the logical screen k times as finely (1 or 2) for a large window: the art, the
  // backdrops and the texts are made again at that size.
  void set_detail(int k);
  int detail() const { return k_; }
  // Generates art for sprites not yet drawn until `budget_ms` has passed; false when all done.
  bool warm_up(double budget_ms);

  const Viewport& viewport() const { return view_; }
  Viewport current_viewport() const;
  TextCache& texts() { return texts_; }
  ArtPainter& painter() { return painter_; }

 private:
  struct SpriteTex {
    bool made = false;
    bool big = false;   // large frames: painted only when drawn, dropped when long unused
    uint64_t used = 0;  // the render count when last drawn
    ArtRule rule;
    std::vector<SDL_Texture*> frames;
    std::vector<SDL_Texture*> bare;  // without the label, for pictures the game writes on
  };
  SpriteTex& sprite(SpriteId id);
  SDL_Texture* frame(SpriteTex& s, SpriteId id, int f, bool bare);
  bool text_over(const DrawItem& d);
  size_t first_panel(const std::vector<DrawItem>& items);
  SDL_Texture* upload(const Canvas& c);
  SDL_Texture* backdrop(int layer);
  SDL_Texture* particle_tex(PShape s);
  void draw_item(const DrawItem& d, bool bare);
  void draw_particles(const Particles& fx, bool above);
  void free_textures();

  SDL_Renderer* r_;
  const Registry& reg_;
  Fonts& fonts_;
  ArtPainter painter_;
  TextCache texts_;
  SDL_Texture* screen_ = nullptr;
  std::vector<SpriteTex> sprites_;
  std::array<SDL_Texture*, kBackdropLayers> backdrops_{};
  std::array<double, kBackdropLayers> drift_x_{}, drift_y_{};
  std::array<SDL_Texture*, 6> particles_{};
  Viewport view_;
  size_t warm_next_ = 0;
  int k_ = 1;
  uint64_t last_signature_ = 0;
  uint64_t renders_ = 0;
  void drop_unused_big();
  // The backdrop layers composed once for as long as they stand still.
  SDL_Texture* backdrop_cache_ = nullptr;
  uint64_t backdrop_key_ = 0;
  void draw_backdrops(const World& w);
  uint64_t signature(const World& w, const Particles& fx) const;
  struct TextPoint {
    float x, y;
    bool dark;  // a black text
  };
  std::vector<TextPoint> text_points_;  // where this frame's texts are
};

constexpr int kOverlayTile = 256;

}  // namespace cubi
