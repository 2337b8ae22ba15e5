// Sound effects and vibrations as the player's sound and vibration settings allow them.
#pragma once

#include "runtime/types.h"

namespace cubi {

class World;

// An effect sound: only while sound is on (gamesound 1) and it is not already playing.
void sfx(World& w, SoundId s);
// Vibration is wanted: a phone, with vibrations 1.
bool vibrations_on(const World& w);
// Haptic effect n where vibration is wanted.
void vibrate(World& w, int n);
// Stops a vibration while the setting is on (vibrations 1, whatever the device).
void stop_vibrating(World& w);

}  // namespace cubi
