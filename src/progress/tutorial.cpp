// The tutorial: its button on the main menu, the step controller of `tutorial_room`, the
// flashing target blocks, and the first-time hint that scrolls over the play screens.
#include "progress/tutorial.h"

#include <algorithm>
#include <array>

#include "game/buttons.h"
#include "game/slots.h"
#include "progress/custom_levels.h"
#include "progress/saves.h"
#include "runtime/format.h"
#include "runtime/whole.h"
#include "runtime/world.h"
#include "services/config.h"
#include "state/colours.h"
#include "state/feedback.h"

namespace cubi {

namespace {

// ---------------------------------------------------------------- texts

using Lines = std::vector<std::string>;

// Takes the body by value and adds an empty string before the prompt; draw_lines moves down for an
// empty string without drawing it, which leaves a blank line. Only steps that a press moves on are
// built through here.
Lines with_prompt(Lines body, bool phone, bool exit = false) {
  body.emplace_back("");
  if (exit)
    body.emplace_back(phone ? "Tap to exit." : "Click to exit.");
  else
    body.emplace_back(phone ? "Tap to continue." : "Click to continue.");
  return body;
}

}  // namespace

const char* const kFirstTimeHint =
    "Swipe coloured blocks to line them up, tap on either end of the lined blocks to remove "
    "them. Check the tutorial for more info.";

// Builds the text afresh on each call, and ctrl_draw calls it every time it draws. A step outside
// 1 to 17 gives an empty list, so nothing is written for it.
std::vector<std::string> tutorial_lines(int step, bool phone) {
  switch (step) {
    case 1: return with_prompt({"Welcome to the Cubimora Tutorial"}, phone);
    case 2: return with_prompt({"First of all, the game HUD", "will be explained."}, phone);
    case 3:
      return with_prompt(
          {"This is your score. You get", "points for every block you", "take off the screen."},
          phone);
    case 4:
      return with_prompt(
          {"This is the level time. It counts", "up while you play, some modes",
           "count down or not at all.", "Except in beat the clock and",
           "sandbox, half of the time is", "taken off your total score at", "the end of a level."},
          phone);
    case 5: return with_prompt({"This is your name. You can", "change it in the options."}, phone);
    case 6:
      return with_prompt(
          {"This is the level you are on.", "Every 5 levels you are given", "an extra life."},
          phone);
    case 7:
      return with_prompt({"These are your lives. You lose", "one when you restart a level",
                          "or when a level is lost."},
                         phone);
    case 8:
      return with_prompt({"This shows how many blocks of", "each colour are on the screen.",
                          "Watch the blocks come and go."},
                         phone);
    case 9:
      return with_prompt({"The HUD shows the other colours", "too. The difficulty decides how",
                          "many colours there are."},
                         phone);
    case 10:
      return with_prompt({"That is the HUD explained.", "Now lets learn how to play."}, phone);
    case 11:
      return with_prompt({"The aim of the game is to clear", "the screen. Blocks are moved by",
                          "swiping them. Push these blocks", "into the flashing blocks.",
                          "The swipe sensitivity can be", "changed in the options."},
                         phone);
    // No prompt here, because a press does nothing in step 12: the step ends when the last target
    // block is gone.
    case 12: return {"swipe colored blocks into the", "flashing blocks, to destroy them. "};
    case 13:
      return with_prompt({"Lines of 3 to 7 blocks of the", "same colour are taken off by",
                          phone ? "double tapping either end of" : "right clicking either end of",
                          "the line. Line up these groups", "and take them off."},
                         phone);
    // No prompt here either: clearing the colour blocks ends this step, not a press.
    case 14:
      if (phone) return {"Double tap either", "side of the green line. "};
      return {"Right click", "either side of the green line. "};
    case 15:
      return with_prompt({"In the normal game, if a colour", "gets less than 3 blocks the",
                          "level is lost. Keep an eye on", "the colour amounts in the HUD."},
                         phone);
    case 16:
      return with_prompt({"You can sign in and out of the", "games service with the green",
                          "and red button beside its label", "on the main menu."},
                         phone);
    case 17:
      return with_prompt(
          {"That is the basics. There are", "lots of mode options that change",
           "the game, but the aim is always", "to clear the screen of its", "colours. Have fun!"},
          phone, true);
  }
  return {};
}

// Three blocks of each of the six colours in two full rows, there only to make the HUD's colour
// counts change. The list is built on the first call and the same one is returned afterwards.
const std::vector<TutorialCell>& tutorial_step8_blocks() {
  static const std::vector<TutorialCell> v = {
      {"obj_redblock", 32, 576},        {"obj_redblock", 64, 576},
      {"obj_redblock", 96, 576},        {"obj_lightblueblock", 128, 576},
      {"obj_lightblueblock", 160, 576}, {"obj_lightblueblock", 192, 576},
      {"obj_greenblock", 224, 576},     {"obj_greenblock", 256, 576},
      {"obj_greenblock", 288, 576},     {"obj_yellowblock", 320, 576},
      {"obj_yellowblock", 352, 576},    {"obj_yellowblock", 384, 576},
      {"obj_orangeblock", 32, 544},     {"obj_orangeblock", 64, 544},
      {"obj_orangeblock", 96, 544},     {"obj_blueblock", 128, 544},
      {"obj_blueblock", 160, 544},      {"obj_blueblock", 192, 544},
  };
  return v;
}

const std::vector<TutorialCell>& tutorial_step11_blocks() {
  static const std::vector<TutorialCell> v = {
      {"obj_redblock", 32, 0},          {"obj_redblock", 256, 480},
      {"obj_greenblock", 64, 512},      {"obj_greenblock", 384, 160},
      {"obj_lightblueblock", 160, 256}, {"obj_lightblueblock", 256, 0},
      {"obj_yellowblock", 256, 544},    {"obj_yellowblock", 192, 416},
  };
  return v;
}

// ctrl_end_step holds the tutorial at step 12 as long as one of these exists, so all eleven have
// to go.
const std::vector<TutorialCell>& tutorial_step11_targets() {
  static const std::vector<TutorialCell> v = {
      {"objTut_dud_block", 32, 64},   {"objTut_dud_block", 160, 32},
      {"objTut_dud_block", 320, 160}, {"objTut_dud_block", 352, 352},
      {"objTut_dud_block", 256, 480}, {"objTut_dud_block", 160, 320},
      {"objTut_dud_block", 32, 544},  {"objTut_dud_block", 384, 0},
      {"objTut_dud_block", 288, 576}, {"objTut_dud_block", 32, 384},
      {"objTut_dud_block", 0, 192},
  };
  return v;
}

// The three green blocks side by side at y 576 are the ready-made line that the step's text and
// arrows point at; the red and light blue ones are scattered for the player to line up.
const std::vector<TutorialCell>& tutorial_step14_blocks() {
  static const std::vector<TutorialCell> v = {
      {"obj_redblock", 32, 0},        {"obj_redblock", 256, 480},
      {"obj_redblock", 64, 512},      {"obj_lightblueblock", 160, 256},
      {"obj_lightblueblock", 256, 0}, {"obj_lightblueblock", 256, 544},
      {"obj_greenblock", 224, 576},   {"obj_greenblock", 256, 576},
      {"obj_greenblock", 288, 576},
  };
  return v;
}

// Maps 1 to 6 onto the six spots, so 3 gives {255, 485}. Other values mean no arrow: the
// controller starts at 0 and uses 7 and 8 for the steps after the pointed-out HUD parts, and
// callers must accept null.
const ArrowSpot* tutorial_hud_arrow(int explainhud) {
  static const ArrowSpot spots[] = {{32, 485},  {128, 485}, {255, 485},
                                    {355, 485}, {8, 525},   {96, 525}};
  if (explainhud < 1 || explainhud > 6) return nullptr;
  return &spots[explainhud - 1];
}

namespace {

// ---------------------------------------------------------------- ids

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsTutorial;
  KindId K_block, K_tdud, K_ctrl, K_hint, K_hud, K_menu;
  // The order must match kBlockColours, since ctrl_step pairs the two by index, and index 2 must
  // stay green for the step 14 text and arrows.
  KindId K_colour[6];  // red, light blue, green, yellow, orange, blue
  SpriteId S_arrow = kNoSprite, S_clock = kNoSprite;
  ScreenId SC_tutorial = kNoScreen, SC_main = kNoScreen;
  // Handlers the block kinds gave the target block, run before the tutorial's own.
  Handler before_target_create = nullptr, before_target_step = nullptr,
          before_target_middle = nullptr;
};

constexpr Color kBoxRed = rgb(128, 0, 0);

// Sums the six colour kinds. Zero is the sign that a board may be filled (steps 8 and 14) and that
// step 14 is done.
int colour_blocks(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  int n = 0;
  for (KindId k : I.K_colour) n += w.count(k);
  return n;
}

// Keeps the two difficulty fields equal; the steps switch between 1, 3 and 7 through this alone.
void set_difficulty(World& w, double d) {
  w.st.diffsetting = d;
  w.st.diffchanged = d;
}

// Looks each kind up by its name when the blocks are placed, so the lists can be plain data with
// no ids in them.
void place(World& w, const std::vector<TutorialCell>& cells) {
  for (const TutorialCell& c : cells) w.create(w.reg().find_kind(c.kind), c.x, c.y);
}

// ---------------------------------------------------------------- the button

// The main menu is where a custom level's mode flags are given back.
void button_create(World& w, Entity& e) {
  end_custom_mode(w);
  e.image_speed = 0;
}

void button_press(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  w.st.tutorial = 1;
  w.goto_screen(I.SC_tutorial);
}

void button_draw(World& w, Entity& e) {
  draw_labelled_button(w, e, "Tutorial");
}

// ---------------------------------------------------------------- the controller

void ctrl_create(World& w, Entity&) {
  // Every visit starts from step 1 with no arrow and the shown clock at 0, whatever an earlier
  // visit left in the record.
  set_difficulty(w, 1);
  w.st.explainhud = 0;
  w.st.maingameclock = 0;
  w.st.BlockMainCountLvls = 1;
  w.st.tutinfo = 1;
  w.pf.ads_banner(-884, -844);  // hidden for the whole tutorial
}

void ctrl_step(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  // Copies the live block counts into the record on every step, so they follow blocks that are
  // placed or destroyed by any route.
  for (int i = 0; i < 6; ++i) w.st.*kBlockColours[i].count = w.count(I.K_colour[size_t(i)]);
  // The inner counter climbs from 0 to 31 and the step after that resets it, so the shown clock
  // gains one every 32 steps.
  if (w.st.maingametotalclock > 30) {
    w.st.maingameclock += 1;
    w.st.maingametotalclock = 0;
  } else {
    w.st.maingametotalclock += 1;
  }
  if (w.pf.device() == DeviceKind::Android && w.st.achblocksdestroyed >= 6)
    w.pf.games_post_achievement(service_achievement_id(w, kAchTutorialRows), 100);
  // Step 16 is about the games service, which only phones have.
  if (w.st.tutinfo == 16 && !w.pf.is_phone()) w.st.tutinfo = 17;
}

void ctrl_end_step(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  // Checked at the end of the step, after target_create has set step 12 and the targets exist. The
  // board is emptied here because step14_action places its blocks only when no colour block is
  // left; leftovers would keep the green line from appearing.
  if (w.st.tutinfo == 12 && !w.exists(I.K_tdud)) {
    w.st.tutinfo = 13;
    w.destroy_all(I.K_block);
  }
  // Cracked blocks left over cannot hold the tutorial up: only intact colour blocks count.
  if (w.st.tutinfo == 14 && colour_blocks(w) == 0) w.st.tutinfo = 15;
}

void step14_action(World& w) {
  // The test keeps repeated presses during step 14 from stacking a second set onto blocks still in
  // play.
  if (colour_blocks(w) == 0) place(w, tutorial_step14_blocks());
}

void ctrl_press(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  // A press on the open in-game menu is meant for the menu, not for the tutorial.
  if (w.st.drawinfoonexit == 1) return;
  // The record keeps the step as a double; the switch needs it as an integer.
  int step = whole(w.st.tutinfo);
  switch (step) {
    case 1: w.st.tutinfo = 2; break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      // The arrow number trails the new step by two: a press in step 2 leads to step 3 with arrow
      // 1, and a press in step 7 leads to step 8 with arrow 6.
      w.st.tutinfo = step + 1;
      w.st.explainhud = step - 1;
      break;
    case 8:
      // Only the first press acts. While the blocks stand, further presses neither add more nor
      // restart the alarm, and ctrl_alarm0 moves on to step 9 after 85 frames.
      if (colour_blocks(w) == 0) {
        place(w, tutorial_step8_blocks());
        set_difficulty(w, 7);
        w.set_alarm(e, 0, 85);
      }
      break;
    case 9:
      // Takes back the difficulty of 7 that step 8 set and step 9 kept for its text about the
      // other colours.
      set_difficulty(w, 1);
      w.st.tutinfo = 10;
      w.st.explainhud = 8;
      break;
    case 10: w.st.tutinfo = 11; break;
    case 11:
      // tutinfo is not set here: creating the targets changes it, so the next press lands in case
      // 12 and cannot place the boards twice.
      place(w, tutorial_step11_blocks());
      place(w, tutorial_step11_targets());  // each target makes the step 12
      set_difficulty(w, 3);
      break;
    case 12: break;
    case 13:
      // A count below 6 starts again, so 5 becomes 0, while 6 or more is kept and still meets the
      // test in ctrl_step.
      if (w.st.achblocksdestroyed < 6) w.st.achblocksdestroyed = 0;
      set_difficulty(w, 1);
      w.st.tutinfo = 14;
      // The blocks must be placed in the same press that sets step 14; with an empty board
      // ctrl_end_step would go straight on to 15.
      step14_action(w);
      break;
    case 14: step14_action(w); break;
    // Elsewhere than on a phone step 16 is passed over here already, so its text is not shown for
    // a moment before ctrl_step would skip it.
    case 15: w.st.tutinfo = w.pf.is_phone() ? 16 : 17; break;
    case 16: w.st.tutinfo = 17; break;
    case 17:
      set_difficulty(w, 1);
      w.st.tutorialfinish = 1;
      w.goto_screen(I.SC_main);
      break;
    default: break;
  }
}

void ctrl_alarm0(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  // Without this test an alarm that fires after the step has changed would clear the board and
  // throw the tutorial back to step 9.
  if (w.st.tutinfo != 8) return;
  w.destroy_all(I.K_block);
  w.st.tutinfo = 9;
  w.st.explainhud = 7;
}

void ctrl_alarm1(World& w, Entity&) {
  stop_vibrating(w);
}

// Lines centred on x, the first at y, the rest below it.
void draw_lines(World& w, const Lines& lines, double x, double y) {
  // The step in y is taken for empty lines too. Step 1, drawn from y 325, puts its title at 325
  // and its prompt at 365, with the gap at 345.
  constexpr double kLineH = 20;
  for (const std::string& l : lines) {
    if (!l.empty()) w.draw_text(x, y, l, kYellow, HAlign::Center, VAlign::Top, Font::Normal);
    y += kLineH;
  }
}

// The ends of the green line: green blocks with exactly one green neighbour.
void draw_green_line_arrows(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  KindId green = I.K_colour[2];
  w.each(green, [&](Entity& g) {
    int n = 0;
    // Probes the four neighbouring 32-pixel cells with a 30 x 30 box set one pixel in, so that
    // neither the block itself nor a diagonal one is met. From a block at x 224 the right probe
    // starts at x 257, inside the block at 256.
    for (auto [dx, dy] : {std::pair{32, 0}, {-32, 0}, {0, 32}, {0, -32}})
      if (w.box_meeting(g.x() + dx + 1, g.y() + dy + 1, 30, 30, green)) ++n;
    // With green at 224, 256 and 288 the middle block counts two neighbours and the outer ones one
    // each, so two arrows appear. A lone green block counts none and gets no arrow. The 48 pixels
    // are the arrow's height, which sets it on top of the block.
    if (n == 1) w.draw_sprite(I.S_arrow, 0, g.x(), g.y() - 48);
  });
}

void ctrl_draw(World& w, Entity&) {
  const Ids& I = w.reg().ids<Ids>();
  int step = whole(w.st.tutinfo);
  // Held at 0 for as long as step 1 is shown, so counts from earlier play do not carry into the
  // tutorial.
  if (step == 1) w.st.achblocksdestroyed = 0;
  w.draw_sprite(I.S_clock, 0, 134, 608);
  w.draw_text(210, 613, format_number(w.st.maingameclock), kYellow);
  bool phone = w.pf.is_phone();
  // Steps 12 and 14 are played on the board, so they show bare text and leave out the box that
  // would cover the blocks.
  if (step == 12) {
    draw_lines(w, tutorial_lines(12, phone), 185, 164);
  } else if (step == 14) {
    // The text and arrows speak of the green line, so they vanish with the last green block even
    // if other colours remain.
    if (w.exists(I.K_colour[2])) {
      draw_lines(w, tutorial_lines(14, phone), 185, 164);
      draw_green_line_arrows(w);
    }
  } else {
    // The black rectangle is inset by 16 pixels on each side, which leaves the red one showing as
    // a border.
    w.draw_rect(0, 176, 416, 528, kBoxRed).layer = Layer::Panel;
    w.draw_rect(16, 192, 400, 512, kBlack);
    if (step >= 1 && step <= 3)
      draw_lines(w, tutorial_lines(step, phone), 205, 325);
    else
      draw_lines(w, tutorial_lines(step, phone), 195, 225);
  }
  // Comes after the box because the upper row of arrows, at y 485, overlaps its lower edge.
  if (const ArrowSpot* a = tutorial_hud_arrow(whole(w.st.explainhud)))
    w.draw_sprite(I.S_arrow, 0, a->x, a->y);
}

// ---------------------------------------------------------------- the target blocks

void target_create(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  // The block kinds' own handler may destroy the block, hence the check before the tutorial
  // touches it or changes the step.
  if (I.before_target_create) I.before_target_create(w, e);
  if (!e.alive) return;
  w.st.tutinfo = 12;
  e.image_speed = 0.2;  // the flashing look
}

void target_step(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  if (I.before_target_step) I.before_target_step(w, e);
  if (!e.alive) return;
  if (w.chance(14)) w.pf.effect(Fx::Ring, FxSize::Small, e.x() + 16, e.y() + 16, kGreen, true);
}

void target_middle(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  // The earlier handler goes first, while the block has not yet been destroyed by this one.
  if (I.before_target_middle) I.before_target_middle(w, e);
  w.destroy(e);
}

// ---------------------------------------------------------------- the first-time hint

constexpr double kHintX = 480, kHintY = 64;
// At 2 pixels a frame this is 2100 pixels, from x 480 to -1620, which leaves room for the long
// single line to pass.
constexpr int kCrossingFrames = 1050;

void hint_create(World& w, Entity& e) {
  w.set_pos(e, kHintX, kHintY);
  w.set_motion(e, 2, 180);
  w.set_alarm(e, 0, kCrossingFrames);
  // Once the hint has been seen through, a new one removes itself at creation, so whoever creates
  // it need not check.
  if (w.st.firsttimetutoral > 0) w.destroy(e);
}

void hint_alarm0(World& w, Entity& e) {
  // Starts the second and last crossing; alarm 1 ends it.
  w.set_alarm(e, 1, kCrossingFrames);
  w.set_pos(e, kHintX, kHintY);
}

void hint_alarm1(World& w, Entity& e) {
  // Set only after both crossings, so a hint cut short by leaving the screen is shown again. The
  // field must be set before save_global6, which writes it from the record.
  w.st.firsttimetutoral = 1;
  save_global6(w);
  w.destroy(e);
}

void hint_draw(World& w, Entity& e) {
  if (w.st.drawinfoonexit == 1) return;  // the paused game's menu stays clear
  // Black text needs a light band under it to be read over the dark play backdrops.
  double from = std::max(0.0, e.x() - 8);  // the band starts where the text does
  // At x 480 the band would start at 472, at x 100 it starts at 92, and once the text runs off the
  // left edge it stays at 0. Nothing is drawn while the start is still beyond the right edge.
  if (from < kScreenW) w.draw_rect(from, e.y() - 4, kScreenW, e.y() + 26, 0xF2EEDC, false, 0.75);
  w.draw_text(e.x(), e.y(), kFirstTimeHint, kBlack, HAlign::Left, VAlign::Top, Font(2));
}

// ---------------------------------------------------------------- the screen

void tutorial_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  line_board_edges(w);
  w.create(I.K_ctrl, 0, 640);
  w.create(I.K_hud, -32, -32);
  w.create(I.K_menu, 0, 640);
}

}  // namespace

void register_tutorial_kinds(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.K_block = reg.kind("obj_block_controler");
  // Fills the ids in the order of kBlockColours, the order that the index-based lookups above rely
  // on. The array has six places, so the colour count must not exceed that.
  for (int c = 0; c < kBlockColourCount; ++c)
    I.K_colour[size_t(c)] = reg.kind(kBlockColours[c].kind);
  I.K_hud = reg.kind("obj_Game_HUD");
  I.K_menu = reg.kind("obj_Ingame_Menu_controler");
  I.SC_tutorial = reg.screen("tutorial_room");
  I.SC_main = reg.screen("main_menu");
  I.S_arrow = reg.define_sprite("sprTut_arrow", 32, 48, 1);
  I.S_clock = reg.sprite("spr_time");
  // A fallback for when no other module has defined the clock sprite; an existing definition is
  // left as it is.
  if (!reg.sprite_def(I.S_clock).defined) reg.define_sprite("spr_time", 64, 32, 1);

  reg.define("objtutorial")
      .with_sprite(reg.define_sprite("sprtutorial", 208, 48, 2))
      .with_depth(-10)
      .on(Ev::Create, button_create)
      .on(Ev::PressOver, button_press)
      .on(Ev::Step, button_hover)
      .on(Ev::Draw, button_draw);

  I.K_ctrl = reg.kind("obj_tutoral_controller");
  reg.define("obj_tutoral_controller")
      .with_depth(-100)  // the message box is drawn over the board
      .on(Ev::Create, ctrl_create)
      .on(Ev::Step, ctrl_step)
      .on(Ev::EndStep, ctrl_end_step)
      .on(Ev::PressAny, ctrl_press)
      .on_alarm(0, ctrl_alarm0)
      .on_alarm(1, ctrl_alarm1)
      .on(Ev::Draw, ctrl_draw);

  // The target block's code and its stop toward the blocks belong to the block kinds; the
  // tutorial adds what it needs on top.
  I.K_tdud = reg.kind("objTut_dud_block");
  KindDef& tdud = reg.def(I.K_tdud);
  // The block kinds have to be registered before this point: only then are their definition,
  // sprite and handlers there to be kept and chained to.
  if (!tdud.defined) reg.define("objTut_dud_block", 156);
  if (tdud.sprite == kNoSprite) tdud.with_sprite(reg.define_sprite("sprTut_dud_block", 32, 32, 2));
  auto theirs = [&](Ev ev, Handler mine) {
    Handler h = tdud.own[size_t(ev)];
    return h == mine ? nullptr : h;  // registering twice must not chain to itself
  };
  // All three are read before the tutorial's handlers are put in their places below; afterwards
  // the lookup would find only the tutorial's own.
  I.before_target_create = theirs(Ev::Create, target_create);
  I.before_target_step = theirs(Ev::Step, target_step);
  I.before_target_middle = theirs(Ev::MiddleOver, target_middle);
  tdud.on(Ev::Create, target_create).on(Ev::Step, target_step).on(Ev::MiddleOver, target_middle);

  I.K_hint = reg.kind("objfirst_time_hints");
  reg.define("objfirst_time_hints")
      .with_depth(-50)
      .on(Ev::Create, hint_create)
      .on_alarm(0, hint_alarm0)
      .on_alarm(1, hint_alarm1)
      .on(Ev::Draw, hint_draw);

  reg.define_screen("tutorial_room", tutorial_layout).play = true;
}

}  // namespace cubi
