// Shared pieces of the board module: the block kinds, the block fields, the sounds and the
// stop procedures every block kind uses.
#pragma once

#include <functional>

#include "game/fields.h"
#include "game/slots.h"
#include "runtime/world.h"
#include "state/colours.h"

namespace cubi::board {

constexpr int kColours = kBlockColourCount;  // red, light blue, green, yellow, orange, blue

struct Kinds {
  KindId block = kNoKind;  // obj_block_controler, the family every coloured block belongs to
  KindId colour[kColours] = {};
  KindId cracked[kColours] = {};
  KindId any = kNoKind;         // obj_anyblock_bonus
  KindId any_parent = kNoKind;  // objanyblockparent
  KindId gameover = kNoKind, dud = kNoKind, breakable = kNoKind, end = kNoKind, tut_dud = kNoKind;
  // Kinds of other modules that blocks create or poke.
  KindId end_check = kNoKind, level_ctrl = kNoKind, tut_ctrl = kNoKind, menu = kNoKind,
         credits = kNoKind;
};

// While the in-game menu is open or the level is lost, blocks take nothing from the player.
inline bool ignores_player(const World& w) {
  return w.st.drawinfoonexit == 1 || w.st.levellost == 1;
}

struct Sounds {
  SoundId move = -1, collide = -1, take = -1, shake = -1, crack = -1;
};

// The board's ids and block looks, filled when the board registers.
struct Ids {
  static constexpr int kSlot = kIdsBoard;
  Kinds K;
  Sounds S;
  SpriteId look[kColours][3] = {};
  SpriteId cracked_look[kColours][3] = {};
  SpriteId any_look = kNoSprite;  // spr_anyblock_bonus
};
inline const Ids& ids(const World& w) {
  return w.reg().ids<Ids>();
}
inline const Kinds& kinds(const World& w) {
  return ids(w).K;
}
inline const Sounds& sounds(const World& w) {
  return ids(w).S;
}

// Block fields.
constexpr FieldId F_drag_start_x = fid("drag_start_x");
constexpr FieldId F_drag_start_y = fid("drag_start_y");
constexpr FieldId F_dragging = fid("dragging");
constexpr FieldId F_obj_istouched = fid("obj_istouched");
constexpr FieldId F_touched = fid("touched");
constexpr FieldId F_pressed = fid("pressed");
constexpr FieldId F_x_right = fid("x_right");
constexpr FieldId F_x_left = fid("x_left");
constexpr FieldId F_y_up = fid("y_up");
constexpr FieldId F_y_down = fid("y_down");
constexpr FieldId F_directionmoving = fid("directionmoving");
constexpr FieldId F_blockautomove = fid("blockautomove");
constexpr FieldId F_BlockEffect = fid("BlockEffect");
constexpr FieldId F_playermovedbloc = fid("playermovedbloc");
constexpr FieldId F_movecracked = fid("movecracked");
constexpr FieldId F_blockbeencracked = fid("blockbeencracked");
constexpr FieldId F_BlockTimeout = fid("BlockTimeout");
constexpr FieldId F_endx = fid("endx");
constexpr FieldId F_endy = fid("endy");
constexpr FieldId F_droperblocker = fid("droperblocker");
// Breakable block fields.
constexpr FieldId F_hitsprchange = fid("hitsprchange");
constexpr FieldId F_braekblockbeenhit = fid("braekblockbeenhit");

constexpr double kSlideSpeed = 5;
constexpr double kProbe = 31;  // one cell less one pixel
constexpr double kCrackFallSpeed = 2;
constexpr double kDropSpeed = 4;
constexpr int kTapLock = 65;

inline bool is1(const Entity& e, FieldId f) {
  return e.get(f) == 1;
}

// Sets every block field to its start value (movecracked and droperblocker only when asked).
void reset_block_fields(World& w, Entity& e, bool with_movecracked, bool with_droperblocker);

// Alarm 1 of the level controller (haptic stop) and of the tutorial controller.
void level_ctrl_alarm1(World& w, int frames);
void tut_ctrl_alarm1(World& w, int frames);

void stop_move_sound(World& w);

// Per-frame pieces shared by the base kind and the any-block's base kind.
void register_slide(Entity& e);  // a slide more than 4 pixels from its start is under way
void begin_drag(World& w, Entity& e);
void decide_swipe(World& w, Entity& e);
void slide_start(World& w, Entity& e);
void slide_registration(World& w, Entity& e);
// A block's step while the game is not paused: the hover picture, the slide started and
// registered, and the spark trail behind a slide (a vertical one in front of the entities
// when asked, a horizontal one always). True while it slides with a trail.
bool slide_step(World& w, Entity& e, bool vertical_trail_above);
bool crack_roll(World& w, Entity& e);

// A block of the family or an any-block touching another of them: stops the pair once,
// whichever of the two the collision phase visits first.
void block_touch(World& w, Entity& self, Entity& other);
// The stop of a block (family or any-block) against a breakable block or a tutorial dud.
void stop_at_obstacle(World& w, Entity& block, Entity& obstacle);
// An end block or a dud stopping a block from its own side.
void obstacle_stop(World& w, Entity& block);
void breakable_hit(World& w, Entity& brk);

// The six colours: kinds, looks, counters, points and star colours (state/colours.h).
inline constexpr const BlockColour* kColour = kBlockColours;

int colour_index(const World& w, KindId k);  // 0 to 5 for a colour or cracked kind, -1 otherwise
int look_of(const World& w, int c);          // a look field outside 0 to 2 shows look 0
// The two star bursts of a removed block at 12 pixels right and down of its position.
void star_bursts(World& w, const Entity& e, Color first, Color second);
void colour_stars(World& w, const Entity& e, int c);

// Handlers of the colour and cracked kinds, in their own files.
// The double tap's lines: in each direction (down, up, right, left) a line of two to six
// cells that `fits` is taken away. The first two score `base`, the third `base` + 5, the
// fourth `base` + 10 and so on, the running total shown in scoreflashdisplay; `on_line` runs
// for each line, then e goes.
using CellFits = std::function<bool(double x, double y)>;
void remove_lines(World& w, Entity& e, double base, const CellFits& fits,
                  const std::function<void()>& on_line = {});
void colour_double_tap(World& w, Entity& e);
void red_middle(World& w, Entity& e);
void colour_shake(World& w, Entity& e);  // alarm 1
void colour_crack(World& w, Entity& e);  // alarm 3
void cracked_begin(World& w, Entity& e);
void cracked_red_alarm1(World& w, Entity& e);

// Registration of each part, called by register_board once every kind id is known.
// The base kind of a block family (colour blocks, any-blocks): on the board, solid, the end of
// the start-up wait (alarm 0) and of the tap lock (alarm 2), a release over it, and its stops
// against blocks, any-blocks and obstacles. The family adds its own events.
KindDef& define_block_family(Registry& reg, const char* name, int code);
// A plain entity of a family's base kind takes no part in play: it parks below the board
// and brings the in-game menu along. A colour family's also clears its crack-fall and drop
// fields.
void park_plain_block(World& w, Entity& e, bool colour);
void register_base(Registry& reg);
void register_colours(Registry& reg);
void register_anyblock(Registry& reg);
void register_obstacles(Registry& reg);

}  // namespace cubi::board
