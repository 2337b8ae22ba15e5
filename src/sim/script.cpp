// The scenario-script runner. The whole script is checked first; a bad line stops it before
// anything runs, so a typo never yields a half-run scenario that looks like a pass.
#include "sim/script.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "controls/controls.h"
#include "game/modules.h"
#include "platform/fs_storage.h"
#include "platform/headless.h"
#include "runtime/format.h"
#include "runtime/world.h"
#include "sim/soak.h"
#include "state/startup.h"

namespace cubi {

// Cuts one script line into words at spaces, tabs and carriage returns. A '#' starts a comment
// where a word would begin, so `tap Foo#1 # note` gives the two words `tap` and `Foo#1`. On
// failure `error` is set and `words` keeps what was read so far.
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
    // A quote opens a text just at the start of a word; inside a bare word it is an ordinary
    // character. The flag is kept so that `""` counts as a word and a quoted number can be told
    // from a bare one.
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
        // A backslash that ends the line has nothing to escape: it is taken as itself, and the
        // text is then reported as unterminated. An unknown escape such as `\q` keeps both its
        // characters.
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

// Reads a whole word as a number. The leading plus is cut off here before parse_decimal sees the
// rest, so `+5` reads as 5, while a lone `+` is refused.
bool parse_number(const std::string& s, double& v) {
  if (s.empty()) return false;
  // One plus sign is allowed, but not before another sign ("+-1").
  if (s[0] == '+' && (s.size() == 1 || s[1] == '+' || s[1] == '-')) return false;
  return parse_decimal(s[0] == '+' ? std::string_view(s).substr(1) : std::string_view(s), v);
}

// A whole number from 0 to 1e12. That bound keeps the conversion to long long in range, and a
// double still holds every whole number of that size exactly.
bool parse_count(const std::string& s, long long& v) {
  double d;
  if (!parse_number(s, d) || d < 0 || std::floor(d) != d || d > 1e12) return false;
  v = static_cast<long long>(d);
  return true;
}

// An entity's place among the live entities of its kind: plain digits, no sign, no exponent.
bool parse_index(const std::string& s, long long& v) {
  // Nine digits at most, so the largest result is 999999999 and parse_target can narrow it to int
  // without overflow.
  if (s.empty() || s.size() > 9) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

// An entity named by KIND or KIND#N.
struct TargetName {
  // Without a `#N` the place stays 0, the first live entity of the kind.
  KindId kind = kNoKind;
  int nth = 0;
};

// Splits at the first '#': `Foo#2` gives kind Foo and place 2, and `Foo#1#2` fails because `1#2`
// is not plain digits. This looks at the registry and not at the world, so a script can be checked
// before there is one; whether such an entity is alive is found out when the line runs.
bool parse_target(const Registry& reg, const std::string& text, TargetName& t, std::string& error) {
  std::string k = text;
  size_t hashpos = k.find('#');
  if (hashpos != std::string::npos) {
    long long nth;
    if (!parse_index(k.substr(hashpos + 1), nth))
      return error = "malformed number in " + text, false;
    t.nth = int(nth);
    k = k.substr(0, hashpos);
  }
  t.kind = reg.find_kind(k);
  if (t.kind == kNoKind) return error = "unknown kind " + k, false;
  return true;
}

// A checked script line: its number counts from 1 and includes blank and comment lines, so
// messages match the script's text. Word 0 is the command, and its arguments start at 1.
struct Line {
  int number = 0;
  std::vector<Word> words;
};

// The n-th live entity of kind k (derived kinds included), in creation order.
const Entity* nth_entity(const World& w, KindId k, int n) {
  // Places count from 0 and skip dead entities, so `#1` is the second live match, and an entity's
  // place moves down when an earlier one dies. Null when there are too few.
  int seen = 0;
  for (const auto& up : w.entities()) {
    if (!up->alive || !w.is_a(*up, k)) continue;
    if (seen++ == n) return up.get();
  }
  return nullptr;
}

// A printable name: a record field, a runtime value or an entity property.
struct Probe {
  enum Kind { Field, Frame, Screen, Count, Hash, Playing, Entity, Focus, CursorCol, CursorRow };
  Kind kind = Field;
  const FieldInfo* field = nullptr;
  KindId entity_kind = kNoKind;
  int nth = 0;
  std::string prop;
  SoundId sound = -1;
};

// The built-in properties of an entity. parse_probe accepts a name found here before it looks at
// the registry's fields, so a new entry also needs its own branch in probe_value, which otherwise
// takes it for a field name.
const char* const kEntityProps[] = {"x",       "y",     "speed",  "direction", "gravity",
                                    "sprite",  "image", "xstart", "ystart",    "depth",
                                    "visible", "id",    "kind"};

// Turns a name into a Probe that probe_value can read without further checks. Fixed names are
// tried first, then the `count:` and `playing:` prefixes, then names with a dot, and last the
// record fields. It needs no world, which lets check_arg use it before the game exists.
bool parse_probe(const Registry& reg, const std::string& name, Probe& p, std::string& error) {
  if (name == "frame") return p.kind = Probe::Frame, true;
  if (name == "screen") return p.kind = Probe::Screen, true;
  if (name == "hash") return p.kind = Probe::Hash, true;
  // Keyboard play: the highlighted button's kind ("none" while hidden), the cursor's cell.
  if (name == "focus") return p.kind = Probe::Focus, true;
  if (name == "cursor:col") return p.kind = Probe::CursorCol, true;
  if (name == "cursor:row") return p.kind = Probe::CursorRow, true;
  // Searching backwards from position 0 can match just at the start, so this is a prefix test; 6
  // is the length of `count:`, as 8 is that of `playing:` below.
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
  // The first dot parts the entity from its property: `Foo#1.x` is property x of the second live
  // Foo.
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    p.prop = name.substr(dot + 1);
    p.kind = Probe::Entity;
    TargetName t;
    if (!parse_target(reg, name.substr(0, dot), t, error)) return false;
    p.entity_kind = t.kind;
    p.nth = t.nth;
    for (const char* q : kEntityProps)
      if (p.prop == q) return true;
    // `alarm0` to `alarm11` are the entity's alarms. A number beyond that, such as `alarm12`, is
    // looked up as an ordinary field below.
    if (p.prop.rfind("alarm", 0) == 0) {
      long long a;
      if (parse_index(p.prop.substr(5), a) && a <= 11) return true;
    }
    if (reg.find_field(p.prop) < 0) return error = "unknown field " + p.prop, false;
    return true;
  }
  p.kind = Probe::Field;
  p.field = record_field(name);
  if (!p.field) return error = "unknown field " + name, false;
  return true;
}

// The printed form of a probe's value, and whether it is a number.
std::string probe_value(World& w, const controls::Controls& c, const Probe& p, bool& is_number,
                        double& number) {
  // Stays false for texts, for the hash and for "none", and `number` is then left untouched, so a
  // caller must look at the flag before it uses the number.
  is_number = false;
  auto num = [&](double v) {
    is_number = true;
    number = v;
    return format_number(v);
  };
  switch (p.kind) {
    case Probe::Frame: return num(double(w.frame()));
    case Probe::Focus: {
      const cubi::Entity* e = c.shown() && !c.on_board(w) ? w.by_id(c.focused()) : nullptr;
      return e ? json_string(w.reg().def(e->kind).name) : "none";
    }
    case Probe::CursorCol: return num(c.cursor_col());
    case Probe::CursorRow: return num(c.cursor_row());
    case Probe::Screen: return json_string(w.screen_name());
    case Probe::Count: return num(w.count(p.entity_kind));
    case Probe::Playing: return num(w.pf.sound_playing(p.sound) ? 1 : 0);
    // Printed as sixteen hexadecimal digits and treated as text, because a double cannot hold
    // every 64-bit value exactly.
    case Probe::Hash: {
      char b[32];
      std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(w.hash()));
      return b;
    }
    // A FieldInfo carries pointers to members of the record, and `is_text` says which of the two
    // is to be applied to `w.st`.
    case Probe::Field:
      if (p.field->is_text) return json_string(w.st.*p.field->text);
      return num(w.st.*p.field->num);
    case Probe::Entity: {
      // The entity is looked up anew at each reading. One that is missing gives "none" and no
      // error, so `expect Foo.x none` can test that it is gone.
      const cubi::Entity* found = nth_entity(w, p.entity_kind, p.nth);
      if (!found) return "none";
      const cubi::Entity& e = *found;
      const std::string& q = p.prop;
      if (q == "x") return num(e.x());
      if (q == "y") return num(e.y());
      if (q == "speed") return num(e.speed);
      if (q == "direction") return num(e.direction);
      if (q == "gravity") return num(e.gravity);
      // The image index can lie between two frames; 2.75 is shown as frame 2.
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
      return num(e.get(w.reg().find_field(q)));
    }
  }
  return "";
}

// Prints the low 24 bits as they stand and drops anything above them: the value 255 becomes
// `#0000FF`.
std::string color_hex(Color c) {
  char b[16];
  std::snprintf(b, sizeof b, "#%06X", unsigned(c & 0xFFFFFF));
  return b;
}

// What an argument of a command must be; every line is checked against this before anything
// runs.
struct Arg {
  enum Type : uint8_t {
    Count,   // a whole number from 0 (up to the command's cap, if it has one)
    Number,  // a finite number
    Word,    // anything
    Text,    // a quoted text
    Screen,
    Kind,
    Probe,   // a printable name
    Target,  // KIND or KIND#N: an entity by kind and place in creation order
    Value,   // a value for the record field named by the argument before it
    Choice,  // one of `choices`, separated by '|'
  } type;
  const char* what = "";     // Choice: what the word names, for the error
  const char* choices = "";  // Choice: "on|off"
};

// For the types that need no more than their tag; `what` and `choices` keep their empty defaults.
Arg arg(Arg::Type t) {
  return Arg{t};
}
Arg choice(const char* what, const char* choices) {
  return Arg{Arg::Choice, what, choices};
}

// Splits at the bars and keeps the order, "on|off" giving on, then off. The order matters, since
// handlers use a choice's position as an index.
std::vector<std::string> choices_of(const Arg& a) {
  std::vector<std::string> out;
  std::string_view c = a.choices;
  while (!c.empty()) {
    size_t bar = c.find('|');
    out.emplace_back(c.substr(0, bar));
    c = bar == std::string_view::npos ? std::string_view() : c.substr(bar + 1);
  }
  return out;
}

// "desktop, android or ios"
std::string choice_list(const Arg& a) {
  std::vector<std::string> c = choices_of(a);
  std::string out;
  // The separator goes in front of each word but the first, and the last one gets " or ", so two
  // choices read "on or off" with no comma.
  for (size_t i = 0; i < c.size(); ++i)
    out += (i == 0 ? "" : i + 1 == c.size() ? " or " : ", ") + c[i];
  return out;
}

// The position of `word` among the choices, or -1 when it is not one. The match is exact, so
// capitals count.
int choice_index(const Arg& a, const std::string& word) {
  std::vector<std::string> c = choices_of(a);
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i] == word) return int(i);
  return -1;
}

// The longest run a single `frames` or `soak` line may ask for: about nine hours of play at
// 30 frames a second. A longer run is a typo, or a job for several lines.
constexpr long long kMaxRunFrames = 1000000;

// Declared ahead because Command holds a pointer to a Runner member function, while Runner's own
// code needs the finished Command.
class Runner;

// One command of the script language: its name, its arguments and what it does.
struct Command {
  const char* name;
  // With a Repeat other than Exact, the last entry also describes all the words that follow it.
  std::vector<Arg> args;
  enum Repeat : uint8_t { Exact, ZeroOrMore, OneOrMore } repeat = Exact;  // of the last argument
  // Setup lines must stand before the first line that needs the game. Started has exec() run the
  // start-up first. Any leaves that to the handler, as `start` and `goto` need.
  enum When : uint8_t { Setup, Any, Started } when = Started;
  // -1: go on; otherwise the exit status of the script.
  int (Runner::*run)(const Line&);
  long long cap = 0;  // Count arguments: the largest value allowed, 0 for no cap
};

// Runs one script. parse() checks every line and stores it in `lines_`; resume() then walks them
// with `pc_`. Handlers read their words again without testing them, relying on check() having
// accepted the line, so a new argument rule belongs in check_arg. An object serves a single
// script: neither the lines nor the position is reset.
class Runner {
 public:
  // With `live`, the script runs against that host's game, which is already running: set-up
  // commands are refused and each `frames N` hands its frames back to the caller's loop.
  Runner(const HostFactory& factory, std::ostream& out, std::ostream& err,
         const std::vector<std::string>& host_commands, const SimFixed& fixed = {},
         ScriptHost* live = nullptr)
      : factory_(factory),
        out_(out),
        err_(err),
        host_commands_(host_commands),
        fixed_(fixed),
        host_(live) {
    // The live game has been through its start-up already; without this the first command would
    // run startup_routine over a game in progress.
    if (live) started_ = true;
  }

  // Gives 0 or 2 and creates no world. The parsed lines stay stored, which is how LiveScript::load
  // can check a script that resume() runs later.
  int check(const std::string& text) { return parse(text) ? 0 : 2; }

  int run(const std::string& text) {
    if (!parse(text)) return 2;
    return resume();
  }

  // Runs lines from the next one on until the script ends (its status) or, live, until it
  // waits for frames (-1; frames_wanted() says how many).
  int resume() {
    wait_ = 0;
    while (pc_ < lines_.size()) {
      // The position moves on before the line runs, so a live script that stops at `frames`
      // continues with the line after it.
      int rc = exec(lines_[pc_++]);
      if (rc >= 0) return rc;
      if (quit_) break;
      // Live, `frames 0` leaves nothing to wait for, so the loop goes straight to the next line.
      if (wait_ > 0) return -1;
    }
    return 0;
  }
  // Meaningful after resume() has returned -1; it is set back to 0 when the next resume() begins.
  long long frames_wanted() const { return wait_; }
  std::vector<InputEvent>& pending() { return pending_; }
  bool uses_events() const { return setup_.record_events; }
  // The live game closed while the script waited for frames.
  void game_quit() {
    // The same line that frames() prints when the game ends in a run that is not live.
    out_ << "quit\n";
    quit_ = true;
    pc_ = lines_.size();
  }

  static const std::vector<Command>& commands();

 private:
  // Returns false in every case, so that a check can report and refuse in one statement.
  bool fail(int line, const std::string& msg) {
    err_ << "line " << line << ": " << msg << "\n";
    return false;
  }

  // Null for a name that is not in the table, which in exec() means a command of the host. The
  // pointer stays good because the table is static and constant.
  static const Command* find(const std::string& name) {
    for (const Command& c : commands())
      if (name == c.name) return &c;
    return nullptr;
  }

  // Checks the script line by line and stops at the first error. Nothing here touches a world, so
  // a refused script leaves no trace in one.
  bool parse(const std::string& text) {
    const Registry& reg = game_registry();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    // Becomes true at the first line that needs the game and stays so for the rest of the script;
    // check() uses it to refuse set-up lines that come too late.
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
      // `c` refers into this line's words, so it has to be read before they are moved away.
      lines_.push_back(std::move(l));
    }
    // Recording costs little, but a script that never asks for events need not pay at all.
    setup_.record_events = uses_events;
    return true;
  }

  // Tests word `i` of the line against the argument description `a`, and reports the first thing
  // wrong. `c` supplies the name for messages and the cap on counts.
  bool check_arg(const Registry& reg, const Line& l, const Command& c, size_t i, const Arg& a) {
    const Word& w = l.words[i];
    std::string error;
    switch (a.type) {
      case Arg::Count: {
        long long v;
        if (w.quoted || !parse_count(w.text, v))
          return fail(l.number, "malformed number " + w.text);
        // For `frames`, 1000000 passes and 1000001 is refused. The message speaks of frames
        // because both commands with a cap count them.
        if (c.cap > 0 && v > c.cap)
          return fail(l.number, std::string(c.name) + " takes at most " + std::to_string(c.cap) +
                                    " frames a line, not " + w.text);
        return true;
      }
      case Arg::Number: {
        double v;
        if (w.quoted || !parse_number(w.text, v))
          return fail(l.number, "malformed number " + w.text);
        return true;
      }
      case Arg::Word: return true;
      case Arg::Text:
        if (!w.quoted) return fail(l.number, std::string(c.name) + " takes a quoted text");
        return true;
      case Arg::Screen:
        if (reg.find_screen(w.text) == kNoScreen) return fail(l.number, "unknown screen " + w.text);
        return true;
      case Arg::Kind:
        if (reg.find_kind(w.text) == kNoKind) return fail(l.number, "unknown kind " + w.text);
        return true;
      case Arg::Probe: {
        Probe p;
        if (!parse_probe(reg, w.text, p, error)) return fail(l.number, error);
        return true;
      }
      case Arg::Target: {
        TargetName t;
        if (!parse_target(reg, w.text, t, error)) return fail(l.number, error);
        return true;
      }
      case Arg::Value: {
        // `set` declares its field name as a plain Word, so the name is checked here, together
        // with the value that depends on it. A Value argument must therefore follow the one naming
        // its field. A text field takes any word, quoted or not; a number field wants a bare
        // number.
        const FieldInfo* f = record_field(l.words[i - 1].text);
        if (!f) return fail(l.number, "unknown field " + l.words[i - 1].text);
        double v;
        if (!f->is_text && (w.quoted || !parse_number(w.text, v)))
          return fail(l.number, "malformed number " + w.text);
        return true;
      }
      case Arg::Choice:
        if (choice_index(a, w.text) < 0)
          return fail(l.number, std::string("unknown ") + a.what + " " + w.text + " (" +
                                    choice_list(a) + ")");
        return true;
    }
    return true;
  }

  // Checks one line: command name, number of arguments, place in the script, then each argument. A
  // quoted first word is refused even if it spells a command.
  bool check(const Registry& reg, const Line& l, bool& any_world) {
    const std::string& name = l.words[0].text;
    if (l.words[0].quoted) return fail(l.number, "unknown command \"" + name + "\"");
    const Command* c = find(name);
    if (!c) {
      // For a host's command just the name is checked here; its arguments are judged by the host
      // when the line runs.
      for (const auto& h : host_commands_)
        if (name == h) return any_world = true;
      return fail(l.number, "unknown command " + name);
    }
    // Word 0 is the command itself. ZeroOrMore has no test of its own below, so a bare `clear` is
    // accepted.
    size_t given = l.words.size() - 1, n = c->args.size();
    if (c->repeat == Command::Exact && given != n)
      return fail(l.number,
                  name + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
    if (c->repeat == Command::OneOrMore && given < n)
      return fail(l.number, name + " takes at least one name");
    if (c->when == Command::Setup) {
      if (live()) return fail(l.number, name + " is set up by the page itself, not by a script");
      // The settings are handed over when world() builds the host, so a `seed` after that point
      // could no longer take effect.
      if (any_world) return fail(l.number, name + " must come before the game starts");
    } else {
      any_world = true;
    }
    for (size_t i = 1; i <= given; ++i) {
      // Words past the last described argument reuse its description. For `print a b c` there is
      // one entry, and word 3 gives min(3, 1) - 1 = 0, the same entry as words 1 and 2.
      const Arg& a = c->args[std::min(i, n) - 1];
      if (!check_arg(reg, l, *c, i, a)) return false;
    }
    return true;
  }

  // A host that the runner uses but does not own is the running game's. Before world() has built
  // one, a runner that is not live has no host, and this is false as well.
  bool live() const { return host_ && !owned_; }

  World& world() {
    // The host is built at first need, after the set-up lines have filled `setup_`. The caller's
    // fixed values go in last and so win: with a fixed seed of 9, a script's `seed 5` has no
    // effect.
    if (!host_) {
      if (fixed_.seed) setup_.seed = *fixed_.seed;
      if (fixed_.device) setup_.device = *fixed_.device;
      if (fixed_.savedir) setup_.savedir = *fixed_.savedir;
      owned_ = factory_(setup_);
      host_ = owned_.get();
      host_->world().pf.recording = setup_.record_events;
    }
    return host_->world();
  }

  // Runs the start-up once, before the first command that needs a started game, and then enters
  // the caller's first screen if one is given.
  void ensure_started() {
    World& w = world();
    if (!started_) {
      started_ = true;
      startup_routine(w);
      if (!fixed_.first_screen.empty())
        w.enter_screen_now(w.reg().find_screen(fixed_.first_screen));
    }
  }

  // Runs one checked line. -1 means go on; any other value ends the script with that status.
  int exec(const Line& l) {
    const Command* c = find(l.words[0].text);
    if (!c) {
      // A host's command gets a started game and plain words: whether a word was quoted is not
      // passed on. If the host refuses it the script ends with 2, the status of a bad line.
      ensure_started();
      std::vector<std::string> words;
      for (const auto& wd : l.words) words.push_back(wd.text);
      std::string error;
      if (!host_->run_command(words, error)) {
        err_ << "line " << l.number << ": " << error << "\n";
        return 2;
      }
      return -1;
    }
    if (c->when == Command::Started) ensure_started();
    return (this->*(c->run))(l);
  }

  static const std::string& word(const Line& l, size_t i) { return l.words[i].text; }
  // Reads again a word that check_arg has accepted, so the 0 is never what a checked line yields.
  // The same holds for count() below.
  static double number(const Line& l, size_t i) {
    double v = 0;
    parse_number(l.words[i].text, v);
    return v;
  }
  static long long count(const Line& l, size_t i) {
    long long v = 0;
    parse_count(l.words[i].text, v);
    return v;
  }
  static int chosen(const Line& l, size_t i) {
    // Arguments are described from 0 but words count from 1 after the command, hence `i - 1`. A
    // checked line cannot give -1 here, so the result can index a table directly.
    return choice_index(find(word(l, 0))->args[i - 1], word(l, i));
  }

  // ---- set-up

  int seed(const Line& l) {
    setup_.seed = uint64_t(count(l, 1));
    return -1;
  }
  int device(const Line& l) {
    // In the order of the choices "desktop|android|ios" in commands(): `device android` is
    // position 1. The two must change together.
    static const DeviceKind kinds[] = {DeviceKind::Desktop, DeviceKind::Android, DeviceKind::Ios};
    setup_.device = kinds[chosen(l, 1)];
    return -1;
  }
  int network(const Line& l) {
    // The choices are "on|off", so position 0 means on.
    setup_.network = chosen(l, 1) == 0;
    return -1;
  }
  int savedir(const Line& l) {
    setup_.savedir = word(l, 1);
    return -1;
  }

  // ---- the world

  int start(const Line&) {
    // A first screen of the command line: the start-up routine, then that screen, as the
    // game itself starts with it.
    if (!fixed_.first_screen.empty()) {
      // Cleared so that ensure_started() runs the whole start-up again, even when an earlier line
      // has already started the game.
      started_ = false;
      ensure_started();
      return -1;
    }
    // Set by hand, because this way in goes through the start-up screen. Otherwise the next
    // command would have ensure_started() run startup_routine on top of it.
    started_ = true;
    World& w = world();
    w.enter_screen_now(w.startup_screen);
    return -1;
  }
  int goto_(const Line& l) {
    // exec() does not start the game for this command, so it is done here; the start-up thus comes
    // before the wanted screen, also when `goto` is the first line.
    ensure_started();
    World& w = world();
    w.enter_screen_now(w.reg().find_screen(word(l, 1)));
    return -1;
  }
  int set(const Line& l) {
    World& w = world();
    // Not null: check_arg has looked up the same name, and for a number field has also tested the
    // value.
    const FieldInfo* f = record_field(word(l, 1));
    if (f->is_text)
      w.st.*f->text = word(l, 2);
    else
      w.st.*f->num = number(l, 2);
    return -1;
  }
  int clear(const Line& l) {
    World& w = world();
    // Without names every live entity goes; with names, the kinds listed.
    if (l.words.size() == 1) {
      for (const auto& up : w.entities())
        if (up->alive) w.remove_silently(*up);
    } else {
      for (size_t i = 1; i < l.words.size(); ++i)
        w.remove_all_silently(w.reg().find_kind(word(l, i)));
    }
    return -1;
  }
  int spawn(const Line& l) {
    World& w = world();
    w.create(w.reg().find_kind(word(l, 1)), number(l, 2), number(l, 3));
    return -1;
  }

  // ---- input, delivered in the next frame

  void queue(InputEvent::Type t, double x, double y) { pending_.push_back(InputEvent(t, x, y)); }

  // One handler for five commands, told apart by word 0. The names here must match those in
  // commands(), as one missing from this table would queue nothing.
  int pointer(const Line& l) {
    static const struct {
      const char* name;
      InputEvent::Type type;
    } kTypes[] = {{"press", InputEvent::Press},
                  {"release", InputEvent::Release},
                  {"move", InputEvent::Move},
                  {"secondary", InputEvent::Secondary},
                  {"middle", InputEvent::Middle}};
    for (const auto& t : kTypes)
      if (word(l, 0) == t.name) queue(t.type, number(l, 1), number(l, 2));
    return -1;
  }
  int back(const Line&) {
    pending_.push_back({InputEvent::Back});
    return -1;
  }
  int type(const Line& l) {
    InputEvent ev{InputEvent::Text};
    // The whole text travels as one event, with its escapes already resolved by split_line.
    ev.text = word(l, 1);
    pending_.push_back(ev);
    return -1;
  }
  int key(const Line& l) {
    // Parallel to the sixteen choices of `key` in commands(): `shift+up` is position 11, Up with
    // shift. Position 7 is `escape`, whose entry just keeps the later ones in place, since that
    // key returns before the table is read.
    static const struct {
      Key key;
      bool shift;
    } keys[] = {
        {Key::Enter, false}, {Key::Backspace, false}, {Key::Left, false},  {Key::Right, false},
        {Key::Up, false},    {Key::Down, false},      {Key::Space, false}, {Key::Enter, false},
        {Key::Tab, false},   {Key::Left, true},       {Key::Right, true},  {Key::Up, true},
        {Key::Down, true},   {Key::Enter, true},      {Key::Space, true},  {Key::Tab, true}};
    int k = chosen(l, 1);
    if (word(l, 1) == "escape") {
      pending_.push_back({InputEvent::Back});
      return -1;
    }
    // As on a desktop: Backspace is also the Back key while no text is being typed.
    if (keys[k].key == Key::Backspace && !world().typing) pending_.push_back({InputEvent::Back});
    InputEvent ev{InputEvent::KeyPress};
    ev.key = keys[k].key;
    ev.shift = keys[k].shift;
    pending_.push_back(ev);
    return -1;
  }
  // A controller's button pressed and let go; a swipe is A held while the d-pad is pushed.
  int pad(const Line& l) {
    using B = controls::PadButton;
    // Parallel to the choices of `pad`. The last four are the swipes, which repeat the d-pad
    // directions; that is why position 8 and above means a swipe.
    static const B buttons[] = {B::A,        B::B,         B::X,        B::Start,
                                B::DpadUp,   B::DpadDown,  B::DpadLeft, B::DpadRight,
                                B::DpadLeft, B::DpadRight, B::DpadUp,   B::DpadDown};
    int k = chosen(l, 1);
    bool swipe = k >= 8;
    // Goes straight to the controls and not through `pending_`. The order makes the gesture:
    // `swipe-left` is A down, left down, left up, A up.
    auto push = [&](controls::PadEvent::Type t, B b) { controls().pad(0, {t, b}); };
    if (swipe) push(controls::PadEvent::Down, B::A);
    push(controls::PadEvent::Down, buttons[k]);
    push(controls::PadEvent::Up, buttons[k]);
    if (swipe) push(controls::PadEvent::Up, B::A);
    return -1;
  }

  // The centre of the entity a target names, as the pointer would touch it; false (with the
  // message printed) when there is none.
  bool centre(const Line& l, size_t i, double& x, double& y) {
    World& w = world();
    TargetName t;
    std::string error;
    parse_target(w.reg(), word(l, i), t, error);
    const Entity* e = nth_entity(w, t.kind, t.nth);
    if (!e) {
      // Flushed before the message is written, so that earlier output does not turn up after it
      // when both streams end in the same place.
      out_.flush();
      err_ << "line " << l.number << ": no " << word(l, i) << " to " << word(l, 0) << "\n";
      return false;
    }
    // The middle of the box, which need not be the entity's position: edges at 100 and 164 give
    // 132. Without a box the position itself has to do.
    if (e->has_box()) {
      x = (e->bbox_left() + e->bbox_right()) / 2;
      y = (e->bbox_top() + e->bbox_bottom()) / 2;
    } else {
      x = e->x();
      y = e->y();
    }
    return true;
  }
  int tap(const Line& l) {
    double x, y;
    // A missing target ends the script with 1, a failed run, as opposed to 2 for a line that could
    // not be understood.
    if (!centre(l, 1, x, y)) return 1;
    // The pointer is moved there first, so the press does not come from wherever the last command
    // left it.
    queue(InputEvent::Move, x, y);
    queue(InputEvent::Press, x, y);
    queue(InputEvent::Release, x, y);
    return -1;
  }
  // Right-click on a desktop; on a phone two taps, of which the second is the secondary press.
  int remove(const Line& l) {
    double x, y;
    if (!centre(l, 1, x, y)) return 1;
    queue(InputEvent::Move, x, y);
    if (world().pf.is_phone()) {
      queue(InputEvent::Press, x, y);
      queue(InputEvent::Release, x, y);
      queue(InputEvent::Press, x, y);
      queue(InputEvent::Secondary, x, y);
      queue(InputEvent::Release, x, y);
    } else {
      queue(InputEvent::Secondary, x, y);
    }
    return -1;
  }
  // A press at the centre, a drag of one cell the given way, a release there.
  int swipe(const Line& l) {
    double x, y;
    if (!centre(l, 1, x, y)) return 1;
    // Indexed by "left|right|up|down"; y grows downwards, so up is the negative step.
    static const double dx[] = {-kCell, kCell, 0, 0}, dy[] = {0, 0, -kCell, kCell};
    int d = chosen(l, 2);
    // Kept on the screen, so a swipe beside the edge is shorter than a cell: from x = 10 to the
    // left it ends at 0 if a cell is wider than 10.
    double ex = std::clamp(x + dx[d], 0.0, kScreenW - 1),
           ey = std::clamp(y + dy[d], 0.0, kScreenH - 1);
    queue(InputEvent::Move, x, y);
    queue(InputEvent::Press, x, y);
    queue(InputEvent::Move, ex, ey);
    queue(InputEvent::Release, ex, ey);
    return -1;
  }

  // ---- running

  int frames(const Line& l) {
    World& w = world();
    long long n = count(l, 1);
    // Live, the caller's loop runs the frames. The request is noted, and resume() returns to let
    // them happen before the next line.
    if (live()) {
      wait_ = n;
      return -1;
    }
    for (long long i = 0; i < n; ++i) {
      // Queued input goes into the first of these frames and is then cleared. So `press` and
      // `release` before one `frames 5` arrive together in its first frame; to hold the button,
      // put a `frames` line between them.
      bool on = w.step(controls().take(w, pending_));
      pending_.clear();
      controls().after_frame(w);
      host_->after_frame();
      if (!on) {
        out_ << "quit\n";
        quit_ = true;
        // The game ended itself: the rest of the script is skipped, and the status is 0, not a
        // failure.
        return 0;
      }
    }
    return -1;
  }
  int soak_(const Line& l) {
    World& w = world();
    ScriptHost* host = host_;
    // Runs to its end in this one call, live or not, and leaves `pending_` for the next `frames`.
    // The seed is read after world() has put in a fixed one. The lambda captures nothing, so the
    // host reaches it through the void pointer.
    SoakResult r = cubi::soak(
        w, count(l, 1), setup_.seed, [](void* h) { static_cast<ScriptHost*>(h)->after_frame(); },
        host);
    if (!r.ok) {
      out_.flush();
      err_ << "line " << l.number << ": soak: " << r.failure << "\n";
      return 1;
    }
    out_ << "soak " << r.frames << " frames, " << r.screens << " screen changes, ok\n";
    return -1;
  }

  // ---- output and checks

  int print(const Line& l) {
    World& w = world();
    for (size_t i = 1; i < l.words.size(); ++i) {
      Probe p;
      std::string error;
      parse_probe(w.reg(), word(l, i), p, error);
      // Asked for by probe_value; printing needs just the returned text.
      bool is_num;
      double v;
      out_ << word(l, i) << " " << probe_value(w, controls(), p, is_num, v) << "\n";
    }
    return -1;
  }
  // Compares one probe with a wanted word; a mismatch ends the script with 1. Two numbers are
  // compared by value and exactly, so `expect score 10.0` holds for 10. Anything else is compared
  // as text.
  int expect(const Line& l) {
    World& w = world();
    Probe p;
    std::string error;
    parse_probe(w.reg(), word(l, 1), p, error);
    bool is_num = false;
    double v = 0;
    std::string got = probe_value(w, controls(), p, is_num, v);
    const Word& want = l.words[2];
    bool ok;
    double wv;
    // Quoting the wanted value forces the text comparison, where "10.0" no longer equals 10. Text
    // probes arrive in JSON quotes but "none" and the hash do not, so the branches below accept
    // the wanted word with or without quotes.
    if (is_num && !want.quoted && parse_number(want.text, wv))
      ok = wv == v;
    else if (want.quoted)
      ok = got == json_string(want.text) || got == want.text;
    else
      ok = got == want.text || got == json_string(want.text);
    if (!ok) {
      out_.flush();
      err_ << "line " << l.number << ": expected " << word(l, 1) << " "
           << (want.quoted ? json_string(want.text) : want.text) << ", got " << got << "\n";
      return 1;
    }
    return -1;
  }
  int events(const Line&) {
    World& w = world();
    for (const auto& ev : w.pf.events) out_ << w.pf.format_event(ev) << "\n";
    // Emptied after printing, so the next `events` or `dump` lists just what has happened since.
    w.pf.events.clear();
    return -1;
  }
  int draws(const Line&);
  int dump(const Line&);

  const HostFactory& factory_;
  std::ostream& out_;
  std::ostream& err_;
  const std::vector<std::string>& host_commands_;
  // A copy, because the default argument is a temporary that is gone once the constructor returns.
  // The four references above must outlive the runner.
  const SimFixed fixed_;
  std::vector<Line> lines_;
  size_t pc_ = 0;       // the next line to run
  long long wait_ = 0;  // live: frames the script waits for before its next line
  SimSetup setup_;
  // Set when the runner built the host itself, and empty when live; live() depends on that
  // difference.
  std::unique_ptr<ScriptHost> owned_;
  // The live host from the start, or `owned_`'s after the first call of world(); null until then.
  ScriptHost* host_ = nullptr;
  std::vector<InputEvent> pending_;
  controls::Controls controls_{game_registry()};  // keys and the controller, as in the game
  // Prefers the host's own controls, so that a script's keys and the running game share one
  // highlight and cursor; the runner's own serve a host that has none.
  controls::Controls& controls() {
    controls::Controls* c = host_ ? host_->controls() : nullptr;
    return c ? *c : controls_;
  }
  bool started_ = false;
  bool quit_ = false;
};

// The script language as one table, which check() and exec() both read through find(). Each entry
// gives the name, arguments, repeat, when, handler and, for runs of frames, the cap. The order
// inside a choice string is part of the contract with the handler that indexes by it. Built once,
// at first use.
const std::vector<Command>& Runner::commands() {
  using A = Arg;
  const Arg N = arg(A::Number), C = arg(A::Count);
  static const std::vector<Command> table = {
      // set-up, before anything else
      {"seed", {C}, Command::Exact, Command::Setup, &Runner::seed},
      {"device",
       {choice("device", "desktop|android|ios")},
       Command::Exact,
       Command::Setup,
       &Runner::device},
      {"network",
       {choice("network setting", "on|off")},
       Command::Exact,
       Command::Setup,
       &Runner::network},
      {"savedir", {arg(A::Word)}, Command::Exact, Command::Setup, &Runner::savedir},
      // the world
      {"start", {}, Command::Exact, Command::Any, &Runner::start},
      {"goto", {arg(A::Screen)}, Command::Exact, Command::Any, &Runner::goto_},
      {"set", {arg(A::Word), arg(A::Value)}, Command::Exact, Command::Started, &Runner::set},
      {"clear", {arg(A::Kind)}, Command::ZeroOrMore, Command::Started, &Runner::clear},
      {"spawn", {arg(A::Kind), N, N}, Command::Exact, Command::Started, &Runner::spawn},
      // input
      {"press", {N, N}, Command::Exact, Command::Started, &Runner::pointer},
      {"release", {N, N}, Command::Exact, Command::Started, &Runner::pointer},
      {"move", {N, N}, Command::Exact, Command::Started, &Runner::pointer},
      {"secondary", {N, N}, Command::Exact, Command::Started, &Runner::pointer},
      {"middle", {N, N}, Command::Exact, Command::Started, &Runner::pointer},
      {"tap", {arg(A::Target)}, Command::Exact, Command::Started, &Runner::tap},
      {"remove", {arg(A::Target)}, Command::Exact, Command::Started, &Runner::remove},
      {"swipe",
       {arg(A::Target), choice("direction", "left|right|up|down")},
       Command::Exact,
       Command::Started,
       &Runner::swipe},
      {"back", {}, Command::Exact, Command::Started, &Runner::back},
      {"type", {arg(A::Text)}, Command::Exact, Command::Started, &Runner::type},
      {"key",
       {choice("key",
               "enter|backspace|left|right|up|down|space|escape|tab|shift+left|shift+right|"
               "shift+up|shift+down|shift+enter|shift+space|shift+tab")},
       Command::Exact,
       Command::Started,
       &Runner::key},
      {"pad",
       {choice("controller button",
               "a|b|x|start|up|down|left|right|swipe-left|swipe-right|swipe-up|swipe-down")},
       Command::Exact,
       Command::Started,
       &Runner::pad},
      // running
      {"frames", {C}, Command::Exact, Command::Started, &Runner::frames, kMaxRunFrames},
      {"soak", {C}, Command::Exact, Command::Started, &Runner::soak_, kMaxRunFrames},
      // output and checks
      {"print", {arg(A::Probe)}, Command::OneOrMore, Command::Started, &Runner::print},
      {"expect", {arg(A::Probe), arg(A::Word)}, Command::Exact, Command::Started, &Runner::expect},
      {"events", {}, Command::Exact, Command::Started, &Runner::events},
      {"draws", {}, Command::Exact, Command::Started, &Runner::draws},
      {"dump", {}, Command::Exact, Command::Started, &Runner::dump},
  };
  return table;
}

// Writes the state as one line of JSON, collected in memory and sent out in one go. Lists and
// objects handle their commas with a flag for the first item, so skipped entries leave no stray
// comma.
int Runner::dump(const Line&) {
  World& w = world();

  const Registry& reg = w.reg();
  std::ostringstream o;
  o << "{\"frame\":" << w.frame() << ",\"screen\":" << json_string(w.screen_name())
    << ",\"device\":\""
    << (w.pf.device() == DeviceKind::Desktop   ? "desktop"
        : w.pf.device() == DeviceKind::Android ? "android"
                                               : "ios")
    << "\",\"score\":" << format_number(w.st.score) << ",\"state\":{";
  bool first = true;
  for (const auto& f : record_fields()) {
    // Already written above under its own key.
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
    // The same twelve alarms, 0 to 11, that parse_probe accepts. A negative count means the alarm
    // is not set, and it is left out.
    for (int a = 0; a < 12; ++a) {
      int left = w.alarm(e, a);
      if (left < 0) continue;
      o << (fa ? "" : ",") << "\"" << a << "\":" << left;
      fa = false;
    }
    o << "},\"fields\":{";
    // Needs a flag of its own, as `first` still belongs to the list of entities around it.
    bool ff = true;
    e.each_field([&](FieldId id, double v) {
      o << (ff ? "" : ",") << json_string(w.reg().field_name(id)) << ":" << format_number(v);
      ff = false;
    });
    o << "}}";
    first = false;
  }
  o << "],\"playing\":[";
  first = true;
  for (size_t s = 0; s < reg.sound_count(); ++s) {
    if (!w.pf.sound_playing(SoundId(s))) continue;
    o << (first ? "" : ",") << json_string(reg.sound_def(SoundId(s)).name);
    first = false;
  }
  o << "],\"events\":[";
  first = true;
  for (const auto& ev : w.pf.events) {
    o << (first ? "" : ",") << json_string(w.pf.format_event(ev));
    first = false;
  }
  // Taken away as `events` does, so a `dump` also starts the next list of events afresh.
  w.pf.events.clear();
  o << "]}";
  out_ << o.str() << "\n";
  return -1;
}

// Prints one line per item, in the order the world gives them, with the item's type as the first
// word.
int Runner::draws(const Line&) {
  World& w = world();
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
  return -1;
}

// The headless host: recording platform, save files in a directory of the script's choice.
class HeadlessHost : public ScriptHost {
 public:
  explicit HeadlessHost(const SimSetup& s) : machine_(game_registry()) {
    std::string dir = s.savedir;
    if (dir.empty()) {
      // A writable array, since mkdtemp puts the real name in place of the X's.
      char tmpl[] = "/tmp/cubimora-sim-XXXXXX";
      if (char* d = ::mkdtemp(tmpl)) {
        dir = d;
        // Remembered just for a directory made here, so the destructor does not delete one that
        // the script or the caller named.
        temp_dir_ = d;
      }
    }
    storage_ = std::make_unique<FsStorage>(dir);
    // Filled in before the platform is made and the world is built on it.
    machine_.device.device = s.device;
    machine_.device.network = s.network;
    world_ = std::make_unique<World>(game_registry(), machine_.platform(storage_.get()), s.seed);
    world_->startup_screen = game_registry().find_screen("startup");
  }
  ~HeadlessHost() override {
    // The world goes first, while its storage and directory still exist. The error code keeps a
    // failed clean-up from throwing out of a destructor.
    world_.reset();
    if (!temp_dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(temp_dir_, ec);
    }
  }
  World& world() override { return *world_; }

 private:
  HeadlessMachine machine_;
  // Declared before the world, which works with a bare pointer to it; members are destroyed in
  // reverse order, so the storage lasts longer.
  std::unique_ptr<FsStorage> storage_;
  std::unique_ptr<World> world_;
  std::string temp_dir_;
};

}  // namespace

std::unique_ptr<ScriptHost> make_headless_host(const SimSetup& setup) {
  return std::make_unique<HeadlessHost>(setup);
}

int check_script(const std::string& text, std::ostream& err) {
  // An empty factory will do, because checking creates no world. With no host commands known
  // either, a script that uses one is reported here as having an unknown command.
  static const HostFactory none;
  static const std::vector<std::string> no_commands;
  std::ostringstream out;
  Runner r(none, out, err, no_commands);
  return r.check(text);
}

// Gives 0 when the script ran to its end or the game quit, 1 when an `expect`, a target or a soak
// failed, and 2 for a bad script or a command the host refused. A host built for the run is gone
// when this returns.
int run_script(const std::string& text, const HostFactory& host, std::ostream& out,
               std::ostream& err, const std::vector<std::string>& host_commands,
               const SimFixed& fixed) {
  Runner r(host, out, err, host_commands, fixed);
  return r.run(text);
}

// The streams, the factory and the commands stand before `runner`, which keeps references to them:
// members are made in this order and destroyed in the reverse one.
struct LiveScript::Impl {
  std::ostringstream out, err;
  // Empty and not called, since the runner is given a host from the start.
  HostFactory no_factory;
  std::vector<std::string> commands;
  Runner runner;
  ScriptHost& host;
  bool was_recording = false;
  int status = -1;  // set once the script is done
  Impl(ScriptHost& h, std::vector<std::string> c)
      : commands(std::move(c)), runner(no_factory, out, err, commands, {}, &h), host(h) {}
};

LiveScript::LiveScript(ScriptHost& host, std::vector<std::string> host_commands)
    : impl_(std::make_unique<Impl>(host, std::move(host_commands))) {}

// Defined here because the unique_ptr needs the complete Impl to delete it.
LiveScript::~LiveScript() = default;

// Checks the script without running any of it. A bad one is done at once with status 2, its
// message is in error(), and the game's recording is left as it was.
bool LiveScript::load(const std::string& text) {
  if (impl_->runner.check(text) != 0) {
    impl_->status = 2;
    return false;
  }
  // Only this script's events are listed; the game records none once it is done.
  World& w = impl_->host.world();
  impl_->was_recording = w.pf.recording;
  w.pf.events.clear();
  // Has to be set here: Runner::world() sets it just for a host it builds itself.
  w.pf.recording = impl_->runner.uses_events();
  return true;
}

// Runs lines until the script waits or ends. A positive result is the number of frames to run
// before the next call; 0 means it is done. The script's input is added after what the caller
// already has in `input`. Input queued after the last `frames` is not handed over.
long long LiveScript::resume(std::vector<InputEvent>& input) {
  if (impl_->status >= 0) return 0;
  int rc = impl_->runner.resume();
  std::vector<InputEvent>& mine = impl_->runner.pending();
  if (rc < 0) {
    input.insert(input.end(), mine.begin(), mine.end());
    mine.clear();
    return impl_->runner.frames_wanted();
  }
  finish(rc);
  return 0;
}

void LiveScript::game_quit() {
  // A script that has finished keeps its status, and no second "quit" is printed.
  if (impl_->status >= 0) return;
  impl_->runner.game_quit();
  finish(0);
}

// Gives the game its recording setting back. If it was off, the events left over from the script
// are dropped; if it was on, they stay for whoever reads them.
void LiveScript::finish(int status) {
  impl_->status = status;
  World& w = impl_->host.world();
  w.pf.recording = impl_->was_recording;
  if (!w.pf.recording) w.pf.events.clear();
}

bool LiveScript::done() const {
  return impl_->status >= 0;
}
int LiveScript::status() const {
  // A script still running reads as 0, the same as success, so ask done() first.
  return std::max(impl_->status, 0);
}
std::string LiveScript::output() const {
  // Everything printed since the start, not just what is new since the last call.
  return impl_->out.str();
}
std::string LiveScript::error() const {
  return impl_->err.str();
}

}  // namespace cubi
