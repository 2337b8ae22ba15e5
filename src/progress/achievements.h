// The 54 achievements: ten categories of a counter and rising thresholds, the crediting of
// the completed total, and the lines of the six pages.
#pragma once

#include <string>
#include <vector>

#include "state/record.h"

namespace cubi {

struct AchLine {
  const char* reached;
  const char* otherwise;
};

struct AchCategory {
  double Record::*counter;
  double Record::*index;  // thresholds credited so far; -1 once the last one is credited
  std::vector<double> thresholds;
  const char* heading;
  bool show_value;  // the counter's value is drawn beside the heading
  std::vector<AchLine> lines;
};

// In the order of crediting, which is also the order of the pages.
const std::vector<AchCategory>& ach_categories();
// The categories shown on page 1 to 6, as indices into ach_categories().
const std::vector<int>& ach_page_sections(int page);

// Credits every threshold passed since the last pass, in order, to achamountcmplete.
void credit_achievements(Record& st);

}  // namespace cubi
