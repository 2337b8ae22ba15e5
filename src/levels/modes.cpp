// The mode rules: block drop, beat the clock, beat the score, and the better-luck panel.
#include <cmath>
#include <string>

#include "game/fields.h"
#include "levels/levels.h"

namespace cubi::levels {

namespace {

constexpr FieldId F_blocksontoprow = fid("blocksontoprow");
constexpr FieldId F_blockamounttolose = fid("blockamounttolose");
constexpr FieldId F_blockrandspawn = fid("blockrandspawn");
constexpr FieldId F_randomx = fid("randomx");
constexpr FieldId F_endlevelonce = fid("endlevelonce");
constexpr FieldId F_restarting = fid("restarting");

// `col` must be 0 to 12, since nothing checks it before the array read. The number in each field
// name is the column's x, so column 5 gives checksquare160.
FieldId square_field(int col) {
  static constexpr FieldId ids[13] = {
      fid("checksquare0"),   fid("checksquare32"),  fid("checksquare64"),  fid("checksquare96"),
      fid("checksquare128"), fid("checksquare160"), fid("checksquare192"), fid("checksquare224"),
      fid("checksquare256"), fid("checksquare288"), fid("checksquare320"), fid("checksquare352"),
      fid("checksquare384")};
  return ids[col];
}

// Drops are created at this y and dumper_step watches the same row for the loss. dumper_layout
// starts its fill at 96 to leave this row and the next one empty.
constexpr double kTopRow = 32;

// ---------------------------------------------------------------- block drop

struct DropRow {
  // A smaller spread means more blocks: the roll's range shrinks from 149 at difficulty 1 to 44 at
  // difficulty 8, while the limits of 40 and 35 in dumper_begin_step stay put.
  int odds, spread;
};
// By difficulty 1 to 8: the drop chance per frame and the spread of the per-colour roll.
const DropRow kDrop[8] = {{75, 150}, {85, 125}, {105, 110}, {115, 100},
                          {125, 90}, {135, 75}, {140, 60},  {145, 45}};

// Maps difficulty 1 to 8 onto index 0 to 7 and gives -1 for a fraction or a value out of range: 3
// gives 2, 2.5 gives -1. Callers must test for the negative result before indexing.
int diff_index(double d) {
  return (d >= 1 && d <= 8 && d == std::floor(d)) ? int(d) - 1 : -1;
}

void dumper_create(World& w, Entity& e) {
  e.set(F_blocksontoprow, 0);
  for (int c = 0; c < 13; ++c) e.set(square_field(c), 0);
  e.set(F_blockamounttolose, 7);
  e.set(F_restarting, 0);
  w.st.dumplevellost = 0;
  const int d = diff_index(w.st.diffsetting);
  e.set(F_blockrandspawn, d < 0 ? 0 : kDrop[d].spread);
}

void dumper_begin_step(World& w, Entity& e) {
  const Colour(&kColours)[6] = colours(w);
  // Nothing new drops in while the game is paused.
  if (w.st.drawinfoonexit == 1) return;
  const int d = diff_index(w.st.diffsetting);
  if (d < 0 || !w.chance(kDrop[d].odds)) return;
  const double spread = e.get(F_blockrandspawn);
  // One successful chance lets all six colours roll separately, so a single frame can drop from
  // none to six blocks.
  for (int i = 0; i < 6; ++i) {
    const double x = std::round(w.random(383));
    e.set(F_randomx, x);
    const double roll = std::round(w.random(spread - 1));
    if (roll >= (i < 3 ? 40 : 35)) continue;
    if (w.box_meeting(x, kTopRow, kCell, kCell, kAnyKind)) continue;
    if (!w.exists(kColours[i].kind)) continue;  // a cleared colour never comes back
    Entity& b = w.create(kColours[i].kind, x, kTopRow);
    if (!b.alive) continue;
    w.set_motion(b, 4, 270);
    w.snap(b);
  }
}

// Keeps the count equal to the number of columns whose flag is 1. Only a column whose state
// differs from its flag changes the count, so a block resting there for many frames counts once.
// Filling columns 2 and 5 takes it from 0 to 2, and emptying column 2 brings it back to 1.
void dumper_step(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  double on_top = e.get(F_blocksontoprow);
  bool taken[13];
  for (int c = 0; c < 13; ++c) {
    taken[c] = w.box_meeting(c * kCell, kTopRow, kCell, kCell, K.block);
    if (taken[c] && e.get(square_field(c)) == 0) {
      on_top += 1;
      e.set(square_field(c), 1);
    }
  }
  for (int c = 0; c < 13; ++c) {
    if (!taken[c] && e.get(square_field(c)) == 1) {
      on_top -= 1;
      e.set(square_field(c), 0);
    }
  }
  e.set(F_blocksontoprow, on_top);
  if (w.st.dumplevellost == 1) w.st.roomcouterforrest = 1;
}

// The loss is left to alarm 0, which tests the count again, so a row that drains to the limit
// before the alarm fires does not lose the level. With the limit at 7, the eighth occupied column
// is the one that arms it.
void dumper_end_step(World& w, Entity& e) {
  if (e.get(F_blocksontoprow) > e.get(F_blockamounttolose)) w.set_alarm(e, 0, 1);
}

void dumper_alarm0(World& w, Entity& e) {
  if (e.get(F_blocksontoprow) <= e.get(F_blockamounttolose)) return;
  w.st.dumplevellost = 1;
  w.st.maingameclock = 0;
  w.st.maingametotalclock = 0;
}

void dumper_draw(World& w, Entity&) {
  if (w.st.dumplevellost != 1) return;
  draw_lost_panel(
      w, 335, {"To many blocks have reached", "the top, you have lost.", "Better luck next time."},
      430);
}

void dumper_press(World& w, Entity& e) {
  // The restarting flag makes the life below be taken once per loss, however many presses arrive
  // before the screen restarts.
  if (w.st.dumplevellost != 1 || w.st.drawinfoonexit == 1 || e.get(F_restarting) == 1) return;
  e.set(F_restarting, 1);
  w.st.blocktotallives -= 1;
  w.pf.flush_textures();
  // With no life left the level counter ends the game in this frame's main update.
  w.restart_screen();
}

// ---------------------------------------------------------------- beat the clock

void clock_create(World& w, Entity&) {
  Record& st = w.st;
  st.beatclock = 1;
  st.endleveloncebtc = 0;
  st.clockcounter = 0;
  st.timescore = 0;
  st.BTCsum = 0;
  static const double plain[8] = {125, 130, 135, 155, 190, 220, 325, 425};
  static const double with_any[8] = {125, 130, 135, 135, 170, 200, 305, 395};
  const int d = diff_index(st.diffsetting);
  // An anyblockoption of 0 picks the with_any row, so difficulty 5 gives 170 with it and 190
  // otherwise. An unknown difficulty gets 125 either way.
  st.beatclocktime = d < 0 ? plain[0] : (st.anyblockoption == 0 ? with_any[d] : plain[d]);
}

void show_betterluck(World& w) {
  const Kinds& K = kinds(w);
  if (!w.exists(K.betterluck)) w.create(K.betterluck, 48, 245);
}

void clock_step(World& w, Entity&) {
  const Kinds& K = kinds(w);
  Record& st = w.st;
  if (st.drawinfoonexit == 1) return;
  const bool blocks = board_has_blocks(w);
  if (st.beatclocktime > 0 && blocks) {
    // Thirty steps count up from 0 to 30 and the next one lowers the time, so one unit of time
    // lasts 31 unpaused steps.
    if (st.clockcounter != 30) {
      st.clockcounter += 1;
    } else {
      st.beatclocktime -= 1;
      st.clockcounter = 0;
    }
  }
  // A cleared board turns the seconds left into points, one a frame.
  if (!blocks && st.beatclocktime > 0) {
    if (!w.exists(K.end_check)) w.create(K.end_check, 0, 640);
    // With 12 left, twelve steps add 12 to both score and timescore and bring the time to 0, which
    // ends the bonus.
    st.score += 1;
    st.beatclocktime -= 1;
    st.timescore += 1;
  }
  // The time can reach 0 in the first branch and arrive here in the same step. The flag keeps
  // later steps from taking another life.
  if (blocks && st.beatclocktime <= 0 && st.endleveloncebtc == 0) {
    st.endleveloncebtc = 1;
    st.blocktotallives -= 1;
    st.roomcouterforrest = 1;
    show_betterluck(w);
  }
}

// ---------------------------------------------------------------- beat the score

void bts_create(World& w, Entity& e) {
  w.st.scoretobeat1 = 0;
  w.st.bestthescorecomplete = 0;
  w.st.score = 0;
  e.set(F_endlevelonce, 0);
  // Alarm 0 copies scoretobeat into scoretobeat1. The copy holds the target still, because
  // bts_begin_step keeps recomputing scoretobeat from the current counts. Until then the target is
  // 0, and a score of 0 cannot fall below it.
  w.set_alarm(e, 0, 11);
}

void bts_begin_step(World& w, Entity&) {
  const Colour(&kColours)[6] = colours(w);
  double total = 0;
  // `count` is a pointer to a Record member, so this reads each colour's own counter. With 120
  // blocks in total the target becomes 1080.
  for (const Colour& c : kColours) total += w.st.*c.count;
  w.st.totalscoretobeat = total;
  w.st.scoretobeat = 9 * total;
}

void bts_step(World& w, Entity& e) {
  Record& st = w.st;
  // Mirrors the test in bts_end_step: on an empty board a score equal to the target wins and one
  // point less loses.
  if (!board_has_blocks(w) && st.score < st.scoretobeat1 && e.get(F_endlevelonce) == 0) {
    e.set(F_endlevelonce, 1);
    st.blocktotallives -= 1;
    st.roomcouterforrest = 1;
    show_betterluck(w);
  }
}

void bts_end_step(World& w, Entity&) {
  const Kinds& K = kinds(w);
  Record& st = w.st;
  if (st.score >= st.scoretobeat1 && !board_has_blocks(w)) {
    if (!w.exists(K.end_check)) w.create(K.end_check, 0, 640);
    st.bestthescorecomplete = 1;
  }
}

// ---------------------------------------------------------------- better-luck panel

void betterluck_create(World& w, Entity& e) {
  w.set_box(e, 0, 0, 0, 0);  // an image only: blocks still slide under it
  e.set(F_restarting, 0);
}

void betterluck_draw(World& w, Entity& e) {
  const Sprites& SP = sprites(w);
  w.draw_self(e).layer = Layer::Panel;
  const double below = e.y() + w.reg().sprite_def(SP.betterluck).h + 12;
  w.draw_text(208, below, act_word(w) + " to restart level.", kWhite, HAlign::Center);
}

// The life was taken when the panel appeared; the press only plays the level again.
void betterluck_press(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  if (w.st.drawinfoonexit == 1 || e.get(F_restarting) == 1) return;
  // A board cleared after the time-out is still won: the summary leads on, not a replay.
  // `fireworkshow` keeps the last won level's value until this level's check resets it, so
  // it tells of this level only while a check is present.
  const bool won = w.exists(K.end_check) && w.st.fireworkshow > 0;
  if (won || w.st.closesummory == 1) return;
  e.set(F_restarting, 1);
  // clock_step and bts_step already took the life, so a player who had 0 arrives here with -1 and
  // the game ends instead of restarting.
  if (w.st.blocktotallives < 0) {
    game_over(w);
    return;
  }
  w.st.roomcouterforrest = 1;
  w.pf.flush_textures();
  w.restart_screen();
}

}  // namespace

void register_modes(Registry& reg) {
  // register_levels must have filled these ids already, as the sprite id is handed to the panel's
  // definition right here.
  const Sprites& SP = reg.ids<Ids>().SP;
  reg.define("objdumper_block_maker")
      .with_depth(-900)
      .on(Ev::Create, dumper_create)
      .on(Ev::BeginStep, dumper_begin_step)
      .on(Ev::Step, dumper_step)
      .on(Ev::EndStep, dumper_end_step)
      .on(Ev::Draw, dumper_draw)
      .on(Ev::PressAny, dumper_press)
      .on_alarm(0, dumper_alarm0);
  reg.define("objClockCounter")
      .with_visible(false)
      .on(Ev::Create, clock_create)
      .on(Ev::Step, clock_step);
  reg.define("objBts_controler")
      .with_visible(false)
      .on(Ev::Create, bts_create)
      .on(Ev::BeginStep, bts_begin_step)
      .on(Ev::Step, bts_step)
      .on(Ev::EndStep, bts_end_step)
      .on_alarm(0, [](World& w, Entity&) { w.st.scoretobeat1 = w.st.scoretobeat; });
  reg.define("objBTC_Betterluck")
      .with_sprite(SP.betterluck)
      .with_depth(-900)
      .on(Ev::Create, betterluck_create)
      .on(Ev::Draw, betterluck_draw)
      .on(Ev::PressAny, betterluck_press);
}

}  // namespace cubi::levels
