// Small value types shared by the runtime, the platform layer and every game module.
#pragma once

#include <cstdint>

namespace cubi {

using KindId = int16_t;    // dense index of an entity kind in the registry
using SpriteId = int16_t;  // index in the sprite catalog
using SoundId = int16_t;   // index in the sound catalog
using ScreenId = int16_t;  // index in the screen table
using FieldId = int16_t;   // interned name of an entity field
using EntityId = int32_t;  // unique per world, grows with creation order

constexpr KindId kNoKind = -1;
constexpr KindId kAnyKind = -2;  // box tests: an entity of any kind
constexpr SpriteId kNoSprite = -1;
constexpr ScreenId kNoScreen = -1;

constexpr double kScreenW = 416;
constexpr double kScreenH = 672;
constexpr double kCell = 32;

// 0xRRGGBB
using Color = uint32_t;
constexpr Color kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kYellow = 0xFFFF00,
                kSilver = 0xC0C0C0, kGreen = 0x00FF00, kBlue = 0x0000FF, kDarkRed = 0x800000,
                kOlive = 0x808000, kNavy = 0x000080, kMaroon = 0x800000;

constexpr Color rgb(int r, int g, int b) {
  return (Color(r & 255) << 16) | (Color(g & 255) << 8) | Color(b & 255);
}

enum class DeviceKind : uint8_t { Desktop, Android, Ios };

// Particle effects of the 2D runtime.
enum class Fx : uint8_t { Spark, Star, Smoke, SmokeUp, Cloud, Firework, Explosion, Ring, Flare };
enum class FxSize : uint8_t { Small, Medium, Large };
const char* fx_name(Fx);
const char* fx_size_name(FxSize);

enum class Font : uint8_t { Small, Normal, Large, Title };
enum class HAlign : uint8_t { Left, Center, Right };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// Keys beyond the Back key that a screen may ask about (Space and Tab serve keyboard play).
enum class Key : uint8_t { Enter, Backspace, Left, Right, Up, Down, Space, Tab };

// Events an entity kind may handle. Alarm0 + n is alarm n.
enum class Ev : uint8_t {
  Create,
  Destroy,
  BeginStep,
  Alarm0,
  Alarm11 = Alarm0 + 11,
  PressOver,      // primary press over the entity
  ReleaseOver,    // primary release over the entity
  PressAny,       // primary press anywhere
  HoldAny,        // primary button held, every frame
  ReleaseAny,     // primary release anywhere
  SecondaryOver,  // double tap on a phone, right button on a desktop
  MiddleOver,     // middle button over the entity
  BackKey,
  Step,
  OutsideRoom,  // the entity's box has left the screen (once per leaving)
  EndStep,
  Draw,
  AnimationEnd,
  Count
};
constexpr int kEventCount = int(Ev::Count);
constexpr Ev alarm_event(int n) {
  return Ev(int(Ev::Alarm0) + n);
}

}  // namespace cubi
