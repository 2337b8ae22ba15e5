// The high-score table of a run: kept in the record (as its file form) once read, saved to
// the high-score file whenever an entry takes a place.
#include "progress/hiscores.h"

#include "progress/ini.h"
#include "runtime/world.h"
#include "services/config.h"

namespace cubi {

std::string highscore_entry_name(const World& w) {
  const Record& st = w.st;
  // No name yet reads as the main menu shows it.
  const std::string name = st.addedtext.empty() ? "Guest" : st.addedtext;
  // A custom level is told apart first: its scores come from a fixed board.
  if (st.customlevels == 1) return name + "_CL";
  if (st.sandboxmode == 1) return name + "_SB";
  if (st.dumpermode == 1) return name + "_BD";
  if (st.maingamestarted == 1) return name;
  if (st.beatclock == 1) return name + "_BTC";
  if (st.beatscore == 1) return name + "_BTS";
  return name;
}

HiTable highscore_table(World& w) {
  if (w.st.hiscoretable.empty()) {
    std::string bytes;
    if (!w.pf.file_read(kHiFile, bytes)) bytes.clear();
    w.st.hiscoretable = hiscore_format(hiscore_parse(bytes));
  }
  return hiscore_parse(w.st.hiscoretable);
}

void highscore_offer(World& w, const std::string& name, double score) {
  HiTable t = highscore_table(w);
  if (hiscore_insert(t, name, score) < 0) return;
  w.st.hiscoretable = hiscore_format(t);
  w.pf.file_write(kHiFile, w.st.hiscoretable);
}

void highscore_clear(World& w) {
  w.st.hiscoretable = hiscore_format({});
}

void highscore_write_placeholder(World& w) {
  if (w.pf.file_exists(kHiFile)) w.pf.file_delete(kHiFile);
  IniDoc doc;
  doc.set_text("SpaceHolder", "Highscores", "Just remaking the file will be over written");
  w.pf.file_write(kHiFile, doc.str());
}

void highscore_post_mode_board(World& w) {
  if (w.st.customlevels == 1) return;
  if (w.st.sandboxmode == 1)
    w.pf.games_post_score(leaderboard_id(w, Leaderboard::Sandbox), w.st.score);
  else if (w.st.maingamestarted == 1)
    w.pf.games_post_score(leaderboard_id(w, Leaderboard::Main), w.st.score);
}

}  // namespace cubi
