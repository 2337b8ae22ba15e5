// The game in a browser page: world, platform, input queue, the frame clock driven by
// requestAnimationFrame, drawing onto the canvas, and the page's live test scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "platform/fs_assets.h"
#include "runtime/world.h"
#include "sim/script.h"
#include "web/web_input.h"
#include "web/web_picture.h"
#include "web/web_platform.h"

namespace cubi {

struct WebConfig {
  DeviceKind device = DeviceKind::Desktop;
  uint64_t seed = 1;
};

class WebGame : public ScriptHost {
 public:
  explicit WebGame(const WebConfig& cfg);
  ~WebGame() override;

  // ScriptHost: the live test scripts run against this game.
  World& world() override { return *world_; }
  controls::Controls* controls() override { return controls_.get(); }
  // A new world of the page's seed and device at its start-up screen, as when it was opened.
  void begin_afresh();

  // One display frame at time `ms` (requestAnimationFrame's clock): the logic frames that are
  // due, then the picture when it changed.
  void animation_frame(double ms);
  void set_hidden(bool hidden);
  // Starts a test script; its result goes to the page when it is done.
  void run_script(const std::string& text);
  void back();  // the browser's Back (a phone's history entry was popped)
  int detail() const { return picture_->detail(); }
  WebPicture& picture() { return *picture_; }
  // The time the logic frames took so far (the report compares it with the native build's).
  double logic_ms() const { return logic_ms_; }
  int64_t logic_frames() const { return logic_frames_; }
  // Runs n logic frames without input, one after another, at once; the milliseconds they
  // took (the report's measure of a logic frame, taken as cubimora-sim runs `frames n`).
  double run_frames(int n);

  WebInput& input() { return input_; }
  WebInputContext input_context() const;
  std::vector<InputEvent>& pending() { return pending_; }

  // Logic frames a second, and the most frames caught up after a stall.
  static constexpr double kFrameMs = 1000.0 / 30.0;
  static constexpr int kMaxCatchUp = 3;

 private:
  void make_world();
  bool logic_frame();  // false once the game has closed
  void draw(bool force);
  void script_step();
  void finish_script();

  WebConfig cfg_;
  WebStorage storage_;
  WebSound sound_;
  WebHaptics haptics_;
  WebDevice device_;
  FsAssets assets_;
  LocalGames games_;
  LocalAds ads_;
  std::unique_ptr<WebPicture> picture_;
  std::unique_ptr<World> world_;
  std::unique_ptr<controls::Controls> controls_;  // the keys and controllers, as on the desktop
  WebInput input_;
  std::vector<InputEvent> pending_;
  std::unique_ptr<LiveScript> script_;
  long long script_wait_ = 0;  // frames the script waits for
  double last_ms_ = -1;        // the previous display frame's time
  double behind_ms_ = 0;       // logic time owed
  bool hidden_ = false;
  bool dirty_ = true;  // a logic frame ran since the last picture
  bool first_shown_ = false;
  int canvas_w_ = 0, canvas_h_ = 0;
  double logic_ms_ = 0;
  int64_t logic_frames_ = 0;
};

}  // namespace cubi
