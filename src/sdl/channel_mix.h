// The effects' channels, mixed into the audio device's buffer: one sound per channel, played
// from its start once or looping, each channel added in turn with SDL_MixAudioFormat's
// arithmetic (scaled by the channel's volume, every sum clamped to 16 bits). Plain data: the
// caller holds the audio device's lock around every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cubi {

// Full volume: the samples as they are.
constexpr int kMixMaxVolume = 128;

// Adds n 16-bit samples of src, scaled by volume (0..kMixMaxVolume), into dst, each sum
// clamped: what SDL_MixAudioFormat does for signed 16-bit samples in the machine's order.
void mix_s16(int16_t* dst, const int16_t* src, size_t n, int volume);

class ChannelMix {
 public:
  explicit ChannelMix(size_t channels);

  // Starts `count` interleaved samples (they must outlive the play) on the channel from
  // their beginning, cutting off whatever it played. An empty sound or a channel out of range
  // is refused.
  bool play(int channel, const int16_t* samples, size_t count, bool loop);
  void halt(int channel);
  bool playing(int channel) const;
  void set_volume(int channel, int volume);  // clamped to 0..kMixMaxVolume

  // Adds every playing channel, in channel order, into `out` (n interleaved samples, already
  // holding the music) and moves each on; a sound not looping ends at its last sample.
  void mix(int16_t* out, size_t n);

 private:
  struct Channel {
    const int16_t* samples = nullptr;
    size_t count = 0, at = 0;
    bool loop = false, on = false;
    int volume = kMixMaxVolume;
  };
  Channel* at(int channel);
  std::vector<Channel> ch_;
};

}  // namespace cubi
