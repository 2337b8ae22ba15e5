// The synthesizer's building blocks: a seeded noise source, oscillators, envelopes, filters.
// Everything is plain arithmetic on floats, so the same call renders the same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cubi::synth {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

inline float midi_hz(float note) {
  return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

// xorshift32: tiny, fast and identical on every machine.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : s_(seed ? seed : 0x9e3779b9u) {}
  uint32_t next_u32() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  float white() { return float(int32_t(next_u32())) * (1.0f / 2147483648.0f); }  // -1..1
  float uniform() { return float(next_u32() >> 8) * (1.0f / 16777216.0f); }      // 0..1
  int below(int n) { return int(next_u32() % uint32_t(n)); }

 private:
  uint32_t s_;
};

// Sine by table lookup with linear interpolation; phase in cycles (any value, wrapped).
constexpr int kSineSize = 4096;
struct SineTable {
  float v[kSineSize + 1];
  SineTable();
};
extern const SineTable kSine;

inline float sine(float phase) {
  float x = phase * float(kSineSize);
  int i = int(x);
  i -= x < float(i);  // round toward minus infinity without a call to floor
  float f = x - float(i);
  i &= kSineSize - 1;
  return kSine.v[i] + f * (kSine.v[i + 1] - kSine.v[i]);
}

// Keeps a phase (in cycles, never negative) within 0..1. A phase already there is returned
// as it is, the same value the subtraction gives, without the round trip through an integer:
// each oscillator's phase is a chain from sample to sample, and that round trip was most of
// its length.
inline float wrap(float phase) {
  if (__builtin_expect(phase >= 0.0f && phase < 1.0f, 1)) return phase;
  return phase - float(int(phase));
}

// PolyBLEP softens the step of a naive saw or pulse, which keeps leads from aliasing.
inline float poly_blep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

class Osc {
 public:
  enum Wave { Sine, Triangle, Saw, Pulse };
  Osc(Wave w, float hz, float rate, float duty = 0.5f) : wave_(w), dt_(hz / rate), duty_(duty) {}
  void set_hz(float hz, float rate) { dt_ = hz / rate; }
  // Always inlined: the wave is then a constant in each instrument's loop and the switch
  // folds away.
  [[gnu::always_inline]] float next() {
    float t = phase_, v = 0.0f;
    switch (wave_) {
      case Sine: v = sine(t); break;
      case Triangle: v = t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t; break;
      case Saw: v = 2.0f * t - 1.0f - poly_blep(t, dt_); break;
      case Pulse: {
        v = t < duty_ ? 1.0f : -1.0f;
        v += poly_blep(t, dt_);
        float t2 = t - duty_ + (t < duty_ ? 1.0f : 0.0f);
        v -= poly_blep(t2, dt_);
        v -= 2.0f * duty_ - 1.0f;  // a narrow pulse is off-centre; keep it free of DC
        break;
      }
    }
    phase_ += dt_;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
    return v;
  }
  float phase() const { return phase_; }

 private:
  Wave wave_;
  float phase_ = 0.0f, dt_, duty_;
};

// Attack-decay-sustain-release over a note of known length (in samples). Linear attack from
// zero (so every note starts silent, without a click), exponential decay, linear release
// that ends at exactly zero on the note's last sample.
class Adsr {
 public:
  Adsr(float rate, float a_s, float d_s, float sustain, float r_s, int len)
      : att_(std::max(1, int(a_s * rate))),
        dec_k_(d_s > 0 ? std::exp(-1.0f / (d_s * rate)) : 0.0f),
        sus_(sustain),
        rel_(std::max(1, int(r_s * rate))),
        len_(len) {}
  float next() {
    float v;
    if (i_ < att_) {
      v = float(i_) / float(att_);
      dec_ = 1.0f;
    } else {
      dec_ *= dec_k_;
      v = sus_ + (1.0f - sus_) * dec_;
    }
    int left = len_ - 1 - i_;
    if (left < rel_) v *= float(std::max(0, left)) / float(rel_);
    ++i_;
    return v;
  }

 private:
  int att_;
  float dec_k_, sus_;
  int rel_, len_;
  int i_ = 0;
  float dec_ = 1.0f;
};

// Per-sample exponential decay factor for a time constant in seconds.
inline float decay_k(float seconds, float rate) {
  return std::exp(-1.0f / (seconds * rate));
}

class OnePole {
 public:
  void set_lp(float hz, float rate) { a_ = 1.0f - std::exp(-kTwoPi * hz / rate); }
  float lp(float x) { return y_ += a_ * (x - y_); }
  float hp(float x) { return x - lp(x); }

 private:
  float a_ = 1.0f, y_ = 0.0f;
};

// State-variable filter (trapezoidal form): stable under fast sweeps, gives LP, BP and HP.
class Svf {
 public:
  void set(float hz, float q, float rate) {
    hz = std::min(hz, rate * 0.45f);
    g_ = std::tan(kPi * hz / rate);
    k_ = 1.0f / q;
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
  }
  void run(float x) {
    float v3 = x - ic2_;
    float v1 = a1_ * (ic1_ + g_ * v3);
    float v2 = ic2_ + g_ * v1;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    lp_ = v2;
    bp_ = v1;
    hp_ = x - k_ * v1 - v2;
  }
  float lp(float x) { return run(x), lp_; }
  float bp(float x) { return run(x), bp_; }
  float hp(float x) { return run(x), hp_; }

 private:
  float g_ = 0.1f, k_ = 1.0f, a1_ = 1.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f, lp_ = 0.0f, bp_ = 0.0f, hp_ = 0.0f;
};

}  // namespace cubi::synth
