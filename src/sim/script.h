// Scenario scripts: set-up, input, frames and checks, run against the real game logic.
// cubimora-sim runs them headless; cubimora --script runs them in the real window.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/types.h"

namespace cubi {

class World;
class Registry;
struct InputEvent;
namespace controls {
class Controls;
}

struct SimSetup {
  uint64_t seed = 1;
  DeviceKind device = DeviceKind::Desktop;
  bool network = true;
  std::string savedir;  // empty: a fresh temporary directory, removed at exit
  bool record_events = true;
};

// What a script runs against: a world with its platform, and the host's own commands.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  virtual World& world() = 0;
  virtual void after_frame() {}
  // The host's own keyboard and controller play, where it has one (a live game): the
  // script's controller input goes there and its focus probes read it.
  virtual controls::Controls* controls() { return nullptr; }
  // Commands of the host beyond the common ones (the real game's "screenshot").
  virtual bool knows(const std::string& /*command*/) const { return false; }
  virtual bool run_command(const std::vector<std::string>& /*words*/, std::string& /*error*/) {
    return false;
  }
};

using HostFactory = std::function<std::unique_ptr<ScriptHost>(const SimSetup&)>;

// What the program's own command line fixes for a script: each one given holds over the
// script's set-up line of the same meaning.
struct SimFixed {
  std::optional<uint64_t> seed;
  std::optional<DeviceKind> device;
  std::optional<std::string> savedir;
  std::string first_screen;  // non-empty: the game starts there (start-up routine first)
};

// The headless host of cubimora-sim.
std::unique_ptr<ScriptHost> make_headless_host(const SimSetup& setup);

// Runs a whole script. Returns the exit status: 0 done, 1 an expect failed, 2 a bad script.
// host_commands names the host's own commands, so the script is checked before it runs.
int run_script(const std::string& text, const HostFactory& host, std::ostream& out,
               std::ostream& err, const std::vector<std::string>& host_commands = {},
               const SimFixed& fixed = {});

// A script run against a game that is already running (the browser page's test interface):
// the set-up commands are refused, and each `frames N` hands N frames to the caller's own
// loop, which calls resume() again after them.
class LiveScript {
 public:
  explicit LiveScript(ScriptHost& host, std::vector<std::string> host_commands = {});
  ~LiveScript();
  LiveScript(const LiveScript&) = delete;
  LiveScript& operator=(const LiveScript&) = delete;

  // Checks the whole script; false when a line is bad (error() says "line L: ...").
  bool load(const std::string& text);
  // Runs lines until the script waits for frames (their number) or ends (0). The input of
  // its lines is appended to `input`, the events of the game's next frame.
  long long resume(std::vector<InputEvent>& input);
  // The game closed during the script's frames: the script ends there, printing "quit".
  void game_quit();
  bool done() const;
  int status() const;  // as run_script's, once done
  std::string output() const;
  std::string error() const;

 private:
  void finish(int status);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Checks a whole script without running it: 0 when it would run, 2 (with the message on err)
// when a line is bad. The fuzz target drives this.
int check_script(const std::string& text, std::ostream& err);

// Splits one script line into words; quoted texts become one word with a leading '"'
// marker removed and `quoted` set. False on an unterminated quote.
struct Word {
  std::string text;
  bool quoted = false;
};
bool split_line(const std::string& line, std::vector<Word>& words, std::string& error);

}  // namespace cubi
