// The game's own synthesizer: renders every sound of the catalog (effects and looping music)
// into 16-bit stereo PCM at a given sample rate. No SDL, no files: the same name and rate
// always give the same samples.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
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

// Music the way a player hears it, in pieces: a pull-style cursor over one track that loops.
// Each call fills the next frames; the samples are exactly those of render(name, rate) for
// the same places, so playing a stream and playing the whole rendering sound the same.
//   auto s = TrackStream::open("Main_Screen_Music", 44100);   // null: no such track
//   s->render(out, 1024);  // 1024 interleaved stereo frames (left, right, ...)
// Opening costs one pass over the whole loop (its loudest sample sets the level) but keeps
// only the track's distinct note voices, not its samples. One stream is for one thread.
class TrackStream {
 public:
  // `cancel`, when given and set meanwhile (another thread is quitting), ends the opening
  // early with null.
  static std::unique_ptr<TrackStream> open(std::string_view name, int rate,
                                           const std::atomic<bool>* cancel = nullptr);
  ~TrackStream();

  int rate() const { return rate_; }
  size_t frames() const;  // one loop
  size_t position() const { return pos_; }
  void seek(size_t frame);  // modulo the loop

  // `frames` interleaved stereo frames from the position on, wrapping at the loop's end.
  void render(int16_t* out, size_t frames);
  // The same samples as floats (the 16-bit values over 32768), for float audio outputs.
  void render(float* out, size_t frames);
  // Lets go of the note voices it keeps (a stopped track); the next render makes them again.
  // A stream just opened keeps none.
  void trim();
  size_t kept_bytes() const;  // of the note voices kept

 private:
  struct Impl;
  explicit TrackStream(std::unique_ptr<Impl> impl, int rate);
  std::unique_ptr<Impl> impl_;
  int rate_;
  size_t pos_ = 0;
};

// Internal renderers, each fills `out` completely. False when the name is not theirs.
bool render_effect(std::string_view name, Buf& out);
bool render_music(std::string_view name, Buf& out);

// The music's level: pre and post gains of the saturation, from the loop's loudest sample.
struct MusicLevel {
  float pre = 0.0f, post = 0.0f;
};
MusicLevel music_level(float peak);
// Saturates n frames of float music at that level into interleaved 16-bit samples.
void music_to_pcm(const float* l, const float* r, size_t n, MusicLevel level, int16_t* lr);

}  // namespace cubi::synth
