// cubimora-sim: runs a scenario script against the game logic, headless.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "sim/script.h"

// Loads the whole script into memory, from the named file or from standard input, then runs it on
// a headless host and exits with the runner's code. Bad usage or an unreadable file exits with 2
// before any script runs.
int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc > 2 || (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")))) {
    std::fprintf(argc > 2 ? stderr : stdout,
                 "usage: cubimora-sim [FILE]\n"
                 "Runs a scenario script (from FILE, or standard input) against the game\n"
                 "logic with the headless platform. The format is described in README.md.\n");
    return argc > 2 ? 2 : 0;
  }
  std::stringstream text;
  if (argc == 2) {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cubimora-sim: cannot read %s\n", argv[1]);
      return 2;
    }
    // An empty file sets failbit on text, but text.str() still returns an empty script.
    text << in.rdbuf();
  } else {
    text << std::cin.rdbuf();
  }
  int rc = cubi::run_script(text.str(), cubi::make_headless_host, std::cout, std::cerr);
  std::cout.flush();
  return rc;
}
