// The game's own synthesizer: renders every sound of the catalog (effects and looping music)
// into 16-bit stereo PCM at a given sample rate. No SDL, no files: the same name and rate
// always give the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cubi::synth {

// Interleaved stereo (left, right, left, ...).
struct Pcm {
  int rate = 0;
  std::vector<int16_t> lr;
  size_t frames() const { return lr.size() / 2; }
};

// Float stereo work buffer.
struct Buf {
  int rate = 0;
  std::vector<float> l, r;
  Buf(int rate_hz, size_t frames) : rate(rate_hz), l(frames, 0.0f), r(frames, 0.0f) {}
  size_t frames() const { return l.size(); }
  float fr() const { return float(rate); }
};

// Levels leave headroom: music plus three effects at their peaks together stay within full
// scale, so the mixer never has to clip in play.
constexpr float kMusicPeak = 0.2f;
constexpr float kEffectPeak = 0.25f;

// Frames of a sound lasting length_ms at rate (rounded to the nearest frame).
size_t frames_for(int length_ms, int rate);

// Renders a sound of the catalog by name; an empty buffer when the name is unknown.
Pcm render(std::string_view name, int rate);

// Renders many at once on up to `threads` threads (1: on the caller's thread). The result is
// the same whatever the thread count.
std::vector<Pcm> render_all(const std::vector<std::string>& names, int rate, int threads);

// The music tracks: length of one loop in milliseconds (0 when the name is no track).
int music_length_ms(std::string_view name);

// Internal renderers, each fills `out` completely. False when the name is not theirs.
bool render_effect(std::string_view name, Buf& out);
bool render_music(std::string_view name, Buf& out);

}  // namespace cubi::synth
