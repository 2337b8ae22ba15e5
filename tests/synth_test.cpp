// The synthesizer and the mixer's voice logic: rendering is deterministic, every catalog sound
// has its stated length and stays within its level, loops are seamless, and is-playing
// follows play, stop and the sound's length with a mixer and without one.
#include "synth/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/registry.h"
#include "runtime/rng.h"
#include "synth/dsp.h"
#include "synth/sequencer.h"
#include "synth/voices.h"

using namespace cubi;

namespace {

// Every catalog sound rendered once at 44.1 kHz, shared by the tests that only read it.
const std::map<std::string, synth::Pcm>& rendered() {
  static const auto all = [] {
    std::vector<std::string> names;
    for (const SoundDef& d : sound_catalog()) names.push_back(d.name);
    auto pcm = synth::render_all(names, 44100, 4);
    std::map<std::string, synth::Pcm> m;
    for (size_t i = 0; i < names.size(); ++i) m[names[i]] = std::move(pcm[i]);
    return m;
  }();
  return all;
}

int peak(const synth::Pcm& p) {
  int pk = 0;
  for (int16_t v : p.lr) pk = std::max(pk, std::abs(int(v)));
  return pk;
}

// Highest RMS over any 50 ms window, in full-scale units.
double loudness(const synth::Pcm& p) {
  size_t win = size_t(p.rate / 20), n = p.frames();
  double sum = 0, best = 0;
  auto e = [&](size_t i) {
    double l = p.lr[2 * i] / 32767.0, r = p.lr[2 * i + 1] / 32767.0;
    return 0.5 * (l * l + r * r);
  };
  for (size_t i = 0; i < n; ++i) {
    sum += e(i);
    if (i >= win) sum -= e(i - win);
    best = std::max(best, sum);
  }
  return std::sqrt(best / double(std::min(win, n)));
}

}  // namespace

TEST(Synth, SameSoundRendersTheSameSamples) {
  // Again on this thread, and through the thread pool in another order: no hidden state.
  for (const SoundDef& d : sound_catalog()) {
    synth::Pcm again = synth::render(d.name, 44100);
    EXPECT_EQ(again.lr, rendered().at(d.name).lr) << d.name;
  }
  std::vector<std::string> few = {"Zap_Beat", "snd_type", "Thunder", "gamemusic"};
  auto serial = synth::render_all(few, 22050, 1);
  auto parallel = synth::render_all(few, 22050, 3);
  for (size_t i = 0; i < few.size(); ++i) EXPECT_EQ(serial[i].lr, parallel[i].lr) << few[i];
}

TEST(Synth, EveryCatalogSoundHasItsStatedLength) {
  size_t music = 0;
  for (const SoundDef& d : sound_catalog()) {
    const synth::Pcm& p = rendered().at(d.name);
    EXPECT_EQ(p.rate, 44100);
    EXPECT_EQ(p.frames(), synth::frames_for(d.length_ms, 44100)) << d.name;
    EXPECT_EQ(d.length_ms % 10, 0) << d.name << ": a whole number of frames at 44.1 kHz";
    if (d.music) {
      ++music;
      EXPECT_EQ(synth::music_length_ms(d.name), d.length_ms) << d.name;
      EXPECT_GE(d.length_ms, 30000) << d.name;
    } else {
      EXPECT_EQ(synth::music_length_ms(d.name), 0) << d.name;
      EXPECT_LE(d.length_ms, 2500) << d.name << ": effects are short";
    }
  }
  EXPECT_EQ(music, 6u);
  // Other device rates give the same lengths in time.
  for (int rate : {48000, 22050, 32000})
    for (const char* name : {"clickbuttons", "sndBlockMove", "Half_bit"}) {
      int ms = 0;
      for (const SoundDef& d : sound_catalog())
        if (d.name == name) ms = d.length_ms;
      EXPECT_EQ(synth::render(name, rate).frames(), synth::frames_for(ms, rate))
          << name << " at " << rate;
    }
}

TEST(Synth, LevelsLeaveHeadroomAndNeverPassFullScale) {
  int music_peak = 0;
  std::vector<int> effect_peaks;
  for (const SoundDef& d : sound_catalog()) {
    const synth::Pcm& p = rendered().at(d.name);
    for (int16_t v : p.lr) ASSERT_GT(v, -32768) << d.name;
    int pk = peak(p);
    EXPECT_GT(pk, 1000) << d.name << " is practically silent";
    if (d.music) {
      EXPECT_LE(pk, int(synth::kMusicPeak * 32767) + 1) << d.name;
      music_peak = std::max(music_peak, pk);
    } else {
      EXPECT_LE(pk, int(synth::kEffectPeak * 32767) + 1) << d.name;
      effect_peaks.push_back(pk);
    }
  }
  // The loudest track with the three loudest effects at their peaks at the same instant.
  std::sort(effect_peaks.rbegin(), effect_peaks.rend());
  EXPECT_LE(music_peak + effect_peaks[0] + effect_peaks[1] + effect_peaks[2], 32767);
}

TEST(Synth, EffectsHaveMatchedLoudness) {
  // Judged like a listener: the loudest 50 ms of each effect. Peaks cap a few very spiky
  // sounds, so the band is generous, but a broken or lost effect falls out of it.
  std::vector<std::pair<double, std::string>> loud;
  for (const SoundDef& d : sound_catalog())
    if (!d.music) loud.push_back({loudness(rendered().at(d.name)), d.name});
  std::sort(loud.begin(), loud.end());
  EXPECT_GT(loud.front().first, loud.back().first * 0.65)
      << loud.front().second << " is much quieter than " << loud.back().second;
}

TEST(Synth, EffectsStartAndEndInSilence) {
  // Starting or stopping an effect never clicks: its first and last samples are zero.
  for (const SoundDef& d : sound_catalog()) {
    if (d.music) continue;
    const synth::Pcm& p = rendered().at(d.name);
    size_t n = p.lr.size();
    EXPECT_EQ(p.lr[0], 0) << d.name;
    EXPECT_EQ(p.lr[1], 0) << d.name;
    EXPECT_LE(std::abs(int(p.lr[n - 2])) + std::abs(int(p.lr[n - 1])), 2) << d.name;
  }
}

TEST(Synth, MusicLoopsWithoutAClick) {
  // The jump from a track's last sample back to its first is no bigger than an ordinary step
  // inside the music, and small in absolute terms.
  for (const SoundDef& d : sound_catalog()) {
    if (!d.music) continue;
    const synth::Pcm& p = rendered().at(d.name);
    size_t n = p.frames();
    std::vector<int> steps;
    for (size_t i = 1; i < n; i += 7) steps.push_back(std::abs(p.lr[2 * i] - p.lr[2 * i - 2]));
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 99 / 100), steps.end());
    int typical = steps[steps.size() * 99 / 100];
    for (int c = 0; c < 2; ++c) {
      int seam = std::abs(p.lr[2 * (n - 1) + size_t(c)] - p.lr[size_t(c)]);
      EXPECT_LE(seam, 600) << d.name << " channel " << c;
      EXPECT_LE(seam, typical) << d.name << " channel " << c;
    }
    // The tail of the loop is not a fade: the music is still going as it wraps round.
    double tail = 0;
    for (size_t i = n - 4410; i < n; ++i) tail += std::abs(p.lr[2 * i]);
    EXPECT_GT(tail / 4410, 100) << d.name;
  }
}

TEST(Synth, TracksDifferFromOneAnother) {
  // Six tracks, six pieces: no two share their opening second.
  std::vector<std::string> names;
  for (const SoundDef& d : sound_catalog())
    if (d.music) names.push_back(d.name);
  for (size_t a = 0; a < names.size(); ++a)
    for (size_t b = a + 1; b < names.size(); ++b) {
      const auto &x = rendered().at(names[a]).lr, &y = rendered().at(names[b]).lr;
      double dot = 0, xx = 0, yy = 0;
      for (size_t i = 0; i < 88200; ++i)
        dot += double(x[i]) * y[i], xx += double(x[i]) * x[i], yy += double(y[i]) * y[i];
      EXPECT_LT(std::fabs(dot) / std::sqrt(xx * yy + 1), 0.5) << names[a] << " vs " << names[b];
    }
}

TEST(Synth, UnknownNamesAndBadRatesGiveNothing) {
  EXPECT_TRUE(synth::render("no_such_sound", 44100).lr.empty());
  EXPECT_TRUE(synth::render("", 44100).lr.empty());
  EXPECT_TRUE(synth::render("clickbuttons", 0).lr.empty());
  EXPECT_TRUE(synth::render("Zap_Beat", -44100).lr.empty());
  EXPECT_TRUE(synth::render("Zap_Beat", 1 << 30).lr.empty());
  EXPECT_EQ(synth::frames_for(0, 44100), 0u);
  EXPECT_EQ(synth::frames_for(-5, 44100), 0u);
  EXPECT_EQ(synth::frames_for(90, 44100), 3969u);
  EXPECT_TRUE(synth::render_all({}, 44100, 8).empty());
}

// A track played as a stream, in pieces of every size and across the loop's end, gives the
// samples of its whole rendering, for every track; floats are the same samples scaled. It
// keeps no voices until it plays, while it plays no more than the whole loop's samples would
// take (the menu music's voices take more: some must be let go and made again), and none
// once trimmed.
TEST(Synth, StreamedMusicIsTheWholeRenderingPieceByPiece) {
  Rng rng(11);
  for (const SoundDef& d : sound_catalog()) {
    if (!d.music) continue;
    const synth::Pcm& whole = rendered().at(d.name);
    auto s = synth::TrackStream::open(d.name, 44100);
    ASSERT_TRUE(s) << d.name;
    ASSERT_EQ(s->frames(), whole.frames()) << d.name;
    EXPECT_EQ(s->kept_bytes(), 0u) << d.name;
    size_t most = 0;
    // A loop and a third: the stream wraps back to the loop's start by itself.
    const size_t n = whole.frames() + whole.frames() / 3;
    std::vector<int16_t> got(2 * n);
    for (size_t at = 0; at < n;) {
      size_t k = std::min(n - at, size_t(1 + rng.below(5000)));
      s->render(got.data() + 2 * at, k);
      most = std::max(most, s->kept_bytes());
      at += k;
    }
    EXPECT_GT(most, 0u) << d.name;
    EXPECT_LT(most, whole.lr.size() * sizeof(int16_t)) << d.name << ": more than the whole loop";
    size_t bad = 0, first_bad = 0;
    for (size_t i = 0; i < 2 * n; ++i)
      if (got[i] != whole.lr[i % whole.lr.size()] && bad++ == 0) first_bad = i;
    EXPECT_EQ(bad, 0u) << d.name << ", first at sample " << first_bad;
    EXPECT_EQ(s->position(), n % whole.frames());
    // A seek lands where the whole rendering has the same place, in floats too.
    const size_t at = whole.frames() - 700;
    s->seek(at + 2 * whole.frames());
    std::vector<float> f(2 * 1500);
    s->render(f.data(), 1500);
    for (size_t i = 0; i < f.size(); ++i)
      ASSERT_EQ(f[i], float(whole.lr[(2 * at + i) % whole.lr.size()]) / 32768.0f) << d.name << i;
    s->trim();
    EXPECT_EQ(s->kept_bytes(), 0u) << d.name;
  }
  EXPECT_FALSE(synth::TrackStream::open("clickbuttons", 44100));
  EXPECT_FALSE(synth::TrackStream::open("no_such_track", 44100));
  EXPECT_FALSE(synth::TrackStream::open("Zap_Beat", 100));
}

// An oscillator's phase kept within a cycle: exactly what taking the whole cycles off gives,
// bit for bit (every note's samples depend on it), inside the cycle and past it.
TEST(Synth, APhaseWrapsToItsFractionExactly) {
  const struct {
    float in, out;
  } cases[] = {
      {0.0f, 0.0f},
      {0.25f, 0.25f},
      {0.99999994f, 0.99999994f},
      {1.0f, 0.0f},
      {1.0000001f, 1.1920929e-07f},
      {1.75f, 0.75f},
      {2.5f, 0.5f},
      {1000.125f, 0.125f},
      {3.0e-8f, 3.0e-8f},
  };
  for (const auto& c : cases) EXPECT_EQ(synth::wrap(c.in), c.out) << c.in;
}

// The placements a stream looks at for a few frames are found by where they start; every
// placement that sounds there must be among them (any one missed would be a note gone
// silent), in the plan's order, each once. Windows at random, at the loop's start (where the
// tails of the end ring on) and at its end, at two rates.
TEST(Synth, APlanFindsEveryPlacementSoundingInAWindow) {
  Rng rng(5);
  for (const SoundDef& d : sound_catalog()) {
    if (!d.music) continue;
    for (int rate : {44100, 8000}) {
      auto song = synth::music_song(d.name);
      ASSERT_TRUE(song) << d.name;
      const size_t N = synth::frames_for(synth::music_length_ms(d.name), rate);
      const synth::Song::Plan p = song->plan(rate, N, false);
      std::vector<uint32_t> got;
      for (int k = 0; k < 60; ++k) {
        size_t n = 1 + rng.below(k % 3 == 0 ? 100000 : 3000);
        size_t a = k < 4 ? 0 : k < 8 ? N - std::min(N, n) : rng.below(int(N));
        size_t b = std::min(N, a + n);
        std::vector<uint32_t> want;
        for (uint32_t i = 0; i < p.placements.size(); ++i)
          if (p.covers(p.placements[i], a, b)) want.push_back(i);
        p.reaching(a, b, got);
        ASSERT_TRUE(std::is_sorted(got.begin(), got.end())) << d.name;
        ASSERT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end()) << d.name;
        ASSERT_TRUE(std::includes(got.begin(), got.end(), want.begin(), want.end()))
            << d.name << " at " << rate << " Hz, frames " << a << ".." << b;
        // Unordered, the same placements.
        std::vector<uint32_t> loose;
        p.reaching(a, b, loose, false);
        std::sort(loose.begin(), loose.end());
        ASSERT_EQ(loose, got) << d.name;
      }
    }
  }
}

// ---- the mixer's voices ----

namespace {

// A channel mixer that behaves as the device's does: a channel keeps reporting its last chunk
// after it has finished, and is busy only while the chunk is still sounding.
class FakeChannels : public synth::Channels {
 public:
  explicit FakeChannels(const Registry& reg) : reg_(reg), ch_(reg.sound_count()) {}
  int64_t now_ms = 0;
  int starts = 0, halts = 0;
  bool refuse = false;
  bool start(int channel, int chunk, bool loop) override {
    ++starts;
    if (refuse) return false;
    ch_[size_t(channel)] = {chunk, now_ms, loop, true};
    return true;
  }
  void halt(int channel) override {
    ++halts;
    ch_[size_t(channel)].on = false;
  }
  bool busy(int channel) override {
    const Ch& c = ch_[size_t(channel)];
    if (!c.on || c.chunk < 0) return false;
    return c.loop || now_ms - c.start < reg_.sound_def(SoundId(c.chunk)).length_ms;
  }
  int chunk_on(int channel) override { return ch_[size_t(channel)].chunk; }
  bool looping(int channel) const { return ch_[size_t(channel)].loop; }

 private:
  struct Ch {
    int chunk = -1;
    int64_t start = 0;
    bool loop = false, on = false;
  };
  const Registry& reg_;
  std::vector<Ch> ch_;
};

struct VoicesTest : ::testing::Test {
  Registry reg;
  SoundId click = reg.sound("clickbuttons");
  SoundId move = reg.sound("sndBlockMove");
  SoundId thunder = reg.sound("Thunder");
  SoundId menu = reg.sound("Main_Screen_Music");
  SoundId track = reg.sound("Zap_Beat");
  FakeChannels mix{reg};
};

}  // namespace

TEST_F(VoicesTest, WithoutAMixerSoundsLastTheirCatalogLengthOnTheFrameClock) {
  synth::MixerVoices v(reg, nullptr);
  struct Case {
    SoundId s;
    int64_t last_frame;  // the last frame on which it still plays, started at frame 10
  };
  for (Case c : {Case{click, 10 + 2}, Case{move, 10 + 7}, Case{thunder, 10 + 74}}) {
    v.advance(10);
    v.play(c.s, false);
    for (int64_t f = 10; f <= c.last_frame + 3; ++f) {
      v.advance(f);
      EXPECT_EQ(v.playing(c.s), f <= c.last_frame) << reg.sound_def(c.s).name << " frame " << f;
    }
  }
  v.play(menu, true);
  v.advance(100000);
  EXPECT_TRUE(v.playing(menu));
  v.stop(menu);
  EXPECT_FALSE(v.playing(menu));
}

TEST_F(VoicesTest, WithoutAMixerAnswersExactlyAsTheHeadlessPlatform) {
  // A seeded random run of plays, loops, stops and frames against the headless clock.
  synth::MixerVoices v(reg, nullptr);
  HeadlessSound h(reg);
  Rng rng(7);
  int64_t frame = 0;
  for (int i = 0; i < 5000; ++i) {
    SoundId s = SoundId(rng.below(int(reg.sound_count()) + 2)) - 1;  // includes -1 and past the end
    switch (rng.below(4)) {
      case 0: v.play(s, false), h.play(s, false); break;
      case 1: v.play(s, true), h.play(s, true); break;
      case 2: v.stop(s), h.stop(s); break;
      default:
        frame += rng.below(20);
        v.advance(frame);
        h.advance(frame);
    }
    for (SoundId q = 0; q < SoundId(reg.sound_count()); ++q)
      ASSERT_EQ(v.playing(q), h.playing(q)) << "step " << i << " sound " << q;
  }
}

TEST_F(VoicesTest, WithAMixerPlayingFollowsTheChannel) {
  synth::MixerVoices v(reg, &mix);
  v.play(click, false);
  EXPECT_TRUE(v.playing(click));
  EXPECT_FALSE(mix.looping(synth::MixerVoices::channel_of(click)));
  mix.now_ms = 89;
  EXPECT_TRUE(v.playing(click));
  mix.now_ms = 90;
  // Finished: the channel still holds the chunk, but nothing sounds.
  EXPECT_EQ(mix.chunk_on(synth::MixerVoices::channel_of(click)), int(click));
  EXPECT_FALSE(v.playing(click));

  v.play(track, true);
  EXPECT_TRUE(mix.looping(synth::MixerVoices::channel_of(track)));
  mix.now_ms += 10 * 32000;
  EXPECT_TRUE(v.playing(track));
  // Effects on their own channels leave the music alone.
  for (SoundId s : {click, move, thunder}) v.play(s, false), v.stop(s);
  EXPECT_TRUE(v.playing(track));
  v.stop(track);
  EXPECT_FALSE(v.playing(track));
  EXPECT_EQ(mix.halts, 4);
}

TEST_F(VoicesTest, EverySoundHasItsOwnChannel) {
  std::vector<int> seen;
  for (SoundId s = 0; s < SoundId(reg.sound_count()); ++s)
    seen.push_back(synth::MixerVoices::channel_of(s));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), int(reg.sound_count()) - 1);
}

TEST_F(VoicesTest, ARefusedStartFallsBackToTheClock) {
  synth::MixerVoices v(reg, &mix);
  mix.refuse = true;
  v.advance(0);
  v.play(move, false);
  EXPECT_TRUE(v.playing(move));  // the game still sees it play for its length
  v.advance(8);
  EXPECT_FALSE(v.playing(move));
  mix.refuse = false;
  int before = mix.starts;
  v.play(move, false);  // from now on that sound stays on the clock
  EXPECT_EQ(mix.starts, before);
}

TEST_F(VoicesTest, MusicRenderedLateStartsWhenItArrives) {
  std::vector<bool> loaded(reg.sound_count(), true);
  loaded[size_t(menu)] = loaded[size_t(track)] = loaded[size_t(thunder)] = false;
  synth::MixerVoices v(reg, &mix, loaded);
  v.advance(0);
  v.play(menu, true);
  v.play(thunder, false);
  EXPECT_EQ(mix.starts, 0);
  EXPECT_TRUE(v.playing(menu));  // meanwhile the clock answers
  v.advance(3);
  v.attach(menu);
  v.attach(thunder);
  v.attach(track);  // never asked for: stays quiet
  EXPECT_EQ(mix.starts, 1);
  EXPECT_TRUE(mix.looping(synth::MixerVoices::channel_of(menu)));
  EXPECT_TRUE(v.playing(menu));
  EXPECT_FALSE(v.playing(thunder));  // a late effect is dropped rather than heard late
  EXPECT_FALSE(v.playing(track));
  v.attach(menu);  // a second arrival changes nothing
  EXPECT_EQ(mix.starts, 1);
}

TEST_F(VoicesTest, BadSoundIdsAreIgnored) {
  synth::MixerVoices v(reg, &mix);
  for (SoundId s : {SoundId(-1), SoundId(-32000), SoundId(reg.sound_count()), SoundId(32000)}) {
    v.play(s, true);
    v.stop(s);
    v.attach(s);
    EXPECT_FALSE(v.playing(s));
  }
  EXPECT_EQ(mix.starts + mix.halts, 0);
}
