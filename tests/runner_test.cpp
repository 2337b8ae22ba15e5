// The scenario runner: its checks of a bad script, its output forms and its determinism.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sim/script.h"

namespace cubi {
namespace {

struct Outcome {
  int rc;
  std::string out, err;
};

Outcome run(const std::string& script) {
  std::ostringstream out, err;
  int rc = run_script(script, make_headless_host, out, err);
  return {rc, out.str(), err.str()};
}

TEST(Runner, BadLinesStopTheScriptBeforeAnythingRuns) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"print frame\nfly 1 2\n", "line 2: unknown command fly"},
      {"goto nowhere\n", "line 1: unknown screen nowhere"},
      {"spawn obj_nothing 0 0\n", "line 1: unknown kind obj_nothing"},
      {"set nosuchfield 1\n", "line 1: unknown field nosuchfield"},
      {"print count:obj_nothing\n", "line 1: unknown kind obj_nothing"},
      {"frames 1.5\n", "line 1: malformed number 1.5"},
      {"press 10 abc\n", "line 1: malformed number abc"},
      {"set diffsetting \"high\"\n", "line 1: malformed number high"},
      {"type \"unterminated\n", "line 1: unterminated text"},
      {"frames 1\nseed 4\n", "line 2: seed must come before the game starts"},
      {"device tablet\n", "line 1: unknown device tablet"},
  };
  for (const auto& c : cases) {
    Outcome r = run(std::string(c.script) + "print frame\n");
    EXPECT_EQ(r.rc, 2) << c.script;
    EXPECT_EQ(r.out, "") << c.script;  // nothing ran, not even the first line
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.script << " gave " << r.err;
  }
}

TEST(Runner, ExpectReportsTheMismatch) {
  Outcome r = run("frames 2\nexpect frame 2\nexpect frame 3\nprint frame\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "line 3: expected frame 3, got 2\n");
  EXPECT_EQ(r.out, "");
}

TEST(Runner, PrintsNumbersAndTextsInTheirForms) {
  Outcome r =
      run("set score 22.5\nset addedtext \"Bo \\\"b\\\"\"\nprint score addedtext diffsetting\n");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "score 22.5\naddedtext \"Bo \\\"b\\\"\"\ndiffsetting 1\n");
}

TEST(Runner, SameSeedSameRunDifferentSeedDifferentRun) {
  const std::string body = "start\nframes 30\npress 200 300\nframes 200\nprint hash\n";
  Outcome a = run("seed 5\n" + body), b = run("seed 5\n" + body), c = run("seed 6\n" + body);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.rc, 0);
  // The generator's state is part of the hash; another seed must show.
  EXPECT_NE(a.out, c.out);
}

TEST(Runner, DumpIsOneLineOfJson) {
  Outcome r = run("spawn objLoad_to_Main_game 3 4\ndump\n");
  EXPECT_EQ(r.rc, 0);
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
  EXPECT_NE(r.out.find("\"kind\":\"objLoad_to_Main_game\",\"x\":3,\"y\":4"), std::string::npos);
  EXPECT_NE(r.out.find("\"alarms\":{\"11\":119}"), std::string::npos);
}

}  // namespace
}  // namespace cubi
