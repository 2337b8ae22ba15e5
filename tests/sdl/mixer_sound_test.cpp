// The desktop's sound through SDL2_mixer, on SDL's disk audio driver (no sound card needed):
// an effect the game plays before the start-up worker has made it still sounds at once.
#include "sdl/mixer_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/modules.h"
#include "synth/voices.h"

namespace cubi {
namespace {

TEST(MixerSound, EffectsPlayedAtOnceSoundAtOnce) {
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
  const Registry& reg = game_registry();
  {
    std::unique_ptr<SoundOut> sound = make_mixer_sound(reg);
    // The first the game plays, and ones the worker comes to last; no frame has passed, so
    // nothing the worker made has joined the mixer yet.
    for (const char* name : {"clickbuttons", "sndFireworkbang2", "snd_type", "Thunder"}) {
      SoundId s = reg.sound(name);
      sound->play(s, false);
      EXPECT_TRUE(Mix_Playing(synth::MixerVoices::channel_of(s))) << name;
      EXPECT_TRUE(sound->playing(s)) << name;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace cubi
