// Kinds, sprites, sounds and screens by name; inheritance resolution.
#include "runtime/registry.h"

#include <cstdio>
#include <cstdlib>

namespace cubi {

// A sound's id is the size of `sounds_` just before the push, so ids follow the catalog's order
// from 0. The index entry has to be made before the push, or each id would be one too high.
Registry::Registry() {
  for (const auto& s : sound_catalog()) {
    sound_index_.emplace(s.name, SoundId(sounds_.size()));
    sounds_.push_back(s);
  }
}

KindId Registry::kind(std::string_view name) {
  auto it = kind_index_.find(std::string(name));
  if (it != kind_index_.end()) return it->second;
  // Valid ids run from 0 to 511, because `isa` holds one bit for each of `kMaxKinds` kinds and
  // finalize() sets the bit at the kind's id.
  if (kinds_.size() >= size_t(kMaxKinds)) {
    std::fprintf(stderr, "too many entity kinds\n");
    std::abort();
  }
  KindId id = KindId(kinds_.size());
  KindDef d;
  d.name = std::string(name);
  d.id = id;
  kinds_.push_back(std::move(d));
  kind_index_.emplace(std::string(name), id);
  // The new kind's resolved handlers and `isa` stay empty until finalize() runs again.
  finalized_ = false;
  return id;
}

// The kind may exist already, named earlier as a base or a collision target; it keeps its id and
// whatever was set on it, and only code, parent and `defined` are overwritten. Handlers chained
// onto the returned reference take effect at the next finalize().
KindDef& Registry::define(std::string_view name, int code, KindId parent) {
  KindId id = kind(name);
  KindDef& d = kinds_[size_t(id)];
  d.code = code;
  d.parent = parent;
  d.defined = true;
  finalized_ = false;
  return d;
}

KindId Registry::find_kind(std::string_view name) const {
  auto it = kind_index_.find(std::string(name));
  return it == kind_index_.end() ? kNoKind : it->second;
}

// A sprite that is only named keeps the default 32 x 32 size and one frame until define_sprite()
// fills it in under the same id.
SpriteId Registry::sprite(std::string_view name) {
  auto it = sprite_index_.find(std::string(name));
  if (it != sprite_index_.end()) return it->second;
  SpriteId id = SpriteId(sprites_.size());
  SpriteDef d;
  d.name = std::string(name);
  sprites_.push_back(d);
  sprite_index_.emplace(std::string(name), id);
  return id;
}

SpriteId Registry::define_sprite(std::string_view name, int w, int h, int frames) {
  SpriteId id = sprite(name);
  SpriteDef& d = sprites_[size_t(id)];
  d.w = w;
  d.h = h;
  d.frames = frames < 1 ? 1 : frames;
  d.defined = true;
  return id;
}

SpriteId Registry::find_sprite(std::string_view name) const {
  auto it = sprite_index_.find(std::string(name));
  return it == sprite_index_.end() ? kNoSprite : it->second;
}

SoundId Registry::find_sound(std::string_view name) const {
  auto it = sound_index_.find(std::string(name));
  return it == sound_index_.end() ? SoundId(-1) : it->second;
}

SoundId Registry::sound(std::string_view name) const {
  SoundId s = find_sound(name);
  if (s < 0) {
    // The name is printed with an explicit length because a string_view need not end in a null
    // character.
    std::fprintf(stderr, "unknown sound %.*s\n", int(name.size()), name.data());
    std::abort();
  }
  return s;
}

ScreenId Registry::screen(std::string_view name) {
  auto it = screen_index_.find(std::string(name));
  if (it != screen_index_.end()) return it->second;
  ScreenId id = ScreenId(screens_.size());
  ScreenDef d;
  d.name = std::string(name);
  screens_.push_back(d);
  screen_index_.emplace(std::string(name), id);
  return id;
}

ScreenDef& Registry::define_screen(std::string_view name, LayoutFn layout, Color bg) {
  ScreenId id = screen(name);
  ScreenDef& d = screens_[size_t(id)];
  d.layout = layout;
  d.background = bg;
  return d;
}

ScreenId Registry::find_screen(std::string_view name) const {
  auto it = screen_index_.find(std::string(name));
  return it == screen_index_.end() ? kNoScreen : it->second;
}

// Resolved parts are rebuilt from nothing, so a repeated call leaves no stale handlers. Only what
// kinds declare themselves is read, never another kind's resolved result, so a base may have a
// higher id than its derived kind.
void Registry::finalize() {
  for (auto& d : kinds_) {
    d.isa.reset();
    d.h = {};
    d.collide.clear();
    d.drawn = Layer::Screen;
    bool layer_found = false;
    // Walk from the kind itself up to its root; the nearest handler (and layer) wins.
    int guard = 0;
    // The guard ends the walk after 512 steps, so two kinds that name each other as parent cannot
    // loop forever.
    for (KindId k = d.id; k != kNoKind && guard < kMaxKinds;
         k = kinds_[size_t(k)].parent, ++guard) {
      const KindDef& a = kinds_[size_t(k)];
      d.isa.set(size_t(k));
      if (!layer_found && a.has_layer) {
        d.drawn = a.layer;
        layer_found = true;
      }
      // With Step on the kind and both Step and Draw on its base, the kind's Step is kept and Draw
      // comes from the base.
      for (size_t e = 0; e < size_t(kEventCount); ++e)
        if (!d.h[e] && a.own[e]) d.h[e] = a.own[e];
      // Targets are matched by exact id: the nearest handler for a target wins, and within one
      // kind the first declared. Handlers for a target and for that target's base kind both stay
      // in the list.
      for (const auto& [target, fn] : a.own_collide) {
        bool have = false;
        for (const auto& c : d.collide) have = have || c.first == target;
        if (!have) d.collide.emplace_back(target, fn);
      }
    }
  }
  finalized_ = true;
}

void Registry::declare_fields(const std::string_view* names, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const FieldId want = FieldId(field_names_.size());
    // A new name gets the table's old length as its id. With five fields present, a name already
    // at place 2 returns 2 instead of 5 and the program stops.
    if (field(names[i]) != want) {
      std::fprintf(stderr, "internal error: field %.*s declared twice\n", int(names[i].size()),
                   names[i].data());
      std::abort();
    }
  }
}

FieldId Registry::field(std::string_view name) {
  auto it = field_index_.find(std::string(name));
  if (it != field_index_.end()) return it->second;
  FieldId id = FieldId(field_names_.size());
  field_names_.emplace_back(name);
  field_index_.emplace(std::string(name), id);
  return id;
}

FieldId Registry::find_field(std::string_view name) const {
  auto it = field_index_.find(std::string(name));
  return it == field_index_.end() ? FieldId(-1) : it->second;
}

}  // namespace cubi
