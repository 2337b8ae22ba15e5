// The particle effects: bursts of simple particles, moved once per game frame.
#include "look/particles.h"

#include <algorithm>
#include <cmath>

namespace cubi {

float Particle::current_alpha() const {
  if (life <= 0) return 0;
  float t = float(age) / float(life);
  // Full strength for the first half, then a smooth fade to nothing.
  float k = t < 0.5f ? 1.f : 1.f - (t - 0.5f) * 2.f;
  return std::clamp(alpha * k, 0.f, 1.f);
}

float Particles::rnd() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return float(seed_ & 0xFFFFFF) / float(0x1000000);
}

void Particles::add(const Particle& p) {
  if (list_.size() >= kMax) list_.erase(list_.begin(), list_.begin() + long(kMax / 10));
  list_.push_back(p);
}

static uint32_t brighten(uint32_t c, float t) {
  auto ch = [&](int sh) {
    int v = int((c >> sh) & 255);
    return uint32_t(std::clamp(int(v + (255 - v) * t), 0, 255)) << sh;
  };
  return ch(16) | ch(8) | ch(0);
}

// The same hue at full strength: the brightest channel raised to 255.
static uint32_t vivid(uint32_t c) {
  int r = int((c >> 16) & 255), g = int((c >> 8) & 255), b = int(c & 255);
  int m = std::max({r, g, b, 1});
  return uint32_t(r * 255 / m) << 16 | uint32_t(g * 255 / m) << 8 | uint32_t(b * 255 / m);
}

// The value for each effect size (a burst's scale, how many particles it has).
template <class T>
static T by_size(FxSize size, T small, T medium, T large) {
  return size == FxSize::Small ? small : size == FxSize::Medium ? medium : large;
}

// A particle that stays where the effect starts and swells or shrinks through its life.
static Particle still(const Particle& base, PShape shape, float size, float grow, int life,
                      bool additive) {
  Particle p = base;
  p.size = size;
  p.grow = grow;
  p.life = life;
  p.shape = shape;
  p.additive = additive;
  return p;
}

void Particles::fling(Particle& p, float v_lo, float v_hi, float k) {
  float a = rnd(0, 6.2832f), v = rnd(v_lo, v_hi) * k;
  p.vx = std::cos(a) * v;
  p.vy = std::sin(a) * v;
}

void Particles::create(Fx type, FxSize size, double x, double y, Color c, bool above) {
  const float k = by_size(size, 0.6f, 1.f, 1.7f);
  const float px = float(x), py = float(y);
  Particle base;
  base.x = px;
  base.y = py;
  base.colour = c & 0xFFFFFF;
  base.above = above;
  switch (type) {
    case Fx::Spark: {
      // A soft glow where it starts, so a trail of sparks reads as a line and not as dust.
      Particle g = still(base, PShape::Spark, 18 * k, -0.8f * k, 14, true);
      g.alpha = 0.6f;
      add(g);
      for (int i = 0, n = by_size(size, 2, 4, 6); i < n; ++i) {
        Particle p = base;
        fling(p, 0.6f, 2.4f, k);
        p.drag = 0.9f;
        p.size = rnd(4, 7) * k;
        p.grow = -0.15f * k;
        p.life = int(rnd(8, 16));
        p.shape = PShape::Spark;
        p.additive = true;
        add(p);
      }
      break;
    }
    case Fx::Star: {
      // The block colours handed in are deep shades: lift them so the burst reads on the
      // dark backdrops, and light it from the middle.
      base.colour = brighten(vivid(base.colour), 0.15f);
      Particle g = still(base, PShape::Spark, 22 * k, -0.9f * k, 12, true);
      g.alpha = 0.8f;
      add(g);
      add(still(base, PShape::Star, 14 * k, 1.1f * k, 18, false));
      for (int i = 0; i < 4; ++i) {
        Particle q = base;
        fling(q, 1.f, 2.5f, k);
        q.drag = 0.88f;
        q.size = rnd(5, 9) * k;
        q.grow = -0.2f * k;
        q.life = int(rnd(12, 20));
        q.shape = PShape::Star;
        add(q);
      }
      break;
    }
    case Fx::Smoke:
    case Fx::SmokeUp: {
      for (int i = 0, n = by_size(size, 3, 5, 8); i < n; ++i) {
        Particle p = base;
        // Wide, faint and quickly swelling puffs: a trail of them reads as one plume, not
        // as a chain of beads.
        p.x += rnd(-8, 8) * k;
        p.y += rnd(-8, 8) * k;
        p.vx = rnd(-0.5f, 0.5f) * k;
        p.vy = type == Fx::SmokeUp ? -rnd(0.8f, 1.8f) * k : rnd(-0.4f, 0.4f) * k;
        p.size = rnd(12, 20) * k;
        p.grow = 0.9f * k;
        p.alpha = 0.3f;
        p.life = int(rnd(24, 38));
        p.shape = PShape::Smoke;
        add(p);
      }
      break;
    }
    case Fx::Cloud: {
      for (int i = 0, n = by_size(size, 3, 5, 7); i < n; ++i) {
        Particle p = base;
        p.x += rnd(-14, 14) * k;
        p.y += rnd(-8, 8) * k;
        p.vx = rnd(-0.25f, 0.25f);
        p.vy = rnd(-0.25f, 0.1f);
        p.size = rnd(26, 40) * k;
        p.grow = 0.3f * k;
        p.alpha = 0.5f;
        p.life = int(rnd(40, 60));
        p.shape = PShape::Smoke;
        add(p);
      }
      break;
    }
    case Fx::Firework: {
      const int n = by_size(size, 16, 28, 44);
      const float v0 = 3.2f * k;
      for (int i = 0; i < n; ++i) {
        Particle p = base;
        float a = 6.2832f * float(i) / float(n) + rnd(-0.1f, 0.1f), v = v0 * rnd(0.7f, 1.f);
        p.vx = std::cos(a) * v;
        p.vy = std::sin(a) * v;
        p.drag = 0.93f;
        p.gravity = 0.06f;
        p.size = rnd(4, 7) * k;
        p.grow = -0.05f;
        p.life = int(rnd(26, 40));
        p.colour = i % 4 == 0 ? brighten(base.colour, 0.6f) : base.colour;
        p.shape = PShape::Spark;
        p.additive = true;
        add(p);
      }
      add(still(base, PShape::Flare, 26 * k, -1.f * k, 10, true));
      break;
    }
    case Fx::Explosion: {
      Particle f = still(base, PShape::Flare, 18 * k, 3.f * k, 12, true);
      f.colour = brighten(base.colour, 0.4f);
      add(f);
      for (int i = 0, n = by_size(size, 6, 10, 16); i < n; ++i) {
        Particle p = base;
        fling(p, 1.f, 3.f, k);
        p.drag = 0.86f;
        p.size = rnd(10, 18) * k;
        p.grow = 0.6f * k;
        p.alpha = 0.7f;
        p.life = int(rnd(18, 30));
        p.colour = i % 2 ? 0x404040 : base.colour;
        p.shape = PShape::Smoke;
        add(p);
      }
      break;
    }
    case Fx::Ring: add(still(base, PShape::Ring, 8 * k, 3.2f * k, 20, false)); break;
    case Fx::Flare: add(still(base, PShape::Flare, 40 * k, -1.2f * k, 22, true)); break;
  }
}

void Particles::step() {
  size_t w = 0;
  for (size_t i = 0; i < list_.size(); ++i) {
    Particle p = list_[i];
    ++p.age;
    if (p.age >= p.life) continue;
    p.vy += p.gravity;
    p.vx *= p.drag;
    p.vy *= p.drag;
    p.x += p.vx;
    p.y += p.vy;
    p.size = std::max(0.f, p.size + p.grow);
    if (p.size <= 0.2f) continue;
    list_[w++] = p;
  }
  list_.resize(w);
}

}  // namespace cubi
