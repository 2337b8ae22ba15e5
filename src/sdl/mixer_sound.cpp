// The game's sound on SDL's audio device: effects are synthesized by a worker from start-up on
// (one the game plays before the worker has it is made there and then) and played on
// channels; the music tracks are streams, mixed in pieces a little ahead of playback by a
// feeder thread, so no track is ever held whole. Each sound has a channel (or stream) of its
// own, so nothing cuts off anything else. The device is always fed 16-bit stereo at its own
// rate; SDL converts for a device with other channels.
#include "sdl/mixer_sound.h"

#include <SDL.h>
#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdl/channel_mix.h"
#include "synth/synth.h"
#include "synth/voices.h"

namespace cubi {

namespace {

// A music track as a stream: the feeder thread mixes it into `ring` ahead of playback, the
// audio thread takes from the ring. `want` counts the game's starts; the ring holds samples
// of start number `gen`, and only when the two agree does the audio thread play them.
struct Streamed {
  Streamed(SoundId s, std::string n) : id(s), name(std::move(n)) {}
  SoundId id;
  std::string name;
  std::unique_ptr<synth::TrackStream> stream;  // the feeder's alone, once `ready`
  std::atomic<bool> ready{false};
  std::atomic<bool> active{false};  // started and not stopped (or, not looping, not ended)
  std::atomic<bool> loop{true};
  std::atomic<uint64_t> want{0};
  bool trimmed = true;  // feeder: the stream's voices let go since it last played
  size_t produced = 0;  // feeder: frames made since the start, for a track not looping
  std::mutex m;         // guards the ring
  std::vector<int16_t> ring;
  size_t read = 0, fill = 0;
  uint64_t gen = 0;
  bool ended = false;     // no more frames will come for this start
  bool attached = false;  // game thread: the voices know it is on the mixer
};

// The channels as the voices see them: an effect's channel on the device's mixer, a track's
// stream. The device's lock is held around every change the audio thread could see half made.
class SdlChannels : public synth::Channels {
 public:
  SDL_AudioDeviceID device = 0;
  ChannelMix mix{0};
  std::vector<const synth::Pcm*> sounds;  // per sound: its samples once made, or null
  std::vector<int> on;                    // per channel: the sound last started there, or -1
  std::vector<Streamed*> streams;         // per sound: its stream, or null
  std::function<void()> wake_feeder;
  bool start(int channel, int chunk, bool loop) override {
    if (Streamed* t = stream_of(chunk)) {
      t->loop = loop;
      t->want.fetch_add(1);
      t->active = true;
      wake_feeder();
      return true;
    }
    if (chunk < 0 || size_t(chunk) >= sounds.size() || !sounds[size_t(chunk)]) return false;
    const synth::Pcm& p = *sounds[size_t(chunk)];
    SDL_LockAudioDevice(device);
    bool ok = mix.play(channel, p.lr.data(), p.lr.size(), loop);
    SDL_UnlockAudioDevice(device);
    if (ok) on[size_t(channel)] = chunk;
    return ok;
  }
  void halt(int channel) override {
    if (Streamed* t = stream_of(channel)) {
      t->active = false;
      return;
    }
    SDL_LockAudioDevice(device);
    mix.halt(channel);
    SDL_UnlockAudioDevice(device);
  }
  bool busy(int channel) override {
    if (Streamed* t = stream_of(channel)) return t->active;
    SDL_LockAudioDevice(device);
    bool b = mix.playing(channel);
    SDL_UnlockAudioDevice(device);
    return b;
  }
  int chunk_on(int channel) override {
    if (stream_of(channel)) return channel;  // a stream plays only its own track
    return channel >= 0 && size_t(channel) < on.size() ? on[size_t(channel)] : -1;
  }

 private:
  Streamed* stream_of(int s) const {
    return s >= 0 && size_t(s) < streams.size() ? streams[size_t(s)] : nullptr;
  }
};

class MixerSound : public SoundOut {
 public:
  // Opens the audio device when `with_device` and one will open; without one the game plays
  // silently and the frame clock answers.
  MixerSound(const Registry& reg, bool with_device)
      : device_(with_device ? open_device(this, rate_) : 0),
        voices_(reg, device_ ? &mixer_ : nullptr, std::vector<bool>(reg.sound_count(), false)) {
    if (!device_) return;
    const size_t n = reg.sound_count();
    mixer_.device = device_;
    mixer_.mix = ChannelMix(n);
    mixer_.sounds.assign(n, nullptr);
    mixer_.on.assign(n, -1);
    pcm_.resize(n);
    effect_of_.assign(n, nullptr);
    std::vector<std::pair<SoundId, std::string>> tracks;
    for (size_t s = 0; s < n; ++s) {
      const SoundDef& d = reg.sound_def(SoundId(s));
      if (d.music) {
        tracks.emplace_back(SoundId(s), d.name);
      } else {
        effects_.emplace_back(SoundId(s), d.name);
        effect_of_[s] = &effects_.back();
      }
    }
    // The effects are short (the longest takes ten milliseconds): a worker makes them one
    // after another, the eye logo's thunder and the buttons' click first, while the first
    // frames are shown. Each joins the mixer as it is done (see adopt_finished).
    const int rate = rate_;
    std::vector<Effect*> order;
    for (Effect& e : effects_) order.push_back(&e);
    std::stable_partition(order.begin(), order.end(), [](const Effect* e) {
      return e->name == "Thunder" || e->name == "clickbuttons";
    });
    effect_worker_ = std::thread([this, rate, order] {
      for (Effect* e : order) {
        if (effects_stop_) return;
        int pending = kPending;
        if (e->state.compare_exchange_strong(pending, kMaking)) make_effect(*e, rate);
      }
    });
    start_streams(tracks, rate);
    SDL_PauseAudioDevice(device_, 0);
  }

  ~MixerSound() override {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // the audio thread is gone once this returns
    effects_stop_ = true;
    if (effect_worker_.joinable()) effect_worker_.join();
    cancel_open_ = true;
    {
      std::lock_guard<std::mutex> g(feed_m_);
      quit_ = true;
    }
    feed_cv_.notify_all();
    if (opener_.joinable()) opener_.join();
    if (feeder_.joinable()) feeder_.join();
  }

  void play(SoundId s, bool loop) override {
    need(s);
    voices_.play(s, loop);
  }
  void stop(SoundId s) override { voices_.stop(s); }
  bool playing(SoundId s) override { return voices_.playing(s); }
  void advance(int64_t frame) override {
    voices_.advance(frame);
    adopt_finished();
  }

  // On the device's mixer itself (not the frame clock): sound s is sounding now.
  bool sounding(SoundId s) {
    const int ch = synth::MixerVoices::channel_of(s);
    return mixer_.busy(ch) && mixer_.chunk_on(ch) == int(s);
  }

 private:
  // An effect, made by the worker or, when the game plays it first, by the game's thread.
  enum { kPending, kMaking, kMade };
  struct Effect {
    Effect(SoundId s, std::string n) : id(s), name(std::move(n)) {}
    SoundId id;
    std::string name;
    std::atomic<int> state{kPending};  // kMade once pcm_[id] holds its samples
    bool attached = false;             // game thread: on the mixer
  };

  // Either thread: the effect's samples.
  void make_effect(Effect& e, int rate) {
    pcm_[size_t(e.id)] = synth::render(e.name, rate);
    e.state.store(kMade, std::memory_order_release);
  }
  // The game plays `s`: an effect not made yet is made now (or, while the worker is at it,
  // waited for: a few milliseconds at most), so even the first click sounds.
  void need(SoundId s) {
    Effect* e = size_t(s) < effect_of_.size() ? effect_of_[size_t(s)] : nullptr;
    if (!e || e->attached) return;
    int pending = kPending;
    if (e->state.compare_exchange_strong(pending, kMaking))
      make_effect(*e, rate_);
    else
      while (e->state.load(std::memory_order_acquire) != kMade) std::this_thread::yield();
    attach_effect(*e);
  }
  void attach_effect(Effect& e) {
    e.attached = true;
    const synth::Pcm& p = pcm_[size_t(e.id)];
    if (p.lr.empty()) return;  // nothing to hear: the frame clock answers for it
    mixer_.sounds[size_t(e.id)] = &p;
    voices_.attach(e.id);
  }

  // ---- music as streams ----

  // Frames the feeder keeps mixed ahead of playback, and how often it looks: each look is a
  // thread woken, which costs more than the mixing of a few pieces, so it looks seldom and
  // keeps well ahead. (In whole pieces, as the stream mixes them. The ring's size is not
  // heard: a start or a stop takes effect at once whatever it holds.)
  static constexpr size_t kAheadFrames = 32768;  // 0.74 s at 44.1 kHz, topped up every 300 ms
  static constexpr int kLookMs = 300;
  static constexpr size_t kPiece = 1024;

  void start_streams(const std::vector<std::pair<SoundId, std::string>>& tracks, int rate) {
    // The menu music first: it is the first to play.
    std::vector<size_t> order;
    for (size_t k = 0; k < tracks.size(); ++k) {
      streamed_.emplace_back(tracks[k].first, tracks[k].second);
      order.push_back(k);
    }
    std::stable_partition(order.begin(), order.end(),
                          [&](size_t k) { return tracks[k].second == "Main_Screen_Music"; });
    mixer_.streams.assign(mixer_.sounds.size(), nullptr);
    for (Streamed& t : streamed_) mixer_.streams[size_t(t.id)] = &t;
    mixer_.wake_feeder = [this] {
      {
        std::lock_guard<std::mutex> g(feed_m_);
        wake_ = true;
      }
      feed_cv_.notify_all();
    };
    // Opening a stream is a pass over its whole loop: one track after another, on a thread
    // of its own so the tracks already open keep being fed. (Not at a low priority: on a busy
    // machine such a thread starves, and the music with it.)
    opener_ = std::thread([this, rate, order] {
      for (size_t k : order) {
        if (stopping()) return;
        Streamed& t = streamed_[k];
        t.stream = synth::TrackStream::open(t.name, rate, &cancel_open_);
        if (!t.stream) continue;
        {
          std::lock_guard<std::mutex> g(t.m);
          t.ring.assign(2 * kAheadFrames, 0);
        }
        t.ready.store(true, std::memory_order_release);
      }
    });
    feeder_ = std::thread([this] {
      for (;;) {
        bool any = feed_all();
        std::unique_lock<std::mutex> g(feed_m_);
        if (quit_) return;
        // Nothing playing: sleep until a start; else top up again well before the ring runs dry.
        feed_cv_.wait_for(g, std::chrono::milliseconds(any ? kLookMs : 500),
                          [this] { return quit_ || wake_; });
        wake_ = false;
      }
    });
  }
  bool stopping() {
    std::lock_guard<std::mutex> g(feed_m_);
    return quit_;
  }

  // Tops every playing stream's ring up; a stream that stopped lets its voices go. True when
  // a stream is playing.
  bool feed_all() {
    int16_t piece[2 * kPiece];
    bool any = false;
    for (Streamed& t : streamed_) {
      if (!t.ready.load(std::memory_order_acquire)) continue;
      if (!t.active) {
        if (!t.trimmed) t.stream->trim();
        t.trimmed = true;
        continue;
      }
      any = true;
      t.trimmed = false;
      uint64_t want = t.want.load();
      {
        std::lock_guard<std::mutex> g(t.m);
        if (t.gen != want) {  // a new start: from the loop's beginning
          t.gen = want;
          t.read = t.fill = 0;
          t.ended = false;
          t.produced = 0;
          t.stream->seek(0);
        }
        if (t.ended) continue;
      }
      const size_t N = t.stream->frames();
      for (;;) {
        size_t room;
        {
          std::lock_guard<std::mutex> g(t.m);
          room = kAheadFrames - t.fill;
        }
        size_t n = std::min(room, kPiece);
        if (t.loop && n < kPiece) break;
        if (!t.loop) n = std::min(n, N - std::min(N, t.produced));
        if (n == 0) break;
        t.stream->render(piece, n);
        t.produced += n;
        std::lock_guard<std::mutex> g(t.m);
        if (t.gen != t.want.load()) break;  // started again meanwhile: the next round
        size_t w = (t.read + t.fill) % kAheadFrames;
        for (size_t i = 0; i < n; ++i) {
          t.ring[2 * w] = piece[2 * i];
          t.ring[2 * w + 1] = piece[2 * i + 1];
          w = w + 1 == kAheadFrames ? 0 : w + 1;
        }
        t.fill += n;
        if (!t.loop && t.produced >= N) t.ended = true;
        if (room <= kPiece) break;
      }
    }
    return any;
  }

  // The audio thread: the music first, each stream added in turn, then the effects' channels.
  static void fill_device(void* self, Uint8* out, int bytes) {
    auto* me = static_cast<MixerSound*>(self);
    std::memset(out, 0, size_t(bytes));
    auto* o = reinterpret_cast<int16_t*>(out);
    const size_t frames = size_t(bytes) / 4;
    for (Streamed& t : me->streamed_) {
      if (!t.active) continue;
      std::lock_guard<std::mutex> g(t.m);
      if (t.gen != t.want.load() || t.ring.empty()) continue;  // not mixed for this start yet
      size_t k = std::min(frames, t.fill);
      // At full volume: each sum clamped, as the effects are. The ring wraps at most once.
      size_t first = std::min(k, kAheadFrames - t.read);
      mix_s16(o, &t.ring[2 * t.read], 2 * first, kMixMaxVolume);
      mix_s16(o + 2 * first, t.ring.data(), 2 * (k - first), kMixMaxVolume);
      t.read = (t.read + k) % kAheadFrames;
      t.fill -= k;
      if (t.fill == 0 && t.ended) t.active = false;
    }
    me->mixer_.mix.mix(o, 2 * frames);
  }

  void adopt_finished() {
    for (Effect& e : effects_)
      if (!e.attached && e.state.load(std::memory_order_acquire) == kMade) attach_effect(e);
    for (Streamed& t : streamed_) {
      if (t.ready.load(std::memory_order_acquire) && !t.attached) {
        t.attached = true;
        voices_.attach(t.id);
      }
    }
  }

  static SDL_AudioDeviceID open_device(MixerSound* self, int& rate);

  // In this order: the device opens before the voices are told whether there is a mixer.
  SdlChannels mixer_;
  int rate_ = 0;
  SDL_AudioDeviceID device_ = 0;
  synth::MixerVoices voices_;
  std::vector<synth::Pcm> pcm_;     // the effects' samples (each written by whoever makes it)
  std::deque<Effect> effects_;      // a deque: an Effect holds an atomic and cannot move
  std::vector<Effect*> effect_of_;  // per sound: its effect, or null (a track)
  std::thread effect_worker_;
  std::atomic<bool> effects_stop_{false};
  std::deque<Streamed> streamed_;
  std::thread opener_, feeder_;
  std::mutex feed_m_;
  std::condition_variable feed_cv_;
  bool quit_ = false, wake_ = false;  // guarded by feed_m_
  std::atomic<bool> cancel_open_{false};
};

// The device plays our 16-bit stereo at its own rate, in 1024-frame buffers (23 ms at
// 44.1 kHz: an effect is heard that soon after the game plays it). It opens paused: nothing
// is asked of `self` before the constructor starts it.
SDL_AudioDeviceID MixerSound::open_device(MixerSound* self, int& rate) {
  // The front end has already said so when the audio subsystem would not start.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) return 0;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    std::fprintf(stderr, "cubimora: audio driver \"dummy\": playing silently\n");
    return 0;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &MixerSound::fill_device;
  want.userdata = self;
  // With no sound card the ALSA library writes a screenful of its own errors while the device
  // is tried; those are hushed, and the one line below says what happened.
#ifdef __unix__
  std::fflush(stderr);
  int saved = ::dup(2), null = ::open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) ::dup2(null, 2);
#endif
  SDL_AudioDeviceID d =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
#ifdef __unix__
  if (saved >= 0 && null >= 0) ::dup2(saved, 2);
  if (saved >= 0) ::close(saved);
  if (null >= 0) ::close(null);
#endif
  if (!d) {
    std::fprintf(stderr, "cubimora: no sound (%s); playing silently\n", SDL_GetError());
    return 0;
  }
  if (have.freq < 8000) {
    std::fprintf(stderr, "cubimora: no sound (a device at %d Hz); playing silently\n", have.freq);
    SDL_CloseAudioDevice(d);
    return 0;
  }
  rate = have.freq;
  return d;
}

}  // namespace

std::unique_ptr<SoundOut> make_mixer_sound(const Registry& reg) {
  return std::make_unique<MixerSound>(reg, true);
}

bool sounding_on_device(SoundOut& sound, SoundId s) {
  auto* m = dynamic_cast<MixerSound*>(&sound);
  return m && m->sounding(s);
}

}  // namespace cubi
