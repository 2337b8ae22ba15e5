// Placeholder until the high-score table lands (delete this file when it does).
#include "progress/hiscores.h"

#include "runtime/world.h"

namespace cubi {

std::string highscore_entry_name(const World& w) { return w.st.addedtext; }
void highscore_offer(World&, const std::string&, double) {}

}  // namespace cubi
