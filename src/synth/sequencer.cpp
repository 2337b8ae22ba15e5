// The sequencer and its instruments. A note's sound depends only on its instrument, pitch and
// length, so each distinct one is rendered once and mixed in wherever it recurs.
#include "synth/sequencer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "synth/dsp.h"

namespace cubi::synth {

namespace {

using Voice = std::vector<float>;

// An envelope that always fits the note: short notes get shorter attack and release.
Adsr fit_env(float r, float a, float d, float s, float rel, size_t n) {
  float len_s = float(n) / r;
  a = std::min(a, len_s * 0.25f);
  rel = std::min(rel, len_s * 0.5f);
  return Adsr(r, a, d, s, rel, int(n));
}

// Drums share an ending: a short fade to exact silence.
void end_fade(Voice& v, float r) {
  size_t f = std::min(v.size(), size_t(0.004f * r) + 1);
  for (size_t i = 0; i < f; ++i) v[v.size() - 1 - i] *= float(i) / float(f);
  if (!v.empty()) v[0] = 0.0f;
}

Voice drum(Instr ins, float r) {
  Noise n(uint32_t(ins) * 7919u + 17u);
  auto len = [&](float s) { return size_t(s * r); };
  Voice v;
  switch (ins) {
    case Instr::Kick: {
      v.resize(len(0.32f));
      float ph = 0.0f;
      for (size_t i = 0; i < v.size(); ++i) {
        float t = float(i) / r;
        ph += (46.0f + 120.0f * std::exp(-t / 0.035f)) / r;
        float a = std::min(1.0f, t / 0.001f);
        v[i] = a *
               (sine(ph) * 0.75f * std::exp(-t / 0.13f) + n.white() * 0.2f * std::exp(-t / 0.002f));
      }
      break;
    }
    case Instr::Snare: {
      v.resize(len(0.22f));
      OnePole hp;
      hp.set_lp(900.0f, r);
      float ph = 0.0f;
      for (size_t i = 0; i < v.size(); ++i) {
        float t = float(i) / r;
        ph += (175.0f + 30.0f * std::exp(-t / 0.01f)) / r;
        float a = std::min(1.0f, t / 0.0008f);
        v[i] = a * (sine(ph) * 0.5f * std::exp(-t / 0.04f) +
                    hp.hp(n.white()) * 0.75f * std::exp(-t / 0.065f));
      }
      break;
    }
    case Instr::HatC:
    case Instr::HatO: {
      bool open = ins == Instr::HatO;
      v.resize(len(open ? 0.32f : 0.07f));
      Svf f;
      f.set(7500.0f, 0.9f, r);
      for (size_t i = 0; i < v.size(); ++i) {
        float t = float(i) / r;
        float a = std::min(1.0f, t / 0.0005f);
        v[i] = a * f.hp(n.white()) * std::exp(-t / (open ? 0.1f : 0.017f));
      }
      break;
    }
    case Instr::Clap: {
      v.resize(len(0.25f));
      Svf f;
      f.set(1300.0f, 1.3f, r);
      for (size_t i = 0; i < v.size(); ++i) {
        float t = float(i) / r, e = 0.0f;
        for (float b0 : {0.0f, 0.009f, 0.018f})
          if (t >= b0) e += std::exp(-(t - b0) / 0.004f);
        if (t > 0.02f) e += 0.8f * std::exp(-(t - 0.02f) / 0.07f);
        float a = std::min(1.0f, t / 0.0005f);
        v[i] = a * f.bp(n.white()) * e * 1.6f;
      }
      break;
    }
    case Instr::Shaker: {
      v.resize(len(0.09f));
      Svf f;
      f.set(5500.0f, 0.8f, r);
      for (size_t i = 0; i < v.size(); ++i) {
        float t = float(i) / r;
        float e = t < 0.012f ? t / 0.012f : std::exp(-(t - 0.012f) / 0.03f);
        v[i] = f.hp(n.white()) * e;
      }
      break;
    }
    case Instr::ChipKick: {
      v.resize(len(0.15f));
      float ph = 0.0f;
      for (size_t i = 0; i < v.size(); ++i) {
        float t = float(i) / r;
        ph += (45.0f + 200.0f * std::exp(-t / 0.02f)) / r;
        ph = wrap(ph);
        float tri = ph < 0.5f ? 4.0f * ph - 1.0f : 3.0f - 4.0f * ph;
        v[i] = std::min(1.0f, t / 0.001f) * tri * std::exp(-t / 0.06f);
      }
      break;
    }
    case Instr::ChipSnare:
    case Instr::ChipHat: {
      bool hat = ins == Instr::ChipHat;
      v.resize(len(hat ? 0.05f : 0.16f));
      // Sample-and-hold noise, the grainy noise channel of an old console.
      int hold = std::max(1, int(r / (hat ? 22050.0f : 9000.0f)));
      float s = 0.0f;
      for (size_t i = 0; i < v.size(); ++i) {
        float t = float(i) / r;
        if (i % size_t(hold) == 0) s = n.uniform() < 0.5f ? -1.0f : 1.0f;
        v[i] = std::min(1.0f, t / 0.0008f) * s * std::exp(-t / (hat ? 0.012f : 0.05f)) *
               (hat ? 0.5f : 0.8f);
      }
      break;
    }
    default: break;
  }
  end_fade(v, r);
  return v;
}

Voice pitched(Instr ins, int midi, size_t n, float r) {
  Voice v(n, 0.0f);
  if (n < 4) return v;
  float f = midi_hz(float(midi));
  switch (ins) {
    case Instr::Bass: {
      Osc tri(Osc::Triangle, f, r), sub(Osc::Sine, f, r);
      Adsr e = fit_env(r, 0.005f, 0.25f, 0.6f, 0.03f, n);
      for (size_t i = 0; i < n; ++i) v[i] = (tri.next() * 0.55f + sub.next() * 0.4f) * e.next();
      break;
    }
    case Instr::SynBass: {
      Osc saw(Osc::Saw, f, r);
      Svf lp;
      Adsr e = fit_env(r, 0.003f, 0.2f, 0.55f, 0.02f, n);
      for (size_t i = 0; i < n; ++i) {
        float t = float(i) / r;
        if ((i & 15) == 0) lp.set(180.0f + 2200.0f * std::exp(-t / 0.09f), 1.4f, r);
        v[i] = lp.lp(saw.next()) * e.next() * 0.8f;
      }
      break;
    }
    case Instr::Square:
    case Instr::Square25:
    case Instr::Tri: {
      Osc o(ins == Instr::Tri ? Osc::Triangle : Osc::Pulse, f, r,
            ins == Instr::Square25 ? 0.25f : 0.5f);
      OnePole soft;
      soft.set_lp(6000.0f, r);
      Adsr e = ins == Instr::Tri ? fit_env(r, 0.002f, 0.1f, 0.85f, 0.01f, n)
                                 : fit_env(r, 0.003f, 0.12f, 0.6f, 0.03f, n);
      for (size_t i = 0; i < n; ++i) {
        float t = float(i) / r;
        if ((i & 31) == 0 && t > 0.18f) o.set_hz(f * (1.0f + 0.012f * sine(t * 5.5f)), r);
        v[i] = soft.lp(o.next()) * e.next() * (ins == Instr::Tri ? 1.0f : 0.6f);
      }
      break;
    }
    case Instr::Pluck: {
      // Karplus-Strong: a burst of soft noise circulating in a delay line the length of one
      // period, averaged each pass so the highs die first, like a plucked string. The line
      // is a whole number of samples; an all-pass makes up the fraction, or high notes would
      // go audibly flat.
      Noise nz(uint32_t(midi) * 31u + 5u);
      const float period = r / f;
      const size_t p = std::max<size_t>(2, size_t(period - 0.6f));
      const float frac = period - 0.5f - float(p);  // the average delays half a sample
      const float c = (1.0f - frac) / (1.0f + frac);
      std::vector<float> d(p);
      OnePole lp;
      lp.set_lp(f * 5.0f, r);
      float mean = 0.0f;
      for (auto& x : d) mean += (x = lp.lp(nz.white()));
      mean /= float(p);
      for (auto& x : d) x -= mean;  // the loop keeps DC for ever, so start without any
      Adsr e = fit_env(r, 0.001f, 10.0f, 1.0f, 0.03f, n);
      size_t j = 0;
      float prev = 0.0f, ax = 0.0f, ay = 0.0f;
      for (size_t i = 0; i < n; ++i) {
        float cur = d[j];
        float avg = 0.5f * (cur + prev) * 0.997f;
        prev = cur;
        ay = c * avg + ax - c * ay;
        ax = avg;
        d[j] = ay;
        j = j + 1 == p ? 0 : j + 1;
        v[i] = cur * 1.6f * e.next();
      }
      break;
    }
    case Instr::EPiano:
    case Instr::Bell: {
      bool bell = ins == Instr::Bell;
      float ratio = bell ? 3.5f : 1.0f, pc = 0.0f, pm = 0.0f, pt = 0.0f;
      Adsr e = bell ? fit_env(r, 0.002f, 0.5f, 0.0f, 0.05f, n)
                    : fit_env(r, 0.002f, 0.9f, 0.25f, 0.08f, n);
      float di = 1.0f, ki = decay_k(bell ? 0.15f : 0.3f, r);
      float dt = 0.15f, kt = decay_k(0.05f, r);
      for (size_t i = 0; i < n; ++i) {
        float idx = bell ? 1.2f * di : 1.5f * di + 0.15f;
        di *= ki;
        float x = sine(pc + 0.16f * idx * sine(pm));
        if (!bell) x += dt * sine(pt), dt *= kt;
        v[i] = x * e.next() * 0.8f;
        pc += f / r;
        pm += f * ratio / r;
        pt += f * 4.0f / r;
        pc = wrap(pc);
        pm = wrap(pm);
        pt = wrap(pt);
      }
      break;
    }
    case Instr::Pad: {
      // Three detuned saws through a soft low-pass. The filter is fixed, so one cycle of the
      // filtered saw is built from its harmonics once, and the three voices read it.
      constexpr int T = 2048;
      std::vector<float> cycle(T + 1, 0.0f);
      int harmonics = std::min(40, int(0.45f * r / f));
      for (int k = 1; k <= harmonics; ++k) {
        float x = float(k) * f / 1800.0f;
        float amp = 0.64f / float(k) / (1.0f + x * x);
        for (int j = 0; j < T; ++j) cycle[size_t(j)] += amp * sine(float(k * j) / float(T));
      }
      cycle[T] = cycle[0];
      auto read = [&](float ph) {
        float x = ph * float(T);
        int i = int(x);
        return cycle[size_t(i)] + (x - float(i)) * (cycle[size_t(i) + 1] - cycle[size_t(i)]);
      };
      float pa = 0.0f, pb = 0.31f, pc = 0.67f;
      const float da = f * 0.994f / r, db = f / r, dc = f * 1.006f / r;
      Adsr e = fit_env(r, 0.3f, 0.8f, 0.75f, 0.35f, n);
      for (size_t i = 0; i < n; ++i) {
        v[i] = (read(pa) + read(pb) + read(pc)) * 0.33f * e.next() * 0.8f;
        pa = wrap(pa + da);
        pb = wrap(pb + db);
        pc = wrap(pc + dc);
      }
      break;
    }
    case Instr::Lead: {
      Osc saw(Osc::Saw, f, r), pul(Osc::Pulse, f * 1.003f, r, 0.3f);
      Svf lp;
      Adsr e = fit_env(r, 0.006f, 0.3f, 0.7f, 0.04f, n);
      for (size_t i = 0; i < n; ++i) {
        float t = float(i) / r;
        if ((i & 15) == 0) {
          lp.set(2500.0f + 1500.0f * std::exp(-t / 0.1f), 1.2f, r);
          float vib = t > 0.2f ? 1.0f + 0.01f * sine(t * 5.5f) : 1.0f;
          saw.set_hz(f * vib, r);
          pul.set_hz(f * 1.003f * vib, r);
        }
        v[i] = lp.lp(saw.next() * 0.6f + pul.next() * 0.4f) * e.next() * 0.7f;
      }
      break;
    }
    case Instr::Zap: {
      Osc o(Osc::Pulse, f, r);
      Svf lp;
      Adsr e = fit_env(r, 0.002f, 0.12f, 0.4f, 0.03f, n);
      for (size_t i = 0; i < n; ++i) {
        float t = float(i) / r;
        if ((i & 7) == 0) {
          o.set_hz(f * (1.0f + 3.0f * std::exp(-t / 0.015f)), r);
          lp.set(1200.0f + 5000.0f * std::exp(-t / 0.05f), 3.0f, r);
        }
        v[i] = lp.lp(o.next()) * e.next() * 0.6f;
      }
      break;
    }
    case Instr::Organ: {
      float ph = 0.0f;
      Adsr e = fit_env(r, 0.01f, 0.1f, 0.9f, 0.05f, n);
      for (size_t i = 0; i < n; ++i) {
        float t = float(i) / r;
        float x =
            sine(ph) + 0.5f * sine(2.0f * ph) + 0.3f * sine(3.0f * ph) + 0.15f * sine(4.0f * ph);
        v[i] = x * 0.45f * (1.0f + 0.08f * sine(t * 6.0f)) * e.next();
        ph += f / r;
        ph = wrap(ph);
      }
      break;
    }
    default: break;
  }
  return v;
}

// The hot loop of the music: written in blocks of eight so the compiler vectorizes it.
[[gnu::noinline]] void add_scaled(float* __restrict dst, const float* __restrict src, size_t n,
                                  float g) {
  size_t n8 = n & ~size_t(7);
  for (size_t j = 0; j < n8; ++j) dst[j] += src[j] * g;
  for (size_t j = n8; j < n; ++j) dst[j] += src[j] * g;
}

// Kept out of line: inlined, the compiler loses the no-alias promise and stops vectorizing.
[[gnu::noinline]] void add_scaled2(float* __restrict l, float* __restrict r,
                                   const float* __restrict src, size_t n, float gl, float gr) {
  size_t n8 = n & ~size_t(7);
  for (size_t j = 0; j < n8; ++j) {
    l[j] += src[j] * gl;
    r[j] += src[j] * gr;
  }
  for (size_t j = n8; j < n; ++j) {
    l[j] += src[j] * gl;
    r[j] += src[j] * gr;
  }
}

bool is_drum(Instr i) {
  return i <= Instr::ChipHat;
}

}  // namespace

std::vector<int> chord_tones(const Chord& c) {
  static const struct {
    std::string_view q;
    std::vector<int> iv;
  } kinds[] = {
      {"maj", {0, 4, 7}},     {"min", {0, 3, 7}},      {"7", {0, 4, 7, 10}},
      {"m7", {0, 3, 7, 10}},  {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},
      {"dim", {0, 3, 6}},     {"9", {0, 4, 10, 14}},   {"m9", {0, 3, 10, 14}},
      {"13", {0, 4, 10, 21}}, {"add9", {0, 4, 7, 14}},
  };
  std::vector<int> out;
  for (const auto& k : kinds)
    if (k.q == c.q)
      for (int i : k.iv) out.push_back(c.root + i);
  if (out.empty()) out = {c.root, c.root + 4, c.root + 7};
  return out;
}

void Song::add(Instr i, double step, double len, int midi, float vel, float pan, float send) {
  notes_.push_back({step, len, i, int8_t(midi), vel, pan, send});
}

void Song::drums(Instr i, int from, int to, std::string_view pat, float vel, float pan) {
  if (pat.empty()) return;
  int spb = steps_per_bar();
  for (int s = from * spb; s < to * spb; ++s) {
    char c = pat[size_t(s - from * spb) % pat.size()];
    float v = c == 'x' ? vel : c == 'X' ? vel * 1.35f : c == 'o' ? vel * 0.55f : 0.0f;
    if (v > 0.0f) add(i, s, 1, 60, v, pan);
  }
}

namespace {

// "C4" -> 60, "F#5" -> 78, "Bb3" -> 58; -1 when not a note.
int parse_note(std::string_view t) {
  static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (t.empty() || t[0] < 'A' || t[0] > 'G') return -1;
  int n = base[t[0] - 'A'];
  size_t k = 1;
  if (k < t.size() && t[k] == '#')
    n++, k++;
  else if (k < t.size() && t[k] == 'b')
    n--, k++;
  if (k >= t.size()) return -1;
  int oct = t[k] - '0';
  return 12 * (oct + 1) + n;
}

}  // namespace

int Song::melody(Instr i, int bar, std::string_view text, float vel, float pan, float send,
                 int transpose) {
  int step = bar * steps_per_bar();
  const int start = step;
  Note* open = nullptr;
  size_t open_index = 0;
  size_t k = 0;
  while (k < text.size()) {
    while (k < text.size() && text[k] == ' ') ++k;
    size_t e = k;
    while (e < text.size() && text[e] != ' ') ++e;
    std::string_view tok = text.substr(k, e - k);
    k = e;
    if (tok.empty() || tok == "|") continue;
    if (tok == "-") {
      if (open) notes_[open_index].len += 1;
      ++step;
      continue;
    }
    if (tok == ".") {
      open = nullptr;
      ++step;
      continue;
    }
    int m = parse_note(tok);
    if (m >= 0) {
      add(i, step, 1, m + transpose, vel, pan, send);
      open_index = notes_.size() - 1;
      open = &notes_[open_index];
    }
    ++step;
  }
  return step - start;
}

Song::Plan Song::plan(int rate, size_t frames, bool keep_voices) const {
  Plan p;
  p.rate = rate;
  p.frames = frames;
  const size_t N = frames;
  if (N == 0) return p;
  const float r = float(rate);
  const double step_samples = double(r) * 60.0 / bpm_ / spb_;
  const size_t echo = echo_fb_ > 0.0f ? size_t(std::llround(echo_steps_ * step_samples)) % N : 0;
  std::unordered_map<uint64_t, uint32_t> cache;
  for (const Note& nt : notes_) {
    double s = nt.step;
    if (swing_ != 0.0 && std::fmod(s, 2.0) == 1.0) s += swing_;
    size_t at = size_t(std::llround(s * step_samples)) % N;
    size_t len = is_drum(nt.instr) ? 0 : size_t(std::llround(nt.len * step_samples));
    uint64_t key = (uint64_t(nt.instr) << 48) | (uint64_t(uint8_t(nt.midi)) << 32) | len;
    auto it = cache.find(key);
    if (it == cache.end()) {
      auto v = uint32_t(p.recipes.size());
      it = cache.emplace(key, v).first;
      p.recipes.push_back({nt.instr, nt.midi, len});
      p.voices.emplace_back();
      p.make_voice(v);
      p.sizes.push_back(p.voices[v].size());
      if (!keep_voices) Voice().swap(p.voices[v]);
    }
    uint32_t v = it->second;
    p.placements.push_back(
        {v, at, 0, nt.vel * std::min(1.0f, 1.0f - nt.pan), nt.vel * std::min(1.0f, 1.0f + nt.pan)});
    // Ping-pong echo: the repeats go left, right, left, right, each softer. They wrap round
    // like everything else, so the echoes of the last bar land in the first.
    if (echo > 0 && nt.send > 0.0f) {
      float g = nt.vel * nt.send;
      for (int tap = 1; tap <= 4; ++tap) {
        g *= echo_fb_;
        p.placements.push_back({v, (at + size_t(tap) * echo) % N, int8_t(tap % 2 ? 1 : 2), g, 0});
      }
    }
  }
  p.by_start.resize(p.placements.size());
  for (uint32_t i = 0; i < p.by_start.size(); ++i) p.by_start[i] = i;
  std::stable_sort(p.by_start.begin(), p.by_start.end(),
                   [&](uint32_t x, uint32_t y) { return p.placements[x].at < p.placements[y].at; });
  for (size_t n : p.sizes) p.longest = std::max(p.longest, n);
  return p;
}

void Song::Plan::make_voice(uint32_t v) {
  const Recipe& k = recipes[v];
  voices[v] =
      is_drum(k.instr) ? drum(k.instr, float(rate)) : pitched(k.instr, k.midi, k.len, float(rate));
}

bool Song::Plan::covers(const Placement& p, size_t a, size_t b) const {
  // The voice covers frames at .. at + size of the loop unrolled; [a, b) recurs every lap.
  const size_t end = p.at + sizes[p.voice];
  for (size_t lap = 0; a + lap * frames < end; ++lap)
    if (std::max(p.at, a + lap * frames) < std::min(end, b + lap * frames)) return true;
  return false;
}

void Song::Plan::reaching(size_t a, size_t b, std::vector<uint32_t>& out, bool in_order) const {
  out.clear();
  if (a >= b) return;
  // In the first lap a placement reaches [a, b) when it starts before b and less than its
  // voice's length before a; in a later lap (only a voice running past the loop's end) when
  // it starts less than its length before a + frames, and every later lap asks more of it.
  auto starting_at = [&](size_t at) {  // the first placement starting at `at` or later
    return std::lower_bound(by_start.begin(), by_start.end(), at,
                            [&](uint32_t i, size_t x) { return placements[i].at < x; });
  };
  const size_t lo0 = a + 1 > longest ? a + 1 - longest : 0;
  const size_t lo1 = a + frames + 1 > longest ? a + frames + 1 - longest : 0;
  out.insert(out.end(), starting_at(lo0), starting_at(b));
  if (lo1 < frames) out.insert(out.end(), starting_at(std::max(lo1, b)), by_start.end());
  if (in_order) std::sort(out.begin(), out.end());
}

void Song::render(Buf& out) const {
  const size_t N = out.frames();
  if (N == 0) return;
  Plan p = plan(out.rate, N);
  // Adds a voice at `at`, wrapping round the end of the buffer into its start.
  for (const Placement& pl : p.placements) {
    const Voice& v = p.voices[pl.voice];
    for (size_t done = 0; done < v.size();) {
      size_t pos = (pl.at + done) % N;
      size_t run = std::min(v.size() - done, N - pos);
      if (pl.side == 0)
        add_scaled2(out.l.data() + pos, out.r.data() + pos, v.data() + done, run, pl.gl, pl.gr);
      else
        add_scaled((pl.side == 1 ? out.l.data() : out.r.data()) + pos, v.data() + done, run, pl.gl);
      done += run;
    }
  }
}

void Song::render_window(const Plan& p, size_t from, float* l, float* r, size_t n,
                         std::vector<uint32_t>& scratch) {
  const size_t N = p.frames;
  std::fill(l, l + n, 0.0f);
  std::fill(r, r + n, 0.0f);
  if (N == 0 || n == 0) return;
  const size_t to = from + n;
  p.reaching(from, to, scratch);
  for (uint32_t k : scratch) {
    const Placement& pl = p.placements[k];
    const Voice& v = p.voices[pl.voice];
    // Met once per lap of the loop the voice reaches into, in the order the whole
    // rendering adds them.
    const size_t end = pl.at + p.sizes[pl.voice];
    for (size_t lap = 0; from + lap * N < end; ++lap) {
      size_t lo = std::max(pl.at, from + lap * N), hi = std::min(end, to + lap * N);
      if (lo >= hi) continue;
      const float* src = v.data() + (lo - pl.at);
      size_t dst = lo - lap * N - from, run = hi - lo;
      if (pl.side == 0)
        add_scaled2(l + dst, r + dst, src, run, pl.gl, pl.gr);
      else
        add_scaled((pl.side == 1 ? l : r) + dst, src, run, pl.gl);
    }
  }
}

}  // namespace cubi::synth
