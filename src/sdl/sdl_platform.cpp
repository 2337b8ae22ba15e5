// The desktop's answers to the platform interfaces beside sound and effects.
#include "sdl/sdl_platform.h"

#include <SDL.h>

#include <cstdio>

namespace cubi {

void SdlDevice::keep_awake(bool on) {
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void SdlHaptics::effect(int n) {
  if (log_) std::fprintf(stderr, "haptic %d\n", n);
}

void SdlHaptics::stop() {
  if (log_) std::fprintf(stderr, "haptic stop\n");
}

}  // namespace cubi
