// The command line of cubimora.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/types.h"

namespace cubi {

struct Options {
  DeviceKind device = DeviceKind::Desktop;
  bool has_device = false;  // --device was given
  std::string save_dir;     // empty: the desktop's per-user data folder
  bool has_seed = false;
  uint64_t seed = 0;
  bool fullscreen = false;
  bool help = false;
  bool version = false;      // --version: print the name and version
  std::string script;        // --script FILE
  std::string screen;        // --screen NAME: start on that screen (to try screens out)
  std::string art_sheet;     // --art-sheet FILE: every sprite's picture on one sheet
  bool frame_stats = false;  // --frame-stats: the frame pacing, on standard error at the end
};

// False with a message in `error` on a bad command line.
bool parse_options(const std::vector<std::string>& args, Options& o, std::string& error);
const char* usage_text();
// "cubimora 2.4.0": the name and the project's version.
const char* version_text();

}  // namespace cubi
