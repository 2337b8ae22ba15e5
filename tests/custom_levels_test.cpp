// Custom levels: the level files and their errors, each shipped level loaded on its screen,
// solved by the solver on the grid model, and that solution played move by move in the real
// game with the board compared to the model after every move, up to the win, the lamp and the
// way back to the level list.
#include "progress/custom_levels.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/fields.h"
#include "progress/custom_levels_solver.h"
#include "runtime/world.h"
#include "sim/script.h"
#include "sim_game.h"
#include "state/startup.h"

namespace cubi {
namespace {

// Adds mouse input to the simulated game. Every input() call steps the world once with one event,
// so press_release() takes two steps and the game sees the press and the release in different
// ones.
struct Game : SimGame {
  explicit Game(DeviceKind device = DeviceKind::Desktop) : SimGame(sim_setup(device, 1, false)) {}
  void input(InputEvent::Type t, double x, double y) { w->step({InputEvent(t, x, y)}); }
  void press_release(double x, double y) {
    input(InputEvent::Press, x, y);
    input(InputEvent::Release, x, y);
  }
};

// The six colours keep one order here, in kColourLetters and in the counts of
// custom_level_colours(): index 0 is red, 'R', and index 5 is blue, 'B'. Reordering one table
// alone makes the count and board comparisons fail.
const char* const kColourKinds[6] = {"obj_redblock",    "obj_lightblueblock", "obj_greenblock",
                                     "obj_yellowblock", "obj_orangeblock",    "obj_blueblock"};
const char kColourLetters[6] = {'R', 'L', 'G', 'Y', 'O', 'B'};

std::string level_text(const std::string& name, const std::vector<std::string>& rows) {
  std::string t = "; a level\nname = " + name + "\n";
  for (const std::string& r : rows) t += r + "\n";
  return t;
}

// Nineteen rows of thirteen empty cells. Without at least one colour this board is itself refused,
// so a test that wants a valid level has to put blocks in.
std::vector<std::string> blank_rows() {
  return std::vector<std::string>(19, ".............");
}

// ---------------------------------------------------------------- the file format

TEST(CustomLevelFile, ReadsNameCellsAndComments) {
  std::vector<std::string> rows = blank_rows();
  // Cells are read back as at(column, row): reds in columns 0 to 2, then one each of '#', 'd' and
  // 'x' in columns 4, 5 and 6. The last row ends with three blues, which checks the far corner,
  // (12, 18).
  rows[0] = "RRR.#dx......";
  rows[18] = "..........BBB";
  CustomLevel lv;
  std::string err;
  // The comment and the blank line after the board must not count as a twentieth row.
  ASSERT_TRUE(parse_custom_level(level_text("Trial", rows) + "; trailing comment\n\n", lv, err))
      << err;
  EXPECT_EQ(lv.name, "Trial");
  EXPECT_EQ(lv.at(0, 0), 'R');
  EXPECT_EQ(lv.at(4, 0), '#');
  EXPECT_EQ(lv.at(5, 0), 'd');
  EXPECT_EQ(lv.at(6, 0), 'x');
  EXPECT_EQ(lv.at(12, 18), 'B');
  auto n = custom_level_colours(lv);
  EXPECT_EQ(n[0], 3);
  EXPECT_EQ(n[5], 3);
  // Windows line ends and trailing blanks read the same.
  std::string crlf;
  // Each line feed becomes two blanks, a carriage return and a line feed, so the comment and name
  // lines get the same treatment as the rows.
  for (char c : level_text("Trial", rows))
    crlf += c == '\n' ? std::string("  \r\n") : std::string(1, c);
  CustomLevel again;
  ASSERT_TRUE(parse_custom_level(crlf, again, err)) << err;
  EXPECT_EQ(again.cells, lv.cells);
}

TEST(CustomLevelFile, BrokenFilesSayWhyAndGiveAnEmptyBoard) {
  std::vector<std::string> ok = blank_rows();
  ok[3] = "...RRR.......";
  struct Case {
    const char* what;
    std::string text;
    const char* error_has;
  };
  // Every variant starts from a valid board with three reds in row 3 and changes one thing, so the
  // expected message can have only one cause.
  std::vector<std::string> short_row = ok, bad_cell = ok, two_red = ok, twenty = ok;
  short_row[5] = "......";
  bad_cell[7] = "....Q........";
  two_red[3] = "...RR........";
  twenty.push_back(".............");
  std::vector<std::string> eighteen(ok.begin(), ok.end() - 1);
  const Case cases[] = {
      {"empty file", "", "19"},
      {"short row", level_text("x", short_row), "line 8: a board row has 6 cells"},
      {"unknown cell", level_text("x", bad_cell), "line 10: unknown cell 'Q'"},
      {"a colour of two", level_text("x", two_red), "only 2 red"},
      {"twenty rows", level_text("x", twenty), "more than 19"},
      {"eighteen rows", level_text("x", eighteen), "18 rows"},
      {"unknown key", "colour = red\n" + level_text("x", ok), "line 1: unknown setting"},
      {"binary junk", std::string("\x01\x02\xff\n", 4), "cells instead of 13"},
      {"no colours at all", level_text("x", blank_rows()), "no colour blocks"},
  };
  for (const Case& c : cases) {
    CustomLevel lv;
    // The level starts full of red, so the empty board checked below can't come merely from a
    // freshly made level: a failed parse has to leave nothing of the old 247 cells to play.
    lv.cells.fill('R');
    std::string err;
    EXPECT_FALSE(parse_custom_level(c.text, lv, err)) << c.what;
    EXPECT_NE(err.find(c.error_has), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(lv.error, err) << c.what;
    EXPECT_EQ(model_colour_blocks(model_board(lv)), 0) << c.what;
  }
}

TEST(CustomLevelFile, AMissingOrBrokenLevelShowsAnEmptyBoardAndSaysSo) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "cubimora-custom-levels-test";
  // The directory name is fixed, so leftovers of an interrupted run go first; mkfifo() would fail
  // on a pipe that already exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before a level is read from it.
  std::ofstream(dir / "level02.txt") << "name = broken\nRRRR\n";
  // A pipe or a directory in a level's place is refused at once, never waited on.
  ASSERT_EQ(::mkfifo((dir / "level03.txt").c_str(), 0644), 0);
  fs::create_directory(dir / "level04.txt");
  EXPECT_NE(custom_level(3, nullptr, dir.string()).error.find("cannot read"), std::string::npos);
  EXPECT_NE(custom_level(4, nullptr, dir.string()).error.find("cannot read"), std::string::npos);
  // Level 1 has no file at all, level 2 has a single row of four cells, level 3 is the pipe and
  // level 4 the directory. Each gets its own game, and the directory is set before the screen is
  // entered so that the screen is built from it.
  for (int n : {1, 2, 3, 4}) {
    Game g;
    custom_levels_use_dir(*g.w, dir.string());
    g.enter("Cus_level" + std::to_string(n));
    EXPECT_FALSE(custom_level(*g.w, n).error.empty()) << n;
    // A refused level puts an error object where the blocks would be, but keeps the in-game menu
    // so the player still has a way out.
    EXPECT_EQ(g.w->count(g.kind("obj_block_controler")), 0) << n;
    EXPECT_EQ(g.w->count(g.kind("objCus_level_error")), 1) << n;
    EXPECT_EQ(g.w->count(g.kind("obj_Ingame_Menu_controler")), 1) << n;
    g.frames(400);  // nothing to play, nothing breaks
    EXPECT_EQ(g.w->screen_name(), "Cus_level" + std::to_string(n));
    bool said = false;
    for (const DrawItem& d : g.w->draws())
      if (d.type == DrawItem::Text && d.text.find("could not be loaded") != std::string::npos)
        said = true;
    EXPECT_TRUE(said) << n;
  }
  fs::remove_all(dir);
  // Without a world or a directory the shipped level 2 is found again, so the broken file of the
  // same number has not stuck in any shared state.
  EXPECT_TRUE(custom_level(2).error.empty()) << custom_level(2).error;
}

// ---------------------------------------------------------------- each shipped level

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, LoadsOnItsScreenWithTheNormalGameRules) {
  const int n = GetParam();
  const CustomLevel& lv = custom_level(n);
  ASSERT_TRUE(lv.error.empty()) << lv.error;
  EXPECT_FALSE(lv.name.empty());
  Game g;
  // These values are the opposite of what a custom level needs and must be set before entering.
  // The checks at the end expect the first three to be overridden and the difficulty, 5, to be
  // kept in diffchanged.
  g.w->st.dumpermode = 1;  // whatever mode the player chose, a custom level plays as designed
  g.w->st.maingamestarted = 0;
  g.w->st.anyblockoption = 0;
  g.w->st.diffsetting = 5;
  g.enter("Cus_level" + std::to_string(n));
  g.frames(20);
  auto want = custom_level_colours(lv);
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(g.w->count(g.kind(kColourKinds[c])), want[size_t(c)]) << kColourKinds[c];
  int ends = 0, duds = 0, breakables = 0;
  for (char c : lv.cells) {
    ends += c == '#';
    duds += c == 'd';
    breakables += c == 'x';
  }
  // The game also walls the board in: 13 blocks above and below and 19 on each side, 64 in all. A
  // level with 5 '#' cells therefore has 69 end blocks.
  EXPECT_EQ(g.w->count(g.kind("obj_endblock")), ends + 2 * 13 + 2 * 19);
  EXPECT_EQ(g.w->count(g.kind("objDud_block")), duds);
  EXPECT_EQ(g.w->count(g.kind("objbreakable_block")), breakables);
  EXPECT_EQ(g.w->count(g.kind("obj_setep_block")), 1);
  EXPECT_EQ(g.w->count(g.kind("objMainLvlCount")), 1);
  EXPECT_EQ(g.w->count(g.kind("obj_Ingame_Menu_controler")), 1);
  EXPECT_EQ(g.w->count(g.kind("obj_Game_HUD")), 1);
  EXPECT_EQ(g.w->st.customlevels, 1);
  EXPECT_EQ(g.w->st.BlockMainCountLvls, n);
  EXPECT_EQ(g.w->st.maingamestarted, 1);
  EXPECT_EQ(g.w->st.dumpermode, 0);
  EXPECT_EQ(g.w->st.anyblockoption, 1);
  EXPECT_EQ(g.w->st.levellost, 0);
  // The difficulty the player chose comes back at the main menu.
  EXPECT_EQ(g.w->st.diffchanged, 5);
}

// The board of the real game in the model's letters.
ModelBoard world_board(Game& g) {
  ModelBoard b;
  b.fill('.');
  // Writes one letter for each entity of a kind into the cell its position falls in. The letter is
  // a function of the entity because breakable blocks show their state in it.
  auto put = [&](const char* kind, auto letter) {
    g.w->each(g.kind(kind), [&](Entity& e) {
      int col = int(e.x()) / 32, row = int(e.y()) / 32;
      // Drops the surrounding walls, which the model does not have. The sign is tested on the
      // position, not the column, because integer division rounds towards zero: x = -16 would give
      // column 0.
      if (e.x() < 0 || e.y() < 0 || col >= kBoardCols || row >= kBoardRows) return;
      b[size_t(row * kBoardCols + col)] = letter(e);
    });
  };
  put("obj_endblock", [](Entity&) { return '#'; });
  put("objDud_block", [](Entity&) { return 'd'; });
  static constexpr FieldId F_hits = fid("hitsprchange");
  // The letter counts up with the hits taken: 'x' for 0, 'y' for 1, 'z' for 2. The model has to
  // use the same letters for the boards to compare equal.
  put("objbreakable_block", [](Entity& e) { return char('x' + int(e.get(F_hits))); });
  for (int c = 0; c < 6; ++c) {
    char l = kColourLetters[c];
    put(kColourKinds[c], [l](Entity&) { return l; });
  }
  return b;
}

// One line per row, so a failed comparison prints two boards that can be read side by side.
std::string show(const ModelBoard& b) {
  std::string s;
  for (int r = 0; r < kBoardRows; ++r)
    s += "\n" + std::string(b.data() + r * kBoardCols, kBoardCols);
  return s;
}

// Lets every slide end and every broken breakable block go.
void settle(Game& g) {
  // A frame is still when no block has speed and no breakable block has alarm 0 or 1 pending.
  // Three still frames in a row are needed, so a short pause between two motions does not end the
  // wait. After 400 frames it returns anyway, and a board still in motion then shows up in the
  // caller's comparison.
  KindId block = g.kind("obj_block_controler"), breakable = g.kind("objbreakable_block");
  int still = 0;
  for (int i = 0; i < 400 && still < 3; ++i) {
    g.frames(1);
    bool moving = false;
    g.w->each(block, [&](Entity& e) { moving |= e.speed > 0; });
    g.w->each(breakable,
              [&](Entity& e) { moving |= g.w->alarm(e, 0) >= 0 || g.w->alarm(e, 1) >= 0; });
    still = moving ? 0 : still + 1;
  }
}

void play(Game& g, const SolverMove& m) {
  // Aims at the middle of the cell: column 3, row 5 gives (112, 176).
  double x = m.col * 32 + 16, y = m.row * 32 + 16;
  if (m.type == SolverMove::Tap) {
    g.input(InputEvent::Secondary, x, y);
  } else {
    // A slide is a press in the cell and a release 48 pixels, a cell and a half, away along one
    // axis. Moving right from x = 112 releases at 160 with y unchanged.
    double dx = m.dir == Dir::Right ? 48 : m.dir == Dir::Left ? -48 : 0;
    double dy = m.dir == Dir::Down ? 48 : m.dir == Dir::Up ? -48 : 0;
    g.input(InputEvent::Press, x, y);
    g.input(InputEvent::Release, x + dx, y + dy);
  }
  // The next move is aimed at resting cells, so the board must settle before this returns.
  settle(g);
}

TEST_P(ShippedLevel, TheSolverClearsItAndTheGamePlaysTheSolutionToAWin) {
  const int n = GetParam();
  const CustomLevel& lv = custom_level(n);
  ASSERT_TRUE(lv.error.empty()) << lv.error;
  SolverResult r = solve_custom_level(lv);
  ASSERT_TRUE(r.solved) << "level " << n << " after " << r.explored << " boards";

  // The solution, checked on the model once more.
  ModelBoard model = model_board(lv);
  // Each move must be legal in the model as well as lead to an empty board. This is why the loop
  // in the game below can ignore the result of model_move().
  for (const SolverMove& m : r.moves) ASSERT_TRUE(model_move(model, m)) << m.text();
  EXPECT_EQ(model_colour_blocks(model), 0);

  // And played in the game from the level button on.
  Game g;
  g.enter("Custom_Level");
  KindId button = g.kind("objCus_level" + std::to_string(n));
  Entity* b = g.w->first(button);
  ASSERT_NE(b, nullptr);
  g.press_release(b->x() + 20, b->y() + 20);
  g.frames(1);
  ASSERT_EQ(g.w->screen_name(), "Cus_level" + std::to_string(n));
  g.frames(16);  // the level counter has taken its start counts
  // The check above played the model down to no colour blocks, so it is set up afresh. Comparing
  // before the first move separates a loading difference from one caused by a move.
  model = model_board(lv);
  g.w->st.cuslevelscomplete = n - 1;  // the levels before this one have counted
  ASSERT_EQ(show(world_board(g)), show(model));
  for (const SolverMove& m : r.moves) {
    play(g, m);
    model_move(model, m);
    if (model_colour_blocks(model) == 0) break;  // won: the obstacles left go with the win
    ASSERT_EQ(show(world_board(g)), show(model)) << "level " << n << " after " << m.text();
    ASSERT_EQ(g.w->st.levellost, 0) << m.text();
  }
  // The win: fireworks, the completion, the lamp, the summary and back to the list.
  g.frames(300);
  EXPECT_EQ(g.w->st.customcompleted, n);
  EXPECT_EQ(g.w->st.cuslevelscomplete, n);
  EXPECT_EQ(g.w->st.closesummory, 1);
  // With closesummory at 1 a click closes the summary and leads back to the list.
  g.press_release(200, 300);
  g.frames(2);
  EXPECT_EQ(g.w->screen_name(), "Custom_Level");
  EXPECT_EQ(g.w->st.maingamestarted, 1);  // the default mode, given back
  EXPECT_EQ(g.w->st.cusmodesaved, 0);
  EXPECT_EQ(g.w->st.diffsetting, 1);
  Entity* lamp = g.w->first(g.kind("objCus_green_red" + std::to_string(n)));
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->image_index, 1);
  // A second win of the same level in this run counts no further.
  b = g.w->first(button);
  ASSERT_NE(b, nullptr);
  g.press_release(b->x() + 20, b->y() + 20);
  // One frame for the screen change and 16 for the counter, the same wait as in the first run.
  g.frames(17);
  ASSERT_EQ(g.w->screen_name(), "Cus_level" + std::to_string(n));
  for (const SolverMove& m : r.moves) play(g, m);
  g.frames(300);
  EXPECT_EQ(g.w->st.closesummory, 1);
  EXPECT_EQ(g.w->st.cuslevelscomplete, n);
}

// Range() leaves out its end, so the + 1 is needed to include the last level.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Range(1, kCusLevels + 1));

// ---------------------------------------------------------------- the level list

TEST(CustomLevelList, ButtonsLampsAndTheModeGivenBack) {
  Game g;
  // A reference, so the checks below see what the screens write into the world's own record.
  Record& st = g.w->st;
  // A player's choice that differs from custom level play in each field, so both the override and
  // the return are visible. Level 3 alone is marked as won, to light one lamp.
  st.sandboxmode = 1;
  st.maingamestarted = 0;
  st.reblocker = 1;
  st.controlstyle = 1;
  st.diffsetting = 7;
  st.cuslevelcomplete3 = 1;
  g.enter("Custom_Level");
  g.frames(1);
  for (int n = 1; n <= kCusLevels; ++n) {
    Entity* b = g.w->first(g.kind("objCus_level" + std::to_string(n)));
    Entity* l = g.w->first(g.kind("objCus_green_red" + std::to_string(n)));
    ASSERT_TRUE(b && l) << n;
    EXPECT_EQ(l->x(), b->x() + 216);
    EXPECT_EQ(l->y(), b->y() + 20);
    EXPECT_EQ(l->image_index, n == 3 ? 1 : 0) << n;
  }
  Entity* b4 = g.w->first(g.kind("objCus_level4"));
  g.press_release(b4->x() + 10, b4->y() + 10);
  // Checked before the next frame: the click itself saves the player's mode and switches to the
  // custom one, while the screen changes only in the frame after.
  EXPECT_EQ(st.customlevels, 1);
  EXPECT_EQ(st.sandboxmode, 0);
  EXPECT_EQ(st.reblocker, 0);
  EXPECT_EQ(st.controlstyle, 0);
  EXPECT_EQ(st.diffchanged, 7);
  g.frames(1);
  EXPECT_EQ(g.w->screen_name(), "Cus_level4");
  EXPECT_EQ(st.BlockMainCountLvls, 4);
  EXPECT_EQ(g.w->count(g.kind("obj_block_adder")), 0);
  // Leaving through the in-game menu to the main menu gives the player's choice back.
  g.enter("main_menu");
  g.frames(1);
  EXPECT_EQ(st.customlevels, 0);
  EXPECT_EQ(st.sandboxmode, 1);
  EXPECT_EQ(st.maingamestarted, 0);
  EXPECT_EQ(st.reblocker, 1);
  EXPECT_EQ(st.controlstyle, 1);
  EXPECT_EQ(st.diffsetting, 7);
  // The saved copy is used up once it has been given back.
  EXPECT_EQ(st.cusmodesaved, 0);
}

TEST(CustomLevelList, TheTenWinsReachTheTenAchievements) {
  Game g;
  // A level won out of order counts nothing yet.
  g.enter("Cus_level3");
  g.frames(2);
  g.w->st.cuslevelcomplete3 = 1;
  g.frames(1);
  EXPECT_EQ(g.w->st.cuslevelscomplete, 0);
  // Lowered again so that level 3 can be won in its turn; the count only moves on when the level
  // won is the next one.
  g.w->st.cuslevelcomplete3 = 0;
  for (int n = 1; n <= kCusLevels; ++n) {
    g.enter("Cus_level" + std::to_string(n));
    g.frames(2);
    // Pointers to members let the loop pick a numbered field: n = 4 takes done[3],
    // cuslevelcomplete4, and the count goes from 3 to 4.
    double Record::*done[] = {&Record::cuslevelcomplete1, &Record::cuslevelcomplete2,
                              &Record::cuslevelcomplete3, &Record::cuslevelcomplete4,
                              &Record::cuslevelcomplete5, &Record::cuslevelcomplete6,
                              &Record::cuslevelcomplete7, &Record::cuslevelcomplete8,
                              &Record::cuslevelcomplete9, &Record::cuslevelcomplete10};
    g.w->st.*done[n - 1] = 1;  // as the win marks it
    g.frames(1);
    EXPECT_EQ(g.w->st.cuslevelscomplete, n);
  }
  // Never beyond the last threshold.
  g.w->st.cuslevelcomplete1 = 0;
  // The flag is low on entry and raised afterwards, which repeats a win of level 1 with the count
  // already at 10.
  g.enter("Cus_level1");
  g.w->st.cuslevelcomplete1 = 1;
  g.frames(1);
  EXPECT_EQ(g.w->st.cuslevelscomplete, 10);
}

}  // namespace
}  // namespace cubi
