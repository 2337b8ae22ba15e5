// Stored files, achievements and the high-score table: what survives a restart, what a
// damaged or hostile file can and cannot do, the crediting pass and the page lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/modules.h"
#include "platform/fs_storage.h"
#include "platform/headless.h"
#include "progress/achievements.h"
#include "progress/hiscores.h"
#include "progress/ini.h"
#include "progress/saves.h"
#include "progress/saves_detail.h"
#include "runtime/world.h"

namespace cubi {
namespace {

// Files in memory; a write can be made to fail, as on a full disk.
class MemStorage : public Storage {
 public:
  std::map<std::string, std::string> files;
  bool fail_writes = false;
  bool read(const std::string& name, std::string& out) override {
    auto it = files.find(name);
    if (it == files.end()) return false;
    out = it->second;
    return true;
  }
  bool write(const std::string& name, const std::string& data) override {
    if (fail_writes) return false;
    files[name] = data;
    return true;
  }
  bool exists(const std::string& name) override { return files.count(name) > 0; }
  bool remove(const std::string& name) override { return files.erase(name) > 0; }
  bool keeps(const std::string&) override { return !fail_writes; }
};

// One run of the game on a given storage; a second Game on the same storage is a restart.
struct Game {
  HeadlessSound sound{game_registry()};
  HeadlessDevice device;
  HeadlessGames games;
  std::unique_ptr<World> w;
  explicit Game(Storage& storage, DeviceKind kind = DeviceKind::Desktop) {
    device.device = kind;
    Platform pf;
    pf.sound = &sound;
    pf.device = &device;
    pf.storage = &storage;
    pf.games = &games;
    w = std::make_unique<World>(game_registry(), pf, 1);
  }
  // The start-up routine's loads, in their order.
  void load() {
    load_game_name(*w);
    load_ach(*w);
    w->st.timesplayed += 1;
    load_options(*w);
  }
  Record& st() { return w->st; }
};

IniDoc file_of(MemStorage& s, const std::string& name) {
  return IniDoc::parse(s.files[name]);
}

// ---------------------------------------------------------------- round trips

TEST(StoredFiles, EveryKeyOfEveryFileSurvivesARestart) {
  MemStorage disk;
  Record want;
  {
    Game g(disk);
    Record& st = g.st();
    st.music = 1, st.gamesound = 2, st.musicrandomizer = 1, st.vibrations = 1;
    st.swipetracer = 3, st.firsttimetutoral = 1;
    st.addedtext = "Zo\xC3\xAB!";  // "Zoë!"
    st.achamountcmplete = 17, st.blocksdestroyed = 1234567, st.totallevelscomplete = 251;
    st.levelsinROWcomplete = 4, st.cuslevelscomplete = 3, st.gain5extralifes = 26;
    st.beat10inssanelevels = 11, st.beat5dumperlevels = 12, st.beat5BTClevels = 13;
    st.beat5BTSlevels = 14, st.overallscore = 9876543210987.5;
    st.blocksdestroyedcompnum = 11, st.totallevelscompletecomnum = -1;
    st.levelsinROWcompletecomnum = 1, st.cuslevelscompletecomnum = 3;
    st.gain5extralifescomnum = -1, st.beat10inssanelevelscomnum = 1;
    st.beat5dumperlevelcomnum = 1, st.beat5BTClevelscomnum = 1, st.beat5BTSlevelscomnum = 1;
    st.overallscorecomnum = 6, st.timesplayed = 41;
    want = st;
    save_options(*g.w);
    save_global6(*g.w);
    save_game_name(*g.w);
    save_ach(*g.w);
  }
  Game g(disk);
  g.load();
  want.timesplayed += 1;  // the restart counts itself
  for (const FieldInfo& f : record_fields()) {
    if (f.is_text) {
      EXPECT_EQ(g.st().*f.text, want.*f.text) << f.name;
    } else if (std::string(f.name) != "phoneenabled") {
      EXPECT_EQ(g.st().*f.num, want.*f.num) << f.name;
    }
  }
  // Whole numbers are written without a decimal point, half points as they are.
  std::string raw;
  ASSERT_TRUE(file_of(disk, kStatsFile).raw(kStatsSection, "stat2", raw));
  EXPECT_EQ(raw, "1234567");
  ASSERT_TRUE(file_of(disk, kStatsFile).raw(kStatsSection, "stat11", raw));
  EXPECT_EQ(raw, "9876543210987.5");
}

TEST(StoredFiles, NumbersReadBackExactly) {
  for (double v :
       {0.0, 1.0, 22.5, 0.1, 1.0 / 3, 123456789012345.0, 1e15, 3e17, 1e300, -1.0, 5e-324}) {
    double back = -7;
    ASSERT_TRUE(ini_parse_number(ini_format_number(v), back)) << v;
    EXPECT_EQ(back, v) << ini_format_number(v);
  }
  EXPECT_EQ(ini_format_number(22.5), "22.5");
  EXPECT_EQ(ini_format_number(100), "100");
}

// Malformed numbers are refused by every reader that takes them: the save files' keys and
// the high-score file's scores.
TEST(StoredFiles, MalformedSignsAreRefused) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {{"+1", true, 1},     {"-1", true, -1},  {"+-1", false, 0},   {"-+1", false, 0},
               {"++1", false, 0},   {"+", false, 0},   {"\"+2\"", true, 2}, {"+ 1", false, 0},
               {"1e3", true, 1000}, {"+.5", true, 0.5}};
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(ini_parse_number(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
    std::string file = std::string(kHiVersionLine) + "\n" + c.text + " \"a\"\n";
    EXPECT_EQ(hiscore_parse(file).size(), c.ok ? 1u : 0u) << c.text;
  }
}

// A rewrite leaves one value for a key, however many copies the file held, and only in the
// section it was asked for.
TEST(StoredFiles, ARewriteLeavesOneValueForAKey) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"[s]\nk=1\nk=2\n", "[s]\nk=3\n"},
      {"[s]\nk=1\nj=0\nk=2\nk=4\n", "[s]\nk=3\nj=0\n"},
      {"[s]\nk=1\n[t]\nk=5\n[s]\nk=2\n", "[s]\nk=3\n[t]\nk=5\n[s]\n"},
      {"[t]\nk=5\n[s]\nk=1\n", "[t]\nk=5\n[s]\nk=3\n"},
      {"\xEF\xBB\xBF[s]\nk=1\nk=2\n", "\xEF\xBB\xBF[s]\nk=3\n"},
  };
  for (const Case& c : cases) {
    IniDoc doc = IniDoc::parse(c.before);
    doc.set_number("s", "k", 3);
    EXPECT_EQ(doc.str(), c.after) << c.before;
    double v;
    IniDoc back = IniDoc::parse(doc.str());
    ASSERT_TRUE(back.number("s", "k", v));
    EXPECT_EQ(v, 3);
  }
}

// Whatever the record holds (a hand-edited file credited twice, a script's huge value), the
// game writes only what its own reader takes back: at and beyond every limit of every key.
TEST(StoredFiles, EveryWrittenValueReadsBack) {
  for (const StoredNumber& k : stored_numbers()) {
    const double big = 1e300;
    for (double v : {k.lo, k.hi, k.lo - 1, k.hi + 1, k.hi + 0.5, k.lo + 0.5, big, -big, 1e15 + 1}) {
      MemStorage disk;
      {
        Game g(disk);
        g.st().*k.field = v;
        save_ach(*g.w);
        save_options(*g.w);
        save_global6(*g.w);
      }
      double want = std::clamp(k.whole ? std::floor(v) : v, k.lo, k.hi);
      Game back(disk);
      back.st().*k.field = -12345;  // shows whether the key was taken
      back.load();
      if (std::string(k.key) == "count11") want += 1;  // the start itself counts
      EXPECT_EQ(back.st().*k.field, want) << k.key << " written from " << v;
    }
  }
}

// Indices edited back by hand credit their thresholds again, but the completed total never
// passes the number of achievements.
TEST(Achievements, TheCompletedTotalStopsAtFiftyFour) {
  Record st;
  st.achamountcmplete = 50;
  st.blocksdestroyed = 1e9;
  st.blocksdestroyedcompnum = 0;
  credit_achievements(st);
  EXPECT_EQ(st.achamountcmplete, 54);
  MemStorage disk;
  {
    Game g(disk);
    g.st() = st;
    save_ach(*g.w);
  }
  Game back(disk);
  back.load();
  EXPECT_EQ(back.st().achamountcmplete, 54);
  EXPECT_EQ(back.st().blocksdestroyed, 1e9);
}

// ---------------------------------------------------------------- partial writes

TEST(StoredFiles, EachWriterKeepsEveryOtherKeyOfItsFile) {
  MemStorage disk;
  disk.files[kSettingsFile] =
      "; hand-written\r\n[savoptions]\r\nglobal6=1\r\nmine=keep me\r\n[other]\r\nglobal1=9\r\n";
  Game g(disk);
  g.st().music = 1;
  save_options(*g.w);
  IniDoc doc = file_of(disk, kSettingsFile);
  double v;
  ASSERT_TRUE(doc.number(kSettingsSection, "global6", v));
  EXPECT_EQ(v, 1);
  ASSERT_TRUE(doc.number(kSettingsSection, "global1", v));
  EXPECT_EQ(v, 1);
  ASSERT_TRUE(doc.number("other", "global1", v));
  EXPECT_EQ(v, 9);
  std::string text;
  ASSERT_TRUE(doc.text(kSettingsSection, "mine", text));
  EXPECT_EQ(text, "keep me");
  EXPECT_EQ(disk.files[kSettingsFile].rfind("; hand-written\n", 0), 0u);

  // And the other way round: "global6" alone leaves the five settings as they were.
  g.st().firsttimetutoral = 0;
  g.st().music = 0;
  save_global6(*g.w);
  doc = file_of(disk, kSettingsFile);
  ASSERT_TRUE(doc.number(kSettingsSection, "global1", v));
  EXPECT_EQ(v, 1);
  ASSERT_TRUE(doc.number(kSettingsSection, "global6", v));
  EXPECT_EQ(v, 0);
}

// A file that is there but cannot be read is left exactly as it is by every writer: its
// keys are unknown, and writing would lose them. The other files save as usual.
TEST(StoredFiles, AnUnreadableFileIsNeverOverwritten) {
  struct Unreadable : MemStorage {
    std::string blocked;
    bool read(const std::string& name, std::string& out) override {
      return name != blocked && MemStorage::read(name, out);
    }
  };
  for (const char* file : {kSettingsFile, kStatsFile, kUserFile}) {
    Unreadable disk;
    disk.blocked = file;
    disk.files[file] = "damaged";
    Game g(disk);
    g.load();
    g.st().firsttimetutoral = 1;
    g.st().music = 1;
    g.st().addedtext = "Ann";
    g.st().blocksdestroyed = 7;
    save_global6(*g.w);
    save_options(*g.w);
    save_game_name(*g.w);
    save_ach(*g.w);
    EXPECT_EQ(disk.files[file], "damaged") << file;
    for (const char* other : {kSettingsFile, kStatsFile, kUserFile})
      if (std::string(other) != file) {
        EXPECT_NE(disk.files[other], "") << other << " beside " << file;
      }
  }
}

TEST(StoredFiles, SettingsFileWithOnlyGlobal6) {
  MemStorage disk;
  disk.files[kSettingsFile] = "[savoptions]\nglobal6=1\n";
  Game g(disk, DeviceKind::Android);
  g.st().vibrations = 1;  // the phone's default
  g.load();
  EXPECT_EQ(g.st().firsttimetutoral, 1);
  EXPECT_EQ(g.st().vibrations, 1);
  EXPECT_EQ(g.st().gamesound, 1);
  EXPECT_EQ(g.st().swipetracer, 0);
  save_options(*g.w);  // leaving the options screen afterwards keeps the hint finished
  double v;
  ASSERT_TRUE(file_of(disk, kSettingsFile).number(kSettingsSection, "global6", v));
  EXPECT_EQ(v, 1);
}

TEST(StoredFiles, FirstStartWithNoFiles) {
  MemStorage disk;
  Game g(disk);
  g.load();
  EXPECT_EQ(g.st().timesplayed, 1);
  EXPECT_EQ(g.st().addedtext, "");
  EXPECT_EQ(g.st().blocksdestroyed, 0);
  EXPECT_TRUE(disk.files.empty());  // loading writes nothing
}

TEST(StoredFiles, NameGuestAndTheNameLoaderSkip) {
  MemStorage disk;
  {
    Game g(disk);
    g.st().addedtext = "Guest";
    save_game_name(*g.w);
  }
  Game g(disk);
  g.load();
  EXPECT_EQ(g.st().addedtext, "Guest");
  // A name already "Guest" is not read over.
  disk.files[kUserFile] = "[User]\nName=\"Ann\"\n";
  load_game_name(*g.w);
  EXPECT_EQ(g.st().addedtext, "Guest");
  g.st().addedtext = "";
  load_game_name(*g.w);
  EXPECT_EQ(g.st().addedtext, "Ann");
}

// Any character of the keyboard's sets reads back as it was and touches nothing else.
TEST(StoredFiles, NamesCannotReachAnotherKeyOrSection) {
  const std::vector<std::string> names = {"a=b",
                                          "[x]",
                                          "\\",
                                          "\"",
                                          "\"q\"",
                                          ";c",
                                          "#d",
                                          "=",
                                          "  a ",
                                          "\xCF\x80\xC3\xB7\xC3\x97",
                                          "\xE2\x82\xAC\xC2\xA3\xC2\xB0",
                                          "\\x41",
                                          "Guest",
                                          "a\\\"b",
                                          "]\n[Acheviements]",
                                          "x\r\nstat2=5"};
  for (const std::string& name : names) {
    MemStorage disk;
    disk.files[kUserFile] = "[User]\nName=\"old\"\nOther=1\n";
    {
      Game g(disk);
      g.st().addedtext = name;
      save_game_name(*g.w);
    }
    // Exactly the two keys of one section, whatever the name.
    const std::string& text = disk.files[kUserFile];
    int lines = 0;
    for (char c : text) lines += c == '\n';
    EXPECT_EQ(lines, 3) << text;
    IniDoc doc = IniDoc::parse(text);
    double other;
    EXPECT_TRUE(doc.number(kUserSection, "Other", other)) << text;
    EXPECT_FALSE(doc.has_section("Acheviements")) << text;
    Game g(disk);
    g.load();
    // Control characters never make it into a name; everything else comes back exactly.
    EXPECT_EQ(g.st().addedtext, clean_name(name, kNameChars)) << text;
    if (clean_name(name, kNameChars) == name) {
      EXPECT_EQ(g.st().addedtext, name);
    }
  }
}

// ---------------------------------------------------------------- damaged files

TEST(StoredFiles, CleanNamesCountCharactersAndDropControls) {
  struct Case {
    std::string in, out;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"abcdefg", "abcde"},
      {"\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80",
       "\xCF\x80\xCF\x80\xCF\x80\xCF\x80\xCF\x80"},
      {"a\tb\nc\x7f"s, "abc"},
      {"a\x00"
       "b"s,
       "ab"},
      {"\xE2\x80\xAE"
       "evil",
       "evil"},                // a right-to-left override
      {"\xC3", ""},            // a cut-off character
      {"\xC0\xAFx", "x"},      // an overlong slash
      {"\xED\xA0\x80y", "y"},  // a surrogate
      {"\xE2\x82\xAC"
       "5",
       "\xE2\x82\xAC"
       "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_name(c.in, kNameChars), c.out) << c.in;
  std::string s = "a\xE2\x82\xAC";
  utf8_pop_back(s);
  EXPECT_EQ(s, "a");
  EXPECT_EQ(utf8_length("\xE2\x82\xAC"
                        "ab"),
            3u);
}

TEST(StoredFiles, MalformedValuesKeepTheFieldsValue) {
  struct Case {
    std::string file;
    double want;  // blocksdestroyed after loading; 42 is the value before
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"", 42},
      {"\x00\x01\x02\xff\xfe binary"s, 42},
      {"[Acheviements]\nstat2=7\x00\n"s, 42},
      {"[Acheviements]\nstat2", 42},
      {"[Acheviements]\nstat2=", 42},
      {"[Acheviements]\nstat2=abc", 42},
      {"[Acheviements]\nstat2=12abc", 42},
      {"[Acheviements]\nstat2=inf", 42},
      {"[Acheviements]\nstat2=-inf", 42},
      {"[Acheviements]\nstat2=nan", 42},
      {"[Acheviements]\nstat2=1e999", 42},
      {"[Acheviements]\nstat2=-5", 42},
      {"[Acheviements]\nstat2=2.5", 42},
      {"[Acheviements]\nstat2=0x10", 42},
      {"[Acheviements\nstat2=7", 42},
      {"stat2=7", 42},
      {"[Other]\nstat2=7", 42},
      {"[Acheviements]\nstat2=7", 7},
      {"[Acheviements]\nstat2=12", 12},  // no line end: a cut-off file still reads
      {"[Acheviements]\r\nstat2 = \"8\" \r\n", 8},
      {"[Acheviements]\nstat2=9\nstat2=10", 9},
      {"[Acheviements]\n\x00=1\nstat2=+11\n\xff"s, 11},
      {"\xEF\xBB\xBF[Acheviements]\nstat2=13\n", 13},
      {"\xEF\xBB\xBFstat2=14\n[Acheviements]\nstat1=1\n", 42},
  };
  for (const Case& c : cases) {
    MemStorage disk;
    disk.files[kStatsFile] = c.file;
    Game g(disk);
    g.st().blocksdestroyed = 42;
    load_ach(*g.w);
    EXPECT_EQ(g.st().blocksdestroyed, c.want) << c.file;
    EXPECT_EQ(g.st().timesplayed, 0) << c.file;
  }
  // Values out of a setting's range are ignored like missing ones.
  MemStorage disk;
  disk.files[kSettingsFile] =
      "[savoptions]\nglobal1=7\nglobal2=0\nglobal3=0.5\nglobal4=-1\nglobal5=4\nglobal6=nan\n";
  Game g(disk);
  g.load();
  EXPECT_EQ(g.st().music, 0);
  EXPECT_EQ(g.st().gamesound, 1);
  EXPECT_EQ(g.st().musicrandomizer, 0);
  EXPECT_EQ(g.st().vibrations, 0);
  EXPECT_EQ(g.st().swipetracer, 0);
  EXPECT_EQ(g.st().firsttimetutoral, 0);
}

TEST(StoredFiles, AFailedWriteLeavesTheOldFileAndTheGameGoesOn) {
  MemStorage disk;
  Game g(disk);
  g.st().blocksdestroyed = 5;
  save_ach(*g.w);
  std::string before = disk.files[kStatsFile];
  disk.fail_writes = true;
  g.st().blocksdestroyed = 6;
  save_ach(*g.w);
  highscore_offer(*g.w, "Ann", 10);
  EXPECT_EQ(disk.files[kStatsFile], before);
  // The table of the run still has the entry though the file could not take it.
  ASSERT_EQ(highscore_table(*g.w).size(), 1u);
  EXPECT_EQ(highscore_table(*g.w)[0].name, "Ann");
}

TEST(StoredFiles, OversizedAndUnwritableDirectories) {
  char tmpl[] = "/tmp/cubimora-progress-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  {
    FsStorage s(dir);
    ASSERT_TRUE(s.write(kStatsFile, std::string(FsStorage::kMaxFile + 1, '1')));
    std::string out = "x";
    EXPECT_FALSE(s.read(kStatsFile, out));  // too big to be ours: refused
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(s.write("../escape", "x"));
    EXPECT_FALSE(s.read("../escape", out));
    ASSERT_TRUE(s.write(kUserFile, "[User]\nName=\"Ann\"\n"));
  }
  // A pipe in a file's place is refused at once instead of waiting for a writer, and kept.
  ASSERT_EQ(::mkfifo((dir + "/" + kSettingsFile).c_str(), 0644), 0);
  {
    FsStorage s(dir);
    std::string out;
    EXPECT_FALSE(s.read(kSettingsFile, out));
    EXPECT_TRUE(s.exists(kSettingsFile));
    EXPECT_FALSE(s.keeps(kSettingsFile));
    EXPECT_FALSE(s.write(kSettingsFile, "x"));
  }
  // A dead process's temporary file is cleared away by the next start.
  std::string stale = dir + "/.cubimoraach.ini.tmp4194303";
  std::FILE* f = std::fopen(stale.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  { FsStorage s(dir); }
  EXPECT_FALSE(std::filesystem::exists(stale));
  if (::geteuid() != 0) {  // root writes anywhere
    ::chmod(dir.c_str(), 0555);
    FsStorage s(dir);
    EXPECT_FALSE(s.usable());
    std::string out;
    EXPECT_TRUE(s.read(kUserFile, out));  // still read
    EXPECT_FALSE(s.write(kUserFile, "x"));
    ::chmod(dir.c_str(), 0755);
  }
  ASSERT_TRUE(FsStorage(dir).write("a-file", "x"));
  FsStorage blocked(dir + "/a-file/sub");
  EXPECT_FALSE(blocked.usable());
  EXPECT_FALSE(blocked.write(kUserFile, "x"));
  std::filesystem::remove_all(dir);
}

// A stored file that is there but cannot be read (a directory, a pipe, a link, too large) is
// said on standard error and on screen, played with defaults, and left exactly as it is;
// the other files save as usual.
TEST(StoredFiles, FilesThatCannotBeReadAreKeptAndNamed) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/cubimora-held-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  const std::string outside = root + "/outside.ini";
  const std::string valid_stats = "[Acheviements]\nstat2=99\n";
  enum Trouble { Directory, Pipe, Link, TooLarge };
  struct File {
    const char* name;
    const char* words;
  } files[] = {{kSettingsFile, "settings"},
               {kUserFile, "your name"},
               {kStatsFile, "statistics"},
               {kHiFile, "high scores"}};
  for (Trouble t : {Directory, Pipe, Link, TooLarge}) {
    for (const File& f : files) {
      const std::string dir = root + "/save";
      fs::remove_all(dir);
      fs::create_directories(dir);
      const std::string at = dir + "/" + f.name;
      std::string big = valid_stats + std::string(FsStorage::kMaxFile, ';');
      {
        std::FILE* o = std::fopen(outside.c_str(), "w");
        std::fputs(valid_stats.c_str(), o);
        std::fclose(o);
      }
      switch (t) {
        case Directory: fs::create_directory(at); break;
        case Pipe: ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); break;
        case Link: fs::create_symlink(outside, at); break;
        case TooLarge: {
          std::FILE* o = std::fopen(at.c_str(), "w");
          std::fwrite(big.data(), 1, big.size(), o);
          std::fclose(o);
        } break;
      }
      testing::internal::CaptureStderr();
      {
        FsStorage disk(dir);
        Game g(disk);
        g.load();
        EXPECT_EQ(g.st().blocksdestroyed, 0) << f.name;  // defaults: nothing of it was read
        g.st().addedtext = "Ann";
        g.st().music = 1;
        g.st().firsttimetutoral = 1;
        highscore_offer(*g.w, "Ann", 10);  // the high scores are read when first needed
        save_global6(*g.w);
        save_options(*g.w);
        save_game_name(*g.w);
        save_ach(*g.w);
        highscore_write_placeholder(*g.w);
        EXPECT_EQ(unsaved_line(*g.w), std::string("Not being saved: ") + f.words) << f.name;
        g.w->enter_screen_now(game_registry().find_screen("main_menu"));
        g.w->step({});
        bool shown = false;
        for (const DrawItem& d : g.w->draws())
          shown |= d.type == DrawItem::Text && d.text == unsaved_line(*g.w);
        EXPECT_TRUE(shown) << f.name;
      }
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find(at), std::string::npos) << err;
      EXPECT_NE(err.find("changes to " + std::string(f.name) + " will not be saved"),
                std::string::npos)
          << err;
      // Still the same thing in the same place, and the link's target untouched.
      switch (t) {
        case Directory: EXPECT_TRUE(fs::is_directory(fs::symlink_status(at))) << f.name; break;
        case Pipe: EXPECT_TRUE(fs::is_fifo(fs::symlink_status(at))) << f.name; break;
        case Link: EXPECT_TRUE(fs::is_symlink(fs::symlink_status(at))) << f.name; break;
        case TooLarge: EXPECT_EQ(fs::file_size(at), big.size()) << f.name; break;
      }
      EXPECT_EQ(fs::file_size(outside), valid_stats.size());
      for (const File& other : files)
        if (&other != &f) {
          EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "/" + other.name)))
              << other.name << " beside " << f.name;
        }
    }
  }
  fs::remove_all(root);
}

// What a write meets at the temporary file's name cannot stall it or send it elsewhere: a
// pipe, a link to a file outside the folder, a hard link, a directory.
TEST(StoredFiles, TheTemporaryFileIsAlwaysOneWeJustMade) {
  namespace fs = std::filesystem;
  char tmpl[] = "/tmp/cubimora-temp-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl, dir = root + "/save", outside = root + "/outside";
  const std::string tmp = dir + "/." + kUserFile + ".tmp" + std::to_string(::getpid());
  for (int trap = 0; trap < 4; ++trap) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      std::FILE* o = std::fopen(outside.c_str(), "w");
      std::fputs("theirs", o);
      std::fclose(o);
    }
    if (trap == 0) {
      ASSERT_EQ(::mkfifo(tmp.c_str(), 0644), 0);
    }
    if (trap == 1) fs::create_symlink(outside, tmp);
    if (trap == 2) fs::create_hard_link(outside, tmp);
    if (trap == 3) fs::create_directory(tmp);
    FsStorage s(dir);
    ASSERT_TRUE(s.write(kUserFile, "[User]\nName=\"Ann\"\n")) << trap;
    std::string text;
    ASSERT_TRUE(s.read(kUserFile, text));
    EXPECT_EQ(text, "[User]\nName=\"Ann\"\n");
    EXPECT_TRUE(s.keeps(kUserFile));
    EXPECT_TRUE(fs::exists(fs::symlink_status(tmp))) << "the trap is left alone: " << trap;
    std::string theirs;
    std::FILE* o = std::fopen(outside.c_str(), "r");
    char buf[16] = {};
    theirs = std::string(buf, std::fread(buf, 1, sizeof buf, o));
    std::fclose(o);
    EXPECT_EQ(theirs, "theirs") << trap;
  }
  fs::remove_all(root);
}

// ---------------------------------------------------------------- high scores

TEST(HighScores, OrderTiesAndTheTenthPlace) {
  HiTable t;
  EXPECT_EQ(hiscore_insert(t, "a", 100), 0);
  EXPECT_EQ(hiscore_insert(t, "b", 300), 0);
  EXPECT_EQ(hiscore_insert(t, "c", 100), 2);  // below the equal score already there
  EXPECT_EQ(hiscore_insert(t, "d", 22.5), 3);
  for (int i = 0; i < 6; ++i) hiscore_insert(t, "f" + std::to_string(i), 10 - i);
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t.back(), (HiEntry{"f5", 5}));
  EXPECT_EQ(hiscore_insert(t, "late", 5), -1);  // equal to the tenth: does not get in
  EXPECT_EQ(hiscore_insert(t, "low", 1), -1);
  EXPECT_EQ(hiscore_insert(t, "nan", std::nan("")), -1);
  EXPECT_EQ(hiscore_insert(t, "in", 6), 9);  // the old tenth drops out
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t.back().name, "in");
  std::vector<std::string> names;
  for (auto& e : t) names.push_back(e.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"b", "a", "c", "d", "f0", "f1", "f2", "f3", "f4", "in"}));
  EXPECT_EQ(hiscore_parse(hiscore_format(t)), t);
}

TEST(HighScores, FilesWithoutAValidTableReadEmpty) {
  const std::string v = std::string(kHiVersionLine) + "\n";
  struct Case {
    std::string file;
    size_t entries;
  };
  const Case cases[] = {
      {"", 0},
      {"[SpaceHolder]\nHighscores=\"Just remaking the file will be over written\"\n", 0},
      {"cubimora-highscores 2\n5 \"a\"\n", 0},
      {std::string("\0\xff\xfe", 3), 0},
      {v, 0},
      {v + "5 a\nx \"b\"\ninf \"c\"\n7\n\"d\" 8\n", 0},
      {v + "5 \"a\"\n7 \"b\"\r\n", 2},
      {v + "5 \"a\"", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(hiscore_parse(c.file).size(), c.entries) << c.file;
  // Too many or unsorted entries are put in order and cut to ten.
  std::string many = v;
  for (int i = 0; i < 15; ++i) many += std::to_string(i) + " \"n" + std::to_string(i) + "\"\n";
  HiTable t = hiscore_parse(many);
  ASSERT_EQ(t.size(), 10u);
  EXPECT_EQ(t.front(), (HiEntry{"n14", 14}));
  EXPECT_EQ(t.back(), (HiEntry{"n5", 5}));
}

TEST(HighScores, SurviveARestartAndTheResetLeavesItsPlaceholder) {
  MemStorage disk;
  {
    Game g(disk);
    highscore_offer(*g.w, "Ann", 300);
    highscore_offer(*g.w, "Bob_SB", 300);
    highscore_offer(*g.w, "Cy", 22.5);
  }
  {
    Game g(disk);
    HiTable t = highscore_table(*g.w);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], (HiEntry{"Ann", 300}));
    EXPECT_EQ(t[1], (HiEntry{"Bob_SB", 300}));
    EXPECT_EQ(t[2], (HiEntry{"Cy", 22.5}));
    highscore_clear(*g.w);
    highscore_write_placeholder(*g.w);
    EXPECT_TRUE(highscore_table(*g.w).empty());
    EXPECT_EQ(disk.files[kHiFile],
              "[SpaceHolder]\nHighscores=\"Just remaking the file will be over written\"\n");
  }
  Game g(disk);
  EXPECT_TRUE(highscore_table(*g.w).empty());
  highscore_offer(*g.w, "Dee", 5);
  EXPECT_EQ(disk.files[kHiFile], std::string(kHiVersionLine) + "\n5 \"Dee\"\n");
}

TEST(HighScores, EntryNamesByMode) {
  MemStorage disk;
  Game g(disk);
  Record& st = g.st();
  st.addedtext = "Ann";
  auto mode = [&](double main, double sandbox, double dumper, double clock, double score,
                  double custom) {
    st.maingamestarted = main, st.sandboxmode = sandbox, st.dumpermode = dumper;
    st.beatclock = clock, st.beatscore = score, st.customlevels = custom;
    return highscore_entry_name(*g.w);
  };
  EXPECT_EQ(mode(1, 0, 0, 0, 0, 0), "Ann");
  EXPECT_EQ(mode(0, 1, 0, 0, 0, 0), "Ann_SB");
  EXPECT_EQ(mode(0, 0, 1, 0, 0, 0), "Ann_BD");
  EXPECT_EQ(mode(1, 0, 0, 0, 0, 1), "Ann_CL");
  EXPECT_EQ(mode(0, 0, 0, 1, 0, 0), "Ann_BTC");
  EXPECT_EQ(mode(0, 0, 0, 0, 1, 0), "Ann_BTS");
  EXPECT_EQ(st.addedtext, "Ann");
}

// ---------------------------------------------------------------- achievements

TEST(Achievements, TheTableHoldsFiftyFourInTenCategories) {
  size_t total = 0;
  for (const AchCategory& c : ach_categories()) {
    ASSERT_EQ(c.thresholds.size(), c.lines.size());
    for (size_t k = 1; k < c.thresholds.size(); ++k)
      EXPECT_LT(c.thresholds[k - 1], c.thresholds[k]);
    total += c.thresholds.size();
  }
  EXPECT_EQ(ach_categories().size(), 10u);
  EXPECT_EQ(total, 54u);
}

TEST(Achievements, CreditingPass) {
  Record st;
  st.blocksdestroyed = 600;
  credit_achievements(st);
  EXPECT_EQ(st.achamountcmplete, 3);
  EXPECT_EQ(st.blocksdestroyedcompnum, 3);
  credit_achievements(st);  // a second page opened: nothing new
  EXPECT_EQ(st.achamountcmplete, 3);

  Record top;
  top.blocksdestroyed = 1000000;
  top.blocksdestroyedcompnum = 11;
  top.achamountcmplete = 11;
  credit_achievements(top);
  EXPECT_EQ(top.achamountcmplete, 12);
  EXPECT_EQ(top.blocksdestroyedcompnum, -1);
  top.blocksdestroyed = 5000000;
  credit_achievements(top);
  EXPECT_EQ(top.achamountcmplete, 12);
  EXPECT_EQ(top.blocksdestroyedcompnum, -1);

  // A streak credited, broken, then 15 in a row: one more credit, never taken back.
  Record row;
  row.levelsinROWcomplete = 5;
  credit_achievements(row);
  EXPECT_EQ(row.levelsinROWcompletecomnum, 1);
  row.levelsinROWcomplete = 0;
  credit_achievements(row);
  EXPECT_EQ(row.achamountcmplete, 1);
  row.levelsinROWcomplete = 15;
  credit_achievements(row);
  EXPECT_EQ(row.levelsinROWcompletecomnum, 2);
  EXPECT_EQ(row.achamountcmplete, 2);

  // Every counter far past its last threshold closes every category: 54 in all.
  Record all;
  for (const AchCategory& c : ach_categories()) all.*c.counter = 1e9;
  credit_achievements(all);
  EXPECT_EQ(all.achamountcmplete, 54);
  for (const AchCategory& c : ach_categories()) EXPECT_EQ(all.*c.index, -1);
}

// The page texts drawn at the line's left edge, in order.
std::vector<std::string> page_lines(World& w, int page) {
  w.enter_screen_now(w.reg().find_screen("Ach_page" + std::to_string(page)));
  w.step({});
  std::vector<std::string> out;
  for (const DrawItem& d : w.draws())
    if (d.type == DrawItem::Text && d.x == 48) out.push_back(d.text);
  return out;
}

TEST(Achievements, PageLinesExactly) {
  MemStorage disk;
  Game g(disk);
  Record& st = g.st();
  st.totallevelscomplete = 10;
  st.levelsinROWcomplete = 0;
  st.levelsinROWcompletecomnum = 1;  // credited earlier, streak since broken
  const std::string sep = "===================================";
  EXPECT_EQ(
      page_lines(*g.w, 2),
      (std::vector<std::string>{
          sep, "Total Levels Completed", sep, "5 Levels Won                     Completed",
          "10 Levels Won                   Completed",
          "25 Levels Won                 Not Completed",
          "50 Levels Won                 Not Completed",
          "100 Levels Won               Not Completed",
          "250 Levels Won               Not Completed", sep, "Total Levels in a Row Completed", sep,
          "5 Levels in a Row                 Not Completed",
          "15 Levels in a Row               Not Completed",
          "25 Levels in a Row               Not Completed"}));
  st.beat5dumperlevels = 25;
  std::vector<std::string> p5 = page_lines(*g.w, 5);
  ASSERT_EQ(p5.size(), 12u);
  EXPECT_EQ(p5[4], "25 Block dump Levels                   Completed");
  EXPECT_EQ(p5[5], "50 Block dump Levels            Not Completed");
  EXPECT_EQ(p5[9], "10 BTC Levels            Not Completed");
  std::vector<std::string> p6 = page_lines(*g.w, 6);
  EXPECT_EQ(p6.back(), "10000000 Over All Score      Not Completed");
  std::vector<std::string> p1 = page_lines(*g.w, 1);
  EXPECT_EQ(p1[3], "75 Blocks Destroyed               Not Completed");
  // The total in the title line follows the pass run at the page's start.
  bool total = false;
  for (const DrawItem& d : g.w->draws())
    if (d.type == DrawItem::Text && d.x == 270 && d.y == 40) total = d.text == "4";
  EXPECT_TRUE(total);
}

// ---------------------------------------------------------------- screens

std::vector<std::string> texts_near(World& w, double x, double y) {
  std::vector<std::string> out;
  for (const DrawItem& d : w.draws())
    if (d.type == DrawItem::Text && std::fabs(d.x - x) < 1 && std::fabs(d.y - y) < 1)
      out.push_back(d.text);
  return out;
}

void tap(World& w, double x, double y) {
  w.step({InputEvent{InputEvent::Press, x, y}, InputEvent{InputEvent::Release, x, y}});
}

TEST(NameEntry, KeyLabelsAndThePreviewBubble) {
  MemStorage disk;
  Game g(disk, DeviceKind::Android);
  World& w = *g.w;
  w.st.addedtext = "Guest";
  w.st.drawkeyboard = 1;
  w.enter_screen_now(w.reg().find_screen("Name_Entry"));
  w.step({});
  const double caps_x = 50, caps_y = 546, alt_x = 64, alt_y = 610, b_x = 248, b_y = 546;
  EXPECT_EQ(texts_near(w, alt_x, alt_y), std::vector<std::string>{"?123"});
  EXPECT_EQ(texts_near(w, b_x, b_y), std::vector<std::string>{"B"});
  tap(w, alt_x, alt_y);  // symbols on an empty text: the second set
  w.step({});
  EXPECT_EQ(texts_near(w, alt_x, alt_y), std::vector<std::string>{"ABC"});
  EXPECT_EQ(texts_near(w, caps_x, caps_y), std::vector<std::string>{"?123"});
  EXPECT_EQ(texts_near(w, b_x, b_y), std::vector<std::string>{"\\"});
  EXPECT_EQ(texts_near(w, 40, 416), std::vector<std::string>{"~"});
  EXPECT_EQ(texts_near(w, 58 + 38, 481), std::vector<std::string>{"\xC2\xA2"});  // s: cent
  tap(w, caps_x, caps_y);  // caps off with a text: still empty, so caps comes back on
  w.step({});
  EXPECT_EQ(texts_near(w, caps_x, caps_y), std::vector<std::string>{"?123"});
  tap(w, b_x, b_y);
  tap(w, caps_x, caps_y);
  w.step({});
  EXPECT_EQ(w.st.addedtext, "\\");
  EXPECT_EQ(texts_near(w, caps_x, caps_y), std::vector<std::string>{"=\\<"});
  EXPECT_EQ(texts_near(w, b_x, b_y), std::vector<std::string>{";"});

  // Holding a key: no bubble in the first frame, the bubble from the second.
  const double kh = 58;
  w.step({InputEvent{InputEvent::Press, b_x, b_y}});
  EXPECT_TRUE(texts_near(w, b_x, b_y - 1.5 * kh).empty());
  w.step({});
  EXPECT_EQ(texts_near(w, b_x, b_y - 1.5 * kh), std::vector<std::string>{";"});
  bool bubble = false;
  for (const DrawItem& d : w.draws())
    bubble |= d.type == DrawItem::Sprite && w.reg().sprite_def(d.sprite).name == "spr_hint" &&
              d.y == b_y - 2 * kh;
  EXPECT_TRUE(bubble);
  w.step({InputEvent{InputEvent::Release, b_x, b_y}});
  EXPECT_EQ(w.st.addedtext, "\\;");

  // Enter: the press posts the name-entered unlock (Android) and saves the name.
  w.pf.events.clear();
  w.step({InputEvent{InputEvent::Press, 354, 610}});
  bool posted = false, wrote = false;
  for (const PfEvent& ev : w.pf.events) {
    posted |= w.pf.format_event(ev) == "games post-achievement test-achievement-1 100";
    wrote |= w.pf.format_event(ev) == std::string("write ") + kUserFile;
  }
  EXPECT_TRUE(posted);
  EXPECT_TRUE(wrote);
  std::string name;
  ASSERT_TRUE(file_of(disk, kUserFile).text(kUserSection, "Name", name));
  EXPECT_EQ(name, "\\;");
}

TEST(Achievements, TheButtonPostsItsUnlocksOnAndroidOnly) {
  for (DeviceKind kind : {DeviceKind::Android, DeviceKind::Ios, DeviceKind::Desktop}) {
    MemStorage disk;
    Game g(disk, kind);
    World& w = *g.w;
    w.st.tutorialfinish = 1;
    w.st.timesplayed = 10;
    w.create(w.reg().find_kind("objachiements"), 104, 316);
    w.pf.events.clear();
    w.step({});
    w.step({});
    std::vector<std::string> posts;
    for (const PfEvent& ev : w.pf.events)
      if (ev.type == PfEvent::PostAchievement) posts.push_back(w.pf.format_event(ev));
    if (kind == DeviceKind::Android) {
      const std::string a = "games post-achievement test-achievement-2 100";
      const std::string b = "games post-achievement test-achievement-3 100";
      EXPECT_EQ(posts, (std::vector<std::string>{a, b, a, b}));  // again every frame
    } else {
      EXPECT_TRUE(posts.empty());
    }
  }
}

TEST(HighScoreScreen, EndOfGamePostsAndPrompt) {
  MemStorage disk;
  Game g(disk);
  World& w = *g.w;
  g.games.in = true;  // signed in: the service is available
  w.st.addedtext = "Ann";
  w.st.score = 300;
  w.st.menutohighscore = 0;
  w.enter_screen_now(w.reg().find_screen("HighScores"));
  w.pf.events.clear();
  w.step({});
  std::vector<std::string> calls;
  for (const PfEvent& ev : w.pf.events)
    if (ev.type != PfEvent::Sound) calls.push_back(w.pf.format_event(ev));
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "games post-score test-board-main 300", std::string("write ") + kHiFile,
                       "games post-score test-board-main 300", "games show-leaderboards"}));
  for (int i = 0; i < 25; ++i) w.step({});
  EXPECT_EQ(texts_near(w, 210, 565), std::vector<std::string>{"Click to continue."});
  // Empty places show a dash line; the entry sits in the first row.
  EXPECT_EQ(texts_near(w, 140, 80), std::vector<std::string>{"Ann"});
  EXPECT_EQ(texts_near(w, 140, 110), std::vector<std::string>{"-----"});
}

}  // namespace
}  // namespace cubi
