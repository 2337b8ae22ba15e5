// The level counter (colour counts, clock, lives, the too-few loss, game over) and the
// level-number advancer.
#include "game/fields.h"
#include "levels/levels.h"

namespace cubi::levels {

namespace {

constexpr FieldId F_restarting = fid("restarting");

// A second entity of a kind that must be alone on the screen: the newer one leaves.
bool older_exists(World& w, const Entity& e) {
  bool older = false;
  w.each(e.kind, [&](Entity& o) {
    if (o.id < e.id) older = true;
  });
  return older;
}

// ---------------------------------------------------------------- level-number advancer

void room_counter_create(World& w, Entity&) {
  if (w.st.customlevels == 1) {
    if (int n = custom_level_number(w)) {
      w.st.BlockMainCountLvls = n;
      return;
    }
  }
  // Level 0 is a game that has just begun: its streak of levels won in a row starts afresh.
  // The level counter makes the same test, but only after this advancer has counted the
  // level, so it sees 0 only when a restart flag was left over from the last game.
  if (w.st.BlockMainCountLvls == 0) w.st.levelsinROWcomplete = 0;
  if (w.st.roomcouterforrest == 0) w.st.BlockMainCountLvls += 1;
}

void room_counter_step(World& w, Entity& e) {
  if (older_exists(w, e)) {
    w.destroy(e);
    return;
  }
  if (board_has_blocks(w)) w.st.roomcouterforrest = 1;
}

// ---------------------------------------------------------------- level counter

bool extra_life_level(double n) {
  for (int l = 5; l <= 45; l += 5)
    if (n == l) return true;
  return false;
}

void counter_create(World& w, Entity& e) {
  const Colour(&kColours)[6] = colours(w);
  Record& st = w.st;
  if (st.BlockMainCountLvls == 0) st.levelsinROWcomplete = 0;
  st.levellost = 0;
  if (st.BlockMainCountLvls == 0) st.BlockMainCountLvls = 1;
  if (st.levelcomplete == 1) st.levelcomplete = 0;
  if (extra_life_level(st.BlockMainCountLvls) || (st.BlockMainCountLvls > 49 && w.chance(4))) {
    st.blocktotallives += 1;
    st.gain5extralifes += 1;
  }
  if (st.blocktotallives > 99) {
    st.blocktotallives = 99;
    st.gain5extralifes += 1;
  }
  if (st.redblockbak > 0)
    for (const Colour& c : kColours) st.*c.bak = 0;
  for (const Colour& c : kColours) st.*c.points = 0;
  st.anyblockbak = 0;
  st.anyblocktotalscore = 0;
  w.set_alarm(e, 0, 15);
}

// The start-of-level counts, once the board has settled.
void counter_alarm0(World& w, Entity&) {
  const Colour(&kColours)[6] = colours(w);
  for (const Colour& c : kColours)
    if (w.st.*c.count > 0) w.st.*c.bak = w.st.*c.count;
}

void counter_step(World& w, Entity& e) {
  const Colour(&kColours)[6] = colours(w);
  Record& st = w.st;
  for (const Colour& c : kColours) st.*c.count = w.count(c.kind);
  if (older_exists(w, e)) {
    w.destroy(e);
    return;
  }
  if (st.drawinfoonexit == 1) return;
  // The clock ticks once every 32 frames of play and stands still on an empty board.
  if (board_has_blocks(w)) {
    if (st.maingametotalclock <= 30) {
      st.maingametotalclock += 1;
    } else {
      st.maingameclock += 1;
      st.maingametotalclock = 0;
    }
  }
  if (st.blocktotallives < 0) {
    st.levelsinROWcomplete = 0;
    game_over(w);
  }
}

// The too-few loss: a colour left with 1 or 2 blocks can no longer make a line of three.
void counter_end_step(World& w, Entity&) {
  const Colour(&kColours)[6] = colours(w);
  Record& st = w.st;
  if (st.maingamestarted != 1 || st.anyblockoption != 1) return;
  for (int i = 0; i < 6; ++i) {
    const double n = st.*kColours[i].count;
    if (n != 1 && n != 2) continue;
    if (i < 3 || st.*kColours[i].bak > 0) st.levellost = 1;
  }
}

void counter_draw(World& w, Entity&) {
  if (w.st.levellost != 1) return;
  draw_lost_panel(w, 350, {"You are unable to complete", "the level. better luck next time."}, 425);
}

void counter_press(World& w, Entity& e) {
  // One life per loss, even when two presses arrive in one frame; a press on the in-game
  // menu's buttons is theirs, not a restart.
  if (w.st.levellost != 1 || w.st.drawinfoonexit == 1 || e.get(F_restarting) == 1) return;
  e.set(F_restarting, 1);
  w.st.blocktotallives -= 1;
  if (w.st.blocktotallives < 0) {
    game_over(w);
    w.st.blocktotallives = 0;
    return;
  }
  w.pf.flush_textures();
  w.restart_screen();
}

}  // namespace

void register_counter(Registry& reg) {
  reg.define("objRoom_counter")
      .with_visible(false)
      .on(Ev::Create, room_counter_create)
      .on(Ev::Step, room_counter_step);
  reg.define("objMainLvlCount")
      .with_depth(-900)  // the loss panel lies over the board
      .on(Ev::Create, counter_create)
      .on_alarm(0, counter_alarm0)
      .on(Ev::Step, counter_step)
      .on(Ev::EndStep, counter_end_step)
      .on(Ev::Draw, counter_draw)
      .on(Ev::PressAny, counter_press);
}

}  // namespace cubi::levels
