// Sound output over a mixer with one channel per sound. The channel calls sit behind a small
// interface, so the play / stop / is-playing rules are the same with the desktop's audio
// device, with a test fake, and with no mixer at all (then sounds "play" for their catalog
// length on the frame clock, exactly as the headless platform has it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "runtime/registry.h"

namespace cubi::synth {

class Channels {
 public:
  virtual ~Channels() = default;
  // Starts `chunk` on `channel` from its beginning; false when the mixer refused.
  virtual bool start(int channel, int chunk, bool loop) = 0;
  virtual void halt(int channel) = 0;
  virtual bool busy(int channel) = 0;     // the channel is sounding
  virtual int chunk_on(int channel) = 0;  // the chunk last put on it, -1 for none
};

class MixerVoices : public SoundOut {
 public:
  // `mixer` may be null (no audio device): every answer then comes from the frame clock.
  // `loaded[s]` says whether sound s has a chunk on the mixer; sounds without one also
  // follow the clock.
  MixerVoices(const Registry& reg, Channels* mixer, std::vector<bool> loaded = {});

  void play(SoundId s, bool loop) override;
  void stop(SoundId s) override;
  bool playing(SoundId s) override;
  void advance(int64_t frame) override;

  // Sound s has just arrived on the mixer (its rendering finished after start-up). A track
  // the game already started looping begins to sound now; a late effect stays silent.
  void attach(SoundId s);

  // Each sound owns its channel: an effect never cuts off the music or another effect.
  static int channel_of(SoundId s) { return int(s); }

 private:
  bool on_mixer(SoundId s) const;
  Channels* mixer_;
  std::vector<bool> loaded_;
  std::vector<bool> looping_;
  HeadlessSound clock_;
  size_t count_;
};

}  // namespace cubi::synth
