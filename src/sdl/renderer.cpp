#include "sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cubi {

FrameRenderer::FrameRenderer(SDL_Renderer* r, const Registry& reg, Fonts& fonts)
    : r_(r),
      reg_(reg),
      fonts_(fonts),
      painter_([this](const std::string& t, int px, bool bold, Argb c) {
        return fonts_.render(t, px, bold, c);
      }),
      texts_(r, fonts) {}

FrameRenderer::~FrameRenderer() {
  free_textures();
  if (backdrop_cache_) SDL_DestroyTexture(backdrop_cache_);
  if (screen_) SDL_DestroyTexture(screen_);
}

bool FrameRenderer::init(std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  screen_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              int(kScreenW) * k_, int(kScreenH) * k_);
  if (!screen_) {
    error = std::string("cannot create the screen texture: ") + SDL_GetError();
    return false;
  }
  // Smooth scaling costs a software renderer more than the whole frame; it scales plainly.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
  return true;
}

void FrameRenderer::free_textures() {
  for (auto& s : sprites_) {
    for (SDL_Texture* t : s.frames)
      if (t) SDL_DestroyTexture(t);
    for (SDL_Texture* t : s.bare)
      if (t) SDL_DestroyTexture(t);
  }
  sprites_.clear();
  for (auto& t : backdrops_) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
  }
  for (auto& t : particles_) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
  }
  texts_.clear();
  warm_next_ = 0;
}

void FrameRenderer::set_detail(int k) {
  k = std::clamp(k, 1, 2);
  if (k == k_) return;
  k_ = k;
  texts_.set_detail(k);
  reset_textures();
}

void FrameRenderer::reset_textures() {
  free_textures();
  last_signature_ = 0;
  if (backdrop_cache_) SDL_DestroyTexture(backdrop_cache_);
  backdrop_cache_ = nullptr;
  if (screen_) SDL_DestroyTexture(screen_);
  screen_ = nullptr;
  std::string error;
  init(error);
}

SDL_Texture* FrameRenderer::upload(const Canvas& c) {
  if (c.w() <= 0 || c.h() <= 0) return nullptr;
  SDL_Texture* t =
      SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, c.w(), c.h());
  if (!t) return nullptr;
  // The canvas is straight alpha, as SDL's blend mode expects.
  SDL_UpdateTexture(t, nullptr, c.pixels().data(), c.w() * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

FrameRenderer::SpriteTex& FrameRenderer::sprite(SpriteId id) {
  if (sprites_.size() < reg_.sprite_count()) sprites_.resize(reg_.sprite_count());
  SpriteTex& s = sprites_[size_t(id)];
  if (!s.made) {
    s.made = true;
    const SpriteDef& d = reg_.sprite_def(id);
    s.rule = classify_sprite(d.name, d.w, d.h, d.frames);
    s.frames.assign(size_t(std::max(1, d.frames)), nullptr);
    s.big = int64_t(d.w) * d.h * 4 * std::max(1, d.frames) > (1 << 20);
  }
  return s;
}

// A frame's texture, painted the first time it is asked for.
SDL_Texture* FrameRenderer::frame(SpriteTex& s, SpriteId id, int f, bool bare) {
  std::vector<SDL_Texture*>& v = bare ? s.bare : s.frames;
  if (bare && v.empty()) v.assign(s.frames.size(), nullptr);
  f = std::clamp(f, 0, int(v.size()) - 1);
  if (!v[size_t(f)]) {
    const SpriteDef& d = reg_.sprite_def(id);
    ArtRule r = s.rule;
    r.bare = bare;
    v[size_t(f)] = upload(painter_.paint_frame(r, d.w * k_, d.h * k_, d.frames, f));
  }
  return v[size_t(f)];
}

// Does one of this frame's texts start or centre inside the sprite's rectangle?
bool FrameRenderer::text_over(const DrawItem& d) {
  const SpriteDef& def = reg_.sprite_def(d.sprite);
  double w = def.w * d.xscale, h = def.h * d.yscale;
  double x0 = d.x + std::min(0.0, w), y0 = d.y + std::min(0.0, h);
  double x1 = x0 + std::abs(w), y1 = y0 + std::abs(h);
  // A colour block goes plain only under a black number (the level summary writes each
  // colour's count on its block); a score flash over the board leaves the blocks alone.
  const bool block = sprite(d.sprite).rule.kind == ArtKind::Block;
  for (const TextPoint& p : text_points_)
    if ((p.dark || !block) && p.x > x0 + 2 && p.x < x1 - 2 && p.y > y0 + 2 && p.y < y1 - 2)
      return true;
  return false;
}

bool FrameRenderer::warm_up(double budget_ms) {
  uint64_t start = SDL_GetPerformanceCounter();
  double freq = double(SDL_GetPerformanceFrequency());
  while (warm_next_ < reg_.sprite_count()) {
    SpriteId id = SpriteId(warm_next_);
    SpriteTex& s = sprite(id);
    bool done = true;
    if (s.big) {
      ++warm_next_;
      continue;
    }
    for (size_t f = 0; f < s.frames.size(); ++f) {
      if (s.frames[f]) continue;
      frame(s, id, int(f), false);
      done = false;
      if ((SDL_GetPerformanceCounter() - start) * 1000.0 / freq > budget_ms) return true;
    }
    if (done) ++warm_next_;
  }
  for (int l = 0; l < kBackdropLayers; ++l) {
    if (!backdrops_[size_t(l)]) {
      backdrop(l);
      if ((SDL_GetPerformanceCounter() - start) * 1000.0 / freq > budget_ms) return true;
    }
  }
  return false;
}

SDL_Texture* FrameRenderer::backdrop(int layer) {
  SDL_Texture*& t = backdrops_[size_t(layer)];
  if (!t) {
    bool overlay = layer >= 4;
    t = upload(painter_.backdrop(layer, (overlay ? kOverlayTile : int(kScreenW)) * k_,
                                 (overlay ? kOverlayTile : int(kScreenH)) * k_));
  }
  return t;
}

SDL_Texture* FrameRenderer::particle_tex(PShape s) {
  SDL_Texture*& t = particles_[size_t(s)];
  if (t) return t;
  const int n = 32;
  Canvas c(n, n);
  double m = n / 2.0;
  switch (s) {
    case PShape::Dot: c.circle(m, m, m - 1, 0xFFFFFFFF); break;
    case PShape::Spark:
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
  t = upload(c);
  return t;
}

void FrameRenderer::tick(const World& w) {
  for (int l = 0; l < kBackdropLayers; ++l) {
    const Backdrop& b = w.backdrop[size_t(l)];
    drift_x_[size_t(l)] = std::fmod(drift_x_[size_t(l)] + b.hspeed, kOverlayTile);
    drift_y_[size_t(l)] = std::fmod(drift_y_[size_t(l)] + b.vspeed, kOverlayTile);
  }
}

static SDL_Color sdl_colour(Color c) {
  return SDL_Color{Uint8((c >> 16) & 255), Uint8((c >> 8) & 255), Uint8(c & 255), 255};
}

void FrameRenderer::draw_particles(const Particles& fx, bool above) {
  for (const Particle& p : fx.list()) {
    if (p.above != above) continue;
    float a = p.current_alpha();
    if (a <= 0.01f || p.size < 0.5f) continue;
    SDL_Texture* t = particle_tex(p.shape);
    if (!t) continue;
    SDL_Color c = sdl_colour(p.colour);
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, Uint8(a * 255));
    SDL_SetTextureBlendMode(t, p.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_FRect d{p.x - p.size / 2, p.y - p.size / 2, p.size, p.size};
    SDL_RenderCopyF(r_, t, nullptr, &d);
  }
}

void FrameRenderer::draw_item(const DrawItem& d, bool bare) {
  // A position or scale gone wrong (infinite, not a number) draws nothing rather than
  // handing the renderer a rectangle it cannot clip.
  for (double v : {d.x, d.y, d.x2, d.y2, d.xscale, d.yscale, d.alpha})
    if (!std::isfinite(v) || std::abs(v) > 1e6) return;
  switch (d.type) {
    case DrawItem::Sprite: {
      if (d.sprite < 0 || size_t(d.sprite) >= reg_.sprite_count()) return;
      SpriteTex& s = sprite(d.sprite);
      s.used = renders_;
      SDL_Texture* t = frame(s, d.sprite, d.frame, bare && art_has_label(s.rule.kind));
      if (!t || d.alpha <= 0) return;
      const SpriteDef& def = reg_.sprite_def(d.sprite);
      double w = def.w * d.xscale, h = def.h * d.yscale;
      SDL_FRect dst{float(d.x + std::min(0.0, w)), float(d.y + std::min(0.0, h)),
                    float(std::abs(w)), float(std::abs(h))};
      SDL_Color c = sdl_colour(d.color);
      SDL_SetTextureColorMod(t, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(t, Uint8(std::clamp(d.alpha, 0.0, 1.0) * 255));
      int flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
      if (flip)
        SDL_RenderCopyExF(r_, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
      else
        SDL_RenderCopyF(r_, t, nullptr, &dst);
      break;
    }
    case DrawItem::Text: {
      const TextCache::Entry* e = texts_.get(d.text, d.font, d.halign);
      if (!e) return;
      double w = e->w * d.xscale / k_, h = e->h * d.yscale / k_;
      double x = d.halign == HAlign::Center  ? d.x - w / 2
                 : d.halign == HAlign::Right ? d.x - w
                                             : d.x;
      double y = d.valign == VAlign::Middle   ? d.y - h / 2
                 : d.valign == VAlign::Bottom ? d.y - h
                                              : d.y;
      SDL_Color c = sdl_colour(d.color);
      SDL_FRect dst{float(std::round(x)), float(std::round(y)), float(w), float(h)};
      // Bright words get a soft dark shadow, so they stay readable over the busy backdrops
      // and the blocks of the play screens.
      if (std::max({c.r, c.g, c.b}) >= 160) {
        SDL_SetTextureColorMod(e->tex, 0, 0, 0);
        SDL_SetTextureAlphaMod(e->tex, 150);
        SDL_FRect sh{dst.x + 1, dst.y + 1, dst.w, dst.h};
        SDL_RenderCopyF(r_, e->tex, nullptr, &sh);
      }
      SDL_SetTextureColorMod(e->tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(e->tex, 255);
      SDL_RenderCopyF(r_, e->tex, nullptr, &dst);
      break;
    }
    case DrawItem::Rect: {
      SDL_Color c = sdl_colour(d.color);
      SDL_SetRenderDrawBlendMode(r_, d.alpha < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, Uint8(std::clamp(d.alpha, 0.0, 1.0) * 255));
      // Both corners belong to the rectangle.
      double x0 = std::min(d.x, d.x2), x1 = std::max(d.x, d.x2);
      double y0 = std::min(d.y, d.y2), y1 = std::max(d.y, d.y2);
      SDL_FRect rect{float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
      if (d.outline)
        SDL_RenderDrawRectF(r_, &rect);
      else
        SDL_RenderFillRectF(r_, &rect);
      break;
    }
  }
}

void FrameRenderer::draw_backdrops(const World& w) {
  uint64_t key = 1469598103934665603ull;
  auto mix = [&key](uint64_t v) { key = (key ^ v) * 1099511628211ull; };
  mix(w.background());
  for (int l = 0; l < kBackdropLayers; ++l) {
    if (!w.backdrop[size_t(l)].visible) continue;
    mix(uint64_t(l) + 1);
    mix(uint64_t(int64_t(std::floor(drift_x_[size_t(l)]))));
    mix(uint64_t(int64_t(std::floor(drift_y_[size_t(l)]))));
  }
  if (!backdrop_cache_) {
    backdrop_cache_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        int(kScreenW) * k_, int(kScreenH) * k_);
    backdrop_key_ = key + 1;
  }
  if (key == backdrop_key_) return;
  backdrop_key_ = key;
  SDL_SetRenderTarget(r_, backdrop_cache_);
  SDL_RenderSetScale(r_, float(k_), float(k_));
  SDL_Color bg = sdl_colour(w.background());
  SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(r_);
  for (int l = 0; l < kBackdropLayers; ++l) {
    if (!w.backdrop[size_t(l)].visible) continue;
    SDL_Texture* t = backdrop(l);
    if (!t) continue;
    if (l < 4) {
      SDL_Rect dst{0, 0, int(kScreenW), int(kScreenH)};
      SDL_RenderCopy(r_, t, nullptr, &dst);
    } else {
      // Tiles of smoke, shifted by the drift so far.
      int ox = int(std::floor(drift_x_[size_t(l)])) % kOverlayTile;
      int oy = int(std::floor(drift_y_[size_t(l)])) % kOverlayTile;
      if (ox > 0) ox -= kOverlayTile;
      if (oy > 0) oy -= kOverlayTile;
      for (int y = oy; y < kScreenH; y += kOverlayTile)
        for (int x = ox; x < kScreenW; x += kOverlayTile) {
          SDL_Rect dst{x, y, kOverlayTile, kOverlayTile};
          SDL_RenderCopy(r_, t, nullptr, &dst);
        }
    }
  }
}

// The eye logo's sixty large frames and the like are needed for a few seconds at start-up;
// they do not stay in memory for the rest of the game.
void FrameRenderer::drop_unused_big() {
  for (SpriteTex& s : sprites_) {
    if (!s.big || !s.made || renders_ - s.used < 300) continue;
    for (SDL_Texture*& t : s.frames)
      if (t) SDL_DestroyTexture(t), t = nullptr;
    for (SDL_Texture*& t : s.bare)
      if (t) SDL_DestroyTexture(t), t = nullptr;
  }
}

// The first large panel the game puts up over the play (the level summary, the in-game menu,
// a loss notice). Effects in front of the play go under it: fireworks must not hide the words.
size_t FrameRenderer::first_panel(const std::vector<DrawItem>& items) {
  const double big = kScreenW * kScreenH * 0.15;
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& d = items[i];
    double area = 0;
    if (d.type == DrawItem::Rect && !d.outline && d.alpha >= 0.8) {
      area = std::abs(d.x2 - d.x) * std::abs(d.y2 - d.y);
    } else if (d.type == DrawItem::Sprite && d.sprite >= 0 &&
               size_t(d.sprite) < reg_.sprite_count() &&
               sprite(d.sprite).rule.kind == ArtKind::Panel) {
      const SpriteDef& s = reg_.sprite_def(d.sprite);
      area = std::abs(s.w * d.xscale * s.h * d.yscale);
    }
    if (area >= big) return i;
  }
  return items.size();
}

// A checksum of everything that decides the picture.
uint64_t FrameRenderer::signature(const World& w, const Particles& fx) const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  auto mixd = [&](double d) {
    uint64_t v;
    std::memcpy(&v, &d, sizeof v);
    mix(v);
  };
  mix(w.background());
  for (int l = 0; l < kBackdropLayers; ++l) {
    if (!w.backdrop[size_t(l)].visible) continue;
    mix(uint64_t(l) + 1);
    mix(uint64_t(int64_t(std::floor(drift_x_[size_t(l)]))));
    mix(uint64_t(int64_t(std::floor(drift_y_[size_t(l)]))));
  }
  for (const DrawItem& d : w.draws()) {
    mix(d.type);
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
        uint64_t(d.valign) << 24);
    for (char c : d.text) mix(uint8_t(c));
  }
  mix(fx.size());
  return h;
}

bool FrameRenderer::render(const World& w, const Particles& fx, bool force) {
  if (!screen_) return false;
  uint64_t sig = signature(w, fx);
  // Particles move every frame, so a frame with any is always drawn.
  if (!force && fx.size() == 0 && sig == last_signature_) {
    texts_.end_frame();
    return false;
  }
  last_signature_ = sig;
  if (++renders_ % 300 == 0) drop_unused_big();
  draw_backdrops(w);
  SDL_SetRenderTarget(r_, screen_);
  SDL_RenderSetScale(r_, float(k_), float(k_));
  SDL_SetTextureBlendMode(backdrop_cache_, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(r_, backdrop_cache_, nullptr, nullptr);
  draw_particles(fx, false);
  // A picture with a text of the game over it is drawn without its own label.
  text_points_.clear();
  for (const DrawItem& d : w.draws())
    if (d.type == DrawItem::Text && !d.text.empty()) {
      float dy = d.valign == VAlign::Top ? 6.f : d.valign == VAlign::Bottom ? -6.f : 0.f;
      float dx = d.halign == HAlign::Left ? 6.f : d.halign == HAlign::Right ? -6.f : 0.f;
      text_points_.push_back({float(d.x) + dx, float(d.y) + dy, d.color == kBlack});
    }
  const std::vector<DrawItem>& items = w.draws();
  const size_t panel = fx.size() ? first_panel(items) : items.size();
  for (size_t i = 0; i < items.size(); ++i) {
    if (i == panel) draw_particles(fx, true);
    const DrawItem& d = items[i];
    draw_item(d, d.type == DrawItem::Sprite && !text_points_.empty() && d.sprite >= 0 &&
                     size_t(d.sprite) < reg_.sprite_count() && text_over(d));
  }
  if (panel >= items.size()) draw_particles(fx, true);
  texts_.end_frame();
  SDL_SetRenderTarget(r_, nullptr);
  return true;
}

Viewport FrameRenderer::current_viewport() const {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r_, &ow, &oh);
  return fit_viewport(ow, oh);
}

void FrameRenderer::present() {
  view_ = current_viewport();
  SDL_SetRenderTarget(r_, nullptr);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  if (screen_) {
    SDL_Rect dst{view_.x, view_.y, view_.w, view_.h};
    SDL_RenderCopy(r_, screen_, nullptr, &dst);
  }
  SDL_RenderPresent(r_);
}

bool FrameRenderer::screenshot(const std::string& path, std::string& error) {
  if (!screen_) {
    error = "screenshot: nothing rendered";
    return false;
  }
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, int(kScreenW), int(kScreenH), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    error = std::string("screenshot: ") + SDL_GetError();
    return false;
  }
  // A finer screen is first brought down to the logical size.
  SDL_Texture* small = nullptr;
  if (k_ > 1) {
    small = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(kScreenW),
                              int(kScreenH));
    if (small) {
      SDL_SetRenderTarget(r_, small);
      SDL_RenderCopy(r_, screen_, nullptr, nullptr);
    }
  }
  SDL_SetRenderTarget(r_, small ? small : screen_);
  int rc = small || k_ == 1
               ? SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch)
               : -1;
  SDL_SetRenderTarget(r_, nullptr);
  if (small) SDL_DestroyTexture(small);
  bool ok = rc == 0 && SDL_SaveBMP(s, path.c_str()) == 0;
  if (!ok) error = "screenshot: cannot write " + path + ": " + SDL_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace cubi
