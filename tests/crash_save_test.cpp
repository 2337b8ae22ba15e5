// Saves survive a kill at any moment: a child saves in a loop and is killed with SIGKILL at
// seeded random moments; every time, each file must read back as one whole version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs_storage.h"
#include "runtime/rng.h"

namespace cubi {
namespace {

// A version's file: its number at both ends and a body that depends on it.
std::string version_text(long v) {
  std::string body;
  for (int i = 0; i < 4000; ++i) body += char('a' + (v + i) % 26);
  return "[Acheviements]\nstat1=" + std::to_string(v) + "\nbody=" + body +
         "\nend=" + std::to_string(v) + "\n";
}

bool whole_version(const std::string& text) {
  auto p = text.find("stat1=");
  if (p == std::string::npos) return false;
  long v = std::strtol(text.c_str() + p + 6, nullptr, 10);
  return text == version_text(v);
}

TEST(CrashSafeSaves, EveryKillLeavesAWholeOldOrNewFile) {
  char tmpl[] = "/tmp/cubimora-kill-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  {
    FsStorage first(dir);
    ASSERT_TRUE(first.write("cubimoraach.ini", version_text(0)));
  }
  Rng rng(2026);
  for (int round = 0; round < 25; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FsStorage s(dir);
      for (long v = 1;; ++v) {
        s.write("cubimoraach.ini", version_text(round * 100000 + v));
        s.write("cubimorasettings.ini", version_text(v));
      }
    }
    usleep(useconds_t(200 + rng.below(20000)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    FsStorage s(dir);
    for (const char* name : {"cubimoraach.ini", "cubimorasettings.ini"}) {
      std::string text;
      if (!s.read(name, text)) {
        // Only the second file may not exist yet, if the child died before its first write.
        EXPECT_STREQ(name, "cubimorasettings.ini") << "round " << round;
        continue;
      }
      EXPECT_TRUE(whole_version(text)) << name << " torn in round " << round;
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(CrashSafeSaves, AFailedWriteLeavesTheOldFile) {
  char tmpl[] = "/tmp/cubimora-full-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  FsStorage s(dir);
  ASSERT_TRUE(s.write("cubimorauser.ini", "[User]\nName=Ann\n"));
  // Directories in the way of every name the temporary file may take make the write fail.
  for (int k = 0; k < FsStorage::kTempNames; ++k)
    std::filesystem::create_directory(dir + "/.cubimorauser.ini.tmp" + std::to_string(getpid()) +
                                      (k == 0 ? "" : "-" + std::to_string(k)));
  EXPECT_FALSE(s.write("cubimorauser.ini", "[User]\nName=Bob\n"));
  std::string text;
  ASSERT_TRUE(s.read("cubimorauser.ini", text));
  EXPECT_EQ(text, "[User]\nName=Ann\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cubi
