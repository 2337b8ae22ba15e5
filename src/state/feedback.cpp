// The sound and vibration settings applied to effect sounds and haptic effects.
#include "state/feedback.h"

#include "runtime/world.h"

namespace cubi {

void sfx(World& w, SoundId s) {
  if (w.st.gamesound == 1 && !w.pf.sound_playing(s)) w.pf.sound_play(s);
}

bool vibrations_on(const World& w) {
  return w.pf.is_phone() && w.st.vibrations == 1;
}

void vibrate(World& w, int n) {
  if (vibrations_on(w)) w.pf.haptic(n);
}

void stop_vibrating(World& w) {
  if (w.st.vibrations == 1) w.pf.haptic_stop();
}

}  // namespace cubi
