// Headless sound clock.
#include "platform/headless.h"

namespace cubi {

HeadlessSound::HeadlessSound(const Registry& reg) : reg_(reg), voices_(reg.sound_count()) {}

void HeadlessSound::play(SoundId s, bool loop) {
  if (s < 0 || size_t(s) >= voices_.size()) return;
  voices_[size_t(s)] = {now_, loop};
}

void HeadlessSound::stop(SoundId s) {
  if (s < 0 || size_t(s) >= voices_.size()) return;
  voices_[size_t(s)].start = -1;
}

bool HeadlessSound::playing(SoundId s) {
  if (s < 0 || size_t(s) >= voices_.size()) return false;
  const Voice& v = voices_[size_t(s)];
  if (v.start < 0) return false;
  if (v.loop) return true;
  // A 90 ms sound lasts frames_of(90) = (2700 + 999) / 1000 = 3 frames: started at frame 10, it is
  // playing at 10, 11 and 12 and is over at 13.
  return now_ - v.start < frames_of(reg_.sound_def(s).length_ms);
}

}  // namespace cubi
