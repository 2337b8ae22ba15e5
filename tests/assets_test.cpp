// The data folder beside the program: which folder is chosen, and how its files are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/fs_assets.h"
#include "progress/custom_levels.h"

namespace cubi {
namespace {

namespace fs = std::filesystem;

// Each test gets its own small tree: two candidate folders that both hold levels/a.txt with
// different text, b.txt in the second only, and secret.txt in their common parent. The text that
// comes back shows which folder was read.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name in the path keeps tests of one run out of each other's tree.
    root_ =
        fs::temp_directory_path() /
        ("cubimora-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that stopped before TearDown can leave this folder behind, and a left-over file could
    // turn an expected Missing into Ok.
    fs::remove_all(root_);
    fs::create_directories(root_ / "first" / "levels");
    fs::create_directories(root_ / "second" / "levels");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test reads it.
    std::ofstream(root_ / "first" / "levels" / "a.txt") << "first a";
    std::ofstream(root_ / "second" / "levels" / "a.txt") << "second a";
    std::ofstream(root_ / "second" / "levels" / "b.txt") << "second b";
    std::ofstream(root_ / "secret.txt") << "outside";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string at(const char* sub) const { return (root_ / sub).string(); }
  fs::path root_;
};

TEST_F(AssetsTest, TheFirstFolderThereIsTheDataAndFilesAreNotLookedUpOneByOne) {
  FsAssets a({at("missing"), at("first"), at("second")});
  EXPECT_EQ(a.dir(), at("first"));
  std::string out;
  EXPECT_EQ(a.read("levels/a.txt", 100, out), AssetRead::Ok);
  EXPECT_EQ(out, "first a");
  // The second folder's file is not taken when the first folder lacks it.
  EXPECT_EQ(a.read("levels/b.txt", 100, out), AssetRead::Missing);
  // The string still held "first a" from the read before, so a miss has to clear it.
  EXPECT_EQ(out, "");
  EXPECT_EQ(a.where("levels/b.txt"), at("first") + "/levels/b.txt");
}

TEST_F(AssetsTest, ReadsWithinTheLimitAndStaysInsideItsFolder) {
  // From this folder both "../secret.txt" and "levels/../../secret.txt" lead to a file that
  // exists, so Missing there means the path was refused, not that nothing was found.
  FsAssets a({at("first")});
  struct Case {
    const char* name;
    size_t limit;
    AssetRead want;
  } cases[] = {
      {"levels/a.txt", 7, AssetRead::Ok},  // exactly the limit
      {"levels/a.txt", 6, AssetRead::TooLarge},
      {"levels/none.txt", 100, AssetRead::Missing},
      {"levels", 100, AssetRead::Missing},  // a folder is no file
      {"", 100, AssetRead::Missing},
      {"../secret.txt", 100, AssetRead::Missing},
      {"levels/../../secret.txt", 100, AssetRead::Missing},
      {"/etc/passwd", 100, AssetRead::Missing},
  };
  for (const Case& c : cases) {
    // Starting with text shows that each failure, TooLarge included, empties the string.
    std::string out = "stale";
    EXPECT_EQ(a.read(c.name, c.limit, out), c.want) << c.name;
    EXPECT_EQ(out.empty(), c.want != AssetRead::Ok) << c.name;
  }
}

TEST_F(AssetsTest, NoFolderThereMissesEveryFileAndNamesTheFirstPlaceLooked) {
  FsAssets a({at("missing"), at("also-missing")});
  EXPECT_EQ(a.dir(), "");
  std::string out;
  EXPECT_EQ(a.read("levels/a.txt", 100, out), AssetRead::Missing);
  EXPECT_EQ(a.where("levels/a.txt"), at("missing") + "/levels/a.txt");
}

TEST(ProgramAssets, TheInstalledLayoutBesideTheProgramComesFirst) {
  std::vector<std::string> dirs = FsAssets::program_dirs();
  // An assertion that ends the test, because the lines below index the first two entries.
  ASSERT_GE(dirs.size(), 2u);
  fs::path here = FsAssets::program_folder();
  ASSERT_FALSE(here.empty());
  // The ".." is folded as text, without touching the disk, so the installed folder need not exist.
  EXPECT_EQ(fs::path(dirs[0]), (here / ".." / "share" / "cubimora").lexically_normal());
  EXPECT_EQ(fs::path(dirs[1]), fs::path(CUBIMORA_SOURCE_DIR) / "data");
}

// A level read through an asset source of the front end's own (as a browser page would hand
// over its preloaded files) comes from there, by its name inside the data.
class OneLevel : public Assets {
 public:
  std::string asked;
  // Builds a level whose only blocks are three G cells in the top row, and keeps the requested
  // name for the test to check.
  AssetRead read(const std::string& name, size_t limit, std::string& out) override {
    asked = name;
    out = "name = Handed over\n";
    for (int r = 0; r < kBoardRows; ++r) out += r == 0 ? "GGG..........\n" : ".............\n";
    return out.size() <= limit ? AssetRead::Ok : AssetRead::TooLarge;
  }
  std::string where(const std::string& name) const override { return "page:" + name; }
};

TEST(ProgramAssets, ALevelComesThroughTheAssetsItIsGiven) {
  OneLevel mine;
  const CustomLevel& lv = custom_level(7, &mine);
  // Level 7 is asked for with its number padded to two digits.
  EXPECT_EQ(mine.asked, "levels/level07.txt");
  EXPECT_EQ(lv.name, "Handed over");
  EXPECT_EQ(lv.error, "");
  // The 3 matches the three G cells handed over.
  EXPECT_EQ(custom_level_colours(lv)[2], 3);
}

}  // namespace
}  // namespace cubi
