// Rendering entry points: picks the renderer, sets the level and converts to 16-bit PCM.
#include "synth/synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "runtime/registry.h"
#include "synth/dsp.h"

namespace cubi::synth {

namespace {

int catalog_length_ms(std::string_view name) {
  for (const SoundDef& d : sound_catalog())
    if (d.name == name) return d.length_ms;
  return -1;
}

Pcm to_pcm(const Buf& b, float gain) {
  Pcm p;
  p.rate = b.rate;
  p.lr.resize(b.frames() * 2);
  auto conv = [gain](float x) {
    float v = std::clamp(x * gain * 32767.0f, -32767.0f, 32767.0f);
    return int16_t(v + (v >= 0.0f ? 0.5f : -0.5f));
  };
  for (size_t i = 0; i < b.frames(); ++i) {
    p.lr[2 * i] = conv(b.l[i]);
    p.lr[2 * i + 1] = conv(b.r[i]);
  }
  return p;
}

float peak_of(const Buf& b) {
  float pk = 0.0f;
  for (size_t i = 0; i < b.frames(); ++i) pk = std::max({pk, std::fabs(b.l[i]), std::fabs(b.r[i])});
  return pk;
}

// Loudness of an effect: the highest RMS over any 50 ms window (short sounds are judged by
// their body, not by their length).
float loudness_of(const Buf& b) {
  size_t win = std::max<size_t>(1, size_t(b.rate / 20));
  double sum = 0.0, best = 0.0;
  for (size_t i = 0; i < b.frames(); ++i) {
    sum += 0.5 * (double(b.l[i]) * b.l[i] + double(b.r[i]) * b.r[i]);
    if (i >= win)
      sum -= 0.5 * (double(b.l[i - win]) * b.l[i - win] + double(b.r[i - win]) * b.r[i - win]);
    best = std::max(best, sum);
  }
  return float(std::sqrt(std::max(0.0, best) / double(std::min(win, b.frames()))));
}

// A gentle saturation on the whole mix: the rare highest peaks (a kick, a crack) are rounded
// off so the body of the sound can sit louder under the same peak. Sample by sample, so a
// track's loop stays seamless.
// A rational tanh, smooth and monotonic up to |x| = 3 (drives stay well below that).
inline float soft(float x) {
  x = std::clamp(x, -3.0f, 3.0f);
  float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

void saturate(Buf& b, float drive) {
  float pk = peak_of(b);
  if (pk <= 0.0f) return;
  float in = drive / pk, out = 1.0f / soft(drive);
  for (float* ch : {b.l.data(), b.r.data()})
    for (size_t i = 0; i < b.frames(); ++i) ch[i] = soft(ch[i] * in) * out;
}

// Effects: every sound at the same short-term loudness unless its peak would pass the cap.
constexpr float kEffectLoudness = 0.1f;

}  // namespace

SineTable::SineTable() {
  for (int i = 0; i <= kSineSize; ++i) v[i] = float(std::sin(2.0 * M_PI * i / kSineSize));
}
const SineTable kSine;

size_t frames_for(int length_ms, int rate) {
  if (length_ms <= 0 || rate <= 0) return 0;
  return size_t((int64_t(length_ms) * rate + 500) / 1000);
}

Pcm render(std::string_view name, int rate) {
  if (rate < 8000 || rate > 192000) return {};
  if (int ms = music_length_ms(name); ms > 0) {
    Buf b(rate, frames_for(ms, rate));
    render_music(name, b);
    saturate(b, 1.6f);
    float pk = peak_of(b);
    return to_pcm(b, pk > 0 ? kMusicPeak / pk : 0.0f);
  }
  int ms = catalog_length_ms(name);
  if (ms <= 0) return {};
  Buf b(rate, frames_for(ms, rate));
  if (!render_effect(name, b)) return {};
  saturate(b, 1.4f);
  float pk = peak_of(b), loud = loudness_of(b);
  float gain = pk > 0 ? std::min(kEffectPeak / pk, kEffectLoudness / std::max(loud, 1e-6f)) : 0.0f;
  return to_pcm(b, gain);
}

std::vector<Pcm> render_all(const std::vector<std::string>& names, int rate, int threads) {
  std::vector<Pcm> out(names.size());
  // Longest first, so the slow tracks start at once and the short effects fill the gaps.
  std::vector<size_t> order(names.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto cost = [&](size_t i) {
    int ms = music_length_ms(names[i]);
    return ms > 0 ? ms * 10 : catalog_length_ms(names[i]);
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return cost(a) > cost(b); });
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next.fetch_add(1)) < order.size();)
      out[order[k]] = render(names[order[k]], rate);
  };
  int n = std::clamp(threads, 1, int(std::max<size_t>(1, names.size())));
  std::vector<std::thread> pool;
  for (int i = 1; i < n; ++i) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return out;
}

}  // namespace cubi::synth
