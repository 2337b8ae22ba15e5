// Draws composed frames with SDL's renderer, into a logical-screen texture shown letterboxed.
#include "sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdl/pixel_blend.h"

namespace cubi {

FrameRenderer::FrameRenderer(SDL_Renderer* r, const Registry& reg, TextRasteriser& text)
    : FrameRenderer(r, nullptr, nullptr, reg, text) {}

FrameRenderer::FrameRenderer(SDL_Renderer* r, SDL_Surface* screen, SDL_Window* window,
                             const Registry& reg, TextRasteriser& text)
    : r_(r),
      comp_(reg, text),
      surface_(screen),
      window_(window),
      damage_(int(kScreenW), int(kScreenH), [this](const DrawOp& op) { return stretched(op); }) {
  comp_.set_release([](const Image& img) {
    SDL_DestroyTexture(static_cast<SDL_Texture*>(img.handle));
    img.handle = nullptr;
  });
}

FrameRenderer::~FrameRenderer() {
  settle_window();
  stop_painter();
  comp_.reset();  // every texture goes while the renderer is still there
  comp_.set_release(nullptr);
  drop_targets();
}

void FrameRenderer::stop_painter() {
  painter_stop_ = true;
  if (painter_.joinable()) painter_.join();
  painter_stop_ = false;
  painter_detail_ = 0;
  std::lock_guard<std::mutex> g(painted_m_);
  painted_.clear();
}

bool FrameRenderer::warm_up(double budget_ms) {
  const int k = comp_.detail();
  if (painter_detail_ != k) {
    stop_painter();
    painter_detail_ = k;
    std::vector<int> layers = comp_.backdrops_missing();
    painter_ = std::thread([this, layers, k] {
      for (int l : layers) {
        if (painter_stop_) return;
        Canvas c = comp_.paint_backdrop(l, k);
        std::lock_guard<std::mutex> g(painted_m_);
        painted_.push_back({l, k, std::move(c)});
      }
    });
  }
  {
    std::lock_guard<std::mutex> g(painted_m_);
    for (Painted& p : painted_) comp_.adopt_backdrop(p.layer, p.detail, std::move(p.canvas));
    painted_.clear();
  }
  bool more = comp_.warm_up(budget_ms, false);
  return more || !comp_.backdrops_missing().empty();
}

void FrameRenderer::drop_targets() {
  damage_.forget();
  unshown_whole_ = true;
  if (backdrop_cache_) SDL_DestroyTexture(backdrop_cache_);
  backdrop_cache_ = nullptr;
  backdrop_pixels_.clear();
  if (overlay_cache_) SDL_DestroyTexture(overlay_cache_);
  overlay_cache_ = nullptr;
  if (overlay_pixels_) SDL_DestroyTexture(overlay_pixels_);
  overlay_pixels_ = nullptr;
  overlay_shown_ = nullptr;
  if (screen_) SDL_DestroyTexture(screen_);
  screen_ = nullptr;
}

bool FrameRenderer::init(std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  k_ = comp_.detail();
  if (surface_) {
    static const bool alike = sdl_blends_alike();
    own_blend_ = alike;
    if (surface_->w == int(kScreenW) && surface_->h == int(kScreenH)) return true;
    error = "the screen surface is not the logical screen's size";
    return false;
  }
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

void FrameRenderer::set_detail(int k) {
  k = surface_ ? 1 : std::clamp(k, 1, 2);  // a plain surface has the logical size
  if (k == comp_.detail()) return;
  comp_.set_detail(k);
  reset_textures();
}

void FrameRenderer::reset_textures() {
  stop_painter();  // started again, for what is missing now, by the next warm-up
  comp_.reset();
  drop_targets();
  std::string error;
  init(error);
}

// The picture's texture, made when it is first drawn. The compositor frees it (through the
// release callback) when the picture goes.
SDL_Texture* FrameRenderer::texture(const Image& img) {
  if (img.handle) return static_cast<SDL_Texture*>(img.handle);
  const Canvas& c = img.pixels;
  if (c.w() <= 0 || c.h() <= 0) return nullptr;
  // Our own blits read the software way's pictures back: those are textures we may lock.
  SDL_Texture* t = SDL_CreateTexture(
      r_, SDL_PIXELFORMAT_ARGB8888,
      own_blend_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, c.w(), c.h());
  if (!t) return nullptr;
  // The canvas is straight alpha, as SDL's blend mode expects.
  SDL_UpdateTexture(t, nullptr, c.pixels().data(), c.w() * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  img.handle = t;
  if (drop_pixels_) img.pixels = Canvas();
  return t;
}

static SDL_BlendMode sdl_blend(Blend b) {
  switch (b) {
    case Blend::Replace: return SDL_BLENDMODE_NONE;
    case Blend::Alpha: return SDL_BLENDMODE_BLEND;
    case Blend::Add: return SDL_BLENDMODE_ADD;
  }
  return SDL_BLENDMODE_BLEND;
}

void FrameRenderer::draw(const DrawOp& op) {
  const Uint8 r = Uint8(op.rgb >> 16), g = Uint8(op.rgb >> 8), b = Uint8(op.rgb);
  SDL_FRect dst{op.x, op.y, op.w, op.h};
  if (op.type != DrawOp::Picture) {
    SDL_SetRenderDrawBlendMode(r_, sdl_blend(op.blend));
    SDL_SetRenderDrawColor(r_, r, g, b, op.alpha);
    if (op.type == DrawOp::Outline)
      SDL_RenderDrawRectF(r_, &dst);
    else
      SDL_RenderFillRectF(r_, &dst);
    return;
  }
  SDL_Texture* t = op.image ? texture(*op.image) : nullptr;
  if (!t) return;
  SDL_SetTextureColorMod(t, r, g, b);
  SDL_SetTextureAlphaMod(t, op.alpha);
  SDL_SetTextureBlendMode(t, sdl_blend(op.blend));
  int flip = (op.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (op.flip_y ? SDL_FLIP_VERTICAL : 0);
  if (flip)
    SDL_RenderCopyExF(r_, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
  else
    SDL_RenderCopyF(r_, t, nullptr, &dst);
}

void FrameRenderer::draw_frame(const Frame& f, const std::vector<Box>& boxes) {
  if (!backdrop_cache_) {
    backdrop_cache_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        int(kScreenW) * k_, int(kScreenH) * k_);
    backdrop_key_ = f.backdrop_key + 1;
  }
  bool overlays_again = f.overlay_key != overlay_key_ || !overlay_shown_;
  if (f.backdrop_key != backdrop_key_) {
    backdrop_key_ = f.backdrop_key;
    overlays_again = true;
    SDL_SetRenderTarget(r_, backdrop_cache_);
    SDL_RenderSetScale(r_, float(k_), float(k_));
    SDL_SetRenderDrawColor(r_, Uint8(f.background >> 16), Uint8(f.background >> 8),
                           Uint8(f.background), 255);
    SDL_RenderClear(r_);
    for (const DrawOp& op : f.backdrop) draw(op);
    backdrop_pixels_.clear();  // read again when the overlays are next blended by hand
  }
  // A frame drawn whole on the screen surface takes the blended overlays row by row as they
  // are made, instead of copying them in again afterwards.
  const Box screen{0, 0, int(kScreenW), int(kScreenH)};
  bool overlays_in_screen = false;
  if (overlays_again) {
    overlay_key_ = f.overlay_key;
    const bool whole = surface_ && !screen_ && !SDL_MUSTLOCK(surface_) && boxes.size() == 1 &&
                       boxes[0].holds(screen);
    if (blend_overlays(f, whole)) {
      overlays_in_screen = whole;
    } else {
      if (!overlay_cache_)
        overlay_cache_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           int(kScreenW) * k_, int(kScreenH) * k_);
      SDL_SetRenderTarget(r_, overlay_cache_);
      SDL_RenderSetScale(r_, float(k_), float(k_));
      SDL_SetTextureBlendMode(backdrop_cache_, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(r_, backdrop_cache_, nullptr, nullptr);
      for (const DrawOp& op : f.overlay) draw(op);
      overlay_shown_ = overlay_cache_;
    }
  }
  draw_ops(f, boxes, overlays_in_screen);
}

// The overlays as the software renderer would draw them, by our own blend: the kept backdrop
// (its pixels read once) copied into the pixels of a texture we may write, each tile of smoke
// blended over it, a row at a time while the row is at hand; with `into_screen`, each row
// copied on into the screen surface too. Only for tiles SDL would simply blit (at their own
// size, untinted, unflipped, on whole pixels); false, with nothing drawn, for anything else.
bool FrameRenderer::blend_overlays(const Frame& f, bool into_screen) {
  if (!own_blend_ || k_ != 1) return false;
  for (const DrawOp& op : f.overlay) {
    const Canvas* c = op.image ? &op.image->pixels : nullptr;
    if (op.type != DrawOp::Picture || !c || c->w() <= 0 || c->h() <= 0 ||
        op.blend != Blend::Alpha || op.alpha != 255 || (op.rgb & 0xFFFFFF) != 0xFFFFFF ||
        op.flip_x || op.flip_y || op.w != float(c->w()) || op.h != float(c->h()) ||
        op.x != std::floor(op.x) || op.y != std::floor(op.y) || std::abs(op.x) > 1e6f ||
        std::abs(op.y) > 1e6f)
      return false;
  }
  if (!overlay_pixels_)
    overlay_pixels_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        int(kScreenW), int(kScreenH));
  const int w = int(kScreenW), h = int(kScreenH);
  if (backdrop_pixels_.empty()) {
    backdrop_pixels_.resize(size_t(w) * size_t(h));
    SDL_SetRenderTarget(r_, backdrop_cache_);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, backdrop_pixels_.data(),
                             w * 4) != 0) {
      backdrop_pixels_.clear();
      return false;
    }
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (!overlay_pixels_ || SDL_LockTexture(overlay_pixels_, nullptr, &pixels, &pitch) != 0)
    return false;
  if (into_screen) SDL_RenderFlush(r_);  // nothing queued lands over our rows later
  auto* rows = static_cast<uint8_t*>(pixels);
  auto* out = into_screen ? static_cast<uint8_t*>(surface_->pixels) : nullptr;
  for (int j = 0; j < h; ++j) {
    auto* row = reinterpret_cast<uint32_t*>(rows + size_t(j) * size_t(pitch));
    std::memcpy(row, backdrop_pixels_.data() + size_t(j) * size_t(w), size_t(w) * 4);
    for (const DrawOp& op : f.overlay) {
      const Canvas& c = op.image->pixels;
      const int x = int(op.x), y = int(op.y);
      if (j < y || j >= y + c.h()) continue;
      const int x0 = std::max(x, 0), x1 = std::min(x + c.w(), w);
      if (x0 < x1)
        blend_row(row + x0, c.pixels().data() + size_t(j - y) * size_t(c.w()) + size_t(x0 - x),
                  x1 - x0);
    }
    if (out) std::memcpy(out + size_t(j) * size_t(surface_->pitch), row, size_t(w) * 4);
  }
  SDL_UnlockTexture(overlay_pixels_);
  overlay_shown_ = overlay_pixels_;
  return true;
}

// Each box is drawn again from the kept backdrop up, clipped to it, with every op that meets
// it; a box of the whole screen is drawn without a clip, and without the overlays when they
// are in the screen already. The software way blits what it can itself, after what SDL has
// queued is drawn.
void FrameRenderer::draw_ops(const Frame& f, const std::vector<Box>& boxes,
                             bool overlays_in_screen) {
  SDL_SetRenderTarget(r_, screen_);  // none: the screen surface itself
  SDL_RenderSetScale(r_, float(k_), float(k_));
  SDL_SetTextureBlendMode(overlay_shown_, SDL_BLENDMODE_NONE);
  const Box screen{0, 0, int(kScreenW), int(kScreenH)};
  const bool own = own_blend_ && surface_ && k_ == 1 && !SDL_MUSTLOCK(surface_);
  for (const Box& b : boxes) {
    const bool all = b.holds(screen);
    const SDL_Rect clip{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    if (!all) SDL_RenderSetClipRect(r_, &clip);
    if (!(all && overlays_in_screen)) SDL_RenderCopy(r_, overlay_shown_, nullptr, nullptr);
    bool queued = true;
    for (const DrawOp& op : f.items) {
      if (!all && !op_box(op).meets(b)) continue;
      if (own && blit(op, all ? screen : b, queued)) continue;
      draw(op);
      queued = true;
    }
    if (!all) SDL_RenderSetClipRect(r_, nullptr);
  }
  SDL_SetRenderTarget(r_, nullptr);
}

// A picture SDL's software renderer would blit at its own size (on the whole pixels its
// corner falls in, towards zero), blended by our own loop straight into the screen surface,
// clipped to `clip`; false, with nothing drawn, for anything else. What SDL has queued is
// drawn first, so the order stays.
bool FrameRenderer::blit(const DrawOp& op, const Box& clip, bool& queued) {
  if (op.type != DrawOp::Picture || !op.image || op.blend != Blend::Alpha || op.flip_x ||
      op.flip_y || !(std::abs(op.x) < 1e6f) || !(std::abs(op.y) < 1e6f))
    return false;
  SDL_Texture* t = texture(*op.image);
  int access = 0, w = 0, h = 0;
  if (!t || SDL_QueryTexture(t, nullptr, &access, &w, &h) != 0 ||
      access != SDL_TEXTUREACCESS_STREAMING || op.w != float(w) || op.h != float(h))
    return false;
  const int x = int(op.x), y = int(op.y);
  const int x0 = std::max({x, clip.x0, 0}), x1 = std::min({x + w, clip.x1, surface_->w});
  const int y0 = std::max({y, clip.y0, 0}), y1 = std::min({y + h, clip.y1, surface_->h});
  if (x0 >= x1 || y0 >= y1) return true;  // nothing of it shows
  if (queued) SDL_RenderFlush(r_);
  queued = false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
  const uint32_t tint = uint32_t(op.alpha) << 24 | (op.rgb & 0xFFFFFF);
  auto* out = static_cast<uint8_t*>(surface_->pixels);
  const auto* in = static_cast<const uint8_t*>(pixels);
  for (int j = y0; j < y1; ++j) {
    auto* d = reinterpret_cast<uint32_t*>(out + size_t(j) * size_t(surface_->pitch)) + x0;
    const auto* s =
        reinterpret_cast<const uint32_t*>(in + size_t(j - y) * size_t(pitch)) + (x0 - x);
    if (tint == 0xFFFFFFFFu)
      blend_row(d, s, x1 - x0);
    else
      tint_row(d, s, x1 - x0, tint);
  }
  SDL_UnlockTexture(t);
  return true;
}

// A picture not drawn at its own size (or flipped) is stretched by the renderer.
bool FrameRenderer::stretched(const DrawOp& op) const {
  if (op.type != DrawOp::Picture || !op.image) return false;
  if (op.flip_x || op.flip_y) return true;
  int w = op.image->pixels.w(), h = op.image->pixels.h();
  if (op.image->handle)
    SDL_QueryTexture(static_cast<SDL_Texture*>(op.image->handle), nullptr, nullptr, &w, &h);
  return op.w * float(k_) != float(w) || op.h * float(k_) != float(h);
}

bool FrameRenderer::render(const World& w, const Particles& fx, bool force) {
  if (!screen_ && !surface_) return false;
  if (!comp_.compose(w, fx, force)) return false;
  const Frame& f = comp_.frame();
  if (!surface_) {
    draw_frame(f, {Box{0, 0, int(kScreenW), int(kScreenH)}});
    return true;
  }
  std::vector<Box> boxes = damage_.update(f, force);
  if (boxes.empty()) return false;  // the same pixels as the frame before
  draw_frame(f, boxes);
  if (!unshown_whole_) {
    if (boxes.size() == 1 && boxes[0] == Box{0, 0, int(kScreenW), int(kScreenH)})
      unshown_whole_ = true;
    else
      unshown_.insert(unshown_.end(), boxes.begin(), boxes.end());
  }
  return true;
}

void FrameRenderer::output_size(int& w, int& h) const {
  w = h = 0;
  if (window_)
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  else
    SDL_GetRendererOutputSize(r_, &w, &h);
}

Viewport FrameRenderer::current_viewport() const {
  int ow = 0, oh = 0;
  output_size(ow, oh);
  return fit_viewport(ow, oh);
}

void FrameRenderer::present(bool whole) {
  if (surface_) {
    show_surface(whole);
    return;
  }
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

void FrameRenderer::bring_in(SDL_Surface* out) {
  settle_window();
  fresh_pixels_ = out->pixels;
  fresh_w_ = out->w;
  fresh_h_ = out->h;
  if (!out->pixels || out->h <= 0 || SDL_MUSTLOCK(out)) return;
  touched_ = false;
  toucher_ = std::thread([this, p = out->pixels, n = size_t(out->pitch) * size_t(out->h)] {
    std::memset(p, 0, n);
    touched_ = true;
  });
}

void FrameRenderer::prepare_window() {
  if (!window_ || !surface_) return;
  if (SDL_Surface* out = SDL_GetWindowSurface(window_)) bring_in(out);
}

void FrameRenderer::settle_window() {
  if (toucher_.joinable()) toucher_.join();
}

// The changed boxes of the screen surface into the window's surface, and only those rectangles
// of the window sent on to the display.
void FrameRenderer::show_surface(bool whole) {
  if (!window_) return;
  // A new surface still being brought in waits, what changed meanwhile kept for the next
  // try; but the first picture is shown as soon as it can be.
  const bool first = shown_w_ == 0;
  if (toucher_.joinable() && !touched_ && !first) {
    unshown_whole_ = unshown_whole_ || whole;
    return;
  }
  settle_window();
  SDL_RenderFlush(r_);  // the queued drawing reaches the surface
  SDL_Surface* out = SDL_GetWindowSurface(window_);
  if (!out) return;
  if (out->pixels != fresh_pixels_ || out->w != fresh_w_ || out->h != fresh_h_) {
    bring_in(out);  // a new surface (the window resized): shown whole once it is in
    unshown_whole_ = true;
    if (!first) return;
    settle_window();
  }
  const Viewport v = fit_viewport(out->w, out->h);
  whole = whole || unshown_whole_ || v.x != view_.x || v.y != view_.y || v.w != view_.w ||
          v.h != view_.h || out->w != shown_w_ || out->h != shown_h_;
  view_ = v;
  shown_w_ = out->w;
  shown_h_ = out->h;
  if (WindowPicture::takes(out)) {
    picture_.copy(surface_, out, v, unshown_, whole, written_);
  } else {
    // A window of another pixel format: SDL converts, the whole picture every time.
    SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    SDL_Rect dst{v.x, v.y, v.w, v.h};
    SDL_BlitScaled(surface_, nullptr, out, &dst);
    whole = true;
  }
  if (whole)
    SDL_UpdateWindowSurface(window_);
  else if (!written_.empty())
    SDL_UpdateWindowSurfaceRects(window_, written_.data(), int(written_.size()));
  unshown_.clear();
  unshown_whole_ = false;
}

bool FrameRenderer::screenshot(const std::string& path, std::string& error) {
  if (!screen_ && !surface_) {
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
