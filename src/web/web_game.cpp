// The browser page's frame loop: requestAnimationFrame calls in at the display's rate, the
// logic runs at a fixed 30 frames a second from an accumulator, and the canvas is repainted
// only after a logic frame or a resize.
#include "web/web_game.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>

#include "game/modules.h"

extern "C" {
void js_canvas_size(int* w, int* h);
void js_first_frame();
void js_script_done(int status, const char* out, const char* err);
void js_game_quit();
}

namespace cubi {

WebGame::WebGame(const WebConfig& cfg)
    : cfg_(cfg),
      storage_("cubimora/"),
      sound_(game_registry()),
      device_(cfg.device),
      assets_({"/data"}),
      picture_(std::make_unique<WebPicture>(game_registry())) {
  make_world();
}

WebGame::~WebGame() = default;

void WebGame::make_world() {
  const Registry& reg = game_registry();
  Platform pf;
  pf.sound = &sound_;
  pf.haptics = &haptics_;
  pf.device = &device_;
  pf.storage = &storage_;
  pf.assets = &assets_;  // the custom levels, preloaded with the page
  pf.games = &games_;
  pf.ads = &ads_;
  pf.effects = picture_->effects();
  world_ = std::make_unique<World>(reg, pf, cfg_.seed);
  world_->randomize_seed = cfg_.seed;
  world_->pf.recording = false;
  world_->startup_screen = reg.find_screen("startup");
  world_->enter_screen_now(world_->startup_screen);
  controls_ = std::make_unique<controls::Controls>(reg);
}

void WebGame::begin_afresh() {
  sound_.stop_all();
  picture_->effects()->clear();
  pending_.clear();
  world_.reset();
  make_world();
  behind_ms_ = 0;
  dirty_ = true;
}

WebInputContext WebGame::input_context() const {
  WebInputContext c;
  c.view = fit_viewport(canvas_w_, canvas_h_);
  c.dpr = picture_->device_pixel_ratio();
  c.phone = cfg_.device != DeviceKind::Desktop;
  c.typing = world_->typing;
  return c;
}

bool WebGame::logic_frame() {
  double t0 = emscripten_get_now();
  bool on = world_->step(controls_->take(*world_, pending_));
  pending_.clear();
  controls_->after_frame(*world_);
  logic_ms_ += emscripten_get_now() - t0;
  ++logic_frames_;
  picture_->tick(*world_);
  dirty_ = true;
  return on;
}

double WebGame::run_frames(int n) {
  std::vector<InputEvent> none;
  double t0 = emscripten_get_now();
  for (int i = 0; i < n; ++i) {
    if (!world_->step(controls_->take(*world_, none))) break;
    controls_->after_frame(*world_);
  }
  double ms = emscripten_get_now() - t0;
  dirty_ = true;
  return ms;
}

void WebGame::animation_frame(double ms) {
  int w = 0, h = 0;
  js_canvas_size(&w, &h);
  if (w != canvas_w_ || h != canvas_h_) {
    canvas_w_ = w;
    canvas_h_ = h;
    dirty_ = true;
  }
  if (hidden_) return;
  int due = 0;
  if (last_ms_ < 0) {
    // The first display frame shows the first logic frame; back from a hidden tab the clock
    // only starts again (the time away is not owed).
    due = first_shown_ ? 0 : 1;
  } else {
    behind_ms_ += std::max(0.0, ms - last_ms_);
    // After a stall (a slow frame, a debugger) catch up a few frames at most, never a burst.
    behind_ms_ = std::min(behind_ms_, kMaxCatchUp * kFrameMs);
    due = int(behind_ms_ / kFrameMs);
    behind_ms_ -= due * kFrameMs;
  }
  last_ms_ = ms;
  for (int i = 0; i < due; ++i) {
    if (!logic_frame()) {
      if (script_) {
        script_->game_quit();
        finish_script();
      }
      // The game closed: the page leaves where it can, and otherwise the game begins anew.
      js_game_quit();
      begin_afresh();
      break;
    }
    if (script_ && script_wait_ > 0 && --script_wait_ == 0) script_step();
  }
  draw(false);
  // The art of pictures not needed yet is painted in the display frame's spare moments.
  if (first_shown_ && due == 0) picture_->warm_up(4);
}

void WebGame::draw(bool force) {
  if (!dirty_ && !force && !picture_->art_arrived()) return;
  dirty_ = false;
  picture_->paint(*world_, canvas_w_, canvas_h_, force);
  if (!first_shown_) {
    first_shown_ = true;
    js_first_frame();
  }
}

void WebGame::set_hidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  last_ms_ = -1;
  behind_ms_ = 0;
}

void WebGame::back() {
  pending_.push_back(InputEvent(InputEvent::Back));
}

void WebGame::run_script(const std::string& text) {
  if (script_) {
    js_script_done(2, "", "a script is already running\n");
    return;
  }
  script_ = std::make_unique<LiveScript>(*this);
  if (!script_->load(text)) {
    finish_script();
    return;
  }
  script_wait_ = 0;
  script_step();
}

void WebGame::script_step() {
  script_wait_ = script_->resume(pending_);
  if (script_->done()) finish_script();
}

void WebGame::finish_script() {
  std::string out = script_->output(), err = script_->error();
  int status = script_->status();
  script_.reset();
  script_wait_ = 0;
  js_script_done(status, out.c_str(), err.c_str());
}

}  // namespace cubi
