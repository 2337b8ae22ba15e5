// The desktop's sound on SDL's disk audio driver (no sound card needed): an effect the game
// plays before the start-up worker has made it is on the device's mixer at once.
#include "sdl/mixer_sound.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/modules.h"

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
    // nothing the worker made has joined the mixer yet. A looping one stays on.
    for (const char* name : {"clickbuttons", "sndFireworkbang2", "snd_type", "Thunder"}) {
      SoundId s = reg.sound(name);
      sound->play(s, name == std::string("snd_type"));
      EXPECT_TRUE(sounding_on_device(*sound, s)) << name;
      EXPECT_TRUE(sound->playing(s)) << name;
    }
    SoundId typing = reg.sound("snd_type");
    sound->stop(typing);
    EXPECT_FALSE(sounding_on_device(*sound, typing));
    EXPECT_FALSE(sound->playing(typing));
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(MixerSound, WithoutADeviceNothingIsOnTheMixer) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
  const Registry& reg = game_registry();
  {
    std::unique_ptr<SoundOut> sound = make_mixer_sound(reg);
    SoundId click = reg.sound("clickbuttons");
    sound->play(click, false);
    EXPECT_FALSE(sounding_on_device(*sound, click));
    EXPECT_TRUE(sound->playing(click));  // the frame clock answers
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace cubi
