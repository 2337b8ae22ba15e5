// The six music tracks, each written out as notes on the sequencer. Every track loops: its
// last bar leads back into its first, and tails ring across the seam.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "synth/sequencer.h"

namespace cubi::synth {

namespace {

using Prog = std::vector<Chord>;

// Wraps the bar round the progression, so four chords can fill a longer track: bar 13 reads entry
// 1. The progression must not be empty, nor the bar negative.
const Chord& chord_at(const Prog& p, int bar) {
  return p[size_t(bar) % p.size()];
}

// A sustained chord on every bar, its tones moved by `shift` semitones.
void pad_bars(Song& s, Instr ins, const Prog& p, int from, int to, int shift, float vel,
              float send = 0.0f) {
  // Bars count from the track's start and `to` is excluded, so a late entry picks up the
  // progression at its own bar.
  for (int b = from; b < to; ++b) {
    auto tones = chord_tones(chord_at(p, b));
    // Fans the tones out by pan: four of them sit at -0.3, -0.15, 0 and 0.15.
    float pan = -0.3f;
    for (int t : tones) {
      s.add(ins, b * s.steps_per_bar(), s.steps_per_bar(), t + shift, vel, pan, send);
      pan += 0.6f / float(tones.size());
    }
  }
}

// Arpeggio over each bar's chord: `order` indexes the chord's tones (values past the end
// climb an octave), one note a step.
void arp_bars(Song& s, Instr ins, const Prog& p, int from, int to, int shift,
              const std::vector<int>& order, float vel, float len, float send, float spread) {
  int spb = s.steps_per_bar();
  for (int b = from; b < to; ++b) {
    auto tones = chord_tones(chord_at(p, b));
    int n = int(tones.size());
    // The order restarts at each bar. Three entries over 16 steps run five times, then step 15
    // plays entry 0 and the next bar begins on entry 0 again.
    for (int k = 0; k < spb; ++k) {
      int o = order[size_t(k) % order.size()];
      // With four tones, order value 4 gives tone 0 raised by 12; with three tones, value 3
      // already does. Values must not be negative.
      int note = tones[size_t(o % n)] + 12 * (o / n) + shift;
      float pan = (k % 2 ? spread : -spread);
      s.add(ins, b * spb + k, len, note, vel, pan, send);
    }
  }
}

// Kick, snare and tune wait until bar 4; the other parts play from the start. The step offsets
// assume 16 steps a bar, which must agree with the 4 by 4 given to the Song.
Song main_screen_music() {
  // Dreamy and welcoming: pad, a plucked arpeggio with echoes, a soft electric piano tune.
  Song s(100, 4, 4, 16);
  s.set_echo(3, 0.35f);
  Prog a = {{53, "maj7"}, {57, "m7"}, {58, "maj7"}, {48, "add9"}};
  Prog b = {{50, "m7"}, {58, "maj7"}, {55, "m7"}, {48, "7"}};
  // One chord for each of the 16 bars: a twice, b once, then a with its last chord made a plain
  // major on the same root.
  Prog song = {a[0], a[1], a[2], a[3], a[0], a[1], a[2], a[3],
               b[0], b[1], b[2], b[3], a[0], a[1], a[2], {48, "maj"}};
  pad_bars(s, Instr::Pad, song, 0, 16, 0, 0.22f);
  arp_bars(s, Instr::Pluck, song, 0, 16, 12, {0, 1, 2, 3, 4, 3, 2, 1}, 0.3f, 3, 0.35f, 0.35f);
  for (int bar = 0; bar < 16; ++bar) {
    int root = chord_at(song, bar).root - 12;
    int st = bar * 16;
    // Lengths 6, 2, 6 and 2 fill the bar. Chord 53 gives root 41, and the last note is its fifth,
    // 48.
    s.add(Instr::Bass, st, 6, root, 0.55f);
    s.add(Instr::Bass, st + 6, 2, root, 0.4f);
    s.add(Instr::Bass, st + 8, 6, root, 0.5f);
    s.add(Instr::Bass, st + 14, 2, root + 7, 0.4f);
  }
  s.drums(Instr::Kick, 4, 16, "x.........x.....", 0.55f);
  s.drums(Instr::Shaker, 0, 16, "o.x.o.x.o.x.o.x.", 0.25f, 0.25f);
  s.drums(Instr::Snare, 4, 16, "....o.......o...", 0.35f);
  const std::string_view A =
      "C5 - F5 - A5 - - - G5 - F5 - E5 - C5 - | E5 - - - G5 - A5 - C6 - - - A5 - G5 - |"
      " F5 - - - D5 - F5 - A5 - - - Bb5 - A5 - | G5 - - - - - - - E5 - - - . . . .";
  const std::string_view B =
      "A5 - - - F5 - A5 - D6 - - - C6 - A5 - | Bb5 - - - A5 - F5 - D5 - - - F5 - - - |"
      " G5 - - - Bb5 - D6 - F6 - - - D6 - Bb5 - | C6 - - - Bb5 - G5 - E5 - - - G5 - - -";
  // Matches A for three bars; the fourth ends on F, the root of bar 0's chord, so the tune closes
  // into the repeat.
  const std::string_view A2 =
      "C5 - F5 - A5 - - - G5 - F5 - E5 - C5 - | E5 - - - G5 - A5 - C6 - - - A5 - G5 - |"
      " F5 - - - D5 - F5 - A5 - - - Bb5 - A5 - | G5 - - - E5 - C5 - F5 - - - - - - -";
  s.melody(Instr::EPiano, 4, A, 0.5f, 0.1f, 0.3f);
  s.melody(Instr::EPiano, 8, B, 0.5f, 0.1f, 0.3f);
  s.melody(Instr::EPiano, 12, A2, 0.5f, 0.1f, 0.3f);
  return s;
}

// The snare joins at bar 2 and the lead at bar 4, which then runs A, A2, B, A, four bars each, up
// to the end.
Song half_bit() {
  // Quick and chirpy, an old handheld's sound: pulse lead, racing arpeggios, grainy drums.
  Song s(150, 4, 4, 20);
  s.set_echo(2, 0.2f);
  Prog a = {{57, "min"}, {53, "maj"}, {48, "maj"}, {55, "maj"}};
  Prog b = {{50, "min"}, {57, "min"}, {53, "maj"}, {52, "maj"}};
  Prog song;
  // Twelve bars of a, four of b and four of a make 20. Section b falls on bars 12 to 15, where
  // melody B is placed, so the two must move together.
  for (int i = 0; i < 12; ++i) song.push_back(a[size_t(i % 4)]);
  for (int i = 0; i < 4; ++i) song.push_back(b[size_t(i)]);
  for (int i = 0; i < 4; ++i) song.push_back(a[size_t(i)]);
  arp_bars(s, Instr::Square25, song, 0, 20, 12, {0, 1, 2}, 0.16f, 1, 0.0f, 0.4f);
  for (int bar = 0; bar < 20; ++bar) {
    int root = chord_at(song, bar).root - 12;
    for (int k = 0; k < 8; ++k)
      s.add(Instr::Tri, bar * 16 + 2 * k, 2, root + (k % 2 ? 12 : 0), 0.6f);
  }
  s.drums(Instr::ChipKick, 0, 20, "x.......x.x.....", 0.8f);
  s.drums(Instr::ChipSnare, 2, 20, "....x.......x..x", 0.5f);
  s.drums(Instr::ChipHat, 0, 20, "x.o.x.o.x.o.x.oo", 0.35f, -0.2f);
  const std::string_view A =
      "A5 - - . E5 - A5 - B5 - C6 - B5 - A5 - | C6 - - - A5 - F5 - A5 - C6 - F6 - E6 - |"
      " E6 - - - D6 - C6 - G5 - - - C6 - D6 - | B5 - - - - - G5 - D6 - - - B5 - G5 -";
  const std::string_view A2 =
      "A5 - - . E5 - A5 - B5 - C6 - B5 - A5 - | C6 - - - A5 - F5 - A5 - C6 - F6 - E6 - |"
      " E6 - - - D6 - C6 - G5 - - - C6 - D6 - | B5 - D6 - G6 - - - F6 - E6 - D6 - B5 -";
  const std::string_view B =
      "D6 - F6 - A6 - - - F6 - D6 - A5 - - - | C6 - - - E6 - - - A5 - C6 - E6 - - - |"
      " F6 - E6 - D6 - C6 - A5 - - - C6 - - - | B5 - - - G#5 - B5 - E6 - - - - - - -";
  s.melody(Instr::Square, 4, A, 0.42f, 0.15f, 0.25f);
  s.melody(Instr::Square, 8, A2, 0.42f, 0.15f, 0.25f);
  s.melody(Instr::Square, 12, B, 0.42f, 0.15f, 0.25f);
  s.melody(Instr::Square, 16, A, 0.42f, 0.15f, 0.25f);
  return s;
}

// Four chords go round three times under three different tunes, with every part starting at bar 0.
// A bar is 8 steps here.
Song killing_time() {
  // Slow, swung and in no hurry: electric piano chords, walking bass, brushed drums, vibes.
  Song s(80, 4, 2, 12);
  s.set_swing(0.33);
  s.set_echo(3, 0.3f);
  Prog p = {{50, "m9"}, {43, "13"}, {48, "maj7"}, {45, "7"}};
  for (int bar = 0; bar < 12; ++bar) {
    auto tones = chord_tones(chord_at(p, bar));
    int st = bar * 8;
    for (int t : tones) {
      // Tones below 50 go up an octave, away from the bass: 43 becomes 55, 50 stays.
      int n = t < 50 ? t + 12 : t;
      s.add(Instr::EPiano, st, 3, n, 0.28f, -0.2f, 0.1f);
      s.add(Instr::EPiano, st + 3, 2, n, 0.2f, -0.2f, 0.1f);
    }
    // Roots drop by octaves to 45 or below, which leaves the walk room to climb: 50 becomes 38, 45
    // stays.
    int root = chord_at(p, bar).root;
    while (root > 45) root -= 12;
    // Bar 11 asks for bar 12, which wraps to the first chord, so the bass walks across the loop's
    // seam too.
    int next = chord_at(p, bar + 1).root;
    while (next > 45) next -= 12;
    // Root, fifth, octave, then a semitone beside the next root: below it when that root is
    // higher, otherwise above. Bar 0 (38, next 43) plays 38, 45, 50, 42; bar 1 (43, next 36) plays
    // 43, 50, 55, 37.
    int walk[4] = {root, root + 7, root + 12, next + (next > root ? -1 : 1)};
    for (int k = 0; k < 4; ++k) s.add(Instr::Bass, st + 2 * k, 2, walk[k], 0.6f);
  }
  s.drums(Instr::Kick, 0, 12, "x..x....", 0.5f);
  s.drums(Instr::Snare, 0, 12, "..o...o.", 0.4f, 0.1f);
  s.drums(Instr::HatC, 0, 12, "xoxoxoxo", 0.25f, 0.3f);
  const std::string_view A =
      "A4 - C5 D5 F5 - E5 - | D5 - - B4 - . . . | E5 - G5 - B5 - A5 G5 | E5 - C#5 - - - . .";
  const std::string_view B =
      "F5 - E5 F5 A5 - C6 - | B5 - A5 - F5 - D5 - | E5 - - - G5 E5 C5 - | C#5 - E5 - G5 - - -";
  const std::string_view C =
      "D5 . . F5 . A5 - - | G5 - F5 - D5 - - - | E5 - - - - - . . | A4 - C#5 - E5 - D5 -";
  s.melody(Instr::Bell, 0, A, 0.45f, 0.2f, 0.35f);
  s.melody(Instr::Bell, 4, B, 0.45f, 0.2f, 0.35f);
  s.melody(Instr::Bell, 8, C, 0.45f, 0.2f, 0.35f);
  return s;
}

// After four bars without the lead, it plays A, A2, B and A with no gap; B takes eight bars, the
// others four.
Song take_the_lead() {
  // Fast and driving: pumping bass, straight rock drums, a singing saw lead out in front.
  Song s(160, 4, 2, 24);
  s.set_echo(3, 0.2f);
  Prog a = {{52, "min"}, {48, "maj"}, {55, "maj"}, {50, "maj"}};
  Prog a2 = {{52, "min"}, {48, "maj"}, {55, "maj"}, {47, "7"}};
  Prog b = {{57, "min"}, {52, "min"}, {48, "maj"}, {50, "maj"},
            {57, "min"}, {52, "min"}, {48, "maj"}, {47, "7"}};
  Prog song;
  // 4 + 4 + 4 + 8 + 4 bars give 24. The melodies rely on this plan: A2 sits on a2 at bar 8, B on b
  // at bar 12.
  for (const Prog* part : {&a, &a, &a2, &b, &a})
    for (const Chord& c : *part) song.push_back(c);
  pad_bars(s, Instr::Pad, song, 0, 24, 0, 0.18f);
  for (int bar = 0; bar < 24; ++bar) {
    int root = chord_at(song, bar).root - 12;
    while (root > 45) root -= 12;
    for (int k = 0; k < 8; ++k)
      s.add(Instr::SynBass, bar * 8 + k, 1, root + (k == 7 ? 12 : 0), k % 2 ? 0.45f : 0.6f);
  }
  arp_bars(s, Instr::Square25, song, 12, 20, 12, {0, 1, 2, 3, 2, 1, 0, 1}, 0.14f, 1, 0.3f, 0.5f);
  s.drums(Instr::Kick, 0, 24, "x...xx..", 0.85f);
  s.drums(Instr::Snare, 0, 24, "..x...x.", 0.6f);
  s.drums(Instr::HatC, 0, 24, "xoxoxoxo", 0.3f, -0.25f);
  // An open hat on the last off-beat of every fourth bar.
  s.drums(Instr::HatO, 0, 24, std::string(30, '.') + "x.", 0.3f, 0.25f);
  const std::string_view A =
      "E5 - - B4 E5 - G5 - | G5 - E5 - C5 - E5 - | D5 - - B4 D5 - G5 - | F#5 - - - A5 - F#5 -";
  const std::string_view A2 =
      "B5 - - A5 G5 - E5 - | E5 - G5 - A5 - G5 - | G5 - F#5 - D5 - B4 - | D#5 - - - F#5 - - -";
  const std::string_view B =
      "A5 - - - C6 - B5 A5 | G5 - - - E5 - - - | E5 - G5 - C6 - B5 - | A5 - - - F#5 - D5 - |"
      " C6 - - - E6 - D6 C6 | B5 - - - G5 - E5 - | G5 - A5 - B5 - C6 - | B5 - - - A5 - F#5 D#5";
  s.melody(Instr::Lead, 4, A, 0.5f, 0.0f, 0.2f);
  s.melody(Instr::Lead, 8, A2, 0.5f, 0.0f, 0.2f);
  s.melody(Instr::Lead, 12, B, 0.5f, 0.0f, 0.2f);
  s.melody(Instr::Lead, 20, A, 0.5f, 0.0f, 0.2f, 12);
  return s;
}

// Parts come in stages: stabs, kick and closed hat first, then bass, clap, arpeggio and open hat
// from bar 4, and the lead from bar 8.
Song zap_beat() {
  // Electro: four on the floor, claps, zapping stabs, octave bass; a breakdown in the middle.
  Song s(120, 4, 4, 16);
  s.set_echo(3, 0.35f);
  Prog p = {{55, "min"}, {51, "maj"}, {58, "maj"}, {53, "maj"}};
  for (int bar = 0; bar < 16; ++bar) {
    // Bars 8 to 11 drop stabs, bass, kick and clap while the pad plays. The drum and pad calls
    // below spell out the same bars by hand, so change them together.
    bool breakdown = bar >= 8 && bar < 12;
    auto tones = chord_tones(chord_at(p, bar));
    int st = bar * 16;
    if (!breakdown)
      for (int k : {0, 3, 6, 10})
        for (int t : tones) s.add(Instr::Zap, st + k, 2, t, 0.22f, 0.0f, 0.15f);
    if (bar >= 4 && !breakdown) {
      int root = chord_at(p, bar).root - 24;
      // One character a step: r is the root, o the octave above, a dot no new note. Chord 55 has
      // root 31, so the bar opens 31, nothing, 43, 31. The loop reads 16 characters, so the
      // pattern must not be shorter.
      std::string_view pat = "r.or.ro.r.or.ro.";
      for (int k = 0; k < 16; ++k)
        if (pat[size_t(k)] != '.')
          s.add(Instr::SynBass, st + k, 1, root + (pat[size_t(k)] == 'o' ? 12 : 0), 0.55f);
    }
  }
  arp_bars(s, Instr::Square25, p, 4, 16, 12, {0, 1, 2, 3}, 0.13f, 1, 0.4f, 0.5f);
  pad_bars(s, Instr::Pad, p, 8, 12, 0, 0.25f);
  s.drums(Instr::Kick, 0, 8, "x...x...x...x...", 0.9f);
  s.drums(Instr::Kick, 12, 16, "x...x...x...x...", 0.9f);
  s.drums(Instr::Clap, 4, 8, "....x.......x...", 0.5f);
  s.drums(Instr::Clap, 12, 16, "....x.......x...", 0.5f);
  s.drums(Instr::HatO, 4, 16, "..x...x...x...x.", 0.22f, 0.2f);
  s.drums(Instr::HatC, 0, 16, ".o.o.o.o.o.o.o.o", 0.3f, -0.2f);
  const std::string_view M =
      "G5 - - - Bb5 - - - D6 - C6 - Bb5 - A5 - | G5 - - - - - - - Eb5 - F5 - G5 - Bb5 - |"
      " D6 - - - C6 - Bb5 - F5 - - - Bb5 - C6 - | A5 - - - - - - - C6 - - - A5 - F5 -";
  s.melody(Instr::Lead, 8, M, 0.45f, 0.0f, 0.3f);
  s.melody(Instr::Lead, 12, M, 0.45f, 0.0f, 0.3f);
  return s;
}

// Three beats of two steps make a 6-step bar. The eight chords and the eight-bar tune go round
// three times, the tune on square, then square with bell, then pluck with bell.
Song gamemusic() {
  // The level is won: a bright, bouncing waltz with a chiming tune.
  Song s(144, 3, 2, 24);
  s.set_echo(2, 0.25f);
  Prog p = {{48, "maj"}, {48, "maj"}, {53, "maj"}, {55, "maj"},
            {57, "min"}, {53, "maj"}, {55, "7"},   {48, "maj"}};
  for (int bar = 0; bar < 24; ++bar) {
    int st = bar * 6;
    int root = chord_at(p, bar).root;
    s.add(Instr::Bass, st, 2, root - 12, 0.6f);
    for (int t : chord_tones(chord_at(p, bar))) {
      // Folds the chords into a close register, so they change by small moves: C major's 48, 52,
      // 55 becomes 60, 64, 55.
      int n = t < 55 ? t + 12 : t;
      s.add(Instr::Pluck, st + 2, 2, n, 0.22f, -0.25f);
      s.add(Instr::Pluck, st + 4, 2, n, 0.2f, 0.25f);
    }
  }
  s.drums(Instr::Kick, 0, 24, "x.....", 0.6f);
  s.drums(Instr::HatC, 0, 24, "..x.x.", 0.25f, 0.2f);
  s.drums(Instr::Shaker, 0, 24, ".o.o.o", 0.2f, -0.2f);
  const std::string_view M =
      "E5 - G5 - C6 - | E6 - D6 - C6 - | A5 - - - C6 - | B5 - A5 - G5 - |"
      " C6 - E6 - A6 - | A6 - G6 - F6 - | F6 - D6 - B5 - | C6 - - - - -";
  s.melody(Instr::Square25, 0, M, 0.35f, 0.1f, 0.25f);
  s.melody(Instr::Square25, 8, M, 0.35f, 0.1f, 0.25f);
  s.melody(Instr::Bell, 8, M, 0.25f, -0.1f, 0.3f, 12);
  s.melody(Instr::Pluck, 16, M, 0.45f, 0.1f, 0.25f);
  s.melody(Instr::Bell, 16, M, 0.25f, -0.1f, 0.3f, 12);
  return s;
}

// Holds the builder, not a finished Song, so no notes are laid out until a track is asked for.
struct Track {
  std::string_view name;
  Song (*make)();
};

const Track kTracks[] = {
    {"Main_Screen_Music", main_screen_music},
    {"Half_bit", half_bit},
    {"Killing_Time", killing_time},
    {"Take_the_Lead", take_the_lead},
    {"Zap_Beat", zap_beat},
    {"gamemusic", gamemusic},
};

}  // namespace

// Builds the whole song just to measure it, so the call is not a cheap lookup. An unknown name
// gives 0.
int music_length_ms(std::string_view name) {
  for (const Track& t : kTracks)
    if (t.name == name) return int(std::lround(t.make().length_ms()));
  return 0;
}

// The caller owns the new Song. An unknown name gives a null pointer, so check before use.
std::unique_ptr<Song> music_song(std::string_view name) {
  for (const Track& t : kTracks)
    if (t.name == name) return std::make_unique<Song>(t.make());
  return nullptr;
}

// Names must match exactly, case included; otherwise the result is false and `out` is left
// untouched.
bool render_music(std::string_view name, Buf& out) {
  for (const Track& t : kTracks) {
    if (t.name != name) continue;
    t.make().render(out);
    return true;
  }
  return false;
}

}  // namespace cubi::synth
