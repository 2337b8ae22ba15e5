// Rendering entry points: picks the renderer, sets the level and converts to 16-bit PCM.
#include "synth/synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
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

float peak_of(const Buf& b) {
  float pk = 0.0f;
  for (const float* ch : {b.l.data(), b.r.data()}) {
    size_t n = b.frames(), n8 = n & ~size_t(7);
    for (size_t i = 0; i < n8; ++i) {
      float a = std::fabs(ch[i]);
      pk = a > pk ? a : pk;
    }
    for (size_t i = n8; i < n; ++i) pk = std::max(pk, std::fabs(ch[i]));
  }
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
// track's loop stays seamless. A rational tanh: smooth and monotonic for |x| <= 3, and the
// callers never drive it past the peak's 1.6.
inline float soft(float x) {
  float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// In place: x -> soft(x * pre) * post. Plain loops in blocks of eight, so they vectorize.
void saturate(Buf& b, float pre, float post) {
  for (float* ch : {b.l.data(), b.r.data()}) {
    size_t n = b.frames(), n8 = n & ~size_t(7);
    for (size_t i = 0; i < n8; ++i) ch[i] = soft(ch[i] * pre) * post;
    for (size_t i = n8; i < n; ++i) ch[i] = soft(ch[i] * pre) * post;
  }
}

// Saturates to the given peak (the loudest sample lands exactly on it).
void saturate_to(Buf& b, float drive, float peak) {
  float pk = peak_of(b);
  if (pk > 0.0f) saturate(b, drive / pk, peak / soft(drive));
}

void to_int16(const float* __restrict in, int16_t* __restrict out, size_t n, float gain) {
  // Offset so that truncation rounds to nearest; clamped to +-32767.
  const float g = gain * 32767.0f;
  size_t n8 = n & ~size_t(7);
  auto one = [g](float x) {
    float y = x * g + 32768.5f;
    y = y < 65535.0f ? y : 65535.0f;
    y = y > 1.0f ? y : 1.0f;
    return int16_t(int(y) - 32768);
  };
  for (size_t i = 0; i < n8; ++i) out[i] = one(in[i]);
  for (size_t i = n8; i < n; ++i) out[i] = one(in[i]);
}

Pcm to_pcm(const Buf& b, float gain) {
  Pcm p;
  p.rate = b.rate;
  const size_t n = b.frames();
  auto l = std::unique_ptr<int16_t[]>(new int16_t[n]);
  auto r = std::unique_ptr<int16_t[]>(new int16_t[n]);
  to_int16(b.l.data(), l.get(), n, gain);
  to_int16(b.r.data(), r.get(), n, gain);
  p.lr.resize(n * 2);
  for (size_t i = 0; i < n; ++i) {
    p.lr[2 * i] = l[i];
    p.lr[2 * i + 1] = r[i];
  }
  return p;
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

// The music's saturation, as saturate_to(b, 1.6, kMusicPeak) with the loop's peak.
constexpr float kMusicDrive = 1.6f;

MusicLevel music_level(float peak) {
  MusicLevel m;
  if (peak > 0.0f) {
    m.pre = kMusicDrive / peak;
    m.post = kMusicPeak / soft(kMusicDrive);
  }
  return m;
}

void music_to_pcm(const float* l, const float* r, size_t n, MusicLevel level, int16_t* lr) {
  // The same per-sample steps as saturate() then to_pcm(), in pieces of a fixed size.
  constexpr size_t kPiece = 1024;
  float sl[kPiece], sr[kPiece];
  int16_t il[kPiece], ir[kPiece];
  for (size_t done = 0; done < n;) {
    size_t k = std::min(kPiece, n - done);
    if (level.pre > 0.0f) {
      for (size_t i = 0; i < k; ++i) sl[i] = soft(l[done + i] * level.pre) * level.post;
      for (size_t i = 0; i < k; ++i) sr[i] = soft(r[done + i] * level.pre) * level.post;
    } else {
      std::copy(l + done, l + done + k, sl);
      std::copy(r + done, r + done + k, sr);
    }
    to_int16(sl, il, k, 1.0f);
    to_int16(sr, ir, k, 1.0f);
    for (size_t i = 0; i < k; ++i) {
      lr[2 * (done + i)] = il[i];
      lr[2 * (done + i) + 1] = ir[i];
    }
    done += k;
  }
}

Pcm render(std::string_view name, int rate) {
  if (rate < 8000 || rate > 192000) return {};
  if (int ms = music_length_ms(name); ms > 0) {
    Buf b(rate, frames_for(ms, rate));
    render_music(name, b);
    saturate_to(b, kMusicDrive, kMusicPeak);
    return to_pcm(b, 1.0f);
  }
  int ms = catalog_length_ms(name);
  if (ms <= 0) return {};
  Buf b(rate, frames_for(ms, rate));
  if (!render_effect(name, b)) return {};
  saturate_to(b, 1.4f, 1.0f);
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
