// The tutorial's texts and layouts, shared by its kinds and by the tests.
#pragma once

#include <string>
#include <vector>

namespace cubi {

class Registry;

// The lines of the message box of a tutorial step (1 to 17), in the tap wording on a phone and
// the click wording on a desktop. Steps 12 and 14 have no box: their two hint lines instead.
std::vector<std::string> tutorial_lines(int step, bool phone);

// The scrolling first-time hint.
extern const char* const kFirstTimeHint;

// A cell of a tutorial layout: the kind's name and the cell's top-left corner.
struct TutorialCell {
  const char* kind;
  int x, y;
};
// The colour blocks placed on steps 8, 11 and 14, and the target blocks of step 11.
const std::vector<TutorialCell>& tutorial_step8_blocks();
const std::vector<TutorialCell>& tutorial_step11_blocks();
const std::vector<TutorialCell>& tutorial_step11_targets();
const std::vector<TutorialCell>& tutorial_step14_blocks();

// Where the arrow of each HUD item is drawn (explainhud 1 to 6).
struct ArrowSpot {
  int x, y;
};
const ArrowSpot* tutorial_hud_arrow(int explainhud);  // nullptr when none is shown

void register_tutorial_kinds(Registry& reg);

}  // namespace cubi
