// Saves on a writer thread: the game's calls return while the disk is still busy, the files
// change in the order the game asked, only the newest contents of a waiting write are kept,
// reads see every change asked before them, and nothing queued is lost when the storage goes.
// The storage below is a fake whose writes can be held at a gate, so nothing here is timed.
#include "platform/background_storage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/fs_storage.h"

namespace cubi {
namespace {

class GatedStorage : public Storage {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> log;   // "write NAME DATA", "remove NAME"
  std::set<std::string> refused;  // writes of these fail
  bool read(const std::string& name, std::string& out) override {
    std::lock_guard<std::mutex> g(m);
    auto it = files.find(name);
    out = it == files.end() ? "" : it->second;
    return it != files.end();
  }
  bool write(const std::string& name, const std::string& data) override {
    std::unique_lock<std::mutex> g(m);
    ++writes_begun;
    changed.notify_all();
    changed.wait(g, [&] { return open; });
    log.push_back("write " + name + " " + data);
    if (refused.count(name)) {
      failed.insert(name);
      return false;
    }
    failed.erase(name);
    files[name] = data;
    return true;
  }
  bool exists(const std::string& name) override {
    std::lock_guard<std::mutex> g(m);
    return files.count(name) > 0;
  }
  bool remove(const std::string& name) override {
    std::lock_guard<std::mutex> g(m);
    log.push_back("remove " + name);
    return files.erase(name) > 0;
  }
  bool keeps(const std::string& name) override { return !failed.count(name); }

  // The gate: while closed, a write waits inside the storage (a slow disk sync).
  void close_gate() {
    std::lock_guard<std::mutex> g(m);
    open = false;
  }
  void open_gate() {
    {
      std::lock_guard<std::mutex> g(m);
      open = true;
    }
    changed.notify_all();
  }
  void wait_writes_begun(int n) {
    std::unique_lock<std::mutex> g(m);
    changed.wait(g, [&] { return writes_begun >= n; });
  }
  std::vector<std::string> logged() {
    std::lock_guard<std::mutex> g(m);
    return log;
  }

 private:
  std::mutex m;
  std::condition_variable changed;
  bool open = true;
  int writes_begun = 0;
  std::set<std::string> failed;
};

TEST(BackgroundStorage, TheGameGoesOnWhileADiskWriteHangs) {
  GatedStorage disk;
  BackgroundStorage s(disk);
  disk.close_gate();
  EXPECT_TRUE(s.write("a.ini", "1"));
  disk.wait_writes_begun(1);  // the writer is stuck inside the disk now
  // Every call the game makes in a frame returns although the disk does not.
  EXPECT_TRUE(s.write("a.ini", "2"));
  EXPECT_TRUE(s.write("b.ini", "x"));
  EXPECT_TRUE(s.write("a.ini", "3"));
  EXPECT_TRUE(s.remove("c.ini"));
  EXPECT_TRUE(s.keeps("a.ini"));
  EXPECT_TRUE(s.keeps("never.ini"));
  disk.open_gate();
  s.flush();
  // The write that had begun finishes; of the two that waited only the newest is written,
  // in the place of the first.
  EXPECT_EQ(disk.logged(), (std::vector<std::string>{"write a.ini 1", "write a.ini 3",
                                                     "write b.ini x", "remove c.ini"}));
  std::string out;
  EXPECT_TRUE(s.read("a.ini", out));
  EXPECT_EQ(out, "3");
}

TEST(BackgroundStorage, ReadsAndTestsSeeEveryChangeAskedBeforeThem) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> ops;  // ("write", data) or ("remove", "")
    bool exists;
    std::string data;
  };
  const std::vector<Case> cases = {
      {{{"write", "one"}}, true, "one"},
      {{{"write", "one"}, {"write", "two"}}, true, "two"},
      {{{"write", "one"}, {"remove", ""}}, false, ""},
      {{{"write", "one"}, {"remove", ""}, {"write", "three"}}, true, "three"},
      {{{"remove", ""}}, false, ""},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    GatedStorage disk;
    disk.files["f.ini"] = "old";
    BackgroundStorage s(disk);
    for (const auto& [op, data] : cases[i].ops) {
      if (op == "write")
        s.write("f.ini", data);
      else
        s.remove("f.ini");
    }
    EXPECT_EQ(s.exists("f.ini"), cases[i].exists) << "case " << i;
    std::string out;
    EXPECT_EQ(s.read("f.ini", out), cases[i].exists) << "case " << i;
    EXPECT_EQ(out, cases[i].data) << "case " << i;
  }
}

TEST(BackgroundStorage, WhatIsQueuedIsWrittenBeforeItGoes) {
  GatedStorage disk;
  {
    BackgroundStorage s(disk);
    disk.close_gate();
    s.write("stats.ini", "a");
    disk.wait_writes_begun(1);
    s.write("stats.ini", "b");
    s.write("settings.ini", "c");
    disk.open_gate();
  }  // the game quits here
  EXPECT_EQ(disk.files["stats.ini"], "b");
  EXPECT_EQ(disk.files["settings.ini"], "c");
}

TEST(BackgroundStorage, AFailedWriteShowsInKeepsOnceItIsDone) {
  GatedStorage disk;
  disk.refused.insert("user.ini");
  BackgroundStorage s(disk);
  EXPECT_TRUE(s.keeps("user.ini"));
  s.write("user.ini", "name");
  s.flush();
  EXPECT_FALSE(s.keeps("user.ini"));
  disk.refused.clear();
  s.write("user.ini", "name");
  s.flush();
  EXPECT_TRUE(s.keeps("user.ini"));
}

// Over the real files: the saves land on disk, as they would without the writer.
TEST(BackgroundStorage, OverTheDiskTheFilesAreThere) {
  char tmpl[] = "/tmp/cubimora-bg-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  {
    FsStorage disk(dir);
    BackgroundStorage s(disk);
    for (int i = 0; i < 20; ++i) s.write("hiscore.dat", "score " + std::to_string(i));
    s.write("gone.ini", "x");
    s.remove("gone.ini");
  }
  FsStorage again(dir);
  std::string out;
  EXPECT_TRUE(again.read("hiscore.dat", out));
  EXPECT_EQ(out, "score 19");
  EXPECT_FALSE(again.exists("gone.ini"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cubi
