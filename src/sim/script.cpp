// The scenario-script runner. The whole script is checked first; a bad line stops it before
// anything runs, so a typo never yields a half-run scenario that looks like a pass.
#include "sim/script.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "game/modules.h"
#include "platform/fs_storage.h"
#include "platform/headless.h"
#include "runtime/format.h"
#include "runtime/world.h"
#include "sim/soak.h"
#include "state/startup.h"

namespace cubi {

bool split_line(const std::string& line, std::vector<Word>& words, std::string& error) {
  words.clear();
  size_t i = 0, n = line.size();
  while (i < n) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Word w;
    if (c == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < n) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < n) {
          char e = line[i++];
          switch (e) {
            case 'n': w.text += '\n'; break;
            case 't': w.text += '\t'; break;
            case '"': w.text += '"'; break;
            case '\\': w.text += '\\'; break;
            default: w.text += '\\'; w.text += e;
          }
          continue;
        }
        w.text += d;
      }
      if (!closed) {
        error = "unterminated text";
        return false;
      }
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w.text += line[i++];
    }
    words.push_back(std::move(w));
  }
  return true;
}

namespace {

bool parse_number(const std::string& s, double& v) {
  if (s.empty()) return false;
  return parse_decimal(s[0] == '+' ? std::string_view(s).substr(1) : std::string_view(s), v);
}

bool parse_count(const std::string& s, long long& v) {
  double d;
  if (!parse_number(s, d) || d < 0 || std::floor(d) != d || d > 1e12) return false;
  v = static_cast<long long>(d);
  return true;
}

struct Line {
  int number = 0;
  std::vector<Word> words;
};

// A printable name: a record field, a runtime value or an entity property.
struct Probe {
  enum Kind { Field, Frame, Screen, Count, Hash, Playing, Entity } kind = Field;
  const FieldInfo* field = nullptr;
  KindId entity_kind = kNoKind;
  int nth = 0;
  std::string prop;
  SoundId sound = -1;
};

const char* const kEntityProps[] = {"x",       "y",     "speed",  "direction", "gravity",
                                    "sprite",  "image", "xstart", "ystart",    "depth",
                                    "visible", "id",    "kind"};

bool parse_probe(const Registry& reg, const std::string& name, Probe& p, std::string& error) {
  if (name == "frame") return p.kind = Probe::Frame, true;
  if (name == "screen") return p.kind = Probe::Screen, true;
  if (name == "hash") return p.kind = Probe::Hash, true;
  if (name.rfind("count:", 0) == 0) {
    p.kind = Probe::Count;
    p.entity_kind = reg.find_kind(name.substr(6));
    if (p.entity_kind == kNoKind) return error = "unknown kind " + name.substr(6), false;
    return true;
  }
  if (name.rfind("playing:", 0) == 0) {
    p.kind = Probe::Playing;
    p.sound = reg.find_sound(name.substr(8));
    if (p.sound < 0) return error = "unknown sound " + name.substr(8), false;
    return true;
  }
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    std::string k = name.substr(0, dot);
    p.prop = name.substr(dot + 1);
    p.kind = Probe::Entity;
    size_t hashpos = k.find('#');
    if (hashpos != std::string::npos) {
      long long nth;
      if (!parse_count(k.substr(hashpos + 1), nth))
        return error = "malformed number in " + name, false;
      p.nth = int(nth);
      k = k.substr(0, hashpos);
    }
    p.entity_kind = reg.find_kind(k);
    if (p.entity_kind == kNoKind) return error = "unknown kind " + k, false;
    for (const char* q : kEntityProps)
      if (p.prop == q) return true;
    if (p.prop.rfind("alarm", 0) == 0) {
      long long a;
      if (parse_count(p.prop.substr(5), a) && a <= 11) return true;
    }
    if (find_field(p.prop) < 0) return error = "unknown field " + p.prop, false;
    return true;
  }
  p.kind = Probe::Field;
  p.field = record_field(name);
  if (!p.field) return error = "unknown field " + name, false;
  return true;
}

// The printed form of a probe's value, and whether it is a number.
std::string probe_value(World& w, const Probe& p, bool& is_number, double& number) {
  is_number = false;
  auto num = [&](double v) {
    is_number = true;
    number = v;
    return format_number(v);
  };
  switch (p.kind) {
    case Probe::Frame: return num(double(w.frame()));
    case Probe::Screen: return json_string(w.screen_name());
    case Probe::Count: return num(w.count(p.entity_kind));
    case Probe::Playing: return num(w.sound_playing(p.sound) ? 1 : 0);
    case Probe::Hash: {
      char b[32];
      std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(w.hash()));
      return b;
    }
    case Probe::Field:
      if (p.field->is_text) return json_string(w.st.*p.field->text);
      return num(w.st.*p.field->num);
    case Probe::Entity: {
      int seen = 0;
      cubi::Entity* found = nullptr;
      for (const auto& up : w.entities()) {
        if (!up->alive || !w.is_a(*up, p.entity_kind)) continue;
        if (seen++ == p.nth) {
          found = up.get();
          break;
        }
      }
      if (!found) return "none";
      const cubi::Entity& e = *found;
      const std::string& q = p.prop;
      if (q == "x") return num(e.x());
      if (q == "y") return num(e.y());
      if (q == "speed") return num(e.speed);
      if (q == "direction") return num(e.direction);
      if (q == "gravity") return num(e.gravity);
      if (q == "image") return num(std::floor(e.image_index));
      if (q == "xstart") return num(e.xstart);
      if (q == "ystart") return num(e.ystart);
      if (q == "depth") return num(e.depth);
      if (q == "visible") return num(e.visible ? 1 : 0);
      if (q == "id") return num(e.id);
      if (q == "sprite")
        return json_string(e.sprite == kNoSprite ? "" : w.reg().sprite_def(e.sprite).name);
      if (q == "kind") return json_string(w.reg().def(e.kind).name);
      if (q.rfind("alarm", 0) == 0) return num(w.alarm(e, std::atoi(q.c_str() + 5)));
      return num(e.get(find_field(q)));
    }
  }
  return "";
}

std::string color_hex(Color c) {
  char b[16];
  std::snprintf(b, sizeof b, "#%06X", unsigned(c & 0xFFFFFF));
  return b;
}

class Runner {
 public:
  Runner(const HostFactory& factory, std::ostream& out, std::ostream& err,
         const std::vector<std::string>& host_commands)
      : factory_(factory), out_(out), err_(err), host_commands_(host_commands) {}

  int check(const std::string& text) { return parse(text) ? 0 : 2; }

  int run(const std::string& text) {
    if (!parse(text)) return 2;
    for (const Line& l : lines_) {
      int rc = exec(l);
      if (rc >= 0) return rc;
      if (quit_) break;
    }
    return 0;
  }

 private:
  bool fail(int line, const std::string& msg) {
    err_ << "line " << line << ": " << msg << "\n";
    return false;
  }

  bool parse(const std::string& text) {
    const Registry& reg = game_registry();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool any_world = false;
    bool uses_events = false;
    while (std::getline(in, raw)) {
      ++number;
      Line l;
      l.number = number;
      std::string error;
      if (!split_line(raw, l.words, error)) return fail(number, error);
      if (l.words.empty()) continue;
      if (!check(reg, l, any_world)) return false;
      const std::string& c = l.words[0].text;
      if (c == "events" || c == "dump") uses_events = true;
      lines_.push_back(std::move(l));
    }
    // Recording costs little, but a script that never asks for events need not pay at all.
    setup_.record_events = uses_events;
    return true;
  }

  bool need(const Line& l, size_t n) {
    if (l.words.size() != n + 1)
      return fail(l.number, l.words[0].text + " takes " + std::to_string(n) + " argument" +
                                (n == 1 ? "" : "s"));
    return true;
  }

  bool number_arg(const Line& l, size_t i) {
    double v;
    if (l.words[i].quoted || !parse_number(l.words[i].text, v))
      return fail(l.number, "malformed number " + l.words[i].text);
    return true;
  }

  bool check(const Registry& reg, const Line& l, bool& any_world) {
    const std::string& c = l.words[0].text;
    if (l.words[0].quoted) return fail(l.number, "unknown command \"" + c + "\"");
    auto setup_only = [&]() {
      if (any_world) return fail(l.number, c + " must come before the game starts");
      return true;
    };
    if (c == "seed") {
      long long v;
      if (!need(l, 1) || !setup_only()) return false;
      if (!parse_count(l.words[1].text, v))
        return fail(l.number, "malformed number " + l.words[1].text);
      return true;
    }
    if (c == "device") {
      if (!need(l, 1) || !setup_only()) return false;
      const std::string& d = l.words[1].text;
      if (d != "desktop" && d != "android" && d != "ios")
        return fail(l.number, "unknown device " + d + " (desktop, android or ios)");
      return true;
    }
    if (c == "network") {
      if (!need(l, 1) || !setup_only()) return false;
      if (l.words[1].text != "on" && l.words[1].text != "off")
        return fail(l.number, "network takes on or off");
      return true;
    }
    if (c == "savedir") return need(l, 1) && setup_only();
    any_world = true;
    if (c == "start" || c == "back" || c == "events" || c == "draws" || c == "dump")
      return need(l, 0);
    if (c == "goto") {
      if (!need(l, 1)) return false;
      if (reg.find_screen(l.words[1].text) == kNoScreen)
        return fail(l.number, "unknown screen " + l.words[1].text);
      return true;
    }
    if (c == "set") {
      if (!need(l, 2)) return false;
      const FieldInfo* f = record_field(l.words[1].text);
      if (!f) return fail(l.number, "unknown field " + l.words[1].text);
      if (!f->is_text) return number_arg(l, 2);
      return true;
    }
    if (c == "clear") {
      for (size_t i = 1; i < l.words.size(); ++i)
        if (reg.find_kind(l.words[i].text) == kNoKind)
          return fail(l.number, "unknown kind " + l.words[i].text);
      return true;
    }
    if (c == "spawn") {
      if (!need(l, 3)) return false;
      if (reg.find_kind(l.words[1].text) == kNoKind)
        return fail(l.number, "unknown kind " + l.words[1].text);
      return number_arg(l, 2) && number_arg(l, 3);
    }
    if (c == "press" || c == "release" || c == "move" || c == "secondary" || c == "middle")
      return need(l, 2) && number_arg(l, 1) && number_arg(l, 2);
    if (c == "type") {
      if (!need(l, 1)) return false;
      if (!l.words[1].quoted) return fail(l.number, "type takes a quoted text");
      return true;
    }
    if (c == "key") {
      if (!need(l, 1)) return false;
      static const char* keys[] = {"enter", "backspace", "left", "right", "up", "down"};
      for (const char* k : keys)
        if (l.words[1].text == k) return true;
      return fail(l.number, "unknown key " + l.words[1].text);
    }
    if (c == "frames" || c == "soak") {
      long long v;
      if (!need(l, 1)) return false;
      if (!parse_count(l.words[1].text, v))
        return fail(l.number, "malformed number " + l.words[1].text);
      return true;
    }
    if (c == "print") {
      if (l.words.size() < 2) return fail(l.number, "print takes at least one name");
      for (size_t i = 1; i < l.words.size(); ++i) {
        Probe p;
        std::string error;
        if (!parse_probe(reg, l.words[i].text, p, error)) return fail(l.number, error);
      }
      return true;
    }
    if (c == "expect") {
      if (!need(l, 2)) return false;
      Probe p;
      std::string error;
      if (!parse_probe(reg, l.words[1].text, p, error)) return fail(l.number, error);
      return true;
    }
    for (const auto& h : host_commands_)
      if (c == h) return true;
    return fail(l.number, "unknown command " + c);
  }

  World& world() {
    if (!host_) {
      host_ = factory_(setup_);
      host_->world().recording = setup_.record_events;
    }
    return host_->world();
  }

  void ensure_started() {
    World& w = world();
    if (!started_) {
      started_ = true;
      startup_routine(w);
    }
  }

  Key key_of(const std::string& k) {
    if (k == "enter") return Key::Enter;
    if (k == "backspace") return Key::Backspace;
    if (k == "left") return Key::Left;
    if (k == "right") return Key::Right;
    if (k == "up") return Key::Up;
    return Key::Down;
  }

  void print_events(World& w) {
    for (const auto& ev : w.events) out_ << w.format_event(ev) << "\n";
    w.events.clear();
  }

  void dump(World& w) {
    const Registry& reg = w.reg();
    std::ostringstream o;
    o << "{\"frame\":" << w.frame() << ",\"screen\":" << json_string(w.screen_name())
      << ",\"device\":\""
      << (w.device() == DeviceKind::Desktop   ? "desktop"
          : w.device() == DeviceKind::Android ? "android"
                                              : "ios")
      << "\",\"score\":" << format_number(w.st.score) << ",\"state\":{";
    bool first = true;
    for (const auto& f : record_fields()) {
      if (std::string(f.name) == "score") continue;
      o << (first ? "" : ",") << json_string(f.name) << ":"
        << (f.is_text ? json_string(w.st.*f.text) : format_number(w.st.*f.num));
      first = false;
    }
    o << "},\"entities\":[";
    first = true;
    for (const auto& up : w.entities()) {
      const Entity& e = *up;
      if (!e.alive) continue;
      o << (first ? "" : ",") << "{\"id\":" << e.id
        << ",\"kind\":" << json_string(reg.def(e.kind).name) << ",\"x\":" << format_number(e.x())
        << ",\"y\":" << format_number(e.y()) << ",\"speed\":" << format_number(e.speed)
        << ",\"direction\":" << format_number(e.direction)
        << ",\"sprite\":" << json_string(e.sprite == kNoSprite ? "" : reg.sprite_def(e.sprite).name)
        << ",\"image\":" << format_number(std::floor(e.image_index)) << ",\"alarms\":{";
      bool fa = true;
      for (int a = 0; a < 12; ++a) {
        int left = w.alarm(e, a);
        if (left < 0) continue;
        o << (fa ? "" : ",") << "\"" << a << "\":" << left;
        fa = false;
      }
      o << "},\"fields\":{";
      bool ff = true;
      e.each_field([&](FieldId id, double v) {
        o << (ff ? "" : ",") << json_string(field_name(id)) << ":" << format_number(v);
        ff = false;
      });
      o << "}}";
      first = false;
    }
    o << "],\"playing\":[";
    first = true;
    for (size_t s = 0; s < reg.sound_count(); ++s) {
      if (!w.sound_playing(SoundId(s))) continue;
      o << (first ? "" : ",") << json_string(reg.sound_def(SoundId(s)).name);
      first = false;
    }
    o << "],\"events\":[";
    first = true;
    for (const auto& ev : w.events) {
      o << (first ? "" : ",") << json_string(w.format_event(ev));
      first = false;
    }
    w.events.clear();
    o << "]}";
    out_ << o.str() << "\n";
  }

  void draws(World& w) {
    const Registry& reg = w.reg();
    for (const DrawItem& d : w.draws()) {
      switch (d.type) {
        case DrawItem::Sprite:
          out_ << "sprite " << reg.sprite_def(d.sprite).name << " " << d.frame << " "
               << format_number(d.x) << " " << format_number(d.y) << "\n";
          break;
        case DrawItem::Text:
          out_ << "text " << format_number(d.x) << " " << format_number(d.y) << " "
               << json_string(d.text) << "\n";
          break;
        case DrawItem::Rect:
          out_ << "rect " << format_number(d.x) << " " << format_number(d.y) << " "
               << format_number(d.x2) << " " << format_number(d.y2) << " " << color_hex(d.color)
               << "\n";
          break;
      }
    }
  }

  // -1: go on; otherwise the exit status.
  int exec(const Line& l) {
    const std::string& c = l.words[0].text;
    auto arg = [&](size_t i) { return l.words[i].text; };
    auto num = [&](size_t i) {
      double v = 0;
      parse_number(l.words[i].text, v);
      return v;
    };
    if (c == "seed") {
      long long v;
      parse_count(arg(1), v);
      setup_.seed = uint64_t(v);
      return -1;
    }
    if (c == "device") {
      setup_.device = arg(1) == "android" ? DeviceKind::Android
                      : arg(1) == "ios"   ? DeviceKind::Ios
                                          : DeviceKind::Desktop;
      return -1;
    }
    if (c == "network") {
      setup_.network = arg(1) == "on";
      return -1;
    }
    if (c == "savedir") {
      setup_.savedir = arg(1);
      return -1;
    }
    World& w = world();
    if (c == "start") {
      started_ = true;
      w.enter_screen_now(w.startup_screen);
      return -1;
    }
    if (c == "goto") {
      ensure_started();
      w.enter_screen_now(w.reg().find_screen(arg(1)));
      return -1;
    }
    ensure_started();
    if (c == "set") {
      const FieldInfo* f = record_field(arg(1));
      if (f->is_text)
        w.st.*f->text = arg(2);
      else
        w.st.*f->num = num(2);
      return -1;
    }
    if (c == "clear") {
      if (l.words.size() == 1) {
        for (const auto& up : w.entities())
          if (up->alive) w.remove_silently(*up);
      } else {
        for (size_t i = 1; i < l.words.size(); ++i)
          w.remove_all_silently(w.reg().find_kind(arg(i)));
      }
      return -1;
    }
    if (c == "spawn") {
      w.create(w.reg().find_kind(arg(1)), num(2), num(3));
      return -1;
    }
    if (c == "press" || c == "release" || c == "move" || c == "secondary" || c == "middle") {
      InputEvent ev;
      ev.type = c == "press"       ? InputEvent::Press
                : c == "release"   ? InputEvent::Release
                : c == "move"      ? InputEvent::Move
                : c == "secondary" ? InputEvent::Secondary
                                   : InputEvent::Middle;
      ev.x = num(1);
      ev.y = num(2);
      pending_.push_back(ev);
      return -1;
    }
    if (c == "back") {
      pending_.push_back({InputEvent::Back});
      return -1;
    }
    if (c == "type") {
      InputEvent ev{InputEvent::Text};
      ev.text = arg(1);
      pending_.push_back(ev);
      return -1;
    }
    if (c == "key") {
      InputEvent ev{InputEvent::KeyPress};
      ev.key = key_of(arg(1));
      pending_.push_back(ev);
      return -1;
    }
    if (c == "frames") {
      long long n;
      parse_count(arg(1), n);
      static const std::vector<InputEvent> none;
      for (long long i = 0; i < n; ++i) {
        bool on = w.step(pending_);
        pending_.clear();
        host_->after_frame();
        if (!on) {
          out_ << "quit\n";
          quit_ = true;
          return 0;
        }
      }
      return -1;
    }
    if (c == "soak") {
      long long n;
      parse_count(arg(1), n);
      ScriptHost* host = host_.get();
      SoakResult r = soak(
          w, n, setup_.seed, [](void* h) { static_cast<ScriptHost*>(h)->after_frame(); }, host);
      if (!r.ok) {
        out_.flush();
        err_ << "line " << l.number << ": soak: " << r.failure << "\n";
        return 1;
      }
      out_ << "soak " << r.frames << " frames, " << r.screens << " screen changes, ok\n";
      return -1;
    }
    if (c == "print" || c == "expect") {
      if (c == "expect") {
        Probe p;
        std::string error;
        parse_probe(w.reg(), arg(1), p, error);
        bool is_num = false;
        double v = 0;
        std::string got = probe_value(w, p, is_num, v);
        const Word& want = l.words[2];
        bool ok;
        double wv;
        if (is_num && !want.quoted && parse_number(want.text, wv))
          ok = wv == v;
        else if (want.quoted)
          ok = got == json_string(want.text) || got == want.text;
        else
          ok = got == want.text || got == json_string(want.text);
        if (!ok) {
          out_.flush();
          err_ << "line " << l.number << ": expected " << arg(1) << " "
               << (want.quoted ? json_string(want.text) : want.text) << ", got " << got << "\n";
          return 1;
        }
        return -1;
      }
      for (size_t i = 1; i < l.words.size(); ++i) {
        Probe p;
        std::string error;
        parse_probe(w.reg(), arg(i), p, error);
        bool is_num;
        double v;
        out_ << arg(i) << " " << probe_value(w, p, is_num, v) << "\n";
      }
      return -1;
    }
    if (c == "events") {
      print_events(w);
      return -1;
    }
    if (c == "draws") {
      draws(w);
      return -1;
    }
    if (c == "dump") {
      dump(w);
      return -1;
    }
    std::vector<std::string> words;
    for (const auto& wd : l.words) words.push_back(wd.text);
    std::string error;
    if (!host_->run_command(words, error)) {
      err_ << "line " << l.number << ": " << error << "\n";
      return 2;
    }
    return -1;
  }

  const HostFactory& factory_;
  std::ostream& out_;
  std::ostream& err_;
  const std::vector<std::string>& host_commands_;
  std::vector<Line> lines_;
  SimSetup setup_;
  std::unique_ptr<ScriptHost> host_;
  std::vector<InputEvent> pending_;
  bool started_ = false;
  bool quit_ = false;
};

// The headless host: recording platform, save files in a directory of the script's choice.
class HeadlessHost : public ScriptHost {
 public:
  explicit HeadlessHost(const SimSetup& s) : sound_(game_registry()) {
    std::string dir = s.savedir;
    if (dir.empty()) {
      char tmpl[] = "/tmp/cubimora-sim-XXXXXX";
      if (char* d = ::mkdtemp(tmpl)) {
        dir = d;
        temp_dir_ = d;
      }
    }
    storage_ = std::make_unique<FsStorage>(dir);
    device_.device = s.device;
    device_.network = s.network;
    Platform pf;
    pf.sound = &sound_;
    pf.haptics = &haptics_;
    pf.device = &device_;
    pf.storage = storage_.get();
    pf.games = &games_;
    pf.ads = &ads_;
    pf.effects = &effects_;
    world_ = std::make_unique<World>(game_registry(), pf, s.seed);
    world_->startup_screen = game_registry().find_screen("startup");
  }
  ~HeadlessHost() override {
    world_.reset();
    if (!temp_dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(temp_dir_, ec);
    }
  }
  World& world() override { return *world_; }

 private:
  HeadlessSound sound_;
  HeadlessHaptics haptics_;
  HeadlessDevice device_;
  HeadlessGames games_;
  HeadlessAds ads_;
  HeadlessEffects effects_;
  std::unique_ptr<FsStorage> storage_;
  std::unique_ptr<World> world_;
  std::string temp_dir_;
};

}  // namespace

std::unique_ptr<ScriptHost> make_headless_host(const SimSetup& setup) {
  return std::make_unique<HeadlessHost>(setup);
}

int check_script(const std::string& text, std::ostream& err) {
  static const HostFactory none;
  static const std::vector<std::string> no_commands;
  std::ostringstream out;
  Runner r(none, out, err, no_commands);
  return r.check(text);
}

int run_script(const std::string& text, const HostFactory& host, std::ostream& out,
               std::ostream& err, const std::vector<std::string>& host_commands) {
  Runner r(host, out, err, host_commands);
  return r.run(text);
}

}  // namespace cubi
