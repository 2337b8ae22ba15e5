// Composes a frame of the game from the world's drawing list, backdrops and particles.
#include "look/compositor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "look/raster.h"

namespace cubi {

// The initialiser order follows the member order in the header: texts_ is given images_, and the
// painter's lambda reads text_ through `this`, so both must be declared before their users. The
// lambda also ties the painter to this object's address, which fits with copying being deleted.
Compositor::Compositor(const Registry& reg, TextRasteriser& text)
    : reg_(reg),
      text_(text),
      painter_([this](const std::string& t, int px, bool bold, Argb c) {
        return text_.line(t, px, bold, c);
      }),
      texts_(text, images_) {}

// Dropping everything here, while all members are still alive, lets the release callback run for
// each picture before images_ itself is destroyed.
Compositor::~Compositor() {
  drop_all();
}

// The frame's operations point at images owned by the caches below, so its lists are emptied
// before the images go. Clearing sprites_ also forgets what was asked of an art source, so those
// frames are asked for again.
void Compositor::drop_all() {
  frame_.items.clear();
  frame_.backdrop.clear();
  frame_.overlay.clear();
  for (auto& s : sprites_) {
    for (auto& img : s.frames) images_.drop(img);
    for (auto& img : s.bare) images_.drop(img);
  }
  sprites_.clear();
  for (auto& img : backdrops_) images_.drop(img);
  for (auto& img : particles_) images_.drop(img);
  texts_.clear();
  // warm_up() resumes from this index; without the reset it would pass over sprites whose pictures
  // have just gone.
  warm_next_ = 0;
}

// Values outside 1..4 are clamped, so 9 becomes 4. Setting the present detail again returns early
// and keeps all pictures; a real change throws them away, because they were painted for the old
// size.
void Compositor::set_detail(int k) {
  k = std::clamp(k, 1, 4);
  if (k == k_) return;
  k_ = k;
  reset();
  texts_.set_detail(k);
}

void Compositor::reset() {
  drop_all();
  // Forgetting the signature makes the next compose() rebuild the frame even if the world has not
  // changed, since the old operations are gone.
  last_signature_ = 0;
}

// Gives the cache entry of a sprite, filling in its rule and frame slots on first use. The id is
// not checked here, so callers must pass one within the registry's range. A resize moves the
// entries, so a SpriteArt reference must not be held while the registry grows.
Compositor::SpriteArt& Compositor::sprite(SpriteId id) {
  if (sprites_.size() < reg_.sprite_count()) sprites_.resize(reg_.sprite_count());
  SpriteArt& s = sprites_[size_t(id)];
  if (!s.made) {
    s.made = true;
    const SpriteDef& d = reg_.sprite_def(id);
    s.rule = sprite_art(d.name);
    // A sprite with no frames still gets one slot, so clamping a frame number to the last slot
    // never gives -1.
    s.frames.resize(size_t(std::max(1, d.frames)));
    // The size is counted in bytes at detail 1 over all frames, so the detail does not alter it.
    // At 128 x 128, sixteen frames make exactly 1048576 bytes and are not big; seventeen are. The
    // 64-bit start keeps the product from overflowing an int.
    s.big = int64_t(d.w) * d.h * 4 * std::max(1, d.frames) > (1 << 20);
  }
  return s;
}

const ArtRule& Compositor::art_of(SpriteId id) {
  return sprite(id).rule;
}

// Works out the art rule afresh instead of calling sprite(), which can resize and fill the cache
// and so must stay on the compositor's thread. An unknown id gives an empty canvas, and a frame
// number out of range is clamped to the nearest valid one.
Canvas Compositor::paint_sprite_frame(SpriteId id, int f, bool bare, int detail) const {
  if (id < 0 || size_t(id) >= reg_.sprite_count()) return Canvas();
  const SpriteDef& d = reg_.sprite_def(id);
  ArtRule r = sprite_art(d.name);
  r.bare = bare;
  detail = std::clamp(detail, 1, 4);
  return painter_.paint_frame(r, d.w * detail, d.h * detail, d.frames,
                              std::clamp(f, 0, std::max(1, d.frames) - 1));
}

// A frame's picture, painted the first time it is asked for (or asked of the art source).
const Image* Compositor::sprite_frame(SpriteArt& s, SpriteId id, int f, bool bare) {
  std::vector<std::unique_ptr<Image>>& v = bare ? s.bare : s.frames;
  // The label-free slots stay empty until someone wants them, then match the normal frames in
  // number.
  if (bare && v.empty()) v.resize(s.frames.size());
  f = std::clamp(f, 0, int(v.size()) - 1);
  // The stamp is written even when the picture is already there, because drop_undrawn_big_frames()
  // lets go of each frame whose stamp is not the current compose count.
  if (!wanted_ && s.big) {
    std::vector<uint64_t>& drawn = bare ? s.drawn_bare : s.drawn;
    drawn.resize(v.size());
    drawn[size_t(f)] = composes_;
  }
  if (v[size_t(f)]) return v[size_t(f)].get();
  if (!wanted_) {
    Canvas c = paint_sprite_frame(id, f, bare, k_);
    if (c.w() <= 0 || c.h() <= 0) return nullptr;
    v[size_t(f)] = images_.make(std::move(c));
    return v[size_t(f)].get();
  }
  std::vector<uint8_t>& asked = bare ? s.asked_bare : s.asked;
  asked.resize(v.size());
  // A frame asked for ahead of need stands at 1 and is asked for once more here, now urgently; at
  // 2 it is not asked for again, however many composes pass before it arrives.
  if (asked[size_t(f)] < 2) {
    asked[size_t(f)] = 2;
    wanted_(id, f, bare, k_);
  }
  waiting_ = true;
  // The nearest frame before it stands in (an animation runs on a little late).
  for (size_t back = 1; back < v.size(); ++back) {
    // Steps backwards and wraps round: with 4 frames and f = 1 it tries 0, 3 and 2. Adding
    // v.size() first keeps the unsigned subtraction from going below zero.
    size_t g = (size_t(f) + v.size() - back) % v.size();
    if (v[g]) return v[g].get();
  }
  return nullptr;
}

void Compositor::set_art_source(ArtWanted wanted) {
  wanted_ = std::move(wanted);
}

// Goes over the sprites twice. The first pass takes labelled art in its bare form and all other
// art as it is; the second takes only the labelled art, with its label. Big sprites are left out
// of both, so they are asked for only when drawn.
std::vector<Compositor::ArtJob> Compositor::art_ahead() {
  std::vector<ArtJob> jobs;
  for (int labelled = 0; labelled < 2; ++labelled) {
    for (size_t i = 0; i < reg_.sprite_count(); ++i) {
      SpriteArt& s = sprite(SpriteId(i));
      bool bare = art_has_label(s.rule.kind) && !labelled;
      if (s.big || (labelled && !art_has_label(s.rule.kind))) continue;
      std::vector<std::unique_ptr<Image>>& v = bare ? s.bare : s.frames;
      std::vector<uint8_t>& asked = bare ? s.asked_bare : s.asked;
      v.resize(s.frames.size());
      asked.resize(s.frames.size());
      for (size_t f = 0; f < v.size(); ++f) {
        if (v[f] || asked[f]) continue;
        // Marked 1, not 2, so that sprite_frame() can still ask again when the frame is really
        // needed.
        asked[f] = 1;
        jobs.push_back({SpriteId(i), int(f), bare});
      }
    }
  }
  return jobs;
}

// A frame painted for an earlier detail has the wrong size and is refused, as are empty canvases
// and numbers out of range. A slot already filled keeps its picture, since the current frame may
// point at it.
const Image* Compositor::adopt_sprite_frame(SpriteId id, int f, bool bare, int detail, Canvas c) {
  if (detail != k_ || id < 0 || size_t(id) >= reg_.sprite_count() || c.w() <= 0 || c.h() <= 0)
    return nullptr;
  SpriteArt& s = sprite(id);
  std::vector<std::unique_ptr<Image>>& v = bare ? s.bare : s.frames;
  if (bare && v.empty()) v.resize(s.frames.size());
  if (f < 0 || size_t(f) >= v.size() || v[size_t(f)]) return nullptr;
  v[size_t(f)] = images_.make(std::move(c));
  return v[size_t(f)].get();
}

// Returns true when the budget ran out, meaning it should be called again. The time is checked
// after each picture, so one call can overrun by the time of one painting. Only the normal frames
// are painted here, not the bare ones.
bool Compositor::warm_up(double budget_ms, bool backdrops) {
  const auto start = std::chrono::steady_clock::now();
  auto spent = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count() > budget_ms;
  };
  while (warm_next_ < reg_.sprite_count()) {
    SpriteId id = SpriteId(warm_next_);
    SpriteArt& s = sprite(id);
    // The index moves on only after a pass that finds no frame missing, so a sprite interrupted by
    // the budget is taken up again at the next call.
    bool done = true;
    if (s.big) {
      ++warm_next_;
      continue;
    }
    for (size_t f = 0; f < s.frames.size(); ++f) {
      if (s.frames[f]) continue;
      sprite_frame(s, id, int(f), false);
      done = false;
      if (spent()) return true;
    }
    if (done) ++warm_next_;
  }
  if (!backdrops) return false;
  for (int l = 0; l < kBackdropLayers; ++l) {
    if (!backdrops_[size_t(l)]) {
      backdrop(l);
      if (spent()) return true;
    }
  }
  return false;
}

std::vector<int> Compositor::backdrops_missing() const {
  std::vector<int> v;
  for (int l = 0; l < kBackdropLayers; ++l)
    if (!backdrops_[size_t(l)]) v.push_back(l);
  return v;
}

// Layers 0 to 3 cover the whole screen, while those from 4 on are square tiles repeated by
// compose_backdrop(). At detail 2 a tile is 512 pixels a side.
Canvas Compositor::paint_backdrop(int layer, int detail) const {
  bool overlay = layer >= 4;
  return painter_.backdrop(layer, (overlay ? kOverlayTile : int(kScreenW)) * detail,
                           (overlay ? kOverlayTile : int(kScreenH)) * detail);
}

const Image* Compositor::adopt_backdrop(int layer, int detail, Canvas c) {
  if (layer < 0 || layer >= kBackdropLayers || detail != k_) return nullptr;
  std::unique_ptr<Image>& img = backdrops_[size_t(layer)];
  if (img) return nullptr;
  img = images_.make(std::move(c));
  return img.get();
}

const Image* Compositor::backdrop(int layer) {
  std::unique_ptr<Image>& img = backdrops_[size_t(layer)];
  if (!img) img = images_.make(paint_backdrop(layer, k_));
  return img.get();
}

// Shapes are painted white at a fixed 32 x 32, whatever the detail; each particle brings its own
// colour and size in its DrawOp. The enum value is the index into particles_, so a new shape needs
// a slot there too.
const Image* Compositor::particle(PShape s) {
  std::unique_ptr<Image>& img = particles_[size_t(s)];
  if (img) return img.get();
  const int n = 32;
  Canvas c(n, n);
  double m = n / 2.0;
  switch (s) {
    case PShape::Dot: c.circle(m, m, m - 1, 0xFFFFFFFF); break;
    case PShape::Spark:
      // Eight faint discs with radii from 15 down to 1.875 overlap, so opacity builds up towards
      // the middle and gives a soft glow. Smoke and Flare use the same method with ten discs.
      for (int i = 8; i >= 1; --i) c.circle(m, m, (m - 1) * i / 8, with_alpha(0xFFFFFFFF, 34));
      c.circle(m, m, m * 0.3, 0xFFFFFFFF);
      break;
    case PShape::Star: c.star(m, m + 1, m - 1, m * 0.42, 5, 0xFFFFFFFF); break;
    case PShape::Smoke:
      for (int i = 10; i >= 1; --i) c.circle(m, m, (m - 1) * i / 10, with_alpha(0xFFFFFFFF, 22));
      break;
    case PShape::Ring: c.ring(m, m, m - 1, 2.5, 0xFFFFFFFF); break;
    case PShape::Flare:
      for (int i = 10; i >= 1; --i) c.circle(m, m, (m - 1) * i / 10, with_alpha(0xFFFFFFFF, 30));
      c.line(2, m, n - 2, m, 1.5, 0xC0FFFFFF);
      c.line(m, 2, m, n - 2, 1.5, 0xC0FFFFFF);
      break;
  }
  img = images_.make(std::move(c));
  return img.get();
}

void Compositor::tick(const World& w) {
  for (int l = 0; l < kBackdropLayers; ++l) {
    const Backdrop& b = w.backdrop[size_t(l)];
    // The remainder keeps the offset within one tile either way, since the pattern repeats there:
    // 250 + 10 becomes 4. fmod keeps the sign, so leftward or upward drift stays negative and
    // compose_backdrop() must handle both.
    drift_x_[size_t(l)] = std::fmod(drift_x_[size_t(l)] + b.hspeed, kOverlayTile);
    drift_y_[size_t(l)] = std::fmod(drift_y_[size_t(l)] + b.vspeed, kOverlayTile);
  }
}

void Compositor::add_particles(const Particles& fx, bool above) {
  for (const Particle& p : fx.list()) {
    if (p.above != above) continue;
    float a = p.current_alpha();
    // Particles too faint or under half a pixel wide are skipped, which saves an operation that
    // would hardly show.
    if (a <= 0.01f || p.size < 0.5f) continue;
    DrawOp op;
    op.image = particle(p.shape);
    op.rgb = p.colour & 0xFFFFFF;
    op.alpha = uint8_t(a * 255);
    op.blend = p.additive ? Blend::Add : Blend::Alpha;
    // A particle's position is its centre, while a DrawOp is placed by its top left corner.
    op.x = p.x - p.size / 2;
    op.y = p.y - p.size / 2;
    op.w = op.h = p.size;
    frame_.items.push_back(op);
  }
}

void Compositor::add_item(const DrawItem& d) {
  // A position or scale gone wrong (infinite, not a number) draws nothing rather than
  // handing the front end a rectangle it cannot clip.
  for (double v : {d.x, d.y, d.x2, d.y2, d.xscale, d.yscale, d.alpha})
    if (!std::isfinite(v) || std::abs(v) > 1e6) return;
  const uint32_t rgb = d.color & 0xFFFFFF;
  switch (d.type) {
    case DrawItem::Sprite: {
      if (d.sprite < 0 || size_t(d.sprite) >= reg_.sprite_count()) return;
      SpriteArt& s = sprite(d.sprite);
      // Stamped before the picture is fetched, so a sprite still waiting for its art also counts
      // as in use for drop_unused_big().
      s.used = composes_;
      // A picture the game writes on is drawn without its own label.
      const Image* img = sprite_frame(s, d.sprite, d.frame, d.plain && art_has_label(s.rule.kind));
      if (!img || d.alpha <= 0) return;
      const SpriteDef& def = reg_.sprite_def(d.sprite);
      double w = def.w * d.xscale, h = def.h * d.yscale;
      DrawOp op;
      op.image = img;
      // A negative scale mirrors about the origin: 32 wide at scale -1 and x = 100 gives a
      // rectangle from 68, 32 wide, with flip_x set. The width handed on is never negative.
      op.x = float(d.x + std::min(0.0, w));
      op.y = float(d.y + std::min(0.0, h));
      op.w = float(std::abs(w));
      op.h = float(std::abs(h));
      op.rgb = rgb;
      op.alpha = uint8_t(std::clamp(d.alpha, 0.0, 1.0) * 255);
      op.flip_x = w < 0;
      op.flip_y = h < 0;
      frame_.items.push_back(op);
      break;
    }
    case DrawItem::Text: {
      const TextCache::Entry* e = texts_.get(d.text, d.font, d.halign);
      if (!e) return;
      // Text pictures are made k_ times as fine, so their size is divided back to logical pixels.
      // An entry 120 wide at detail 2 is 60 wide on screen; centred on 208 it starts at 178.
      double w = e->w * d.xscale / k_, h = e->h * d.yscale / k_;
      double x = d.halign == HAlign::Center  ? d.x - w / 2
                 : d.halign == HAlign::Right ? d.x - w
                                             : d.x;
      double y = d.valign == VAlign::Middle   ? d.y - h / 2
                 : d.valign == VAlign::Bottom ? d.y - h
                                              : d.y;
      DrawOp op;
      op.image = e->image.get();
      op.x = float(std::round(x));
      op.y = float(std::round(y));
      op.w = float(w);
      op.h = float(h);
      // Bright words get a soft dark shadow, so they stay readable over the busy backdrops
      // and the blocks of the play screens.
      if (std::max({(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255}) >= 160) {
        // The shadow goes into the list first, so the words are drawn over it. One channel at 160
        // or more is enough to earn it.
        DrawOp shadow = op;
        shadow.rgb = 0;
        shadow.alpha = 150;
        shadow.x += 1;
        shadow.y += 1;
        frame_.items.push_back(shadow);
      }
      op.rgb = rgb;
      frame_.items.push_back(op);
      break;
    }
    case DrawItem::Rect: {
      DrawOp op;
      op.type = d.outline ? DrawOp::Outline : DrawOp::Fill;
      // A rectangle at full alpha needs no mixing with what lies beneath, so it replaces the
      // pixels.
      op.blend = d.alpha < 1 ? Blend::Alpha : Blend::Replace;
      op.rgb = rgb;
      op.alpha = uint8_t(std::clamp(d.alpha, 0.0, 1.0) * 255);
      // Both corners belong to the rectangle.
      double x0 = std::min(d.x, d.x2), x1 = std::max(d.x, d.x2);
      double y0 = std::min(d.y, d.y2), y1 = std::max(d.y, d.y2);
      op.x = float(x0);
      op.y = float(y0);
      // Corners at 10 and 20 therefore give a width of 11, and two equal corners still give one
      // pixel.
      op.w = float(x1 - x0 + 1);
      op.h = float(y1 - y0 + 1);
      frame_.items.push_back(op);
      break;
    }
  }
}

// A checksum of what decides the backdrop: the colour, the visible layers and, when
// `drift`, where the overlays have drifted to (the kept backdrop leaves them out).
uint64_t Compositor::backdrop_key(const World& w, bool drift) const {
  uint64_t key = 1469598103934665603ull;
  auto mix = [&key](uint64_t v) { key = (key ^ v) * 1099511628211ull; };
  mix(w.background());
  for (int l = 0; l < kBackdropLayers; ++l) {
    if (!w.backdrop[size_t(l)].visible) continue;
    mix(uint64_t(l) + 1);
    if (!drift || l < 4) continue;
    // Uses the same floor as compose_backdrop(), so a drift from 3.2 to 3.9 leaves the key alone,
    // as the tiles have not moved. The step through int64_t matters for negative drift, because
    // converting a negative double straight to unsigned is undefined.
    mix(uint64_t(int64_t(std::floor(drift_x_[size_t(l)]))));
    mix(uint64_t(int64_t(std::floor(drift_y_[size_t(l)]))));
  }
  return key;
}

// Fills two lists with a key each: the still layers, whose key ignores drift, and the moving
// overlay tiles, whose key includes it. A front end can thus tell whether the still part has
// changed without looking at the overlays.
void Compositor::compose_backdrop(const World& w) {
  frame_.background = w.background() & 0xFFFFFF;
  frame_.backdrop_key = backdrop_key(w, false);
  frame_.overlay_key = backdrop_key(w, true);
  frame_.backdrop.clear();
  frame_.overlay.clear();
  for (int l = 0; l < kBackdropLayers; ++l) {
    if (!w.backdrop[size_t(l)].visible) continue;
    if (wanted_ && !backdrops_[size_t(l)]) {
      waiting_ = true;  // the source paints it
      continue;
    }
    const Image* img = backdrop(l);
    if (!img) continue;
    DrawOp op;
    op.image = img;
    if (l < 4) {
      op.w = float(kScreenW);
      op.h = float(kScreenH);
      frame_.backdrop.push_back(op);
      continue;
    }
    // Tiles of smoke, shifted by the drift so far.
    int ox = int(std::floor(drift_x_[size_t(l)])) % kOverlayTile;
    int oy = int(std::floor(drift_y_[size_t(l)])) % kOverlayTile;
    // The first tile must start at or before the screen edge, or a gap would show. A drift of 40
    // becomes -216, giving tiles at -216, 40 and 296 across a width of 416; a drift of -40 is
    // already fine.
    if (ox > 0) ox -= kOverlayTile;
    if (oy > 0) oy -= kOverlayTile;
    for (int y = oy; y < kScreenH; y += kOverlayTile)
      for (int x = ox; x < kScreenW; x += kOverlayTile) {
        op.x = float(x);
        op.y = float(y);
        op.w = op.h = float(kOverlayTile);
        frame_.overlay.push_back(op);
      }
  }
}

// The eye logo's sixty large frames and the like are needed for a few seconds at start-up;
// they do not stay in memory for the rest of the game.
void Compositor::drop_unused_big() {
  for (SpriteArt& s : sprites_) {
    // compose() calls this at every 300th compose, so a sprite goes between 300 and 599 composes
    // after it was last drawn.
    if (!s.big || !s.made || composes_ - s.used < 300) continue;
    for (auto& img : s.frames) images_.drop(img);
    for (auto& img : s.bare) images_.drop(img);
    // Without this the source would never be asked again for the frames just dropped, as they
    // would still stand at 2.
    s.asked.clear();
    s.asked_bare.clear();
  }
}

// An animation of big frames (the eye logo: fifteen megabytes) keeps only the frame it shows:
// one drawn in no compose since is let go at once, painted again should it come back. (Not
// with an art source, whose frames arrive late and stand in for each other meanwhile.)
void Compositor::drop_undrawn_big_frames() {
  if (wanted_) return;
  for (SpriteArt& s : sprites_) {
    if (!s.big || !s.made) continue;
    for (size_t f = 0; f < s.drawn.size() && f < s.frames.size(); ++f)
      if (s.frames[f] && s.drawn[f] != composes_) images_.drop(s.frames[f]);
    for (size_t f = 0; f < s.drawn_bare.size() && f < s.bare.size(); ++f)
      if (s.bare[f] && s.drawn_bare[f] != composes_) images_.drop(s.bare[f]);
  }
}

// The first panel the game puts up (the level summary, the in-game menu, a loss notice):
// effects in front of the play go under it, so fireworks do not hide the words.
static size_t first_panel(const std::vector<DrawItem>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].layer == Layer::Panel) return i;
  // With no panel the result is one past the end, which compose() takes as a sign to put the front
  // effects after all items.
  return items.size();
}

// A checksum of everything that decides the picture.
uint64_t Compositor::signature(const World& w, const Particles& fx) const {
  uint64_t h = backdrop_key(w, true);
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  auto mixd = [&](double d) {
    uint64_t v;
    // The bits of the double are hashed as they are, so even the smallest change in a position
    // counts.
    std::memcpy(&v, &d, sizeof v);
    mix(v);
  };
  for (const DrawItem& d : w.draws()) {
    mix(d.type);
    // The frame passes through uint32_t so that a negative number cannot spread into the upper
    // half, where the sprite id sits.
    mix(uint64_t(d.sprite) << 32 | uint32_t(d.frame));
    mixd(d.x);
    mixd(d.y);
    mixd(d.x2);
    mixd(d.y2);
    mixd(d.xscale);
    mixd(d.yscale);
    mixd(d.alpha);
    mix(d.color);
    mix(uint64_t(d.outline) | uint64_t(d.font) << 8 | uint64_t(d.halign) << 16 |
        uint64_t(d.valign) << 24 | uint64_t(d.layer) << 32 | uint64_t(d.plain) << 40);
    for (char c : d.text) mix(uint8_t(c));
  }
  // The count matters when the last particle dies: the signature then differs from the previous
  // one, and one more compose clears the particle from the screen.
  mix(fx.size());
  return h;
}

// Art handed in by the adopt calls is not part of the signature, so on a still screen without
// particles it appears only with `force`.
bool Compositor::compose(const World& w, const Particles& fx, bool force) {
  uint64_t sig = signature(w, fx);
  // Particles move every frame, so a frame with any is always composed.
  if (!force && fx.size() == 0 && sig == last_signature_) return false;
  last_signature_ = sig;
  // The count rises before anything is drawn, so that all stamps made during this compose carry
  // the new number.
  if (++composes_ % 300 == 0) drop_unused_big();
  frame_.detail = k_;
  waiting_ = false;
  compose_backdrop(w);
  frame_.items.clear();
  add_particles(fx, false);
  const std::vector<DrawItem>& items = w.draws();
  const size_t panel = first_panel(items);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i == panel) add_particles(fx, true);
    add_item(items[i]);
  }
  if (panel >= items.size()) add_particles(fx, true);
  texts_.end_frame();
  // Must come after the last add_item(): only then do the frames in use carry the current count,
  // and any earlier they would be dropped and painted anew.
  drop_undrawn_big_frames();
  return true;
}

void Compositor::render_rgba(const World& w, const Particles& fx, std::vector<uint8_t>& rgba,
                             int& width, int& height) {
  // Forced, because the caller's buffer must be filled even when the picture has not changed.
  compose(w, fx, true);
  Canvas screen;
  rasterise(frame_, screen);
  width = screen.w();
  height = screen.h();
  to_rgba(screen, rgba);
}

}  // namespace cubi
