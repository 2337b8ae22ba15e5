// Music rendered in pieces as it plays: the track's plan (which note voices land where) is
// made once, its loudest sample found by one pass over the loop, and every piece is then
// mixed from the plan. The voices sounding within the next seconds are always kept; playing,
// the others made before stay while all fit in the loop's own size as 16-bit samples (those
// due again last go first), and any let go is made again when next due.
#include <algorithm>
#include <cmath>
#include <vector>

#include "synth/sequencer.h"
#include "synth/synth.h"

namespace cubi::synth {

namespace {
constexpr size_t kPiece = 1024;        // frames mixed at a time
constexpr double kAheadSeconds = 2.0;  // voices kept for what sounds this far ahead
}  // namespace

struct TrackStream::Impl {
  Song::Plan plan;
  MusicLevel level;
  std::vector<char> wanted;
  std::vector<uint32_t> met;  // placements reaching the frames at hand
  // Voices made stay while they fit in `budget` bytes with the rest; past it, those due again
  // last go first. 0: only the voices of the next seconds are kept.
  size_t budget = 0;
  std::vector<std::vector<size_t>> starts;         // per voice: its placements' first frames
  std::vector<std::pair<size_t, uint32_t>> spare;  // (frames until due again, voice)
  float l[kPiece], r[kPiece];
  int16_t lr[2 * kPiece];

  size_t due_in(uint32_t v, size_t from) const {
    const std::vector<size_t>& s = starts[v];
    auto it = std::lower_bound(s.begin(), s.end(), from);
    return it != s.end() ? *it - from : s.front() + plan.frames - from;
  }

  // Keeps the voices that sound in frames [from, from + n + two seconds), and others made
  // before as the budget allows.
  void keep_voices_for(size_t from, size_t n) {
    const size_t N = plan.frames;
    size_t ahead = std::min(N, n + size_t(plan.rate * kAheadSeconds));
    size_t a = from, b = std::min(N, from + ahead), wrap = from + ahead > N ? from + ahead - N : 0;
    wanted.assign(plan.voices.size(), 0);
    auto want = [&](size_t x, size_t y) {
      plan.reaching(x, y, met, false);
      for (uint32_t k : met) {
        const Song::Placement& p = plan.placements[k];
        if (!wanted[p.voice] && plan.covers(p, x, y)) wanted[p.voice] = 1;
      }
    };
    want(a, b);
    if (wrap > 0) want(0, wrap);
    size_t kept = 0;
    spare.clear();
    for (uint32_t v = 0; v < plan.voices.size(); ++v) {
      if (wanted[v] && plan.voices[v].empty() && plan.sizes[v] > 0) plan.make_voice(v);
      if (!wanted[v] && !plan.voices[v].empty()) {
        if (budget == 0)
          std::vector<float>().swap(plan.voices[v]);
        else
          spare.emplace_back(due_in(v, from), v);
      }
      kept += plan.voices[v].size() * sizeof(float);
    }
    // A note that recurs only after some bars would otherwise be made again every time.
    if (kept <= budget) return;
    std::sort(spare.begin(), spare.end());
    for (; kept > budget && !spare.empty(); spare.pop_back()) {
      std::vector<float>& voice = plan.voices[spare.back().second];
      kept -= voice.size() * sizeof(float);
      std::vector<float>().swap(voice);
    }
  }
  void mix(size_t from, size_t n) {
    keep_voices_for(from, n);
    Song::render_window(plan, from, l, r, n, met);
  }
};

TrackStream::TrackStream(std::unique_ptr<Impl> impl, int rate)
    : impl_(std::move(impl)), rate_(rate) {}
TrackStream::~TrackStream() = default;

std::unique_ptr<TrackStream> TrackStream::open(std::string_view name, int rate,
                                               const std::atomic<bool>* cancel) {
  if (rate < 8000 || rate > 192000) return nullptr;
  int ms = music_length_ms(name);
  std::unique_ptr<Song> song = music_song(name);
  if (ms <= 0 || !song) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->plan = song->plan(rate, frames_for(ms, rate), false);
  impl->starts.resize(impl->plan.voices.size());
  for (const Song::Placement& p : impl->plan.placements) impl->starts[p.voice].push_back(p.at);
  for (std::vector<size_t>& s : impl->starts) std::sort(s.begin(), s.end());
  float peak = 0.0f;
  for (size_t at = 0; at < impl->plan.frames; at += kPiece) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
    size_t n = std::min(kPiece, impl->plan.frames - at);
    impl->mix(at, n);
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(impl->l[i]));
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(impl->r[i]));
  }
  impl->level = music_level(peak);
  // The pass leaves the voices of the loop's last seconds; a track waits unplayed for a long
  // time, so it holds none until it plays (the six together held fourteen megabytes).
  // Playing, it may keep voices made up to the size of the loop's own 16-bit samples: less
  // than keeping the track whole would take.
  impl->budget = impl->plan.frames * 2 * sizeof(int16_t);
  std::unique_ptr<TrackStream> s(new TrackStream(std::move(impl), rate));
  s->trim();
  return s;
}

size_t TrackStream::frames() const {
  return impl_->plan.frames;
}

size_t TrackStream::kept_bytes() const {
  size_t b = 0;
  for (const auto& v : impl_->plan.voices) b += v.size() * sizeof(float);
  return b;
}

void TrackStream::trim() {
  for (auto& v : impl_->plan.voices) std::vector<float>().swap(v);
}

void TrackStream::seek(size_t frame) {
  pos_ = frames() ? frame % frames() : 0;
}

void TrackStream::render(int16_t* out, size_t frames) {
  const size_t N = impl_->plan.frames;
  for (size_t done = 0; done < frames;) {
    if (N == 0) {
      std::fill(out + 2 * done, out + 2 * frames, int16_t(0));
      return;
    }
    size_t n = std::min({kPiece, frames - done, N - pos_});
    impl_->mix(pos_, n);
    music_to_pcm(impl_->l, impl_->r, n, impl_->level, out + 2 * done);
    done += n;
    pos_ = (pos_ + n) % N;
  }
}

void TrackStream::render(float* out, size_t frames) {
  for (size_t done = 0; done < frames;) {
    size_t n = std::min(kPiece, frames - done);
    render(impl_->lr, n);
    for (size_t i = 0; i < 2 * n; ++i) out[2 * done + i] = float(impl_->lr[i]) / 32768.0f;
    done += n;
  }
}

}  // namespace cubi::synth
