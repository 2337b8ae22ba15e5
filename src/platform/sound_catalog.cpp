// Every sound of the game with its rendered length. The synthesizer renders exactly these
// lengths, so the headless "is playing" answers as the real mixer does.
#include "runtime/registry.h"

namespace cubi {

const std::vector<SoundDef>& sound_catalog() {
  static const std::vector<SoundDef> catalog = {
      // effects
      {"clickbuttons", 90, false},
      {"sndBlockMove", 250, false},
      {"sndbloccollison", 160, false},
      {"sndtakeblock1", 420, false},
      {"BlockShake", 600, false},
      {"SndBlockCrack", 500, false},
      {"sndFireworktakeoff", 900, false},
      {"sndFireworktakeoff1", 800, false},
      {"sndFireworkbang", 700, false},
      {"sndFireworkbang2", 900, false},
      {"sndRand1", 1200, false},
      {"sndmortar", 1000, false},
      {"snd_type", 60, false},
      {"Thunder", 2500, false},
      // music (looped by the game)
      {"Main_Screen_Music", 38400, true},
      {"Half_bit", 32000, true},
      {"Killing_Time", 36000, true},
      {"Take_the_Lead", 36000, true},
      {"Zap_Beat", 32000, true},
      {"gamemusic", 30000, true},
  };
  return catalog;
}

}  // namespace cubi
