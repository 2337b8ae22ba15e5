// The frame loop and the runtime services of the world.
#include "runtime/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/format.h"
#include "runtime/whole.h"

namespace cubi {

namespace {

constexpr double kPi = 3.14159265358979323846;

// fmod keeps the sign of its argument, so a negative angle needs one more turn: -450 leaves -90,
// which becomes 270.
double norm_dir(double d) {
  d = std::fmod(d, 360.0);
  if (d < 0) d += 360.0;
  return d;
}
// Exact at the four right angles, so axis-aligned motion never drifts.
double dcos(double d) {
  // Normalising first lets the exact comparisons catch every spelling of a right angle: -90 and
  // 630 both arrive as 270.
  d = norm_dir(d);
  if (d == 0) return 1;
  if (d == 90 || d == 270) return 0;
  if (d == 180) return -1;
  return std::cos(d * kPi / 180.0);
}
double dsin(double d) {
  d = norm_dir(d);
  if (d == 0 || d == 180) return 0;
  if (d == 90) return 1;
  if (d == 270) return -1;
  return std::sin(d * kPi / 180.0);
}
// The direction of a motion of h to the right and v down. Directions turn counter-clockwise while
// y grows downwards, hence the negated v: (3, -3) gives 45 and (0, 2) gives 270. A zero vector
// gives 0.
double vec_dir(double h, double v) {
  if (v == 0) return h >= 0 ? 0 : 180;
  if (h == 0) return v < 0 ? 90 : 270;
  return norm_dir(std::atan2(-v, h) * 180.0 / kPi);
}

}  // namespace

World::World(const Registry& reg, const Platform& platform, uint64_t seed)
    : rng(seed), pf(reg, platform), randomize_seed(seed), reg_(reg) {
  // The tables below are copied from the registry once and indexed by kind id, so the set of kinds
  // has to be final by now.
  if (!reg.finalized()) {
    std::fprintf(stderr, "internal error: registry used before finalize()\n");
    std::abort();
  }
  counts_.assign(reg.kind_count(), 0);
  for (size_t k = 0; k < reg.kind_count(); ++k) {
    isa_.push_back(reg.def(KindId(k)).isa);
    solid_.push_back(reg.def(KindId(k)).solid);
  }
}

World::~World() = default;

// ---------------------------------------------------------------- the frame

bool World::step(const std::vector<InputEvent>& input) {
  // Cleared ahead of the early return, so a world that has quit does not go on reporting rest.
  resting_ = false;
  if (quit_) return false;
  // The three counters as they stood before anything ran. If one has moved by the end of the
  // frame, some code looked or acted outside the world, and the frame cannot count as clean.
  const uint64_t stirs = pf.stirs(), frame_looks = frame_looks_, module_looks = module_looks_;
  // The number rises before the alarms are looked at, so an alarm set for 1 frame in frame 10 is
  // due at 11 and fires in the next step.
  ++frame_;
  pf.advance(frame_);
  phase(Ev::BeginStep);
  alarm_phase();

  // Key bits last until the next frame reaches this point, so BeginStep and alarm handlers still
  // see the keys of the frame before.
  keys_ = 0;
  for (const InputEvent& in : input) {
    switch (in.type) {
      case InputEvent::Move:
        mouse_x = in.x;
        mouse_y = in.y;
        break;
      case InputEvent::Press:
        mouse_down = true;
        pointer_phase(Ev::PressOver, Ev::PressAny, in.x, in.y);
        break;
      case InputEvent::Release:
        mouse_down = false;
        pointer_phase(Ev::ReleaseOver, Ev::ReleaseAny, in.x, in.y);
        break;
      // Ev::Count stands for "no general event": pointer_phase then fires only on the entities
      // under the pointer.
      case InputEvent::Secondary: pointer_phase(Ev::SecondaryOver, Ev::Count, in.x, in.y); break;
      case InputEvent::Middle: pointer_phase(Ev::MiddleOver, Ev::Count, in.x, in.y); break;
      case InputEvent::Back: phase(Ev::BackKey); break;
      case InputEvent::Text: keyboard_string += in.text; break;
      case InputEvent::KeyPress: keys_ |= 1u << unsigned(in.key); break;
    }
  }
  // Tested once after all input: a press and release within one frame give no HoldAny, and a press
  // still held gives it in the same frame.
  if (mouse_down) phase(Ev::HoldAny);

  phase(Ev::Step);
  motion_phase();
  collision_phase();
  phase(Ev::EndStep);
  draw_phase();
  // Comes after drawing, so a frame that changes screen still shows the old one; the new screen is
  // first drawn in the next step.
  end_of_frame();
  // Two such frames in a row that leave the same world: the second began where the first
  // ended (the host changes nothing between frames) and ended there too.
  const bool clean = watch_rest_ && input.empty() && !quit_ && pf.stirs() == stirs &&
                     frame_looks_ == frame_looks && module_looks_ == module_looks;
  if (clean) {
    // The swap keeps both buffers' memory in use and moves the previous print to print_last_.
    std::swap(print_, print_last_);
    print_.clear();
    rest_print(print_);
    // print_last_ may stem from a clean frame some time ago. clean_last_ makes sure it was the
    // frame just before, without which equal prints would prove nothing.
    resting_ = clean_last_ && print_ == print_last_;
  }
  clean_last_ = clean;
  return !quit_;
}

namespace {

// Plain bytes appended to a string: room is made once for a run of values, which are then
// copied without a check each (while watched, the world is printed at most once a frame).
class PrintOut {
 public:
  // While this object lives the string may be longer than what was written; n_ marks the real end.
  // The destructor cuts the surplus off, so the text is to be read only after that.
  explicit PrintOut(std::string& s) : s_(s), n_(s.size()) {}
  ~PrintOut() { s_.resize(n_); }
  void room(size_t k) {
    // Grows to at least double, plus slack, to make regrowth rare: 100 bytes in use and 8 wanted
    // give 4208 - 4 + 4 - 4 = 4204 at k = 8.
    if (n_ + k > s_.size()) s_.resize(std::max(2 * s_.size(), n_ + k + 4096));
  }
  // Copies the raw bytes of v without a check: the caller must have called room() for them, and T
  // must be a plain value whose bytes are its whole meaning.
  template <class T>
  void put(const T& v) {
    std::memcpy(s_.data() + n_, &v, sizeof v);
    n_ += sizeof v;
  }
  void str(const std::string& t) {
    // The length goes first, so that "ab", "c" and "a", "bc" give different prints.
    room(sizeof(size_t) + t.size());
    put(t.size());
    std::memcpy(s_.data() + n_, t.data(), t.size());
    n_ += t.size();
  }

 private:
  std::string& s_;
  size_t n_;
};

}  // namespace

void World::rest_print(std::string& text) const {
  PrintOut out(text);
  for (const auto& fi : record_fields()) {
    if (fi.is_text) {
      out.str(st.*fi.text);
    } else {
      out.room(sizeof(double));
      out.put(st.*fi.num);
    }
  }
  // One reservation serves all the puts down to the next str(), which makes its own room. A value
  // added here must still fit into it.
  out.room(512);
  for (int i = 0; i < 4; ++i) out.put(rng.state()[i]);
  out.put(randomize_seed);
  out.put(screen_);
  out.put(pending_screen_);
  out.put(pending_restart_game_);
  out.put(startup_screen);
  out.put(screen_starts_);
  out.put(next_id_);
  out.put(keys_);
  out.put(mouse_x);
  out.put(mouse_y);
  out.put(mouse_down);
  out.put(typing);
  for (const Backdrop& b : backdrop) {
    out.put(b.visible);
    out.put(b.hspeed);
    out.put(b.vspeed);
  }
  out.put(list_.size());
  out.str(keyboard_string);
  for (const auto& up : list_) {
    const Entity& e = *up;
    out.room(512);
    out.put(e.id);
    out.put(e.kind);
    out.put(e.alive);
    out.put(e.x_);
    out.put(e.y_);
    out.put(e.xstart);
    out.put(e.ystart);
    out.put(e.xprevious);
    out.put(e.yprevious);
    out.put(e.speed);
    out.put(e.direction);
    out.put(e.gravity);
    out.put(e.gravity_direction);
    out.put(e.sprite);
    out.put(e.image_index);
    out.put(e.image_speed);
    out.put(e.image_xscale);
    out.put(e.image_yscale);
    out.put(e.image_alpha);
    out.put(e.visible);
    out.put(e.depth);
    // A running alarm comes one frame nearer in every frame: never the same twice.
    for (int64_t due : e.alarm_due) out.put(due < 0 ? int64_t(-1) : due - frame_);
    out.put(e.next_alarm < 0 ? int64_t(-1) : e.next_alarm - frame_);
    out.put(e.box_ox_);
    out.put(e.box_oy_);
    out.put(e.box_w_);
    out.put(e.box_h_);
    out.put(e.outside_);
    out.put(e.dying_);
    out.str(e.text);
    // The fields set, by id: eight flags are looked at at once, most of them unset.
    const uint8_t* set = e.set_.data();
    const size_t n = e.set_.size();
    // The worst case: every field set, each taking an id and a value, plus the end mark.
    out.room(n * (sizeof(uint32_t) + sizeof(double)) + sizeof(uint32_t));
    for (size_t i = 0; i < n; i += 8) {
      uint64_t any = 0;
      // A full group of eight flags is read as one word and skipped when zero. The shorter tail is
      // not read as a word, which would run past the array; it is walked flag by flag.
      if (i + 8 <= n)
        std::memcpy(&any, set + i, 8);
      else
        any = 1;
      if (!any) continue;
      for (size_t j = i; j < n && j < i + 8; ++j)
        if (set[j]) {
          out.put(uint32_t(j));
          out.put(e.vars_[j]);
        }
    }
    // An end mark no field index uses, so the fields of one entity cannot run into the data of the
    // next.
    out.put(uint32_t(-1));
  }
}

void World::phase(Ev ev) {
  // The count is fixed first: entities created by a handler wait for the next phase. The list may
  // reallocate meanwhile, so list_[i] is read afresh each time, while the entities themselves stay
  // where they are on the heap.
  size_t n = list_.size();
  for (size_t i = 0; i < n; ++i) {
    Entity* e = list_[i].get();
    if (e->alive && has_handler(*e, ev)) fire(*e, ev);
  }
}

void World::pointer_phase(Ev over, Ev any, double x, double y) {
  mouse_x = x;
  mouse_y = y;
  size_t n = list_.size();
  // Hits are gathered before any handler runs, so one that moves or uncovers entities does not
  // change who receives this event. Those removed meanwhile are dropped by the second alive test.
  std::vector<Entity*> hit;
  for (size_t i = 0; i < n; ++i) {
    Entity* e = list_[i].get();
    if (e->alive && has_handler(*e, over) && pointer_over(*e)) hit.push_back(e);
  }
  for (Entity* e : hit)
    if (e->alive) fire(*e, over);
  if (any != Ev::Count) phase(any);
}

void World::alarm_phase() {
  size_t n = list_.size();
  for (size_t i = 0; i < n; ++i) {
    Entity* e = list_[i].get();
    // next_alarm is a lower bound on the due frames of this entity's alarms, which spares looking
    // at all twelve in most frames.
    if (e->next_alarm < 0 || e->next_alarm > frame_) continue;
    for (int a = 0; a < 12 && e->alive; ++a) {
      if (e->alarm_due[a] == frame_) {
        // Cleared before the handler runs, so that the handler can set the same alarm again
        // without its new value being wiped.
        e->alarm_due[a] = -1;
        fire(*e, alarm_event(a));
      }
    }
    // Handlers may have set alarms again; find the earliest one still running.
    e->next_alarm = -1;
    for (int a = 0; a < 12; ++a)
      if (e->alarm_due[a] >= frame_ && (e->next_alarm < 0 || e->alarm_due[a] < e->next_alarm))
        e->next_alarm = e->alarm_due[a];
  }
}

void World::motion_phase() {
  size_t n = list_.size();
  for (size_t i = 0; i < n; ++i) {
    Entity& e = *list_[i];
    if (!e.alive) continue;
    e.xprevious = e.x_;
    e.yprevious = e.y_;
    // Gravity is added as a vector and the sum turned back into speed and direction. Speed 3 at 0
    // with gravity 4 at 270 gives h = 3, v = 4, so speed 5 at about 306.87.
    if (e.gravity != 0) {
      double h = e.speed * dcos(e.direction) + e.gravity * dcos(e.gravity_direction);
      double v = -e.speed * dsin(e.direction) - e.gravity * dsin(e.gravity_direction);
      e.speed = std::hypot(h, v);
      // At a standstill there is no direction to compute, so the old one is kept.
      if (e.speed != 0) e.direction = vec_dir(h, v);
    }
    if (e.speed != 0) {
      e.x_ += e.speed * dcos(e.direction);
      e.y_ -= e.speed * dsin(e.direction);
      // x_ and y_ were written directly, so the index has to be told, as set_pos does.
      reindex(e);
    }
    if (e.image_speed != 0 && e.sprite != kNoSprite) {
      int frames = reg_.sprite_def(e.sprite).frames;
      e.image_index += e.image_speed;
      if (e.image_index >= frames) {
        // The fraction is carried over: with 4 frames, 3.75 + 0.5 = 4.25 goes on at 0.25.
        e.image_index = std::fmod(e.image_index, double(frames));
        fire(e, Ev::AnimationEnd);
      }
    }
    // The AnimationEnd handler may have removed the entity, hence another alive test.
    if (e.alive && has_handler(e, Ev::OutsideRoom)) {
      bool out = outside_screen(e);
      // outside_ makes the event fire once per leaving; the entity must be seen inside again
      // before it can fire anew.
      if (out && !e.outside_) {
        e.outside_ = true;
        fire(e, Ev::OutsideRoom);
      } else if (!out) {
        e.outside_ = false;
      }
    }
  }
}

// Tests a as if placed at (ax, ay) against b where it is. The comparisons are strict, so boxes
// that merely share an edge do not touch.
bool World::touches(const Entity& a, double ax, double ay, const Entity& b) const {
  if (!a.has_box() || !b.has_box()) return false;
  double l = ax + a.box_ox_, t = ay + a.box_oy_;
  return l < b.bbox_right() && b.bbox_left() < l + a.box_w_ && t < b.bbox_bottom() &&
         b.bbox_top() < t + a.box_h_;
}

void World::collision_phase() {
  size_t n = list_.size();
  std::vector<Entity*> near;
  for (size_t i = 0; i < n; ++i) {
    Entity* e = list_[i].get();
    if (!e->alive || !e->has_box()) continue;
    const auto& cl = reg_.def(e->kind).collide;
    if (cl.empty()) continue;
    near.clear();
    double l = e->bbox_left(), t = e->bbox_top(), r = e->bbox_right(), b = e->bbox_bottom();
    // The query only collects candidates. Handlers run after it has finished, since they may move,
    // create or remove entities and so change the index.
    index_.query(l, t, r, b, [&](const IndexSlot& s) {
      if (s.e != e && s.overlaps(l, t, r, b)) near.push_back(s.e);
    });
    if (near.empty()) continue;
    // Ids rise with creation, so this order makes handlers run oldest partner first, whatever
    // order the index yields.
    std::sort(near.begin(), near.end(), [](Entity* a, Entity* b) { return a->id < b->id; });
    for (const auto& [target, fn] : cl) {
      for (Entity* o : near) {
        if (!e->alive) break;
        // Tested again before each call, because an earlier handler may have moved or removed
        // either entity. One that only now moves into contact is not among the candidates.
        if (o->alive && is_a(*o, target) && touches(*e, e->x_, e->y_, *o)) fn(*this, *e, *o);
      }
      if (!e->alive) break;
    }
  }
}

void World::draw_phase() {
  draws_.clear();
  draws_.reserve(list_.size() + 32);
  std::vector<Entity*> order;
  order.reserve(list_.size());
  for (auto& up : list_)
    if (up->alive && up->visible) order.push_back(up.get());
  // Greater depth is drawn first and so ends up behind; the stable sort leaves equal depths in
  // creation order.
  std::stable_sort(order.begin(), order.end(),
                   [](const Entity* a, const Entity* b) { return a->depth > b->depth; });
  for (Entity* e : order) {
    if (!e->alive) continue;
    drawing_layer_ = reg_.def(e->kind).drawn;
    // A Draw handler replaces the default drawing; it has to call draw_self itself if the sprite
    // is still wanted.
    if (has_handler(*e, Ev::Draw))
      fire(*e, Ev::Draw);
    else if (e->sprite != kNoSprite)
      draw_self(*e);
  }
  drawing_layer_ = Layer::Screen;
}

void World::end_of_frame() {
  // Compact the list; creation order is kept.
  size_t w = 0;
  // Dead entities are freed here, not when destroyed, which keeps pointers to them usable for the
  // rest of the frame. slot_ must keep matching the position in list_.
  for (size_t r = 0; r < list_.size(); ++r) {
    if (list_[r]->alive) {
      if (w != r) list_[w] = std::move(list_[r]);
      list_[w]->slot_ = uint32_t(w);
      ++w;
    }
  }
  list_.resize(w);
  // Quitting wins over a pending restart, and a restart over a pending screen change.
  if (quit_) {
    pf.quit_started();
    return;
  }
  if (pending_restart_game_) {
    pending_restart_game_ = false;
    pending_screen_ = kNoScreen;
    enter_screen_now(startup_screen);
  } else if (pending_screen_ != kNoScreen) {
    ScreenId s = pending_screen_;
    // Cleared before entering, so a goto_screen made by the new screen's layout survives and is
    // carried out a frame later.
    pending_screen_ = kNoScreen;
    enter_screen_now(s);
  }
}

// ---------------------------------------------------------------- entities

void World::count_add(KindId k, int d) {
  // Counts for every kind in the ancestry, which lets count() include derived kinds without a
  // scan.
  const auto& isa = reg_.def(k).isa;
  for (size_t i = 0; i < counts_.size(); ++i)
    if (isa.test(i)) counts_[i] += d;
}

void World::reindex(Entity& e) {
  if (e.indexed_) index_.update(e, solid_[size_t(e.kind)]);
}

Entity& World::create(KindId k, double x, double y) {
  auto up = std::make_unique<Entity>();
  Entity& e = *up;
  e.id = next_id_++;
  e.kind = k;
  e.x_ = x;
  e.y_ = y;
  e.xstart = e.xprevious = x;
  e.ystart = e.yprevious = y;
  const KindDef& d = reg_.def(k);
  e.visible = d.visible;
  e.depth = d.depth;
  if (d.sprite != kNoSprite) {
    e.sprite = d.sprite;
    const SpriteDef& sd = reg_.sprite_def(d.sprite);
    e.box_w_ = sd.w;
    e.box_h_ = sd.h;
  }
  e.slot_ = uint32_t(list_.size());
  list_.push_back(std::move(up));
  count_add(k, 1);
  index_insert(e);
  // Fired last: the handler already finds the entity listed, counted and indexed. It may also
  // destroy it, so the returned entity can be dead.
  fire(e, Ev::Create);
  return e;
}

void World::destroy(Entity& e) {
  // dying_ stops a Destroy handler that destroys its own entity from recursing. During that
  // handler the entity is still alive, counted and indexed.
  if (!e.alive || e.dying_) return;
  e.dying_ = true;
  fire(e, Ev::Destroy);
  remove_silently(e);
}

void World::remove_silently(Entity& e) {
  if (!e.alive) return;
  e.alive = false;
  index_.remove(e);
  count_add(e.kind, -1);
}

void World::change_kind(Entity& e, KindId k) {
  if (!e.alive) return;
  fire(e, Ev::Destroy);
  // The Destroy handler may have removed the entity, whose count has then already been taken back.
  if (!e.alive) return;
  count_add(e.kind, -1);
  e.kind = k;
  count_add(k, 1);
  const KindDef& d = reg_.def(k);
  // A new kind without a sprite leaves the old sprite and box in place.
  if (d.sprite != kNoSprite) set_sprite(e, d.sprite);
  reindex(e);  // the kind and its solidity are part of the index
  fire(e, Ev::Create);
}

Entity* World::first(KindId k) {
  for (auto& up : list_)
    if (up->alive && is_a(*up, k)) return up.get();
  return nullptr;
}

Entity* World::by_id(EntityId id) {
  for (auto& up : list_)
    if (up->alive && up->id == id) return up.get();
  return nullptr;
}

void World::destroy_all(KindId k) {
  each(k, [&](Entity& e) { destroy(e); });
}

void World::remove_all_silently(KindId k) {
  each(k, [&](Entity& e) { remove_silently(e); });
}

// ---------------------------------------------------------------- position and boxes

void World::set_pos(Entity& e, double x, double y) {
  if (e.x_ == x && e.y_ == y) return;
  e.x_ = x;
  e.y_ = y;
  reindex(e);
}

void World::snap(Entity& e, double grid) {
  // Halves round away from zero: on a grid of 16, 24 goes to 32 and -24 to -32. The grid must not
  // be 0.
  set_pos(e, std::round(e.x_ / grid) * grid, std::round(e.y_ / grid) * grid);
}

void World::set_motion(Entity& e, double speed, double direction) {
  e.speed = speed < 0 ? 0 : speed;
  e.direction = norm_dir(direction);
}

double World::hspeed(const Entity& e) const {
  return e.speed * dcos(e.direction);
}
double World::vspeed(const Entity& e) const {
  return -e.speed * dsin(e.direction);
}

void World::set_sprite(Entity& e, SpriteId s) {
  // Setting the same sprite again leaves a box changed by set_box untouched.
  if (e.sprite == s) return;
  e.sprite = s;
  if (s == kNoSprite) {
    set_box(e, 0, 0, 0, 0);
  } else {
    const SpriteDef& sd = reg_.sprite_def(s);
    set_box(e, 0, 0, sd.w, sd.h);
  }
}

void World::set_box(Entity& e, double ox, double oy, double w, double h) {
  bool was = e.indexed_;
  // Taken out under the old box and put back under the new one; a dead entity is not put back.
  if (was) index_.remove(e);
  e.box_ox_ = ox;
  e.box_oy_ = oy;
  e.box_w_ = w;
  e.box_h_ = h;
  if (e.alive) index_insert(e);
}

bool World::place_meeting(const Entity& e, double x, double y, KindId k) {
  if (!e.has_box()) return false;
  double l = x + e.box_ox_, t = y + e.box_oy_, r = l + e.box_w_, b = t + e.box_h_;
  return index_.query_until(l, t, r, b, [&](const IndexSlot& s) {
    return s.e != &e && s.overlaps(l, t, r, b) && (k == kAnyKind || kind_is(s.kind, k));
  });
}

bool World::place_empty(const Entity& e, double x, double y) {
  return !place_meeting(e, x, y, kAnyKind);
}

bool World::place_free(const Entity& e, double x, double y) {
  if (!e.has_box()) return true;
  double l = x + e.box_ox_, t = y + e.box_oy_, r = l + e.box_w_, b = t + e.box_h_;
  return !index_.query_until(l, t, r, b, [&](const IndexSlot& s) {
    return s.e != &e && s.solid && s.overlaps(l, t, r, b);
  });
}

bool World::box_meeting(double x, double y, double w, double h, KindId k, bool solid_only) {
  return index_.query_until(x, y, x + w, y + h, [&](const IndexSlot& s) {
    if (k != kAnyKind && !kind_is(s.kind, k)) return false;
    if (solid_only && !s.solid) return false;
    return s.overlaps(x, y, x + w, y + h);
  });
}

Entity* World::instance_position(double x, double y, KindId k) {
  Entity* found = nullptr;
  index_.query(x, y, x + 1e-9, y + 1e-9, [&](const IndexSlot& s) {
    if (k != kAnyKind && !kind_is(s.kind, k)) return;
    // Left and top edges belong to the box, right and bottom ones do not, so a point on the edge
    // between two adjoining boxes hits one of them. Where boxes overlap, the lowest id, the oldest
    // entity, wins.
    if (x >= s.x1 && x < s.x2 && y >= s.y1 && y < s.y2)
      if (!found || s.e->id < found->id) found = s.e;
  });
  return found;
}

void World::position_destroy(double x, double y) {
  std::vector<Entity*> hit;
  index_.query(x, y, x + 1e-9, y + 1e-9, [&](const IndexSlot& s) {
    if (x >= s.x1 && x < s.x2 && y >= s.y1 && y < s.y2) hit.push_back(s.e);
  });
  std::sort(hit.begin(), hit.end(), [](Entity* a, Entity* b) { return a->id < b->id; });
  // Destroying waits until the query is over, as it changes the index. An entity already removed
  // by an earlier handler is passed over by destroy.
  for (Entity* e : hit) destroy(*e);
}

bool World::outside_screen(const Entity& e) const {
  if (!e.has_box()) return e.x_ < 0 || e.y_ < 0 || e.x_ >= kScreenW || e.y_ >= kScreenH;
  // An entity with a box is outside only once the whole box is; one without is judged by its
  // position alone.
  return e.bbox_right() <= 0 || e.bbox_bottom() <= 0 || e.bbox_left() >= kScreenW ||
         e.bbox_top() >= kScreenH;
}

bool World::pointer_over(const Entity& e) const {
  return e.has_box() && mouse_x >= e.bbox_left() && mouse_x < e.bbox_right() &&
         mouse_y >= e.bbox_top() && mouse_y < e.bbox_bottom();
}

// ---------------------------------------------------------------- alarms

void World::set_alarm(Entity& e, int n, int frames) {
  if (n < 0 || n > 11) return;
  e.alarm_due[n] = frames > 0 ? frame_ + frames : -1;
  // Only ever lowers next_alarm. Clearing or postponing the earliest alarm leaves it too early,
  // which is harmless: alarm_phase then finds nothing due and works it out afresh.
  if (frames > 0 && (e.next_alarm < 0 || e.alarm_due[n] < e.next_alarm))
    e.next_alarm = e.alarm_due[n];
}

int World::alarm(const Entity& e, int n) const {
  if (n < 0 || n > 11 || e.alarm_due[n] < 0) return -1;
  return int(e.alarm_due[n] - frame_);
}

void World::set_alarm_all(KindId k, int n, int frames) {
  each(k, [&](Entity& e) { set_alarm(e, n, frames); });
}

void World::randomize() {
  rng.seed_with(randomize_seed);
}

// ---------------------------------------------------------------- screens

const std::string& World::screen_name() const {
  static const std::string none;
  return screen_ == kNoScreen ? none : reg_.screen_def(screen_).name;
}

void World::goto_screen(ScreenId s) {
  if (s != kNoScreen) pending_screen_ = s;
}

void World::restart_screen() {
  pending_screen_ = screen_;
}
void World::restart_game() {
  pending_restart_game_ = true;
}
void World::quit() {
  quit_ = true;
}

void World::clear_entities() {
  // Leaving a screen removes its entities without their removal handling.
  for (auto& up : list_) up->alive = false;
  // The index holds pointers to the entities, so it is emptied before the list frees them.
  index_.clear();
  list_.clear();
  std::fill(counts_.begin(), counts_.end(), 0);
}

void World::enter_screen_now(ScreenId s) {
  if (s == kNoScreen) return;
  clear_entities();
  backdrop = {};
  typing = false;  // a keyboard left behind with its screen types nothing more
  // Set before the layout runs, so that Create handlers of the entities it builds already see the
  // new screen.
  screen_ = s;
  ++screen_starts_;
  pf.screen_started(s);
  const ScreenDef& d = reg_.screen_def(s);
  if (d.layout) d.layout(*this);
}

Color World::background() const {
  return screen_ == kNoScreen ? 0 : reg_.screen_def(screen_).background;
}

// ---------------------------------------------------------------- drawing

DrawItem& World::add_draw(DrawItem::Type type, double x, double y, Color c) {
  // The reference lasts only until the next item is added, which may move the whole list.
  DrawItem& d = draws_.emplace_back();
  d.type = type;
  d.layer = drawing_layer_;
  d.x = x;
  d.y = y;
  d.color = c;
  return d;
}

DrawItem& World::draw_sprite(SpriteId s, int frame, double x, double y, double xscale,
                             double yscale, double alpha, Color blend) {
  if (s == kNoSprite) {
    // Reset each time, so that what one caller wrote into the scratch item does not reach the
    // next.
    not_drawn_ = DrawItem();
    return not_drawn_;
  }
  DrawItem& d = add_draw(DrawItem::Sprite, x, y, blend);
  d.sprite = s;
  int frames = reg_.sprite_def(s).frames;
  // Wraps in both directions, as % keeps the sign: with 4 frames, -1 gives 3 and 9 gives 1.
  d.frame = frames > 0 ? ((frame % frames) + frames) % frames : 0;
  d.xscale = xscale;
  d.yscale = yscale;
  d.alpha = alpha;
  return d;
}

DrawItem& World::draw_self(const Entity& e) {
  // Floor before the conversion, which would cut towards zero: -0.5 becomes -1 and so the last
  // frame, not the first.
  return draw_sprite(e.sprite, whole(std::floor(e.image_index)), e.x_, e.y_, e.image_xscale,
                     e.image_yscale, e.image_alpha);
}

DrawItem& World::draw_text(double x, double y, std::string text, Color c, HAlign ha, VAlign va,
                           Font f, double scale) {
  DrawItem& d = add_draw(DrawItem::Text, x, y, c);
  d.halign = ha;
  d.valign = va;
  d.font = f;
  d.xscale = d.yscale = scale;
  d.text = std::move(text);
  return d;
}

DrawItem& World::draw_rect(double x1, double y1, double x2, double y2, Color c, bool outline,
                           double alpha) {
  DrawItem& d = add_draw(DrawItem::Rect, x1, y1, c);
  d.x2 = x2;
  d.y2 = y2;
  d.outline = outline;
  d.alpha = alpha;
  return d;
}

// ---------------------------------------------------------------- hashing

namespace {
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void num(double d) {
    if (d == 0) d = 0;  // -0 and 0 hash alike
    uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    bytes(&u, sizeof u);
  }
  void i64(int64_t v) { bytes(&v, sizeof v); }
  void str(const std::string& s) {
    i64(int64_t(s.size()));
    bytes(s.data(), s.size());
  }
};
}  // namespace

// Kinds, sprites, screens and fields enter by name, never by id, so two builds that number
// them differently hash alike; an entity's fields are summed so their order cannot matter.
uint64_t World::hash() const {
  Fnv f;
  for (const auto& fi : record_fields()) {
    if (fi.is_text)
      f.str(st.*fi.text);
    else
      f.num(st.*fi.num);
  }
  for (int i = 0; i < 4; ++i) f.i64(int64_t(rng.state()[i]));
  f.str(screen_ == kNoScreen ? std::string() : reg_.screen_def(screen_).name);
  for (const auto& up : list_) {
    const Entity& e = *up;
    if (!e.alive) continue;
    f.i64(e.id);
    f.str(reg_.def(e.kind).name);
    f.num(e.x_);
    f.num(e.y_);
    f.num(e.speed);
    f.num(e.direction);
    f.num(e.gravity);
    f.num(e.image_index);
    f.str(e.sprite == kNoSprite ? std::string() : reg_.sprite_def(e.sprite).name);
    // Taken as frames left, so that equal worlds hash alike at different frame numbers.
    for (int a = 0; a < 12; ++a) f.i64(e.alarm_due[a] < 0 ? -1 : e.alarm_due[a] - frame_);
    uint64_t fields = 0;
    e.each_field([&](FieldId id, double v) {
      Fnv one;
      one.str(reg_.field_name(id));
      one.num(v);
      fields += one.h;
    });
    f.i64(int64_t(fields));
  }
  return f.h;
}

}  // namespace cubi
