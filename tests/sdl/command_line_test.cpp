// The game's command line as a player meets it: --version, --help with every option's default,
// and a one-line error for an option it does not know.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>

#include "sdl/options.h"

namespace cubi {
namespace {

struct CliRun {
  int rc = -1;
  std::string out;
};

// Runs the game with `args`; `out` gets standard output, or standard error with `err`.
CliRun game(const std::string& args, bool err = false) {
  std::string cmd =
      std::string("'") + CUBIMORA_GAME + "' " + args + (err ? " 2>&1 >/dev/null" : " 2>/dev/null");
  CliRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(CommandLine, VersionPrintsTheNameAndTheProjectsVersion) {
  CliRun r = game("--version");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, std::string("cubimora ") + CUBIMORA_VERSION + "\n");
  EXPECT_TRUE(std::regex_match(r.out, std::regex("cubimora [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << r.out;
  Options o;
  std::string error;
  EXPECT_FALSE(parse_options({"--version=2"}, o, error));
  EXPECT_NE(error.find("takes no value"), std::string::npos) << error;
}

TEST(CommandLine, HelpGivesEveryOptionWithItsDefault) {
  CliRun r = game("--help");
  ASSERT_EQ(r.rc, 0);
  // Each option starts a block of lines; every block but --help's and --version's says its
  // default.
  std::regex option_line("^  (--[a-z-]+)");
  std::set<std::string> seen;
  std::string current, block;
  auto close = [&] {
    if (current.empty()) return;
    if (current != "--help" && current != "--version") {
      EXPECT_NE(block.find("default: "), std::string::npos) << current << " gives no default";
    }
  };
  size_t pos = 0;
  while (pos < r.out.size()) {
    size_t end = r.out.find('\n', pos);
    std::string line = r.out.substr(pos, end - pos);
    pos = end == std::string::npos ? r.out.size() : end + 1;
    std::smatch m;
    if (std::regex_search(line, m, option_line)) {
      close();
      current = m[1];
      block.clear();
      seen.insert(current);
    }
    block += line + "\n";
  }
  close();
  // Every option the parser takes is in the text.
  for (const char* opt : {"--device", "--save-dir", "--seed", "--fullscreen", "--script",
                          "--screen", "--art-sheet", "--version", "--help"}) {
    EXPECT_TRUE(seen.count(opt)) << opt << " is not in --help";
    Options o;
    std::string error;
    parse_options({opt}, o, error);
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << opt;
  }
}

TEST(CommandLine, AnUnknownOptionGetsOneLineAndStatusTwo) {
  for (const char* args : {"--frobnicate", "play", "--seed 5 --colour=red"}) {
    CliRun r = game(args, true);
    EXPECT_EQ(r.rc, 2) << args;
    ASSERT_FALSE(r.out.empty()) << args;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "more than one line: " << r.out;
    EXPECT_NE(r.out.find("unknown option"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace cubi
