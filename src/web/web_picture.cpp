// The compositor's frames onto the page's canvas. Pictures (sprite frames, texts, backdrops,
// particle shapes) go to the browser once, when first drawn, and leave when the compositor
// drops them; each frame then is a short list of operations that WebGL draws. After the
// first frame the page's worker paints the sprite art and the backdrops: every small
// sprite ahead of need, and whatever a frame lacks before the rest.
#include "web/web_picture.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "look/compositor.h"
#include "look/damage.h"
#include "look/particles.h"
#include "look/stb_text.h"
#include "look/viewport.h"

extern "C" {
void js_image(uint32_t id, const uint32_t* argb, int w, int h);
void js_image_free(uint32_t id);
// The backdrop's ops first (`backdrop_count`, drawn into the page's kept copy of the
// backdrop when `new_backdrop`), then the ops of each box back to back; a box is (x0, y0, x1,
// y1, first op, op count) in logical pixels. `whole`: the canvas is drawn afresh (its bars
// too), else only inside the boxes.
void js_draw(const uint32_t* ops, int count, int backdrop_count, int new_backdrop,
             const int32_t* boxes, int box_count, int whole, int x, int y, int w, int h,
             uint32_t background);
int js_backdrop_wanted(int layer, int detail);
void js_sprite_wanted(int sprite, int frame, int bare, int detail);
void js_sprites_ahead(const int32_t* jobs, int count, int detail);  // (sprite, frame, bare)
}

namespace cubi {

struct WebPicture::Impl {
  StbText text;
  Compositor comp;
  Particles fx;
  std::vector<uint32_t> ops;
  std::vector<int32_t> boxes;
  // Software WebGL pays for every pixel it draws (a phone's backing store holds three
  // million): the canvas keeps its picture, and a frame draws again only where it changed.
  FrameDamage damage{int(kScreenW), int(kScreenH), nullptr};
  uint64_t under_key = 0;     // of the backdrop and overlay ops last drawn
  uint64_t backdrop_key = 0;  // of the backdrop the page keeps
  int canvas_w = 0, canvas_h = 0;
  bool asked = false;    // the worker was asked for the backdrops at this detail
  bool worker = false;   // it took the job
  bool arrived = false;  // art the last frame lacked has come
  int ahead_sent = 0;    // the detail the worker paints every small sprite at (0: none yet)
  explicit Impl(const Registry& reg) : comp(reg, text) {
    std::string error;
    // The site's file system holds the two DejaVu faces (preloaded with the page).
    if (!text.open(font_folder("/fonts"), error))
      std::printf("cubimora: %s; texts are not drawn\n", error.c_str());
    comp.set_release([](const Image& im) {
      if (im.handle) js_image_free(uint32_t(im.id));
    });
  }

  // The browser's copy of a picture, made once.
  static void send(const Image& im) {
    if (im.handle) return;
    const Canvas& c = im.pixels;
    js_image(uint32_t(im.id), c.pixels().data(), c.w(), c.h());
    im.handle = reinterpret_cast<void*>(uintptr_t(1));  // the browser has it
  }

  void add(const DrawOp& op) {
    uint32_t image = 0;
    if (op.type == DrawOp::Picture) {
      if (!op.image || op.image->pixels.w() <= 0 || op.image->pixels.h() <= 0) return;
      image = uint32_t(op.image->id);
      send(*op.image);
    }
    float f[4] = {op.x, op.y, op.w, op.h};
    uint32_t words[kOpWords] = {uint32_t(op.type) | uint32_t(op.blend) << 8 |
                                    uint32_t(op.flip_x) << 16 | uint32_t(op.flip_y) << 17,
                                image,
                                0,
                                0,
                                0,
                                0,
                                op.rgb,
                                op.alpha,
                                0,
                                0};
    std::memcpy(&words[2], f, sizeof f);
    ops.insert(ops.end(), words, words + kOpWords);
  }

  // What a list of ops draws, mixed into `key`. A backdrop layer the worker delivers late
  // joins the backdrop without a change of the frame's backdrop key, so the ops themselves
  // are compared.
  static uint64_t key_of(const std::vector<DrawOp>& list, uint64_t key) {
    auto mix = [&key](uint64_t v) { key = (key ^ v) * 1099511628211ull; };
    for (const DrawOp& op : list) {
      float xywh[4] = {op.x, op.y, op.w, op.h};
      uint64_t bits[2];
      std::memcpy(bits, xywh, sizeof bits);
      mix(op.image ? op.image->id : 0);
      mix(bits[0]);
      mix(bits[1]);
      mix(uint64_t(op.rgb) << 16 | uint64_t(op.alpha) << 8 | uint64_t(op.blend) << 4 |
          uint64_t(op.type));
    }
    mix(list.size());
    return key;
  }
};

WebPicture::WebPicture(const Registry& reg) : impl_(std::make_unique<Impl>(reg)) {}
WebPicture::~WebPicture() = default;

Effects* WebPicture::effects() {
  return &impl_->fx;
}

void WebPicture::tick(const World& w) {
  impl_->fx.step();
  impl_->comp.tick(w);
}

double WebPicture::device_pixel_ratio() {
  return emscripten_get_device_pixel_ratio();
}

int WebPicture::detail() const {
  return impl_->comp.detail();
}

bool WebPicture::warm_up(double budget_ms) {
  if (impl_->worker) return false;  // the worker paints it all
  return impl_->comp.warm_up(budget_ms);
}

static Canvas copied(const uint32_t* argb, int w, int h) {
  Canvas c(w, h);
  std::memcpy(c.pixels().data(), argb, size_t(w) * size_t(h) * 4);
  return c;
}

void WebPicture::adopt_backdrop(int layer, int detail, const uint32_t* argb, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // Handed to the browser now rather than with the frame that first shows it (as the sprite
  // frames below): the browser's copy of a screen-sized picture takes a frame's time or more.
  if (const Image* img = impl_->comp.adopt_backdrop(layer, detail, copied(argb, w, h)))
    impl_->send(*img);
  impl_->arrived |= impl_->comp.art_waiting();
}

void WebPicture::adopt_sprite(int sprite, int frame, bool bare, int detail, const uint32_t* argb,
                              int w, int h) {
  if (w <= 0 || h <= 0) return;
  if (const Image* img =
          impl_->comp.adopt_sprite_frame(SpriteId(sprite), frame, bare, detail, copied(argb, w, h)))
    impl_->send(*img);
  impl_->arrived |= impl_->comp.art_waiting();
}

bool WebPicture::art_arrived() const {
  return impl_->arrived;
}

bool WebPicture::paint(const World& w, int cw, int ch, bool force) {
  Impl& m = *impl_;
  Viewport v = fit_viewport(cw, ch);
  // Pictures painted at the next whole multiple of the scale (at most 4), so the GPU only
  // ever shrinks them a little: crisp at any device pixel ratio.
  int k = std::clamp(int(std::ceil(v.scale - 0.05)), 1, 4);
  bool whole = false;
  if (k != m.comp.detail() || !m.asked) {
    m.comp.set_detail(k);
    // The backdrops take longer than a frame each: the worker paints them, when there is one.
    m.asked = true;
    m.worker = true;
    for (int layer : m.comp.backdrops_missing())
      if (!js_backdrop_wanted(layer, k)) m.worker = false;
    force = whole = true;
  }
  if (cw != m.canvas_w || ch != m.canvas_h) {  // a resized canvas has lost its picture
    m.canvas_w = cw;
    m.canvas_h = ch;
    force = whole = true;
  }
  if (m.arrived) {
    m.arrived = false;
    force = true;
  }
  if (!m.comp.compose(w, m.fx, force)) return false;
  const Frame& f = m.comp.frame();
  const uint64_t backdrop = Impl::key_of(f.backdrop, 1469598103934665603ull ^ f.background);
  const bool new_backdrop = whole || backdrop != m.backdrop_key;
  m.backdrop_key = backdrop;
  const uint64_t under = Impl::key_of(f.overlay, backdrop);
  whole = whole || under != m.under_key;
  m.under_key = under;
  std::vector<Box> boxes = m.damage.update(f, whole);
  if (boxes.empty()) return false;  // the same pixels as the canvas shows
  const Box screen{0, 0, int(kScreenW), int(kScreenH)};
  m.ops.clear();
  m.boxes.clear();
  for (const DrawOp& op : f.backdrop) m.add(op);
  const int backdrop_count = int(m.ops.size() / kOpWords);
  for (const Box& b : boxes) {
    const size_t first = m.ops.size() / kOpWords;
    const bool all = b.holds(screen);
    for (const auto* list : {&f.overlay, &f.items})
      for (const DrawOp& op : *list)
        if (all || op_box(op).meets(b)) m.add(op);
    m.boxes.insert(m.boxes.end(), {b.x0, b.y0, b.x1, b.y1, int32_t(first),
                                   int32_t(m.ops.size() / kOpWords - first)});
  }
  js_draw(m.ops.data(), int(m.ops.size() / kOpWords), backdrop_count, new_backdrop ? 1 : 0,
          m.boxes.data(), int(boxes.size()), whole || boxes[0].holds(screen) ? 1 : 0, v.x, v.y, v.w,
          v.h, f.background);
  if (m.worker) hand_art_to_worker();
  return true;
}

// From the first frame on (which is painted here, so that it comes at once) the worker
// paints the art: what a frame lacks when it is drawn, and every small sprite ahead of need.
void WebPicture::hand_art_to_worker() {
  Impl& m = *impl_;
  if (!m.ahead_sent) {
    m.comp.set_art_source([](SpriteId id, int frame, bool bare, int detail) {
      js_sprite_wanted(id, frame, bare ? 1 : 0, detail);
    });
  }
  if (m.ahead_sent == m.comp.detail()) return;
  m.ahead_sent = m.comp.detail();
  std::vector<int32_t> jobs;
  for (const Compositor::ArtJob& j : m.comp.art_ahead()) {
    jobs.push_back(j.sprite);
    jobs.push_back(j.frame);
    jobs.push_back(j.bare);
  }
  js_sprites_ahead(jobs.data(), int(jobs.size() / 3), m.comp.detail());
}

}  // namespace cubi
