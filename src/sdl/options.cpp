// The command line of cubimora: its options, their checks and the help text.
#include "sdl/options.h"

#include <charconv>

namespace cubi {

// Turns the argument list into an Options value and supplies the help and version texts.
// parse_options walks the arguments once, splits off an inline value, then looks the name up in
// the flag table, the text table and finally the two options with checks of their own. The tables
// hold member pointers, so a further plain option needs only a row there, its field in Options and
// its lines in the help text. Parsing stops at the first error, and fields set before it stay set.
const char* usage_text() {
  return "usage: cubimora [OPTIONS]\n"
         "  --device desktop|android|ios  play as that device (tap wording, double tap,\n"
         "                                haptic effects logged on standard error)\n"
         "                                default: desktop\n"
         "  --save-dir DIR                keep the settings and scores in DIR\n"
         "                                default: ~/.local/share/cubimora/Cubimora\n"
         "  --seed N                      start the random generator from N\n"
         "                                default: from the clock\n"
         "  --fullscreen                  start in full screen (F11 or Alt+Enter toggles)\n"
         "                                default: as the window was left last time\n"
         "  --script FILE                 run a scenario script in the real game, then quit\n"
         "                                (extra command: screenshot FILE.bmp); --save-dir,\n"
         "                                --seed, --device, --screen and --fullscreen hold\n"
         "                                for it, over its own savedir, seed and device\n"
         "                                default: none, the game is played\n"
         "  --screen NAME                 start on that screen (for trying screens out)\n"
         "                                default: the start-up screen\n"
         "  --art-sheet FILE.bmp          draw every sprite on one sheet, list them, quit\n"
         "                                default: none\n"
         "  --frame-stats                 at the end, report the frames shown and the\n"
         "                                longest time between two of them\n"
         "                                default: off\n"
         "  --version                     print the name and version, quit\n"
         "  --help                        show this text, quit\n";
}

// The pieces are joined at compile time, so CUBIMORA_VERSION has to be a string literal.
const char* version_text() {
  return "cubimora " CUBIMORA_VERSION "\n";
}

namespace {

// The options that take no value: each switches one thing on.
struct Flag {
  const char* name;
  bool Options::*on;
};
constexpr Flag kFlags[] = {{"--help", &Options::help},
                           {"-h", &Options::help},
                           {"--version", &Options::version},
                           {"--frame-stats", &Options::frame_stats},
                           {"--fullscreen", &Options::fullscreen}};

// The options whose value is kept as given: `what` names it in messages, and an empty one is
// refused where the option cannot do without it.
struct Text {
  const char* name;
  const char* what;
  std::string Options::*into;
  // Refuses only an empty value: "--screen=" is accepted and stores an empty string, while
  // "--save-dir=" is an error.
  bool required;
};
constexpr Text kTexts[] = {{"--save-dir", "a directory", &Options::save_dir, true},
                           {"--screen", "a screen name", &Options::screen, false},
                           {"--art-sheet", "a file", &Options::art_sheet, false},
                           {"--script", "a file", &Options::script, true}};

// Matches the whole name, so abbreviations are not found; null sends the caller on to its next
// test.
template <class Row, size_t N>
const Row* find_option(const Row (&rows)[N], const std::string& name) {
  for (const Row& r : rows)
    if (name == r.name) return &r;
  return nullptr;
}

}  // namespace

// The list must not include the program's name, since element 0 is parsed as an option too. A
// repeated option overwrites the earlier value.
bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool inline_value = false;
    if (a.rfind("--", 0) == 0) {
      // Only the first equals sign splits: "--save-dir=a=b" gives the name "--save-dir" and the
      // value "a=b".
      size_t eq = a.find('=');
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        // Cut only after the value has been copied out, as this drops it from the string.
        a = a.substr(0, eq);
        inline_value = true;
      }
    }
    // Without an inline value this takes the next argument, even one that starts with dashes, and
    // moves the loop's own index past it.
    auto take = [&](const char* what) {
      if (inline_value) return true;
      if (i + 1 >= args.size()) {
        error = a + " needs " + what;
        return false;
      }
      value = args[++i];
      return true;
    };
    auto no_value = [&]() {
      // Tests the flag, not the text, so "--help=" is refused as well.
      if (inline_value) {
        error = a + " takes no value";
        return false;
      }
      return true;
    };
    if (const Flag* f = find_option(kFlags, a)) {
      if (!no_value()) return false;
      o.*(f->on) = true;
    } else if (const Text* t = find_option(kTexts, a)) {
      if (!take(t->what)) return false;
      if (t->required && value.empty()) {
        error = a + " needs " + t->what;
        return false;
      }
      o.*(t->into) = value;
    } else if (a == "--device") {
      if (!take("desktop, android or ios")) return false;
      o.has_device = true;
      if (value == "desktop")
        o.device = DeviceKind::Desktop;
      else if (value == "android")
        o.device = DeviceKind::Android;
      else if (value == "ios")
        o.device = DeviceKind::Ios;
      else {
        error = "unknown device '" + value + "' (desktop, android or ios)";
        return false;
      }
    } else if (a == "--seed") {
      if (!take("a number")) return false;
      uint64_t v = 0;
      auto r = std::from_chars(value.data(), value.data() + value.size(), v);
      // The end pointer catches trailing characters: "12x" parses as 12 but stops at the x. A
      // minus sign or a number beyond 64 bits fails through the error code.
      if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size()) {
        error = "--seed needs a whole number from 0, not '" + value + "'";
        return false;
      }
      o.seed = v;
      o.has_seed = true;
    } else {
      // Quotes the argument as typed, with any inline value, because the name was cut.
      error = "unknown option '" + args[i] + "'";
      return false;
    }
  }
  return true;
}

}  // namespace cubi
