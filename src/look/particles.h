// The particle effects: each effect is a burst of simple particles that the front end moves
// once per game frame and draws behind or in front of the entities. No SDL in here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace cubi {

enum class PShape : uint8_t { Dot, Spark, Star, Smoke, Ring, Flare };

struct Particle {
  float x = 0, y = 0, vx = 0, vy = 0;
  float gravity = 0, drag = 1;  // vy += gravity, v *= drag every frame
  float size = 8, grow = 0;     // diameter in pixels, change per frame
  float alpha = 1, fade = 0;    // alpha at birth; fade: alpha lost per frame after half life
  int life = 10, age = 0;       // frames
  uint32_t colour = 0xFFFFFF;
  PShape shape = PShape::Dot;
  bool above = true;
  bool additive = false;

  float current_alpha() const;
};

class Particles : public Effects {
 public:
  explicit Particles(uint32_t seed = 12345) : seed_(seed ? seed : 1) {}
  void create(Fx type, FxSize size, double x, double y, Color c, bool above) override;
  void clear() override { list_.clear(); }

  void step();  // one game frame
  const std::vector<Particle>& list() const { return list_; }
  size_t size() const { return list_.size(); }

  // More than this many live particles and the oldest give way.
  static constexpr size_t kMax = 6000;

 private:
  float rnd();  // 0..1
  float rnd(float a, float b) { return a + (b - a) * rnd(); }
  // Sends p off in a random direction at a random speed between v_lo and v_hi, times k.
  void fling(Particle& p, float v_lo, float v_hi, float k);
  void add(const Particle& p);
  std::vector<Particle> list_;
  uint32_t seed_;
};

}  // namespace cubi
