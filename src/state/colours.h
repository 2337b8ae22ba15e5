// The six block colours in the game's fixed order (red, light blue, green, yellow, orange,
// blue), each with everything it is known by: its kinds, sprites, record fields, points,
// star colours and the colour its pictures are painted in. The one table every module and
// the art read; nothing else lists the colours.
#pragma once

#include <cstdint>

#include "state/record.h"

namespace cubi {

struct BlockColour {
  const char* label;         // as the player reads it
  const char* kind;          // the colour block
  const char* cracked_kind;  // the same block cracked
  const char* changer_kind;  // its look picker on the block-looks screen
  const char* looks[3];      // the block's sprite in each look
  const char* cracked_looks[3];
  double Record::*count;    // blocks of the colour on the board
  double Record::*bak;      // the count 15 frames after the level started
  double Record::*points;   // points earned with the colour in this level
  double Record::*look;     // the look chosen, 0 to 2
  double base_points;       // points of a line of 3; every further block adds 5 more
  uint32_t stars[2];        // the two star colours of a removed block (0xRRGGBB)
  uint32_t stars_look2[2];  // the same in look 2
  uint32_t face;            // the colour its pictures are painted in (looks 0 and 1)
  uint32_t face_look2;      // and in look 2, which changes three hues
  char letter;              // its cell in a custom level's file
};

inline constexpr int kBlockColourCount = 6;

inline constexpr BlockColour kBlockColours[kBlockColourCount] = {
    {"Red",
     "obj_redblock",
     "objredcracked",
     "objredchanger",
     {"spr_redblock", "sprredblock1", "sprredblock2"},
     {"sprredcracked", "sprredblock1cracked", "sprredblock2cracked"},
     &Record::redblock,
     &Record::redblockbak,
     &Record::redtotalscore,
     &Record::redpick,
     5,
     {0xFF0000, 0x800000},
     {0xFF0000, 0x800000},
     0xE02A2A,
     0xE02A2A,
     'R'},
    {"Light blue",
     "obj_lightblueblock",
     "objlightbluecracked",
     "objlightbluechanger",
     {"sprlightblueblock", "sprlightblueblock1", "sprlightblue2"},
     {"sprlightbluecracked", "sprlightblueblock1cracked", "sprlightblue2Cracked"},
     &Record::liteblueblock,
     &Record::liteblueblockbak,
     &Record::litebluetotalscore,
     &Record::lightbluepick,
     5,
     {0x0080FF, 0x0080C0},
     {0x00263C, 0x000000},
     0x3AB0F0,
     0x0E4A6E,
     'L'},
    {"Green",
     "obj_greenblock",
     "objgreencracked",
     "objgreenchanger",
     {"sprgreenblock", "sprgreenblock1", "sprgreenblock2"},
     {"sprgreencracked", "sprgreenblock1cracked", "sprgreenblock2cracked"},
     &Record::greenblock,
     &Record::greenblockbak,
     &Record::greentotalscore,
     &Record::greenpick,
     5,
     {0x00BB00, 0x006600},
     {0x00BB00, 0x006600},
     0x2DB84A,
     0x2DB84A,
     'G'},
    {"Yellow",
     "obj_yellowblock",
     "objyellowcracked",
     "objyellowchanger",
     {"spryellowblock", "spryellowblock1", "spryellowblock2"},
     {"spryellowcracked", "spryellowblock1cracked", "spryellow2cracked"},
     &Record::yellowblock,
     &Record::yellowblockbak,
     &Record::yellowtotalscore,
     &Record::yellowpick,
     10,
     {0xFFFF0F, 0xB9B900},
     {0xFFFF0F, 0xB9B900},
     0xF5D320,
     0xF5D320,
     'Y'},
    {"Orange",
     "obj_orangeblock",
     "objorangecracked",
     "objorangechanger",
     {"sprorangeblock", "sprorangeblock1", "sprorangeblock2"},
     {"sprorangecracked", "sprorangeblock1cracked", "sprorange2cracked"},
     &Record::orangeblock,
     &Record::orangeblockbak,
     &Record::orangetotalscore,
     &Record::orangepick,
     15,
     {0xEA4D00, 0xB05800},
     {0xFFFFFF, 0x373737},
     0xF27A14,
     0xE6E6E6,
     'O'},
    {"Blue",
     "obj_blueblock",
     "objbluecracked",
     "objbluechanger",
     {"spr_blueblock", "sprblueblock1", "sprblueblock2"},
     {"sprbluecracked", "sprblueblock1cracked", "sprblue2cracked"},
     &Record::blueblock,
     &Record::blueblockbak,
     &Record::bluetotalscore,
     &Record::bluepick,
     20,
     {0x0000FF, 0x000055},
     {0x640064, 0x280028},
     0x2F45D8,
     0x8A2496,
     'B'},
};

}  // namespace cubi
