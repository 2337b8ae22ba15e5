// `cubimora --script` in the real game without a display: the screenshots must show the
// screens, and the board's blocks in their colours where the game says they stand.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int rc = -1;
  std::string out, err;
};

GameRun run_game(const std::string& script, const fs::path& dir, const char* driver,
                 const std::string& options = "") {
  fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=" + driver +
                    " SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" CUBIMORA_GAME "' " +
                    options + " --script '" + script + "' >'" + out.string() + "' 2>'" +
                    err.string() + "'";
  GameRun r;
  int status = std::system(cmd.c_str());
  r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

struct Shot {
  SDL_Surface* s = nullptr;
  explicit Shot(const fs::path& p) {
    if (SDL_Surface* raw = SDL_LoadBMP(p.string().c_str())) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Shot() {
    if (s) SDL_FreeSurface(s);
  }
  Uint32 at(int x, int y) const {
    return static_cast<const Uint32*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)];
  }
  size_t distinct() const {
    std::set<Uint32> c;
    for (int y = 0; y < s->h; y += 2)
      for (int x = 0; x < s->w; x += 2) c.insert(at(x, y) & 0xFFFFFF);
    return c.size();
  }
  // The average colour of a square, as hue (degrees), saturation and value (0..1).
  void hsv(int x0, int y0, int size, double& h, double& sat, double& v) const {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x) {
        Uint32 p = at(x, y);
        r += (p >> 16) & 255;
        g += (p >> 8) & 255;
        b += p & 255;
        ++n;
      }
    r /= n * 255.0;
    g /= n * 255.0;
    b /= n * 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    v = mx;
    sat = mx > 0 ? d / mx : 0;
    if (d == 0)
      h = 0;
    else if (mx == r)
      h = std::fmod(60 * ((g - b) / d) + 360, 360);
    else if (mx == g)
      h = 60 * ((b - r) / d) + 120;
    else
      h = 60 * ((r - g) / d) + 240;
  }
};

double hue_gap(double a, double b) {
  double d = std::fabs(a - b);
  return std::min(d, 360 - d);
}

std::map<std::string, std::string> printed(const std::string& out) {
  std::map<std::string, std::string> m;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    size_t sp = line.find(' ');
    if (sp != std::string::npos) m[line.substr(0, sp)] = line.substr(sp + 1);
  }
  return m;
}

class Offscreen : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cubimora-offscreen-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir_, ec);
  }
  GameRun play(const std::string& script, const std::string& options = "") {
    // The dummy driver needs no GL at all (no driver libraries to load, nothing for the leak
    // checker to trip over); a build of SDL without it still has the offscreen one.
    GameRun r = run_game(script, dir_, "dummy", options);
    if (r.rc == 2 && (r.err.find("cannot start the video") != std::string::npos ||
                      r.err.find("cannot open the window") != std::string::npos))
      r = run_game(script, dir_, "offscreen", options);
    return r;
  }
  fs::path dir_;
};

TEST_F(Offscreen, StartMenuGameSwipeAndLineInScreenshots) {
  GameRun r = play(CUBIMORA_SDL_TEST_DIR "/play.sim");
  ASSERT_EQ(r.rc, 0) << r.out << r.err << "(files in " << dir_ << ")";
  EXPECT_NE(r.err.find("video driver"), std::string::npos) << r.err;

  for (const char* name : {"startup.bmp", "menu.bmp", "board.bmp", "swiped.bmp", "won.bmp"}) {
    Shot s(dir_ / name);
    ASSERT_TRUE(s.s) << name;
    EXPECT_EQ(s.s->w, 416) << name;
    EXPECT_EQ(s.s->h, 672) << name;
    EXPECT_GT(s.distinct(), 20u) << name << " looks blank";
  }
  EXPECT_GT(Shot(dir_ / "menu.bmp").distinct(), 100u);

  // The filled board: blocks of three colours, where the game put them. The rows near the
  // top, where the first-time hint scrolls its text over the board, are left out.
  auto p = printed(r.out);
  Shot board(dir_ / "board.bmp");
  struct Want {
    const char* kind;
    double hue;
  } wants[] = {{"obj_redblock", 0}, {"obj_lightblueblock", 200}, {"obj_greenblock", 130}};
  int checked = 0;
  for (const Want& w : wants)
    for (int i = 0; i < 6; ++i) {
      std::string k = std::string(w.kind) + "#" + std::to_string(i);
      std::string xs = p[k + ".x"], ys = p[k + ".y"];
      ASSERT_FALSE(xs.empty()) << k << "\n" << r.out;
      if (xs == "none") continue;  // the fill may leave a colour short
      int x = std::stoi(xs), y = std::stoi(ys);
      ASSERT_TRUE(x >= 0 && y >= 0 && x <= 384 && y <= 576) << k << " at " << x << "," << y;
      if (y < 128) continue;
      double h, s, v;
      board.hsv(x + 8, y + 8, 16, h, s, v);
      EXPECT_LT(hue_gap(h, w.hue), 20) << k << " at " << x << "," << y << ": hue " << h;
      EXPECT_GT(s, 0.35) << k << " at " << x << "," << y;
      ++checked;
    }
  EXPECT_GE(checked, 6);

  // The swiped red block stands against the other two; its old cell shows no block.
  Shot swiped(dir_ / "swiped.bmp");
  for (int x : {64, 96, 128}) {
    double h, s, v;
    swiped.hsv(x + 8, 128 + 8, 16, h, s, v);
    EXPECT_LT(hue_gap(h, 0), 20) << "red block at " << x << ": hue " << h;
    EXPECT_GT(s, 0.35) << "red block at " << x;
  }
  double h, s, v;
  swiped.hsv(256 + 8, 128 + 8, 16, h, s, v);
  EXPECT_FALSE(hue_gap(h, 0) < 20 && s > 0.35) << "red left behind at 256: hue " << h;
  // Once removed, the line's cells no longer show red.
  Shot won(dir_ / "won.bmp");
  won.hsv(64 + 8, 128 + 8, 16, h, s, v);
  EXPECT_FALSE(hue_gap(h, 0) < 12 && s > 0.6 && v > 0.5) << "red block still drawn";
}

TEST_F(Offscreen, PlayingAsAPhoneLogsTheHapticEffects) {
  std::ofstream(dir_ / "phone.sim") << "device android\nstart\nframes 150\nset vibrations 1\n"
                                       "move 208 172\npress 208 172\nframes 1\n"
                                       "release 208 172\nframes 2\n";
  GameRun r = play((dir_ / "phone.sim").string());
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("haptic 3\n"), std::string::npos) << r.err;
  // A desktop has no vibration to log.
  std::ofstream(dir_ / "desk.sim") << "start\nframes 150\nset vibrations 1\nmove 208 172\n"
                                      "press 208 172\nframes 1\nrelease 208 172\nframes 2\n";
  r = play((dir_ / "desk.sim").string());
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err.find("haptic"), std::string::npos) << r.err;
}

TEST_F(Offscreen, BadScriptsAndBadOptionsExitTwo) {
  std::ofstream(dir_ / "bad.sim") << "start\nscreenshot\n";
  GameRun r = play((dir_ / "bad.sim").string());
  EXPECT_EQ(r.rc, 2) << r.err;
  std::ofstream(dir_ / "typo.sim") << "start\nscrenshot x.bmp\n";
  r = play((dir_ / "typo.sim").string());
  EXPECT_EQ(r.rc, 2) << r.err;
  EXPECT_NE(r.err.find("unknown command"), std::string::npos) << r.err;
  std::ofstream(dir_ / "unwritable.sim") << "start\nframes 1\nscreenshot /nonexistent/dir/x.bmp\n";
  r = play((dir_ / "unwritable.sim").string());
  EXPECT_EQ(r.rc, 2) << r.err;
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;

  std::string cmd = std::string("'") + CUBIMORA_GAME + "' --device toaster 2>/dev/null";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 2);
  cmd = std::string("'") + CUBIMORA_GAME + "' --help >/dev/null";
  status = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The command line's options hold with --script: its save folder, device, seed and first
// screen, over the script's own set-up lines.
TEST_F(Offscreen, CommandLineOptionsHoldForAScript) {
  const fs::path script = dir_ / "options.sim", saves = dir_ / "saves";
  std::ofstream(script) << "savedir " << (dir_ / "other").string()
                        << "\nseed 3\ndevice desktop\nstart\nset addedtext \"Ann\"\n"
                           "frames 2\nprint screen\ndump\n";
  GameRun r = play(script.string(), "--save-dir '" + saves.string() +
                                        "' --device android --seed 9 --screen main_menu");
  ASSERT_EQ(r.rc, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("screen \"main_menu\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"device\":\"android\""), std::string::npos) << r.out;
  // The main menu saved the statistics where --save-dir said, not where the script did.
  EXPECT_TRUE(fs::is_regular_file(saves / "cubimoraach.ini")) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "other"));
  // The seed: the same run with the seed in the script gives the same hash.
  std::ofstream(dir_ / "seeded.sim") << "seed 9\nstart\nframes 30\nprint hash\n";
  std::ofstream(dir_ / "unseeded.sim") << "seed 1\nstart\nframes 30\nprint hash\n";
  GameRun a = play((dir_ / "seeded.sim").string());
  GameRun b = play((dir_ / "unseeded.sim").string(), "--seed 9");
  ASSERT_EQ(a.rc, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}

}  // namespace
