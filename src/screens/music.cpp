// The two music screens: music on/off and the way to the track list on Music_options; the
// four tracks and the shuffle (rotation) switch on pick_music.
#include "game/fields.h"
#include "game/slots.h"
#include "runtime/whole.h"
#include "screens/common.h"
#include "state/feedback.h"

namespace cubi::screens {

namespace {

// Each track button keeps the id of its marker entity in this field, with 0 for no marker.
constexpr FieldId F_marker = fid("trackmarker");

// The ids this file looks up when its module registers, kept in the registry.
struct Ids {
  static constexpr int kSlot = kIdsMusic;
  KindId K_togglemusic, K_selectmusic, K_randomizer, K_marker;
  // Index i is track i + 1, because 0 in musicplaying means that no track is chosen.
  KindId K_tracks[4];
};

void stop_all_music(World& w) {
  const CommonIds& ids = common_ids(w);
  if (w.pf.sound_playing(ids.main_music)) w.pf.sound_stop(ids.main_music);
  stop_game_tracks(w);
}

// ---- music on/off

void togglemusic_step(World& w, Entity& e) {
  const CommonIds& ids = common_ids(w);
  button_hover(w, e);
  // The music setting is inverted: 0 is on and 1 is off.
  place_lamp_for(w, e, w.st.music, 0, 1, 216, 20);
  SoundId track = track_sound(w, whole(w.st.musicplaying));
  // Starts the chosen track once music is on and neither the main music nor that track is playing.
  // Comparing the whole number with the stored value turns away fractions such as 1.5, and a
  // negative sound id means there is nothing to play.
  if (w.st.music == 0 && !w.pf.sound_playing(ids.main_music) && track >= 0 &&
      double(whole(w.st.musicplaying)) == w.st.musicplaying && !w.pf.sound_playing(track))
    w.pf.sound_loop(track);
}

void togglemusic_press(World& w, Entity&) {
  const CommonIds& ids = common_ids(w);
  press_feedback(w);
  if (w.st.music == 1) {
    w.st.music = 0;
    // The main music comes back only if nothing is playing and no track is chosen. With a track
    // chosen, nothing starts here, and togglemusic_step begins the loop instead.
    if (!any_music_playing(w) && w.st.musicplaying == 0) w.pf.sound_loop(ids.main_music);
  } else {
    w.st.music = 1;
    stop_all_music(w);
  }
}

constexpr char kPickMusicScreen[] = "pick_music";

// ---- shuffle

void randomizer_press(World& w, Entity&) {
  press_feedback(w);
  // Any value other than 0 becomes 0, which the lamp shows as on.
  w.st.musicrandomizer = w.st.musicrandomizer == 0 ? 1 : 0;
}

// ---- track buttons and their markers

int track_of(const World& w, KindId k) {
  const Ids& I = w.reg().ids<Ids>();
  for (int i = 0; i < 4; ++i)
    if (I.K_tracks[i] == k) return i + 1;
  return 0;
}

// The marker beside a track: frame 1 the chosen track, frame 0 the red "off" picture.
void track_step(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  button_hover(w, e);
  const int n = track_of(w, e.kind);
  const bool chosen = w.st.musicplaying == n;
  // With music on and no track chosen, every track button gets a marker with frame 0.
  const bool none_chosen = w.st.musicplaying == 0 && w.st.music == 0;
  // The stored id can outlive its marker, because track_press destroys all markers without
  // clearing the fields. The lookup then gives null and a new marker is made below.
  Entity* m = e.get(F_marker) > 0 ? w.by_id(EntityId(e.get(F_marker))) : nullptr;
  if (!chosen && !none_chosen) {
    if (m) w.destroy(*m);
    e.set(F_marker, 0);
    return;
  }
  if (!m) {
    m = &w.create(I.K_marker, e.x() + 216, e.y() + 20);
    e.set(F_marker, m->id);
  }
  // With musicplaying at 2 and music on, track 2 shows frame 1 and the others have no marker. With
  // music off, track 2 keeps its marker but shows frame 0.
  m->image_index = (chosen && w.st.music == 1) || none_chosen ? 0 : 1;
}

void track_press(World& w, Entity& e) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  vibrate(w, 3);
  // The old track is stopped before the click sounds and before the new choice is stored.
  stop_game_tracks(w);
  sfx(w, ids.click);
  const int n = track_of(w, e.kind);
  w.st.musicplaying = n;
  // Clears the markers of all four buttons at once; each button's next track_step rebuilds the one
  // it needs.
  w.destroy_all(I.K_marker);
  // The choice is stored even while music is off, and togglemusic_step can start it later. When
  // music is on, the main music must stop first or two loops would overlap.
  if (w.st.music == 0) {
    if (w.pf.sound_playing(ids.main_music)) w.pf.sound_stop(ids.main_music);
    w.pf.sound_loop(track_sound(w, n));
  }
}

void music_options_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  create_title(w);
  w.create(I.K_togglemusic, kToggleX, 120);
  w.create(I.K_selectmusic, kCentreX, 200);
  w.create(ids.back, kBackX, kBackY);
}

void pick_music_layout(World& w) {
  const Ids& I = w.reg().ids<Ids>();
  const CommonIds& ids = common_ids(w);
  create_title(w);
  // The tracks stand at y = 80, 136, 192 and 248, with a wider gap before the shuffle switch at
  // 344.
  for (int i = 0; i < 4; ++i) w.create(I.K_tracks[i], kToggleX, 80 + 56 * i);
  w.create(I.K_randomizer, kToggleX, 344);
  w.create(ids.back, kBackX, kBackY);
}

}  // namespace

void register_music(Registry& reg) {
  Ids& I = reg.ids<Ids>();
  I.K_togglemusic = define_button(reg, "objtogglemusic", "spr_btn_music_on_off", kWideW, kBtnH,
                                  "Music", togglemusic_press)
                        .on(Ev::Step, togglemusic_step)
                        .id;
  I.K_selectmusic = define_button(reg, "objobjselectmusic", "spr_btn_pick_track", kWideW, kBtnH,
                                  "Pick a track", goto_press<kPickMusicScreen>)
                        .id;
  I.K_randomizer = define_button(reg, "objmusicrandomizer", "spr_btn_shuffle_tracks", kWideW, kBtnH,
                                 "Shuffle tracks", randomizer_press)
                       .on(Ev::Step, switch_step<&Record::musicrandomizer, 0, 1, 212>)
                       .id;
  struct Track {
    const char* kind;
    const char* sprite;
    const char* label;
  };
  // The row order fixes the track numbers 1 to 4 that are stored in musicplaying and passed to
  // track_sound. Reordering rows would change which track a button starts and what a stored choice
  // means.
  const Track tracks[4] = {{"objHalf_bit", "spr_btn_track_half_bit", "Half Bit"},
                           {"objKilling_time", "spr_btn_track_killing_time", "Killing Time"},
                           {"objTake_the_lead", "spr_btn_track_take_the_lead", "Take the Lead"},
                           {"objzap_beat", "spr_btn_track_zap_beat", "Zap Beat"}};
  for (int i = 0; i < 4; ++i)
    I.K_tracks[i] = define_button(reg, tracks[i].kind, tracks[i].sprite, kWideW, kBtnH,
                                  tracks[i].label, track_press)
                        .on(Ev::Step, track_step)
                        .id;
  // The sprite's two frames are the ones track_step selects through image_index.
  I.K_marker = reg.define("objtrack_marker")
                   .with_sprite(reg.define_sprite("spr_track_marker_greenred", 16, 16, 2))
                   .with_depth(-20)
                   .on(Ev::Create, [](World& w, Entity& e) { w.set_box(e, 0, 0, 0, 0); })
                   .id;
  reg.define_screen("Music_options", music_options_layout, 0x101830);
  reg.define_screen("pick_music", pick_music_layout, 0x101830);
}

}  // namespace cubi::screens
