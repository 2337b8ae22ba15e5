// The level controller (one per play screen) and the first-load marker.
#include "game/fields.h"
#include "levels/levels.h"
#include "runtime/format.h"
#include "state/feedback.h"

namespace cubi::levels {

namespace {

// Stays 1 while alarm 6 is pending, so flash_draw arms that alarm once per beat and not on each
// draw.
constexpr FieldId F_setalarmonce = fid("setalarmonce");
// Stays 1 while alarm 7 is pending; the alarm clears it, and the next controller_end_step can then
// arm another.
constexpr FieldId F_waitingforcount = fid("waitingforcount");

void controller_create(World& w, Entity& e) {
  const Kinds& K = kinds(w);
  const Sounds& S = sounds(w);
  const Screens& SC = screens(w);
  const Colour(&kColours)[6] = colours(w);
  // A second controller leaves here, before it can reset the record of the level in progress.
  if (w.count(K.setep) > 1) {
    w.destroy(e);
    return;
  }
  if (w.st.beatclock == 1 && !w.exists(K.clock)) w.create(K.clock, -64, -64);
  if (w.st.beatscore == 1 && !w.exists(K.bts)) w.create(K.bts, -64, -64);
  w.st.closesummory = 0;
  // summary_tap leaves 2 here when it restarts a sandbox level. It must return to 1, because the
  // top-up and the summary test for exactly 1.
  if (w.st.sandboxmode > 1) w.st.sandboxmode = 1;
  if (!w.exists(K.room_counter)) w.create(K.room_counter, 0, 0);
  // The tutorial screen still needs the helpers created above, so the controller leaves only after
  // making them, and without a HUD of its own.
  if (w.screen() == SC.tutorial) {
    w.destroy(e);
    return;
  }
  w.st.drawinfoonexit = 0;
  e.set(F_setalarmonce, 0);
  e.set(F_waitingforcount, 0);
  if (!w.exists(K.hud)) w.create(K.hud, -32, -32);
  for (const Colour& c : kColours) w.st.*c.count = 0;
  // The win music loops, so it would play on into the new level if it were not stopped here.
  if (w.pf.sound_playing(S.gamemusic)) w.pf.sound_stop(S.gamemusic);
}

// Any-block placer: now and then, while the bonus is on, with a cap on live any-blocks.
void controller_begin_step(World& w, Entity&) {
  const Kinds& K = kinds(w);
  // An anyblockoption of 0 means the bonus is on. One placer at a time is enough, since it scans
  // the whole board itself.
  if (w.st.anyblockoption != 0 || w.exists(K.anyblockmaker)) return;
  int odds = 0, cap = 0;
  const double d = w.st.diffsetting;
  if (d == 1 || d == 2) {
    odds = 750, cap = 6;
  } else if (d == 3 || d == 4) {
    odds = 850, cap = 6;
  } else if (d == 5 || d == 6) {
    odds = 950, cap = 4;
  } else if (d == 7) {
    // At difficulty 7, for example, a frame has a 1 in 1050 chance of a placer, and only while
    // fewer than 4 any-blocks are live.
    odds = 1050, cap = 4;
  } else if (d == 8) {
    odds = 1150, cap = 3;
  } else {
    return;
  }
  if (w.chance(odds) && w.count(K.anyblock) < cap) w.create(K.anyblockmaker, 0, 0);
}

void controller_step(World& w, Entity&) {
  const Kinds& K = kinds(w);
  const Colour(&kColours)[6] = colours(w);
  Record& st = w.st;
  for (const Colour& c : kColours)
    if (st.*c.count < 0) st.*c.count = 0;
  if (st.anyblock < 0) st.anyblock = 0;

  // Colour top-up: never in the normal game; in the sandbox always, elsewhere with reblocker.
  if (st.maingamestarted == 0 && (st.sandboxmode == 1 || st.reblocker == 1) &&
      !w.exists(K.block_adder)) {
    // One adder serves all the colours, as it loops over them itself, so the first colour found
    // with 1 or 2 blocks ends the search. A colour at 0 is finished and gets no top-up.
    for (const Colour& c : kColours) {
      const double n = st.*c.count;
      if (n == 1 || n == 2) {
        w.create(K.block_adder, 0, 0);
        break;
      }
    }
  }
}

bool any_track_playing(World& w) {
  for (int t = 1; t <= 4; ++t)
    if (w.pf.sound_playing(track(w, t))) return true;
  return false;
}

// Music during play: the rotation clock, the silence check, the pick, the fixed track.
void controller_end_step(World& w, Entity& e) {
  Record& st = w.st;
  if (st.drawinfoonexit == 1 || st.music != 0) return;
  if (st.musicrandomizer == 0) {
    // Each alarm 7 adds 4 to the count. From 0 it takes 2051 alarms to reach 8204, the first value
    // over 8200, which triggers a new pick below.
    if (st.randomizecount < 8201 && e.get(F_waitingforcount) == 0) {
      w.set_alarm(e, 7, 2);
      e.set(F_waitingforcount, 1);
    }
    // Silence during a level jumps the count past the limit, so the pick runs in this same frame
    // instead of waiting for the clock.
    if (st.levelcomplete == 0 && !any_track_playing(w) && st.randomizecount < 8205)
      st.randomizecount = 8205;
  }
  if (st.Countbeforecheck < 501) st.Countbeforecheck += 1;
  if (st.randomizecount > 8200) {
    for (int t = 1; t <= 4; ++t)
      if (w.pf.sound_playing(track(w, t))) w.pf.sound_stop(track(w, t));
    // If no row wins, 8207 keeps the pick running next frame, while the clock alarm and the
    // silence check above both stay out of it.
    st.randomizecount = 8207;
    // Both chances of a row must come up; the first row that does wins.
    struct Pick {
      int a, b, track;
    };
    // The rows give tracks 4, 3 and 2 a 1 in 15 chance when tried, and track 1 a 1 in 84 chance.
    // Together a frame finds a track about one time in five, so a short gap between tracks is
    // normal.
    static const Pick picks[] = {{5, 3, 4}, {3, 5, 3}, {12, 7, 1}, {5, 3, 2}};
    for (const Pick& p : picks) {
      if (w.chance(p.a) && w.chance(p.b)) {
        w.pf.sound_loop(track(w, p.track));
        st.randomizecount = 0;
        st.musicplaying = p.track;
        return;
      }
    }
  }
  // While a won level's check silences the play tracks (levelcomplete 1) the chosen track
  // waits for the next level; restarting it here would fight that stop every frame.
  if (st.musicrandomizer == 1 && st.levelcomplete != 1) {
    // Values outside 1 to 4, such as the 0 set at first load, mean that no track is chosen and
    // nothing starts.
    const double m = st.musicplaying;
    if (m == 1 || m == 2 || m == 3 || m == 4) {
      SoundId s = track(w, int(m));
      if (!w.pf.sound_playing(s)) w.pf.sound_loop(s);
    }
  }
}

void flash_draw(World& w, Entity& e) {
  const Record& st = w.st;
  if (st.scoreflashdisplay > 1) {
    double x = w.mouse_x, y = w.mouse_y;
    // The text sits 32 pixels from the pointer, pushed inward near an edge. The side edges are
    // tested first: a pointer at (40, 300) gives (72, 300), while (200, 300) gives (200, 268).
    if (x < 64)
      x += 32;
    else if (x > 352)
      x -= 32;
    else if (y < 64)
      y += 32;
    else
      y -= 32;
    w.draw_text(x, y, "+" + format_number(st.scoreflashdisplay), kWhite, HAlign::Center,
                VAlign::Middle);
  }
  // The flash is cleared on a fixed beat, not a fixed time after it was set.
  if (e.get(F_setalarmonce) == 0) {
    // Without this mark each draw would set alarm 6 back to 15 and the flash would never be
    // cleared.
    e.set(F_setalarmonce, 1);
    w.set_alarm(e, 6, 15);
  }
}

void time_field_draw(World& w) {
  const Sprites& SP = sprites(w);
  const Record& st = w.st;
  double value;
  if (st.beatclock == 1)
    value = st.beatclocktime;
  else if (st.maingamestarted == 1 || st.dumpermode == 1)
    value = st.maingameclock;
  else
    return;
  w.draw_sprite(SP.time, 0, 134, 608);
  w.draw_text(210, 613, format_number(value), kYellow);
}

void summary_row(World& w, double y, SpriteId image, double count, double points) {
  const Sprites& SP = sprites(w);
  w.draw_sprite(image, 0, 112, y).plain = true;  // the count goes on the block
  w.draw_text(126, y + 8, format_number(count), kBlack);
  w.draw_sprite(SP.separator, 0, 196, y);
  w.draw_text(282, y + 8, format_number(points), kYellow);
}

void summary_draw(World& w) {
  const Sprites& SP = sprites(w);
  const Colour(&kColours)[6] = colours(w);
  const Record& st = w.st;
  // The summary writes on its panel.
  DrawItem& panel = w.draw_sprite(SP.panel, 0, 58, 179);
  panel.layer = Layer::Panel;
  panel.plain = true;
  w.draw_sprite(SP.heading, 0, 69, 45);
  double sum = 0;
  for (int i = 0; i < 6; ++i) {
    const Colour& c = kColours[i];
    // The points are added before the row may be skipped, so the total also holds colours that get
    // no row. The first three colours have a row even at 0.
    sum += st.*c.points;
    if (i >= 3 && !(st.*c.bak > 0)) continue;
    const double look = st.*c.look;
    const int l = (look == 1 || look == 2) ? int(look) : 0;
    // Rows are 40 pixels apart: the first is at 232 and the sixth at 432, which leaves 472 for the
    // any-block row.
    summary_row(w, 232 + 40 * i, c.looks[l], st.*c.bak, st.*c.points);
  }
  sum += st.anyblocktotalscore;
  if (st.anyblockbak > 0 && st.anyblockoption == 0)
    summary_row(w, 472, SP.anyblock, st.anyblockbak, st.anyblocktotalscore);
  w.draw_text(280, 519, "______", kYellow);

  // This is the same half clock that fireworks_tick takes off the score, so 75 shows as 37.5.
  // Drawing changes only the shown total, not the score.
  const double half_clock = st.maingameclock / 2;
  double total;
  if (st.beatclock == 1) {
    w.draw_sprite(SP.time, 0, 112, 505);
    w.draw_sprite(SP.separator, 0, 196, 505);
    w.draw_text(282, 505, format_number(st.timescore), kYellow);
    total = sum + st.timescore;
  } else if (st.beatscore == 1 || st.sandboxmode == 1) {
    // These modes show no time row, yet timescore still goes into the total.
    total = sum + st.timescore;
  } else {
    w.draw_sprite(SP.time, 0, 112, 505);
    w.draw_sprite(SP.separator, 0, 196, 505);
    w.draw_text(272, 505, "-", kYellow);
    w.draw_text(282, 505, format_number(half_clock), kYellow);
    total = sum - half_clock;
  }
  w.draw_text(282, 546, format_number(total), kYellow);
  w.draw_text(210, 565, act_word(w) + " to continue.", kRed, HAlign::Center);
}

void controller_draw(World& w, Entity& e) {
  flash_draw(w, e);
  time_field_draw(w);
  if (w.st.closesummory == 1) summary_draw(w);
}

// ---------------------------------------------------------------- first-load marker

void firstload_create(World& w, Entity& e) {
  w.st.musicplaying = 0;
  w.st.firstload = 1;
  // The marker lives for 2 frames; the firstload flag in the record stays set after it has gone.
  w.set_alarm(e, 0, 2);
}

}  // namespace

void register_controller(Registry& reg) {
  reg.define("obj_setep_block")
      .with_depth(-1000)  // the flash and the summary lie over the board and the HUD
      .on(Ev::Create, controller_create)
      .on(Ev::BeginStep, controller_begin_step)
      .on(Ev::Step, controller_step)
      .on(Ev::EndStep, controller_end_step)
      .on(Ev::Draw, controller_draw)
      .on_alarm(1, [](World& w, Entity&) { stop_vibrating(w); })
      .on_alarm(6,
                [](World& w, Entity& e) {
                  e.set(F_setalarmonce, 0);
                  w.st.scoreflashdisplay = 0;
                })
      .on_alarm(7, [](World& w, Entity& e) {
        // Clearing the wait mark lets controller_end_step arm the next tick, so the music clock
        // runs only while that step allows it.
        w.st.randomizecount += 4;
        e.set(F_waitingforcount, 0);
      });
  reg.define("obj_firstload").on(Ev::Create, firstload_create).on_alarm(0, [](World& w, Entity& e) {
    w.destroy(e);
  });
}

}  // namespace cubi::levels
