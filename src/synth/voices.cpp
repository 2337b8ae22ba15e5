// Play, stop and is-playing over a channel mixer, with the frame clock as the fallback.
#include "synth/voices.h"

#include <utility>

namespace cubi::synth {

MixerVoices::MixerVoices(const Registry& reg, Channels* mixer, std::vector<bool> loaded)
    : mixer_(mixer), loaded_(std::move(loaded)), clock_(reg), count_(reg.sound_count()) {
  if (mixer_ && loaded_.empty()) loaded_.assign(count_, true);
  loaded_.resize(count_, false);
  looping_.assign(count_, false);
}

bool MixerVoices::on_mixer(SoundId s) const {
  return mixer_ && loaded_[size_t(s)];
}

void MixerVoices::play(SoundId s, bool loop) {
  if (s < 0 || size_t(s) >= count_) return;
  clock_.play(s, loop);
  looping_[size_t(s)] = loop;
  // A refused start leaves the sound to the clock, so the game's checks still see it play.
  if (on_mixer(s) && !mixer_->start(channel_of(s), int(s), loop)) loaded_[size_t(s)] = false;
}

void MixerVoices::stop(SoundId s) {
  if (s < 0 || size_t(s) >= count_) return;
  clock_.stop(s);
  if (on_mixer(s)) mixer_->halt(channel_of(s));
}

bool MixerVoices::playing(SoundId s) {
  if (s < 0 || size_t(s) >= count_) return false;
  if (!on_mixer(s)) return clock_.playing(s);
  // A finished channel still reports its last chunk, so both questions are needed.
  int ch = channel_of(s);
  return mixer_->busy(ch) && mixer_->chunk_on(ch) == int(s);
}

void MixerVoices::advance(int64_t frame) {
  clock_.advance(frame);
}

void MixerVoices::attach(SoundId s) {
  if (!mixer_ || s < 0 || size_t(s) >= count_ || loaded_[size_t(s)]) return;
  loaded_[size_t(s)] = true;
  if (looping_[size_t(s)] && clock_.playing(s) && !mixer_->start(channel_of(s), int(s), true))
    loaded_[size_t(s)] = false;
}

}  // namespace cubi::synth
