// Composes one frame of the game for any front end: the background colour, the backdrop
// layers, the particles behind the entities, the world's drawing list and the particles in
// front (under the first item on the panel layer), as a list of pictures to draw
// (look/frame.h). What an item is (its layer, a picture the game writes on) comes with the
// item; nothing is guessed from its size, name or place. The pictures themselves (sprite art,
// texts, backdrops, particle shapes) are painted here on first use and kept.
//
// Using it from a front end:
//   Compositor comp(game_registry(), text_rasteriser);
//   comp.set_detail(k);                    // device pixels per logical pixel (1..4)
//   every game frame:   comp.tick(world);  // the backdrop overlays drift
//   to draw:            if (comp.compose(world, particles)) draw comp.frame();
// A front end with a device of its own (SDL's renderer) draws the frame's operations,
// uploading each Image once (keep the upload in Image::handle, free it in the release
// callback). One that wants plain pixels (the browser's canvas) calls render_rgba(), which
// composes and rasterises into RGBA bytes of (416 * detail) x (672 * detail).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "look/art.h"
#include "look/frame.h"
#include "look/particles.h"
#include "look/text.h"
#include "runtime/registry.h"
#include "runtime/world.h"

namespace cubi {

class Compositor {
 public:
  Compositor(const Registry& reg, TextRasteriser& text);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  // Once per game frame: the backdrop overlays drift.
  void tick(const World& w);
  // Composes the world's last frame into frame(). False when the picture would be the one
  // composed last time (nothing composed then; a still screen costs next to nothing),
  // unless `force`.
  bool compose(const World& w, const Particles& fx, bool force = false);
  const Frame& frame() const { return frame_; }
  // Composes (always) and rasterises the frame into `rgba`: 4 bytes a pixel, R G B A, rows
  // top to bottom, (416 * detail) x (672 * detail) pixels. Returns the width and height.
  void render_rgba(const World& w, const Particles& fx, std::vector<uint8_t>& rgba, int& width,
                   int& height);

  // Pictures k times as fine as the logical screen (1..4): the art, the backdrops and the
  // texts are made again at that size.
  void set_detail(int k);
  int detail() const { return k_; }
  // Paints the art of sprites not yet drawn until `budget_ms` has passed; false when done.
  // The backdrop layers too, unless `backdrops` is false (a front end that paints them on a
  // thread of its own with the three calls below).
  bool warm_up(double budget_ms, bool backdrops = true);
  // The backdrop layers not painted yet.
  std::vector<int> backdrops_missing() const;
  // Paints a backdrop layer `detail` times as fine; it touches nothing the compositor holds,
  // so any thread may call it while the game goes on.
  Canvas paint_backdrop(int layer, int detail) const;
  // Hands a painted layer in (the compositor's thread); kept unless the layer is there by
  // now or the detail has changed since. The picture kept, or null.
  const Image* adopt_backdrop(int layer, int detail, Canvas c);
  // Sprite art painted elsewhere (the browser's worker). With a source set, a sprite frame
  // not painted yet is asked of it once, (sprite, frame, bare, detail), instead of painted
  // here, and a backdrop layer not painted yet is left out (the front end asks for those
  // with backdrops_missing). Until a frame comes, the nearest painted frame of the same
  // sprite stands in, or the sprite is not drawn; art_waiting() says whether any was so.
  // A frame asked for ahead of need is asked for again once it is needed.
  using ArtWanted = std::function<void(SpriteId sprite, int frame, bool bare, int detail)>;
  void set_art_source(ArtWanted wanted);
  bool art_waiting() const { return waiting_; }
  // Every frame of the small sprites not painted or asked for yet (to be painted ahead of
  // need); they count as asked for from now on. Pictures with a label of their own come
  // last, after the same pictures without it (which the game writes its own words on).
  struct ArtJob {
    SpriteId sprite;
    int frame;
    bool bare;
  };
  std::vector<ArtJob> art_ahead();
  // Paints one sprite frame `detail` times as fine; like paint_backdrop, any thread.
  Canvas paint_sprite_frame(SpriteId sprite, int frame, bool bare, int detail) const;
  // Hands a painted sprite frame in; kept unless it is there by now or the detail changed.
  // The picture kept, or null.
  const Image* adopt_sprite_frame(SpriteId sprite, int frame, bool bare, int detail, Canvas c);
  // Drops every picture (a front end that lost its copies); they are painted again.
  void reset();
  // Called for every image that goes, before it goes, so the front end frees its copy.
  void set_release(Images::Release r) { images_.set_release(std::move(r)); }

  TextCache& texts() { return texts_; }
  ArtPainter& painter() { return painter_; }
  const ArtRule& art_of(SpriteId id);

 private:
  struct SpriteArt {
    bool made = false;
    bool big = false;   // large frames: painted only when drawn, dropped when long unused
    uint64_t used = 0;  // the compose count when last drawn
    ArtRule rule;
    std::vector<std::unique_ptr<Image>> frames;
    std::vector<std::unique_ptr<Image>> bare;  // without the label, for pictures the game writes on
    // Of the art source, for the frames not here: 1 ahead of need, 2 needed now.
    std::vector<uint8_t> asked, asked_bare;
    // Of a big sprite painted here: the compose count when each frame was last drawn.
    std::vector<uint64_t> drawn, drawn_bare;
  };
  SpriteArt& sprite(SpriteId id);
  const Image* sprite_frame(SpriteArt& s, SpriteId id, int f, bool bare);
  const Image* backdrop(int layer);
  const Image* particle(PShape s);
  void add_item(const DrawItem& d);
  void add_particles(const Particles& fx, bool above);
  void compose_backdrop(const World& w);
  uint64_t backdrop_key(const World& w, bool drift) const;
  uint64_t signature(const World& w, const Particles& fx) const;
  void drop_unused_big();
  void drop_undrawn_big_frames();
  void drop_all();

  const Registry& reg_;
  TextRasteriser& text_;
  Images images_;
  ArtPainter painter_;
  TextCache texts_;
  std::vector<SpriteArt> sprites_;
  std::array<std::unique_ptr<Image>, kBackdropLayers> backdrops_{};
  std::array<double, kBackdropLayers> drift_x_{}, drift_y_{};
  std::array<std::unique_ptr<Image>, 6> particles_{};
  ArtWanted wanted_;
  bool waiting_ = false;  // the last frame composed lacked art the source is painting
  size_t warm_next_ = 0;
  int k_ = 1;
  uint64_t last_signature_ = 0;
  uint64_t composes_ = 0;
  Frame frame_;
};

constexpr int kOverlayTile = 256;

}  // namespace cubi
