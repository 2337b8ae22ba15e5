// The browser page's program: reads the page's choices (device, seed), makes the game, wires
// the canvas's and the window's events to it and runs it from requestAnimationFrame.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "web/web_game.h"
#include "web/web_gamepad.h"

namespace {

using namespace cubi;

WebGame* g_game = nullptr;  // the page's one game, reached from the browser's callbacks
constexpr const char* kCanvas = "#canvas";

// The controllers the browser knows, read once a frame (the Gamepad API has no events for
// buttons and sticks).
void poll_pads() {
  static WebPads pads;
  static bool told = false;
  std::vector<PadSnapshot> now;
  if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
    int n = emscripten_get_num_gamepads();
    for (int i = 0; i < n; ++i) {
      EmscriptenGamepadEvent g;
      if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected)
        continue;
      PadSnapshot p;
      p.index = int(g.index);
      p.standard = std::strcmp(g.mapping, "standard") == 0;
      if (!p.standard && !told) {
        told = true;
        std::printf("cubimora: controller %s has no standard layout here; not used\n", g.id);
      }
      // Each controller named once as it comes, as the desktop does.
      if (p.standard && !pads.knows(p.index)) std::printf("cubimora: controller %s\n", g.id);
      for (int b = 0; b < std::min(g.numButtons, int(p.buttons.size())); ++b)
        p.buttons[size_t(b)] = g.digitalButton[b];
      for (int a = 0; a < std::min(g.numAxes, int(p.axes.size())); ++a)
        p.axes[size_t(a)] = g.axis[a];
      now.push_back(p);
    }
  }
  std::vector<std::pair<int, controls::PadEvent>> events;
  pads.poll(now, events);
  for (const auto& [index, e] : events) g_game->controls()->pad(index, e);
}

EM_BOOL on_frame(double ms, void*) {
  poll_pads();
  g_game->animation_frame(ms);
  return EM_TRUE;
}

EM_BOOL on_mouse_down(int type, const EmscriptenMouseEvent* e, void*) {
  WebInputContext ctx = g_game->input_context();
  auto& out = g_game->pending();
  double x = double(e->targetX), y = double(e->targetY);
  if (type != EMSCRIPTEN_EVENT_MOUSEDOWN) return EM_FALSE;
  g_game->input().mouse_down(e->button, x, y, e->timestamp, ctx, out);
  return EM_TRUE;
}

// Window-wide moves and releases use the page's coordinates; the canvas fills the page from
// its top-left corner, so they are the canvas's too.
EM_BOOL on_window_mouse(int type, const EmscriptenMouseEvent* e, void*) {
  WebInputContext ctx = g_game->input_context();
  auto& out = g_game->pending();
  double x = double(e->clientX), y = double(e->clientY);
  if (type == EMSCRIPTEN_EVENT_MOUSEUP) g_game->input().mouse_up(e->button, x, y, ctx, out);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) g_game->input().mouse_move(x, y, ctx, out);
  return EM_FALSE;
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void*) {
  WebInputContext ctx = g_game->input_context();
  auto& out = g_game->pending();
  // The event's own time: a double tap is measured as the player made it, even when the
  // page was busy as it arrived.
  double now = e->timestamp;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    double x = double(t.targetX), y = double(t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        g_game->input().touch_start(t.identifier, x, y, now, ctx, out);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        g_game->input().touch_move(t.identifier, x, y, ctx, out);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        g_game->input().touch_end(t.identifier, x, y, ctx, out);
        break;
      default: g_game->input().cancel(out); break;
    }
  }
  // Taken: no scrolling, zooming, emulated mouse events or long-press menu over the game.
  return EM_TRUE;
}

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*) {
  WebKey k;
  k.key = e->key;
  k.code = e->code;
  k.shift = e->shiftKey;
  k.ctrl = e->ctrlKey;
  k.alt = e->altKey;
  k.meta = e->metaKey;
  k.repeat = e->repeat;
  bool taken = g_game->input().key_down(k, g_game->input_context(), g_game->pending());
  if (g_game->input().fullscreen_toggle_requested) {
    g_game->input().fullscreen_toggle_requested = false;
    EmscriptenFullscreenChangeEvent fs;
    if (emscripten_get_fullscreen_status(&fs) == EMSCRIPTEN_RESULT_SUCCESS && fs.isFullscreen)
      emscripten_exit_fullscreen();
    else
      emscripten_request_fullscreen("#page", EM_FALSE);
  }
  return taken ? EM_TRUE : EM_FALSE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
  g_game->input().cancel(g_game->pending());
  return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  g_game->set_hidden(e->hidden);
  return EM_FALSE;
}

// A number the page was given, or the default with a warning on the console.
bool parse_seed(const char* s, uint64_t& out) {
  if (!s || !*s) return false;
  uint64_t v = 0;
  for (const char* p = s; *p; ++p) {
    if (*p < '0' || *p > '9' || v > (UINT64_MAX - 9) / 10) return false;
    v = v * 10 + uint64_t(*p - '0');
  }
  out = v;
  return true;
}

}  // namespace

extern "C" {

// The page's test interface and its Back key (see pre.js).
EMSCRIPTEN_KEEPALIVE void cubimora_script(const char* text) {
  g_game->run_script(text ? text : "");
}

EMSCRIPTEN_KEEPALIVE void cubimora_back() {
  g_game->back();
}

// Device pixels per logical pixel the pictures are painted at.
EMSCRIPTEN_KEEPALIVE int cubimora_detail() {
  return g_game->detail();
}

// A backdrop layer the worker painted (see WebPicture::adopt_backdrop).
EMSCRIPTEN_KEEPALIVE void cubimora_adopt_backdrop(int layer, int detail, const uint32_t* argb,
                                                  int w, int h) {
  g_game->picture().adopt_backdrop(layer, detail, argb, w, h);
}

// A sprite frame the worker painted (see WebPicture::adopt_sprite).
EMSCRIPTEN_KEEPALIVE void cubimora_adopt_sprite(int sprite, int frame, int bare, int detail,
                                                const uint32_t* argb, int w, int h) {
  g_game->picture().adopt_sprite(sprite, frame, bare != 0, detail, argb, w, h);
}

// Milliseconds spent in the game's logic frames, and how many there were.
EMSCRIPTEN_KEEPALIVE double cubimora_logic_ms() {
  return g_game->logic_ms();
}
EMSCRIPTEN_KEEPALIVE double cubimora_logic_frames() {
  return double(g_game->logic_frames());
}
EMSCRIPTEN_KEEPALIVE double cubimora_run_frames(int n) {
  return g_game->run_frames(n);
}

}  // extern "C"

// argv: the device (desktop, android or ios) and the seed, as the page chose them.
int main(int argc, char** argv) {
  WebConfig cfg;
  if (argc > 1) {
    std::string d = argv[1];
    cfg.device = d == "android" ? DeviceKind::Android
                 : d == "ios"   ? DeviceKind::Ios
                                : DeviceKind::Desktop;
  }
  if (argc > 2 && !parse_seed(argv[2], cfg.seed))
    std::printf("cubimora: seed %s is not a whole number; seed 1 is used\n", argv[2]);
  static std::unique_ptr<WebGame> game = std::make_unique<WebGame>(cfg);
  g_game = game.get();

  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, on_mouse_down);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE,
                                  on_window_mouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE,
                                    on_window_mouse);
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, on_touch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, on_touch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, on_touch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, on_touch);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_key);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on_blur);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, on_visibility);
  emscripten_request_animation_frame_loop(on_frame, nullptr);
  return 0;
}
