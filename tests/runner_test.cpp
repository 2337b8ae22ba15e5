// The scenario runner: its checks of a bad script, its output forms and its determinism.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sim/script.h"

namespace cubi {
namespace {

// In these tests rc is 0 for a script that ran to its end, 1 for one stopped while running by a
// failed expect or a missing entity, and 2 for one refused before it started.
struct Outcome {
  int rc;
  std::string out, err;
};

// Each call hands the script a headless host factory and fresh streams, so runs share no output.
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
      {"tap obj_nothing\n", "line 1: unknown kind obj_nothing"},
      {"tap obj_redblock#x\n", "line 1: malformed number in obj_redblock#x"},
      {"tap\n", "line 1: tap takes 1 argument"},
      {"remove obj_redblock obj_redblock\n", "line 1: remove takes 1 argument"},
      {"swipe obj_redblock sideways\n",
       "line 1: unknown direction sideways (left, right, up or down)"},
      {"swipe obj_redblock\n", "line 1: swipe takes 2 arguments"},
      {"network maybe\n", "line 1: unknown network setting maybe (on or off)"},
      {"key f1\n", "line 1: unknown key f1"},
      {"pad y\n", "line 1: unknown controller button y"},
      {"print\n", "line 1: print takes at least one name"},
      // Numbers a reader must not bend into another value.
      {"set score +-1\n", "line 1: malformed number +-1"},
      {"press ++1 2\n", "line 1: malformed number ++1"},
      {"press + 2\n", "line 1: malformed number +"},
      {"print obj_redblock#4294967296.x\n", "line 1: malformed number in obj_redblock#4294967296"},
      {"print obj_redblock#-1.x\n", "line 1: malformed number in obj_redblock#-1"},
      {"print obj_redblock.alarm1.1e1\n", "line 1: unknown field alarm1.1e1"},
      {"print obj_redblock.alarm12\n", "line 1: unknown field alarm12"},
      // A run of days is a typo; the cap is the same for both.
      {"frames 1000001\n", "line 1: frames takes at most 1000000 frames a line, not 1000001"},
      {"soak 1e12\n", "line 1: soak takes at most 1000000 frames a line, not 1e12"},
  };
  for (const auto& c : cases) {
    // The extra line would print if the script ran in spite of the error. Each script in the table
    // ends with a line break, so this is a line of its own and does not alter the faulty one.
    Outcome r = run(std::string(c.script) + "print frame\n");
    EXPECT_EQ(r.rc, 2) << c.script;
    EXPECT_EQ(r.out, "") << c.script;  // nothing ran, not even the first line
    // A search, not an equality, so the report may carry more text around the expected words.
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.script << " gave " << r.err;
  }
}

// The accepted side of the limits above: a plus sign before a number, a negative number, zero
// frames, and alarm 11, where alarm 12 is refused. An alarm that is not set prints as -1.
TEST(Runner, CountsUpToTheCapAndSignedNumbersRun) {
  Outcome r =
      run("set score +2.5\nset diffsetting -3\nprint score diffsetting\nframes 0\n"
          "spawn obj_redblock 0 0\nprint obj_redblock.alarm11 obj_redblock#0.x\n");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, "score 2.5\ndiffsetting -3\nobj_redblock.alarm11 -1\nobj_redblock#0.x 0\n");
  // The cap itself is allowed and one more is not. These two lines are checked without being run,
  // which spares the test two million frames.
  std::ostringstream err;
  EXPECT_EQ(check_script("frames 1000000\nsoak 1000000\n", err), 0) << err.str();
}

// tap, remove and swipe aim at the centre of an entity's box, in the gesture of the device;
// an entity that is not there stops the script like a failed expect.
TEST(Runner, EntityInputNamesTheEntity) {
  // The number after # counts from 0, so #2 is the third block, at x 128. The clear comes first so
  // that the numbers refer to the spawned blocks alone. Aiming at one block takes the whole row of
  // three away, hence the count of 0.
  const std::string line =
      "clear\nspawn obj_redblock 64 64\nspawn obj_redblock 96 64\n"
      "spawn obj_redblock 128 64\nremove obj_redblock#2\nframes 1\n"
      "print count:obj_redblock\n";
  // The same script has to work on each device, although the gesture behind remove differs.
  for (const char* device : {"desktop", "android", "ios"}) {
    Outcome r = run(std::string("device ") + device + "\nset diffsetting 0\n" + line);
    EXPECT_EQ(r.rc, 0) << device << ": " << r.err;
    EXPECT_EQ(r.out, "count:obj_redblock 0\n") << device;
  }
  // With a single block on the screen #0 exists and #1 does not. The line passes the check before
  // the run, since the kind is known, and fails when it is reached, so rc is 1 and not 2.
  Outcome r = run("clear\nspawn obj_redblock 64 64\ntap obj_redblock#1\nprint frame\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "line 3: no obj_redblock#1 to tap\n");
}

// The expect that holds prints nothing. The one that fails names its line, and the print after it
// is never reached.
TEST(Runner, ExpectReportsTheMismatch) {
  Outcome r = run("frames 2\nexpect frame 2\nexpect frame 3\nprint frame\n");
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "line 3: expected frame 3, got 2\n");
  EXPECT_EQ(r.out, "");
}

// A text is printed in quotes with its inner quotes escaped, just as the script wrote it; a number
// is printed bare. The script does not set diffsetting, so its 1 is the value the game starts
// with.
TEST(Runner, PrintsNumbersAndTextsInTheirForms) {
  Outcome r =
      run("set score 22.5\nset addedtext \"Bo \\\"b\\\"\"\nprint score addedtext diffsetting\n");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "score 22.5\naddedtext \"Bo \\\"b\\\"\"\ndiffsetting 1\n");
}

TEST(Runner, SameSeedSameRunDifferentSeedDifferentRun) {
  // The press and the 200 frames after it let input and play feed into the hash as well as the
  // seed.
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
  // An empty output has to stop the test here, because size() - 1 would wrap round in the next
  // check.
  ASSERT_FALSE(r.out.empty());
  // The first line break is also the last character, so the dump is a single line.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
  EXPECT_NE(r.out.find("\"kind\":\"objLoad_to_Main_game\",\"x\":3,\"y\":4"), std::string::npos);
  // No frame runs between the spawn and the dump, so alarm 11 still has the full count it was
  // given.
  EXPECT_NE(r.out.find("\"alarms\":{\"11\":119}"), std::string::npos);
}

}  // namespace
}  // namespace cubi
