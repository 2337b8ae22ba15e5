// A tiny sequencer for the music: a song is a tempo, a bar count and a list of notes on
// instruments. It renders into a circular buffer of exactly the song's length, so the tails
// of the last bar ring on into the first and the loop has no seam.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "synth/synth.h"

namespace cubi::synth {

enum class Instr : uint8_t {
  // drums
  Kick,
  Snare,
  HatC,
  HatO,
  Clap,
  Shaker,
  ChipKick,
  ChipSnare,
  ChipHat,
  // pitched
  Bass,
  SynBass,
  Square,
  Square25,
  Tri,
  Pluck,
  EPiano,
  Pad,
  Bell,
  Lead,
  Zap,
  Organ,
};

struct Note {
  double step;  // onset in steps from the song's start
  double len;   // length in steps (drums ignore it)
  Instr instr;
  int8_t midi;
  float vel;
  float pan;   // -1 left .. 1 right
  float send;  // echo send
};

struct Chord {
  int root;            // midi note of the root
  std::string_view q;  // "maj", "min", "7", "m7", "maj7", "sus4", "dim", "9", "m9", "13", "add9"
};

std::vector<int> chord_tones(const Chord& c);

class Song {
 public:
  Song(double bpm, int beats_per_bar, int steps_per_beat, int bars)
      : bpm_(bpm), beats_(beats_per_bar), spb_(steps_per_beat), bars_(bars) {}

  int steps_per_bar() const { return beats_ * spb_; }
  int bars() const { return bars_; }
  double length_ms() const { return 60000.0 / bpm_ * beats_ * bars_; }

  // Swing: every odd step comes this fraction of a step late.
  void set_swing(double s) { swing_ = s; }
  // Echo: a ping-pong delay of `steps` steps with feedback fb.
  void set_echo(double steps, float fb) {
    echo_steps_ = steps;
    echo_fb_ = fb;
  }

  void add(Instr i, double step, double len, int midi, float vel, float pan = 0.0f,
           float send = 0.0f);

  // A drum line over bars [from, to): one character a step, 'x' a hit, 'X' an accent,
  // 'o' a soft hit, anything else a rest. The pattern repeats to fill every bar.
  void drums(Instr i, int from, int to, std::string_view pat, float vel, float pan = 0.0f);

  // A melody starting at bar `bar`: space-separated tokens, one step each: a note name
  // (C4, F#5, Bb3), '-' holds the note before one more step, '.' is a rest, '|' is ignored.
  // Returns the number of steps written.
  int melody(Instr i, int bar, std::string_view text, float vel, float pan = 0.0f,
             float send = 0.0f, int transpose = 0);

  // Everything a rendering of `frames` frames (one loop) at `rate` adds up: each distinct
  // voice (a note's sound, by instrument, pitch and length), and where each note and echo
  // repeat lands, in the order they are added.
  struct Placement {
    uint32_t voice;
    size_t at;     // first frame, within the loop
    int8_t side;   // 0 both channels, 1 left only, 2 right only
    float gl, gr;  // gains (gl alone when one side only)
  };
  struct Recipe {
    Instr instr;
    int8_t midi;
    size_t len;  // frames of the note (0 for drums)
  };
  struct Plan {
    int rate = 0;
    size_t frames = 0;
    std::vector<Recipe> recipes;             // per voice
    std::vector<size_t> sizes;               // per voice: frames of its sound
    std::vector<std::vector<float>> voices;  // per voice: its sound, or empty when not kept
    std::vector<Placement> placements;
    // Placements by their first frame, and the longest voice: what sounds in a few frames
    // is then found among a few placements instead of all of them.
    std::vector<uint32_t> by_start;
    size_t longest = 0;
    // Frames [a, b) of the loop (b <= frames) take a share of placement p.
    bool covers(const Placement& p, size_t a, size_t b) const;
    // Sets `out` to every placement that may sound in frames [a, b) (b <= frames), each once
    // (in the plan's order when `in_order`); the placements left out certainly do not.
    void reaching(size_t a, size_t b, std::vector<uint32_t>& out, bool in_order = true) const;
    void make_voice(uint32_t v);
  };
  // `keep_voices` false: every voice is made once for its length and then let go.
  Plan plan(int rate, size_t frames, bool keep_voices = true) const;

  // The whole loop into `out` (frames() long), tails of the end wrapping into the start.
  void render(Buf& out) const;
  // Frames [from, from + n) of the loop the plan describes (from + n <= frames), exactly the
  // samples the whole rendering has there. Every voice covering them must be kept. `scratch`
  // holds the placements met, kept by the caller so that no call allocates.
  static void render_window(const Plan& p, size_t from, float* l, float* r, size_t n,
                            std::vector<uint32_t>& scratch);

 private:
  double bpm_;
  int beats_, spb_, bars_;
  double swing_ = 0.0;
  double echo_steps_ = 0.0;
  float echo_fb_ = 0.0f;
  std::vector<Note> notes_;
};

// The song of a music track by name; null when the name is no track.
std::unique_ptr<Song> music_song(std::string_view name);

}  // namespace cubi::synth
