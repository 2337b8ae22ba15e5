// The world: the live entities of the current screen, the game-state record, the frame loop
// and every runtime service the entity kinds call.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "runtime/draw.h"
#include "runtime/entity.h"
#include "runtime/platform_calls.h"
#include "runtime/registry.h"
#include "runtime/rng.h"
#include "runtime/slots.h"
#include "runtime/spatial.h"
#include "state/record.h"

namespace cubi {

// Input gathered for one frame, delivered in its event phase in this order.
struct InputEvent {
  enum Type : uint8_t { Move, Press, Release, Secondary, Middle, Back, Text, KeyPress } type;
  InputEvent(Type t = Move, double px = 0, double py = 0) : type(t), x(px), y(py) {}
  double x = 0, y = 0;
  Key key = Key::Enter;
  bool shift = false;   // a key pressed with Shift held
  bool repeat = false;  // a key held down, repeating
  std::string text;
};

class World {
 public:
  World(const Registry& reg, const Platform& pf, uint64_t seed);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const Registry& reg() const { return reg_; }

  Record st;  // the game-state record, score included
  Rng rng;
  PlatformCalls pf;  // sound, haptics, device, files, games service, ads, effects

  // ---- the frame ----
  // Runs one frame with the given input; returns false once the application has closed.
  bool step(const std::vector<InputEvent>& input);
  int64_t frame() const {
    ++frame_looks_;
    return frame_;
  }

  // ---- rest: may the frame loop sleep through the coming frames? ----
  // While watched, a frame that may have done nothing ends with a print of everything the
  // world holds, to compare with the last one.
  void watch_rest(bool on) {
    watch_rest_ = on;
    clean_last_ = false;
  }
  // The last two frames each came without input, did nothing on the machine and asked it
  // nothing whose answer could change by itself (PlatformCalls::stirs), looked neither at
  // the frame number nor at a module's own data, and left the world exactly alike (a running
  // alarm makes every frame differ). On a world the host leaves alone between frames, the
  // last one therefore began and ended on the same world: the next frame without input does
  // the same nothing, and so does every one after it until input comes. Always false while
  // not watched.
  bool resting() const { return resting_; }

  // ---- entities ----
  Entity& create(KindId k, double x, double y);  // runs the creation handling at once
  void destroy(Entity& e);                       // runs the removal handling, then removes
  void remove_silently(Entity& e);               // removes without any handling
  void change_kind(Entity& e, KindId k);         // removal of the old kind, creation of the new
  bool is_a(const Entity& e, KindId k) const { return isa_[size_t(e.kind)].test(size_t(k)); }
  bool kind_is(KindId kind, KindId base) const { return isa_[size_t(kind)].test(size_t(base)); }

  int count(KindId k) const { return counts_[size_t(k)]; }  // derived kinds included
  bool exists(KindId k) const { return count(k) > 0; }
  Entity* first(KindId k);  // the oldest live entity of k, or nullptr
  Entity* by_id(EntityId id);
  // Calls fn(Entity&) for every live entity of k (derived included), in creation order.
  // Entities created meanwhile are not visited.
  template <class Fn>
  void each(KindId k, Fn fn) {
    size_t n = list_.size();
    for (size_t i = 0; i < n; ++i) {
      Entity* e = list_[i].get();
      if (e->alive && is_a(*e, k)) fn(*e);
    }
  }
  void destroy_all(KindId k);          // with removal handling
  void remove_all_silently(KindId k);  // without
  const std::vector<std::unique_ptr<Entity>>& entities() const { return list_; }

  // ---- position, motion, boxes ----
  void set_pos(Entity& e, double x, double y);
  void snap(Entity& e, double grid = kCell);  // to the nearest multiple on both axes
  void set_motion(Entity& e, double speed, double direction);
  void set_sprite(Entity& e, SpriteId s);  // also sets the box to the sprite's size
  void set_box(Entity& e, double ox, double oy, double w, double h);
  double hspeed(const Entity& e) const;
  double vspeed(const Entity& e) const;

  // Would e, placed at (x, y), touch an entity of kind k (derived included, not e itself)?
  bool place_meeting(const Entity& e, double x, double y, KindId k);
  bool place_empty(const Entity& e, double x, double y);  // touches no entity at all
  bool place_free(const Entity& e, double x, double y);   // touches no solid entity
  // A free-standing box [x, x+w) x [y, y+h): does it touch an entity of k (or kAnyKind)?
  bool box_meeting(double x, double y, double w, double h, KindId k, bool solid_only = false);
  Entity* instance_position(double x, double y, KindId k);  // an entity whose box covers the point
  void position_destroy(double x, double y);  // every entity covering the point, with handling
  bool outside_screen(const Entity& e) const;
  bool pointer_over(const Entity& e) const;

  // ---- alarms ----
  void set_alarm(Entity& e, int n, int frames);  // fires `frames` frames later; <= 0 clears
  int alarm(const Entity& e, int n) const;       // frames left, -1 when not running
  // Sets alarm n of every live entity of kind k (nothing when there is none).
  void set_alarm_all(KindId k, int n, int frames);

  // ---- randomness: the one generator of the game ----
  bool chance(int n) { return rng.chance(n); }
  double random(double upto) { return rng.real(upto); }
  void randomize();  // reseed as the host wishes (the clock in the game, the seed in tests)
  uint64_t randomize_seed = 1;

  // ---- screens ----
  ScreenId screen() const { return screen_; }
  const std::string& screen_name() const;
  void goto_screen(ScreenId s);  // takes effect at the end of the frame
  void goto_screen(std::string_view name) { goto_screen(reg_.find_screen(name)); }
  void restart_screen();
  void restart_game();
  void quit();
  bool quitting() const { return quit_; }
  // Takes back a close of the application (the soak player plays on from the start).
  void cancel_quit() { quit_ = false; }
  // Immediately leaves the current screen and builds another (the runner's goto).
  void enter_screen_now(ScreenId s);
  ScreenId startup_screen = kNoScreen;
  // Unique for each world made in this process (caches key on it).
  // What a game module remembers in this world and nowhere else (see runtime/slots.h).
  template <class T>
  T& module_state() {
    ++module_looks_;
    return module_state_.get<T>();
  }
  // Grows by one at every screen start, restarts included.
  uint64_t screen_starts() const { return screen_starts_; }
  Color background() const;

  // ---- input state ----
  double mouse_x = 0, mouse_y = 0;
  bool mouse_down = false;
  std::string keyboard_string;  // the typed-text buffer
  bool key_pressed(Key k) const { return keys_ & (1u << unsigned(k)); }
  bool typing = false;  // a text is being typed (Backspace is not Back then)

  // ---- drawing (valid during the draw phase; the list of the last frame stays) ----
  // Each item takes the layer of the kind whose entity draws it; the returned item may say
  // otherwise (`.layer`, `.plain`). An item not drawn (no sprite) is a scratch one.
  DrawItem& draw_sprite(SpriteId s, int frame, double x, double y, double xscale = 1,
                        double yscale = 1, double alpha = 1, Color blend = kWhite);
  DrawItem& draw_self(const Entity& e);
  DrawItem& draw_text(double x, double y, std::string text, Color c = kWhite,
                      HAlign ha = HAlign::Left, VAlign va = VAlign::Top, Font f = Font::Normal,
                      double scale = 1);
  DrawItem& draw_rect(double x1, double y1, double x2, double y2, Color c, bool outline = false,
                      double alpha = 1);
  const std::vector<DrawItem>& draws() const { return draws_; }
  std::array<Backdrop, kBackdropLayers> backdrop{};

  // Box tests scan every entity instead of the spatial index (the benchmark's baseline).
  // Only before the first entity is created.
  void use_plain_scan() { index_.use_grid = false; }

  // A checksum of the record, score, generator and every entity.
  uint64_t hash() const;

 private:
  void fire(Entity& e, Ev ev) {
    Handler h = reg_.def(e.kind).h[size_t(ev)];
    if (h) h(*this, e);
  }
  bool has_handler(const Entity& e, Ev ev) const { return reg_.def(e.kind).h[size_t(ev)]; }
  void phase(Ev ev);
  void pointer_phase(Ev over, Ev any, double x, double y);
  void alarm_phase();
  void motion_phase();
  void collision_phase();
  void draw_phase();
  void end_of_frame();
  void clear_entities();
  // Every byte of the world's state that a frame could read or change, appended to `out`:
  // the record, the generator, the screen, the input state, the backdrops and each entity
  // whole (its alarms as frames left). What it draws follows from these.
  void rest_print(std::string& out) const;
  void count_add(KindId k, int d);
  void reindex(Entity& e);
  bool touches(const Entity& a, double ax, double ay, const Entity& b) const;
  void index_insert(Entity& e) { index_.insert(e, solid_[size_t(e.kind)]); }

  const Registry& reg_;
  std::vector<std::unique_ptr<Entity>> list_;
  std::vector<int> counts_;
  std::vector<std::bitset<kMaxKinds>> isa_;  // compact copy of each kind's ancestry
  std::vector<uint8_t> solid_;
  SpatialIndex index_;
  EntityId next_id_ = 1;
  int64_t frame_ = 0;
  ScreenId screen_ = kNoScreen;
  ScreenId pending_screen_ = kNoScreen;
  bool pending_restart_game_ = false;
  uint64_t screen_starts_ = 0;
  ModuleSlots module_state_;
  bool quit_ = false;
  uint32_t keys_ = 0;
  std::vector<DrawItem> draws_;
  // A new item of this frame's draw list on the current layer.
  DrawItem& add_draw(DrawItem::Type type, double x, double y, Color c);
  DrawItem not_drawn_;                   // what a draw call that draws nothing hands back
  Layer drawing_layer_ = Layer::Screen;  // the layer of the entity drawing now
  bool watch_rest_ = false, resting_ = false, clean_last_ = false;
  mutable uint64_t frame_looks_ = 0;
  uint64_t module_looks_ = 0;
  // The prints of the last frame that may have done nothing and of the one before it.
  std::string print_, print_last_;
};

}  // namespace cubi
