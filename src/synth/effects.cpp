// The sound effects. Each is drawn by hand from oscillators, seeded noise and filters; the
// level is set afterwards (synth.cpp), so these only care about shape and timbre.
#include <cmath>
#include <functional>
#include <string_view>

#include "synth/dsp.h"
#include "synth/synth.h"

namespace cubi::synth {

namespace {

inline void put(Buf& b, size_t i, float v, float pan = 0.0f) {
  if (i >= b.frames()) return;
  b.l[i] += v * std::min(1.0f, 1.0f - pan);
  b.r[i] += v * std::min(1.0f, 1.0f + pan);
}

// Every effect starts from silence and ends at silence, so it never clicks on or off.
void fade_edges(Buf& b, float in_s, float out_s) {
  size_t n = b.frames();
  size_t in = std::min(n, size_t(in_s * b.fr()) + 1), out = std::min(n, size_t(out_s * b.fr()) + 1);
  for (size_t i = 0; i < in; ++i) {
    float g = float(i) / float(in);
    b.l[i] *= g;
    b.r[i] *= g;
  }
  for (size_t i = 0; i < out; ++i) {
    float g = float(i) / float(out);
    b.l[n - 1 - i] *= g;
    b.r[n - 1 - i] *= g;
  }
}

// A small FM bell: carrier at hz, modulator at ratio*hz, index fading with the note.
void bell(Buf& b, float start_s, float hz, float ratio, float index, float tau, float amp,
          float pan) {
  float r = b.fr();
  size_t s0 = size_t(start_s * r);
  float ka = decay_k(tau, r), ki = decay_k(tau * 0.5f, r);
  float env = 1.0f, ienv = 1.0f, pc = 0.0f, pm = 0.0f;
  float dc = hz / r, dm = hz * ratio / r;
  size_t att = size_t(0.002f * r) + 1;
  for (size_t i = 0; s0 + i < b.frames() && env > 1e-4f; ++i) {
    float a = i < att ? float(i) / float(att) : 1.0f;
    float v = sine(pc + index * ienv * sine(pm) * 0.16f) * env * a * amp;
    put(b, s0 + i, v, pan);
    pc += dc;
    pm += dm;
    pc = wrap(pc);
    pm = wrap(pm);
    env *= ka;
    ienv *= ki;
  }
}

// A pitched thump: a sine whose pitch falls from hi to lo, for knocks, kicks and booms.
void thump(Buf& b, float start_s, float hi, float lo, float sweep_tau, float tau, float amp,
           float pan = 0.0f) {
  float r = b.fr();
  size_t s0 = size_t(start_s * r);
  float ks = decay_k(sweep_tau, r), ka = decay_k(tau, r);
  float sw = 1.0f, env = 1.0f, ph = 0.0f;
  size_t att = size_t(0.001f * r) + 1;
  for (size_t i = 0; s0 + i < b.frames() && env > 1e-4f; ++i) {
    float a = i < att ? float(i) / float(att) : 1.0f;
    put(b, s0 + i, sine(ph) * env * a * amp, pan);
    ph += (lo + (hi - lo) * sw) / r;
    ph = wrap(ph);
    sw *= ks;
    env *= ka;
  }
}

// A burst of band-passed noise.
void burst(Buf& b, Noise& n, float start_s, float hz, float q, float tau, float amp, float pan,
           float attack_s = 0.0005f) {
  float r = b.fr();
  size_t s0 = size_t(start_s * r);
  Svf f;
  f.set(hz, q, r);
  float ka = decay_k(tau, r), env = 1.0f;
  size_t att = size_t(attack_s * r) + 1;
  for (size_t i = 0; s0 + i < b.frames() && env > 1e-4f; ++i) {
    float a = i < att ? float(i) / float(att) : 1.0f;
    put(b, s0 + i, f.bp(n.white()) * env * a * amp, pan);
    env *= ka;
  }
}

void clickbuttons(Buf& b, Noise& n) {
  // A soft wooden tock: falling sine, an inharmonic partial and a breath of noise.
  thump(b, 0.0f, 1500.0f, 950.0f, 0.012f, 0.016f, 1.0f);
  thump(b, 0.0f, 2700.0f, 2600.0f, 0.01f, 0.006f, 0.35f);
  burst(b, n, 0.0f, 4200.0f, 1.5f, 0.003f, 0.6f, 0.0f);
  fade_edges(b, 0.0005f, 0.01f);
}

void sndBlockMove(Buf& b, Noise& n) {
  // A short airy whoosh with a low hum under it; it repeats while the block slides, so it
  // swells in and out smoothly and stays gentle.
  float r = b.fr();
  size_t len = b.frames();
  Svf f1, f2;
  Osc hum(Osc::Triangle, 196.0f, r);
  for (size_t i = 0; i < len; ++i) {
    float t = float(i) / float(len);
    float env = std::pow(std::sin(kPi * t), 1.5f);
    if ((i & 15) == 0) {
      f1.set(700.0f + 1100.0f * t, 1.4f, r);
      f2.set(1400.0f + 1800.0f * t, 2.0f, r);
    }
    float w = n.white();
    float v = (f1.bp(w) * 0.8f + f2.bp(w) * 0.35f) * env;
    v += hum.next() * 0.12f * env * (1.0f - t);
    put(b, i, v, 0.0f);
  }
  fade_edges(b, 0.002f, 0.005f);
}

void sndbloccollison(Buf& b, Noise& n) {
  // The block lands: a low woody knock.
  thump(b, 0.0f, 210.0f, 90.0f, 0.03f, 0.05f, 1.0f);
  thump(b, 0.0f, 560.0f, 520.0f, 0.02f, 0.018f, 0.4f);
  burst(b, n, 0.0f, 1600.0f, 0.8f, 0.006f, 0.9f, 0.0f);
  fade_edges(b, 0.0005f, 0.02f);
}

void sndtakeblock1(Buf& b, Noise&) {
  // A line is taken: a bright rising arpeggio of small bells (C, E, G, high C).
  const float notes[] = {84, 88, 91, 96};
  for (int k = 0; k < 4; ++k)
    bell(b, 0.055f * float(k), midi_hz(notes[k]), 2.0f, 1.6f, 0.09f, k == 3 ? 0.9f : 0.7f,
         -0.3f + 0.2f * float(k));
  fade_edges(b, 0.0005f, 0.05f);
}

void BlockShake(Buf& b, Noise& n) {
  // A block about to crack rattles: quick knocks that swell and fade, wobbling left-right.
  float r = b.fr(), total = float(b.frames()) / r;
  float t = 0.0f;
  int k = 0;
  while (t < total - 0.05f) {
    float x = t / total;
    float env = std::min(1.0f, x * 6.0f) * (1.0f - x);
    float pan = (k % 2 ? 0.35f : -0.35f);
    thump(b, t, k % 2 ? 330.0f : 270.0f, 200.0f, 0.006f, 0.012f, 0.8f * env, pan);
    burst(b, n, t, 1300.0f, 1.2f, 0.008f, 0.6f * env, pan);
    t += 0.042f + 0.008f * n.uniform();
    ++k;
  }
  fade_edges(b, 0.001f, 0.03f);
}

void SndBlockCrack(Buf& b, Noise& n) {
  // A sharp crack, a dull thud, then grit trickling away.
  burst(b, n, 0.0f, 3200.0f, 0.7f, 0.018f, 1.0f, 0.0f);
  thump(b, 0.0f, 140.0f, 60.0f, 0.02f, 0.07f, 0.7f);
  float total = float(b.frames()) / b.fr();
  for (float t = 0.03f; t < total - 0.06f;) {
    float x = t / total;
    burst(b, n, t, 2000.0f + 3000.0f * n.uniform(), 2.0f, 0.002f + 0.002f * n.uniform(),
          0.5f * (1.0f - x), n.uniform() * 1.2f - 0.6f);
    t += 0.008f + 0.05f * x * n.uniform() + 0.01f * n.uniform();
  }
  fade_edges(b, 0.0005f, 0.04f);
}

void sndFireworktakeoff(Buf& b, Noise& n) {
  // A whistling rocket: a rising whistle over a soft hiss, drifting across.
  float r = b.fr();
  size_t len = b.frames();
  float ph = 0.0f;
  OnePole hp;
  hp.set_lp(3000.0f, r);
  for (size_t i = 0; i < len; ++i) {
    float t = float(i) / float(len);
    float hz = 700.0f * std::pow(3.4f, t) * (1.0f + 0.01f * sine(t * 9.0f));
    ph += hz / r;
    ph = wrap(ph);
    float env = std::min(1.0f, t * 12.0f) * (t > 0.7f ? (1.0f - t) / 0.3f : 1.0f);
    float v = sine(ph) * 0.55f * env + hp.hp(n.white()) * 0.25f * env;
    put(b, i, v, -0.5f + t);
  }
  fade_edges(b, 0.002f, 0.02f);
}

void sndFireworktakeoff1(Buf& b, Noise& n) {
  // A rushing rocket without the whistle: a noise sweep that climbs, with sparks.
  float r = b.fr();
  size_t len = b.frames();
  Svf f;
  for (size_t i = 0; i < len; ++i) {
    float t = float(i) / float(len);
    if ((i & 15) == 0) f.set(350.0f * std::pow(9.0f, t), 3.0f, r);
    float env = std::min(1.0f, t * 4.0f) * (t > 0.75f ? (1.0f - t) / 0.25f : 1.0f);
    put(b, i, f.bp(n.white()) * env, 0.4f - 0.8f * t);
  }
  float total = float(len) / r;
  for (float t = 0.05f; t < total - 0.1f; t += 0.03f + 0.04f * n.uniform())
    burst(b, n, t, 5000.0f, 3.0f, 0.0015f, 0.25f, n.uniform() - 0.5f);
  fade_edges(b, 0.002f, 0.02f);
}

void sndFireworkbang(Buf& b, Noise& n) {
  // A round boom: darkening noise over a deep thump, wide in stereo.
  float r = b.fr();
  size_t len = b.frames();
  Svf fl, fr;
  Noise n2(n.next_u32());
  float env = 1.0f, ka = decay_k(0.13f, r), kc = decay_k(0.12f, r), c = 1.0f;
  for (size_t i = 0; i < len; ++i) {
    if ((i & 15) == 0) {
      float hz = 250.0f + 3800.0f * c;
      fl.set(hz, 0.7f, r);
      fr.set(hz, 0.7f, r);
    }
    b.l[i] += fl.lp(n.white()) * env;
    b.r[i] += fr.lp(n2.white()) * env;
    env *= ka;
    c *= kc;
  }
  thump(b, 0.0f, 90.0f, 42.0f, 0.06f, 0.16f, 0.9f);
  fade_edges(b, 0.0005f, 0.05f);
}

void sndFireworkbang2(Buf& b, Noise& n) {
  // A brighter crack of a bang, then a long crackling sparkle.
  float r = b.fr();
  burst(b, n, 0.0f, 2200.0f, 0.5f, 0.05f, 1.0f, 0.0f);
  thump(b, 0.0f, 110.0f, 50.0f, 0.04f, 0.1f, 0.7f);
  float total = float(b.frames()) / r;
  for (float t = 0.12f; t < total - 0.08f;) {
    float x = t / total;
    burst(b, n, t, 3000.0f + 4000.0f * n.uniform(), 4.0f, 0.003f, 0.45f * (1.0f - x * 0.8f),
          n.uniform() * 1.6f - 0.8f);
    t += 0.012f + 0.03f * n.uniform();
  }
  fade_edges(b, 0.0005f, 0.06f);
}

void sndRand1(Buf& b, Noise& n) {
  // Glitter: high bell pings on a pentatonic scale, scattered and thinning out.
  const float scale[] = {0, 2, 4, 7, 9};
  float total = float(b.frames()) / b.fr();
  for (float t = 0.0f; t < total - 0.2f;) {
    float x = t / total;
    float note = 91.0f + scale[n.below(5)] + 12.0f * float(n.below(2));
    bell(b, t, midi_hz(note), 3.0f, 1.0f, 0.06f, 0.6f * (1.0f - 0.7f * x),
         n.uniform() * 1.4f - 0.7f);
    t += 0.02f + 0.09f * x + 0.03f * n.uniform();
  }
  fade_edges(b, 0.0005f, 0.1f);
}

void sndmortar(Buf& b, Noise& n) {
  // A mortar tube: a deep hollow thoomp, its echo from far away.
  thump(b, 0.0f, 120.0f, 38.0f, 0.05f, 0.17f, 1.0f);
  burst(b, n, 0.0f, 500.0f, 0.6f, 0.06f, 0.9f, 0.0f, 0.003f);
  thump(b, 0.36f, 80.0f, 38.0f, 0.05f, 0.15f, 0.28f, 0.3f);
  burst(b, n, 0.36f, 400.0f, 0.6f, 0.05f, 0.22f, -0.3f, 0.01f);
  fade_edges(b, 0.0005f, 0.08f);
}

void snd_type(Buf& b, Noise& n) {
  // A key of the on-screen keyboard: a crisp little tick.
  burst(b, n, 0.0f, 2800.0f, 2.0f, 0.005f, 1.0f, 0.0f);
  thump(b, 0.0f, 1900.0f, 1700.0f, 0.005f, 0.008f, 0.6f);
  thump(b, 0.0f, 760.0f, 640.0f, 0.01f, 0.02f, 0.8f);  // a little body under the tick
  fade_edges(b, 0.0003f, 0.008f);
}

void Thunder(Buf& b, Noise& n) {
  // A crack of thunder, then a rumble that rolls in a few waves and dies away.
  float r = b.fr();
  size_t len = b.frames();
  burst(b, n, 0.0f, 1500.0f, 0.5f, 0.06f, 0.7f, 0.0f, 0.002f);
  Noise n2(n.next_u32());
  OnePole la, lb, ra, rb, mod;
  la.set_lp(220.0f, r);
  lb.set_lp(220.0f, r);
  ra.set_lp(220.0f, r);
  rb.set_lp(220.0f, r);
  mod.set_lp(6.0f, r);
  // The rumble's waves: random swells, each one a little softer.
  float waves[5];
  for (int k = 0; k < 5; ++k) waves[k] = 0.08f + 0.33f * float(k) + 0.1f * n.uniform();
  for (size_t i = 0; i < len; ++i) {
    float t = float(i) / r;
    float sw = 0.0f;
    for (int k = 0; k < 5; ++k) {
      float d = (t - waves[k]) / 0.25f;
      sw += std::exp(-d * d) * (1.0f - 0.15f * float(k));
    }
    float wob = 0.6f + 0.4f * std::fabs(mod.lp(n.white()) * 40.0f);
    float env = sw * std::min(wob, 1.5f) * std::min(1.0f, t * 20.0f);
    b.l[i] += lb.lp(la.lp(n.white())) * 9.0f * env;
    b.r[i] += rb.lp(ra.lp(n2.white())) * 9.0f * env;
  }
  fade_edges(b, 0.001f, 0.4f);
}

struct Effect {
  std::string_view name;
  void (*fn)(Buf&, Noise&);
  uint32_t seed;
};

const Effect kEffects[] = {
    {"clickbuttons", clickbuttons, 11},
    {"sndBlockMove", sndBlockMove, 12},
    {"sndbloccollison", sndbloccollison, 13},
    {"sndtakeblock1", sndtakeblock1, 14},
    {"BlockShake", BlockShake, 15},
    {"SndBlockCrack", SndBlockCrack, 16},
    {"sndFireworktakeoff", sndFireworktakeoff, 17},
    {"sndFireworktakeoff1", sndFireworktakeoff1, 18},
    {"sndFireworkbang", sndFireworkbang, 19},
    {"sndFireworkbang2", sndFireworkbang2, 20},
    {"sndRand1", sndRand1, 21},
    {"sndmortar", sndmortar, 22},
    {"snd_type", snd_type, 23},
    {"Thunder", Thunder, 24},
};

}  // namespace

bool render_effect(std::string_view name, Buf& out) {
  for (const Effect& e : kEffects) {
    if (e.name != name) continue;
    Noise n(e.seed * 2654435761u);
    e.fn(out, n);
    return true;
  }
  return false;
}

}  // namespace cubi::synth
