// Placeholder until the synthesizer lands: silent, with the headless clock.
#include "sdl/mixer_sound.h"

#include "platform/headless.h"

namespace cubi {

std::unique_ptr<SoundOut> make_mixer_sound(const Registry& reg) {
  return std::make_unique<HeadlessSound>(reg);
}

}  // namespace cubi
