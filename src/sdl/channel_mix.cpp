// The effects' channels and the 16-bit mixing arithmetic (see channel_mix.h).
#include "sdl/channel_mix.h"

#include <algorithm>

namespace cubi {

void mix_s16(int16_t* dst, const int16_t* src, size_t n, int volume) {
  if (volume == 0) return;
  if (volume == kMixMaxVolume) {  // the scale leaves every sample as it is
    for (size_t i = 0; i < n; ++i) dst[i] = int16_t(std::clamp(dst[i] + src[i], -32768, 32767));
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    // Scaled toward zero and kept to 16 bits before the sum, as SDL does.
    int s = int16_t(src[i] * volume / kMixMaxVolume);
    dst[i] = int16_t(std::clamp(dst[i] + s, -32768, 32767));
  }
}

ChannelMix::ChannelMix(size_t channels) : ch_(channels) {}

ChannelMix::Channel* ChannelMix::at(int channel) {
  return channel >= 0 && size_t(channel) < ch_.size() ? &ch_[size_t(channel)] : nullptr;
}

bool ChannelMix::play(int channel, const int16_t* samples, size_t count, bool loop) {
  Channel* c = at(channel);
  if (!c || !samples || count == 0) return false;
  c->samples = samples;
  c->count = count;
  c->at = 0;
  c->loop = loop;
  c->on = true;
  return true;
}

void ChannelMix::halt(int channel) {
  if (Channel* c = at(channel)) c->on = false;
}

bool ChannelMix::playing(int channel) const {
  return channel >= 0 && size_t(channel) < ch_.size() && ch_[size_t(channel)].on;
}

void ChannelMix::set_volume(int channel, int volume) {
  if (Channel* c = at(channel)) c->volume = std::clamp(volume, 0, kMixMaxVolume);
}

void ChannelMix::mix(int16_t* out, size_t n) {
  for (Channel& c : ch_) {
    size_t done = 0;
    while (c.on && done < n) {
      size_t k = std::min(n - done, c.count - c.at);
      mix_s16(out + done, c.samples + c.at, k, c.volume);
      done += k;
      c.at += k;
      if (c.at == c.count) {
        c.at = 0;
        c.on = c.loop;  // a loop goes on from its start within the same buffer
      }
    }
  }
}

}  // namespace cubi
