// The command line of cubimora: its options, their checks and the help text.
#include "sdl/options.h"

#include <charconv>

namespace cubi {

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

const char* version_text() {
  return "cubimora " CUBIMORA_VERSION "\n";
}

bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::string value;
    bool inline_value = false;
    if (a.rfind("--", 0) == 0) {
      size_t eq = a.find('=');
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
        a = a.substr(0, eq);
        inline_value = true;
      }
    }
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
      if (inline_value) {
        error = a + " takes no value";
        return false;
      }
      return true;
    };
    if (a == "--help" || a == "-h") {
      if (!no_value()) return false;
      o.help = true;
    } else if (a == "--version") {
      if (!no_value()) return false;
      o.version = true;
    } else if (a == "--frame-stats") {
      if (!no_value()) return false;
      o.frame_stats = true;
    } else if (a == "--fullscreen") {
      if (!no_value()) return false;
      o.fullscreen = true;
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
    } else if (a == "--save-dir") {
      if (!take("a directory")) return false;
      if (value.empty()) {
        error = "--save-dir needs a directory";
        return false;
      }
      o.save_dir = value;
    } else if (a == "--seed") {
      if (!take("a number")) return false;
      uint64_t v = 0;
      auto r = std::from_chars(value.data(), value.data() + value.size(), v);
      if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size()) {
        error = "--seed needs a whole number from 0, not '" + value + "'";
        return false;
      }
      o.seed = v;
      o.has_seed = true;
    } else if (a == "--screen") {
      if (!take("a screen name")) return false;
      o.screen = value;
    } else if (a == "--art-sheet") {
      if (!take("a file")) return false;
      o.art_sheet = value;
    } else if (a == "--script") {
      if (!take("a file")) return false;
      if (value.empty()) {
        error = "--script needs a file";
        return false;
      }
      o.script = value;
    } else {
      error = "unknown option '" + args[i] + "'";
      return false;
    }
  }
  return true;
}

}  // namespace cubi
