// The effects' channel mixer against SDL's own arithmetic: mix_s16 against
// SDL_MixAudioFormat over random buffers and volumes, and whole buffers of several channels
// (short, long, looping, loud enough to clip, started, halted and turned down between
// buffers) against a reference made of SDL_MixAudioFormat calls.
#include "sdl/channel_mix.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace cubi {
namespace {

std::vector<int16_t> noise(std::mt19937& rng, size_t n, int lo, int hi) {
  std::uniform_int_distribution<int> d(lo, hi);
  std::vector<int16_t> v(n);
  for (int16_t& s : v) s = int16_t(d(rng));
  return v;
}

// SDL's result: src mixed into a copy of dst.
std::vector<int16_t> sdl_mix(std::vector<int16_t> dst, const std::vector<int16_t>& src,
                             int volume) {
  SDL_MixAudioFormat(reinterpret_cast<Uint8*>(dst.data()),
                     reinterpret_cast<const Uint8*>(src.data()), AUDIO_S16SYS,
                     Uint32(src.size() * 2), volume);
  return dst;
}

TEST(ChannelMix, SixteenBitMixIsSdlsToTheSample) {
  std::mt19937 rng(16);
  // Quiet and full-scale buffers (sums that clip both ways), odd lengths, every volume.
  struct Range {
    int lo, hi;
  };
  const Range ranges[] = {{-2000, 2000}, {-32768, 32767}, {20000, 32767}, {-32768, -20000}};
  for (int volume = 0; volume <= kMixMaxVolume; ++volume) {
    for (size_t n : {size_t(1), size_t(3), size_t(2048), size_t(4099)}) {
      for (const Range& a : ranges) {
        for (const Range& b : ranges) {
          std::vector<int16_t> dst = noise(rng, n, a.lo, a.hi);
          std::vector<int16_t> src = noise(rng, n, b.lo, b.hi);
          std::vector<int16_t> want = sdl_mix(dst, src, volume);
          mix_s16(dst.data(), src.data(), n, volume);
          ASSERT_EQ(dst, want) << "volume " << volume << ", " << n << " samples";
        }
      }
    }
  }
}

// A channel as the reference sees it: the sound it started at sample `from` of the whole
// output, sounding for the sound's length or, looping, until halted.
struct RefChannel {
  const std::vector<int16_t>* sound = nullptr;
  size_t from = 0;
  bool loop = false, on = false;
  int volume = kMixMaxVolume;
  bool sounding(size_t t) const {
    return on && sound && t >= from && (loop || t - from < sound->size());
  }
};

TEST(ChannelMix, ChannelsMixInOrderAsSdlWould) {
  std::mt19937 rng(8);
  const size_t kBuffer = 2048;  // 1024 stereo frames
  const std::vector<int16_t> sounds[] = {
      noise(rng, 300, -8000, 8000),       // 0: over within a buffer
      noise(rng, 5000, 20000, 32767),     // 1: across buffers, loud
      noise(rng, 2600, -32768, -20000),   // 2: loud the other way, looped
      noise(rng, 2, -30000, 30000),       // 3: one frame, looped
      noise(rng, kBuffer, -9000, 9000)};  // 4: exactly a buffer
  enum Op { kPlay, kLoop, kHalt, kVolume };
  struct Event {
    int buffer;
    Op op;
    int channel, arg;  // the sound, or the volume
  };
  const Event script[] = {{0, kPlay, 0, 0},     {0, kPlay, 1, 1},    {1, kLoop, 2, 2},
                          {1, kPlay, 4, 4},     {2, kLoop, 3, 3},    {2, kPlay, 0, 0},
                          {3, kVolume, 2, 64},  {3, kPlay, 1, 1},    {4, kVolume, 3, 1},
                          {5, kHalt, 1, 0},     {5, kPlay, 4, 4},    {6, kPlay, 1, 2},
                          {6, kVolume, 1, 77},  {7, kHalt, 2, 0},    {7, kLoop, 0, 4},
                          {8, kVolume, 3, 128}, {9, kHalt, 3, 0},    {9, kPlay, 2, 1},
                          {10, kHalt, 0, 0},    {11, kVolume, 2, 0}, {11, kPlay, 4, 0}};
  const int kChannels = 5;
  ChannelMix mix(kChannels);
  RefChannel ref[kChannels];
  size_t e = 0;
  for (int b = 0; b < 13; ++b) {
    const size_t t0 = size_t(b) * kBuffer;
    for (; e < std::size(script) && script[e].buffer == b; ++e) {
      const Event& ev = script[e];
      RefChannel& r = ref[ev.channel];
      switch (ev.op) {
        case kPlay:
        case kLoop: {
          const std::vector<int16_t>& s = sounds[ev.arg];
          ASSERT_TRUE(mix.play(ev.channel, s.data(), s.size(), ev.op == kLoop));
          r.sound = &s;
          r.from = t0;
          r.loop = ev.op == kLoop;
          r.on = true;
          break;
        }
        case kHalt:
          mix.halt(ev.channel);
          r.on = false;
          break;
        case kVolume:
          mix.set_volume(ev.channel, ev.arg);
          r.volume = ev.arg;
          break;
      }
    }
    // The music already in the buffer, then each channel in turn.
    std::vector<int16_t> out = noise(rng, kBuffer, -6000, 6000);
    std::vector<int16_t> want = out;
    for (const RefChannel& r : ref) {
      std::vector<int16_t> part(kBuffer, 0);
      for (size_t i = 0; i < kBuffer; ++i)
        if (r.sounding(t0 + i)) part[i] = (*r.sound)[(t0 + i - r.from) % r.sound->size()];
      want = sdl_mix(want, part, r.volume);
    }
    mix.mix(out.data(), kBuffer);
    ASSERT_EQ(out, want) << "buffer " << b;
    for (int c = 0; c < kChannels; ++c)
      EXPECT_EQ(mix.playing(c), ref[c].sounding(t0 + kBuffer))
          << "buffer " << b << " channel " << c;
  }
}

TEST(ChannelMix, RefusesWhatItCannotPlay) {
  ChannelMix mix(2);
  const int16_t one[2] = {100, -100};
  EXPECT_FALSE(mix.play(0, one, 0, false));
  EXPECT_FALSE(mix.play(0, nullptr, 2, false));
  EXPECT_FALSE(mix.play(2, one, 2, false));
  EXPECT_FALSE(mix.play(-1, one, 2, false));
  EXPECT_FALSE(mix.playing(0));
  EXPECT_FALSE(mix.playing(5));
  mix.halt(7);  // out of range: nothing happens
  mix.set_volume(-1, 3);
  int16_t out[4] = {1, 2, 3, 4};
  mix.mix(out, 4);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[3], 4);
  // A volume out of range is held to the scale's ends.
  ASSERT_TRUE(mix.play(1, one, 2, true));
  mix.set_volume(1, 1000);
  mix.mix(out, 4);
  EXPECT_EQ(out[0], 101);
  EXPECT_EQ(out[1], -98);
  mix.set_volume(1, -5);
  mix.mix(out, 4);
  EXPECT_EQ(out[0], 101);
}

}  // namespace
}  // namespace cubi
