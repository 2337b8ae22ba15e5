// Registration of the board module's kinds and sprites.
#include "board/board.h"
#include "game/modules.h"

namespace cubi {

void register_board(Registry& reg) {
  using namespace board;
  Kinds& K = reg.ids<Ids>().K;
  Sounds& S = reg.ids<Ids>().S;
  // Every kind is declared before any is defined: define() hands out a reference into the
  // kind table, which must not grow while a definition chain is being built.
  K.block = reg.kind("obj_block_controler");
  for (int c = 0; c < kColours; ++c) {
    K.colour[c] = reg.kind(kColour[c].kind);
    K.cracked[c] = reg.kind(kColour[c].cracked_kind);
  }
  K.any = reg.kind("obj_anyblock_bonus");
  K.any_parent = reg.kind("objanyblockparent");
  K.gameover = reg.kind("obj_gameoverblock");
  K.dud = reg.kind("objDud_block");
  K.breakable = reg.kind("objbreakable_block");
  K.end = reg.kind("obj_endblock");
  K.tut_dud = reg.kind("objTut_dud_block");
  K.end_check = reg.kind("objEndLevelCheck");
  K.level_ctrl = reg.kind("obj_setep_block");
  K.tut_ctrl = reg.kind("obj_tutoral_controller");
  K.menu = reg.kind("obj_Ingame_Menu_controler");
  K.credits = reg.kind("objDrawCredits");

  S.move = reg.sound("sndBlockMove");
  S.collide = reg.sound("sndbloccollison");
  S.take = reg.sound("sndtakeblock1");
  S.shake = reg.sound("BlockShake");
  S.crack = reg.sound("SndBlockCrack");

  register_base(reg);
  register_colours(reg);
  register_anyblock(reg);
  register_obstacles(reg);
}

}  // namespace cubi
