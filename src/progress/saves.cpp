// The stored files: settings, name and statistics, read once at start-up and written at
// their fixed moments. A write changes only its own keys and keeps the rest of the file.
#include "progress/saves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/slots.h"
#include "progress/hiscores.h"
#include "progress/ini.h"
#include "progress/saves_detail.h"
#include "runtime/world.h"

namespace cubi {

namespace {

constexpr double kAny = std::numeric_limits<double>::max();

// One numeric key: its field and the values a sane file can hold. A value outside them
// (a hand-edited or damaged file) is ignored like a missing key.
struct NumKey {
  const char* key;
  double Record::*field;
  double lo, hi;
  bool whole;
};

const NumKey kSettings[] = {
    {"global1", &Record::music, 0, 1, true},           {"global2", &Record::gamesound, 1, 2, true},
    {"global3", &Record::musicrandomizer, 0, 1, true}, {"global4", &Record::vibrations, 0, 1, true},
    {"global5", &Record::swipetracer, 0, 3, true},
};
const NumKey kGlobal6 = {"global6", &Record::firsttimetutoral, 0, 1, true};

// The statistics in the order of the file: the counters, then the progress indices
// (-1 once a category is closed) and the play count.
const NumKey kStats[] = {
    {"stat1", &Record::achamountcmplete, 0, 54, true},
    {"stat2", &Record::blocksdestroyed, 0, kAny, true},
    {"stat3", &Record::totallevelscomplete, 0, kAny, true},
    {"stat4", &Record::levelsinROWcomplete, 0, kAny, true},
    {"stat5", &Record::cuslevelscomplete, 0, kAny, true},
    {"stat6", &Record::gain5extralifes, 0, kAny, true},
    {"stat7", &Record::beat10inssanelevels, 0, kAny, true},
    {"stat8", &Record::beat5dumperlevels, 0, kAny, true},
    {"stat9", &Record::beat5BTClevels, 0, kAny, true},
    {"stat10", &Record::beat5BTSlevels, 0, kAny, true},
    {"stat11", &Record::overallscore, 0, kAny, false},
    {"count1", &Record::blocksdestroyedcompnum, -1, 11, true},
    {"count2", &Record::totallevelscompletecomnum, -1, 5, true},
    {"count3", &Record::levelsinROWcompletecomnum, -1, 2, true},
    {"count4", &Record::cuslevelscompletecomnum, -1, 9, true},
    {"count5", &Record::gain5extralifescomnum, -1, 3, true},
    {"count6", &Record::beat10inssanelevelscomnum, -1, 2, true},
    {"count7", &Record::beat5dumperlevelcomnum, -1, 2, true},
    {"count8", &Record::beat5BTClevelscomnum, -1, 2, true},
    {"count9", &Record::beat5BTSlevelscomnum, -1, 2, true},
    {"count10", &Record::overallscorecomnum, -1, 6, true},
    {"count11", &Record::timesplayed, 0, kAny, true},
};

// `held` is set when the file is there but could not be read (no permission, too big, not
// a regular file): its keys are unknown, so it is left exactly as it is and not written.
IniDoc read_doc(World& w, const char* file, bool* held = nullptr) {
  std::string bytes;
  bool ok = w.pf.file_read(file, bytes);
  if (!ok) bytes.clear();
  if (held) *held = !ok && w.pf.file_exists(file);
  return IniDoc::parse(bytes);
}

void read_key(const IniDoc& doc, const char* section, const NumKey& k, Record& st) {
  double v;
  if (!doc.number(section, k.key, v)) return;
  if (v < k.lo || v > k.hi || (k.whole && std::floor(v) != v)) return;
  st.*k.field = v == 0 ? 0 : v;  // no negative zero in the record
}

// Written within the range the reader takes, so the game never writes a file that its own
// next start would refuse.
void write_key(IniDoc& doc, const char* section, const NumKey& k, const Record& st) {
  double v = st.*k.field;
  if (!std::isfinite(v)) return;  // the key keeps what the file held
  if (k.whole) v = std::floor(v);
  v = std::clamp(v, k.lo, k.hi);
  doc.set_number(section, k.key, v == 0 ? 0 : v);
}

}  // namespace

std::vector<StoredNumber> stored_numbers() {
  std::vector<StoredNumber> out;
  for (const NumKey& k : kSettings)
    out.push_back({kSettingsFile, k.key, k.field, k.lo, k.hi, k.whole});
  out.push_back({kSettingsFile, kGlobal6.key, kGlobal6.field, kGlobal6.lo, kGlobal6.hi, true});
  for (const NumKey& k : kStats) out.push_back({kStatsFile, k.key, k.field, k.lo, k.hi, k.whole});
  return out;
}

const char* const kSettingsFile = "cubimorasettings.ini";
const char* const kUserFile = "cubimorauser.ini";
const char* const kStatsFile = "cubimoraach.ini";
const char* const kSettingsSection = "savoptions";
const char* const kUserSection = "User";
const char* const kStatsSection = "Acheviements";

void load_game_name(World& w) {
  if (w.st.addedtext == "Guest") return;
  IniDoc doc = read_doc(w, kUserFile);
  std::string name;
  if (doc.text(kUserSection, "Name", name)) w.st.addedtext = clean_name(name, kNameChars);
}

void load_ach(World& w) {
  IniDoc doc = read_doc(w, kStatsFile);
  for (const NumKey& k : kStats) read_key(doc, kStatsSection, k, w.st);
}

void load_options(World& w) {
  if (!w.pf.file_exists(kSettingsFile)) return;
  IniDoc doc = read_doc(w, kSettingsFile);
  for (const NumKey& k : kSettings) read_key(doc, kSettingsSection, k, w.st);
  read_key(doc, kSettingsSection, kGlobal6, w.st);
}

void save_ach(World& w) {
  bool held = false;
  IniDoc doc = read_doc(w, kStatsFile, &held);
  if (held) return;
  for (const NumKey& k : kStats) write_key(doc, kStatsSection, k, w.st);
  w.pf.file_write(kStatsFile, doc.str());
}

void save_options(World& w) {
  bool held = false;
  IniDoc doc = read_doc(w, kSettingsFile, &held);
  if (held) return;
  for (const NumKey& k : kSettings) write_key(doc, kSettingsSection, k, w.st);
  w.pf.file_write(kSettingsFile, doc.str());
}

void save_game_name(World& w) {
  bool held = false;
  IniDoc doc = read_doc(w, kUserFile, &held);
  if (held) return;
  doc.set_text(kUserSection, "Name", w.st.addedtext);
  w.pf.file_write(kUserFile, doc.str());
}

void save_global6(World& w) {
  bool held = false;
  IniDoc doc = read_doc(w, kSettingsFile, &held);
  if (held) return;
  write_key(doc, kSettingsSection, kGlobal6, w.st);
  w.pf.file_write(kSettingsFile, doc.str());
}

namespace {

// What each stored file holds, in the words the notice uses.
const struct {
  const char* const* file;
  const char* what;
} kKept[] = {
    {&kSettingsFile, "settings"},
    {&kUserFile, "your name"},
    {&kStatsFile, "statistics"},
    {&kHiFile, "high scores"},
};

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsSaves;
  KindId K_notice = kNoKind;
};

void notice_draw(World& w, Entity&) {
  std::string line = unsaved_line(w);
  if (line.empty()) return;
  w.draw_rect(0, 0, kScreenW, 18, 0x400000, false, 0.85);
  w.draw_text(kScreenW / 2, 3, line, 0xFFB0B0, HAlign::Center, VAlign::Top, Font::Small);
}

}  // namespace

std::string unsaved_line(World& w) {
  std::string list;
  int n = 0;
  for (const auto& k : kKept) {
    if (w.pf.file_kept(*k.file)) continue;
    list += (n++ == 0 ? "" : ", ") + std::string(k.what);
  }
  if (n == 0) return "";
  if (n == int(std::size(kKept))) return "Settings and scores are not being saved";
  return "Not being saved: " + list;
}

void show_save_notice(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  if (!unsaved_line(w).empty() && !w.exists(I.K_notice)) w.create(I.K_notice, 0, 640);
}

void register_save_notice(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  // Drawn over the whole menu: it must be seen.
  I.K_notice = reg.define("objSaveNotice").with_depth(-1000).on(Ev::Draw, notice_draw).id;
}

}  // namespace cubi
