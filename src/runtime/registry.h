// The registry: entity kinds with their base kinds and handlers, sprites, sounds and screens.
// Built once by the game modules; every World reads it.
#pragma once

#include <array>
#include <bitset>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/draw.h"
#include "runtime/slots.h"
#include "runtime/types.h"

namespace cubi {

class World;
struct Entity;

using Handler = void (*)(World&, Entity&);
using CollideHandler = void (*)(World&, Entity& self, Entity& other);
using LayoutFn = void (*)(World&);

constexpr int kMaxKinds = 512;

struct KindDef {
  std::string name;
  int code = 0;  // the game's numeric kind code, 0 when it has none
  KindId id = kNoKind;
  KindId parent = kNoKind;
  bool defined = false;
  // Defaults given to each new entity of this kind.
  SpriteId sprite = kNoSprite;
  bool solid = false;
  bool visible = true;
  int depth = 0;
  // The layer of what its entities draw (look at `drawn` after finalize: a kind that says
  // nothing takes its base kind's).
  Layer layer = Layer::Screen;
  bool has_layer = false;
  Layer drawn = Layer::Screen;

  // Handlers this kind declares itself.
  std::array<Handler, kEventCount> own{};
  std::vector<std::pair<KindId, CollideHandler>> own_collide;

  // Resolved by Registry::finalize: own handlers, else the nearest base kind's.
  std::array<Handler, kEventCount> h{};
  std::vector<std::pair<KindId, CollideHandler>> collide;
  std::bitset<kMaxKinds> isa;  // this kind and every base kind

  KindDef& on(Ev ev, Handler fn) {
    own[size_t(ev)] = fn;
    return *this;
  }
  KindDef& on_alarm(int n, Handler fn) { return on(alarm_event(n), fn); }
  // Called when an entity of this kind touches one of `other` (derived kinds included).
  KindDef& on_collide(KindId other, CollideHandler fn) {
    own_collide.emplace_back(other, fn);
    return *this;
  }
  KindDef& with_sprite(SpriteId s) {
    sprite = s;
    return *this;
  }
  KindDef& with_solid(bool s = true) {
    solid = s;
    return *this;
  }
  KindDef& with_depth(int d) {
    depth = d;
    return *this;
  }
  KindDef& drawn_on(Layer l) {
    layer = l;
    has_layer = true;
    return *this;
  }
  KindDef& with_visible(bool v) {
    visible = v;
    return *this;
  }
};

struct SpriteDef {
  std::string name;
  int w = 32, h = 32, frames = 1;
  bool defined = false;
};

struct SoundDef {
  std::string name;
  int length_ms = 0;  // rendered length; a music track loops after it
  bool music = false;
};

struct ScreenDef {
  std::string name;
  LayoutFn layout = nullptr;
  Color background = 0x000000;
  bool play = false;  // a play screen (Back opens the in-game menu)
};

class Registry {
 public:
  Registry();

  // Kinds. kind() finds a kind by name or declares it; define() gives it its code and base.
  KindId kind(std::string_view name);
  KindDef& define(std::string_view name, int code = 0, KindId parent = kNoKind);
  KindDef& def(KindId k) { return kinds_[size_t(k)]; }
  const KindDef& def(KindId k) const { return kinds_[size_t(k)]; }
  KindId find_kind(std::string_view name) const;  // kNoKind when unknown
  size_t kind_count() const { return kinds_.size(); }

  // Sprites: sprite() finds or declares, define_sprite() gives the size and frame count.
  SpriteId sprite(std::string_view name);
  SpriteId define_sprite(std::string_view name, int w, int h, int frames = 1);
  const SpriteDef& sprite_def(SpriteId s) const { return sprites_[size_t(s)]; }
  SpriteId find_sprite(std::string_view name) const;
  size_t sprite_count() const { return sprites_.size(); }

  // Sounds come from the fixed catalog; asking for an unknown name is a programming error.
  SoundId sound(std::string_view name) const;
  SoundId find_sound(std::string_view name) const;  // -1 when unknown
  const SoundDef& sound_def(SoundId s) const { return sounds_[size_t(s)]; }
  size_t sound_count() const { return sounds_.size(); }

  ScreenId screen(std::string_view name);
  ScreenDef& define_screen(std::string_view name, LayoutFn layout, Color bg = 0x000000);
  const ScreenDef& screen_def(ScreenId s) const { return screens_[size_t(s)]; }
  ScreenDef& screen_def_mut(ScreenId s) { return screens_[size_t(s)]; }
  ScreenId find_screen(std::string_view name) const;
  size_t screen_count() const { return screens_.size(); }

  // Entity fields: an id is the name's place in one table. declare_fields() lays a fixed
  // table down first (the game's, so its ids are known when it is compiled); field() finds a
  // name or appends it.
  void declare_fields(const std::string_view* names, size_t n);
  FieldId field(std::string_view name);
  FieldId find_field(std::string_view name) const;  // -1 when unknown
  const std::string& field_name(FieldId id) const { return field_names_[size_t(id)]; }
  size_t field_count() const { return field_names_.size(); }

  // What a module looked up when it registered (its kind, sprite, sound and screen ids, see
  // game/slots.h): filled at registration, read by every world, so none sits in a global.
  template <class T>
  T& ids() {
    return ids_.get<T>();
  }
  template <class T>
  const T& ids() const {
    return ids_.made<T>();
  }

  // Resolves inheritance. Safe to call again after more definitions.
  void finalize();
  bool finalized() const { return finalized_; }

 private:
  std::deque<KindDef> kinds_;  // a deque: references stay valid as it grows
  std::unordered_map<std::string, KindId> kind_index_;
  std::deque<SpriteDef> sprites_;
  std::unordered_map<std::string, SpriteId> sprite_index_;
  std::deque<SoundDef> sounds_;
  std::unordered_map<std::string, SoundId> sound_index_;
  std::deque<ScreenDef> screens_;
  std::unordered_map<std::string, ScreenId> screen_index_;
  std::deque<std::string> field_names_;
  std::unordered_map<std::string, FieldId> field_index_;
  SlotTable<kIdSlots> ids_;
  bool finalized_ = false;
};

// The sound catalog: every sound of the game with its length.
const std::vector<SoundDef>& sound_catalog();

}  // namespace cubi
