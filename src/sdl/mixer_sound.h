// The real game's sound: every catalog sound synthesized from start-up on and mixed into
// SDL's audio device. With no audio device the game runs silently and is-playing still
// follows the catalog's lengths.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "runtime/registry.h"

namespace cubi {

// Call after SDL_Init(SDL_INIT_AUDIO ...) has been tried; never fails.
std::unique_ptr<SoundOut> make_mixer_sound(const Registry& reg);

// Whether sound s is on the device's mixer now (false for a silent game): what is being
// mixed, not what the frame clock says.
bool sounding_on_device(SoundOut& sound, SoundId s);

}  // namespace cubi
