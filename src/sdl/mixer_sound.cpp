// The game's sound through SDL2_mixer: effects are synthesized by a worker from start-up on
// (one the game plays before the worker has it is made there and then) and played on
// channels; the music tracks are streams, mixed in pieces a little ahead of playback by a
// feeder thread and handed to the mixer's music hook, so no track is ever held whole. Each
// sound has a channel (or stream) of its own, so nothing cuts off anything else. A device
// that does not take 16-bit stereo gets every track rendered whole and converted instead.
#include "sdl/mixer_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <vector>

#include "synth/synth.h"
#include "synth/voices.h"

namespace cubi {

namespace {

// A 16-bit stereo PCM buffer as a WAV file in memory, for SDL to convert to the device's
// format when that is not ours.
std::vector<Uint8> wav_of(const synth::Pcm& p) {
  const Uint32 data = Uint32(p.lr.size() * 2);
  std::vector<Uint8> w(44 + data);
  auto u32 = [&](size_t at, Uint32 v) {
    for (int i = 0; i < 4; ++i) w[at + size_t(i)] = Uint8(v >> (8 * i));
  };
  auto u16 = [&](size_t at, Uint16 v) {
    w[at] = Uint8(v);
    w[at + 1] = Uint8(v >> 8);
  };
  std::memcpy(&w[0], "RIFF", 4);
  u32(4, 36 + data);
  std::memcpy(&w[8], "WAVEfmt ", 8);
  u32(16, 16);
  u16(20, 1);  // PCM
  u16(22, 2);
  u32(24, Uint32(p.rate));
  u32(28, Uint32(p.rate) * 4);
  u16(32, 4);
  u16(34, 16);
  std::memcpy(&w[36], "data", 4);
  u32(40, data);
  for (size_t i = 0; i < p.lr.size(); ++i) u16(44 + 2 * i, Uint16(p.lr[i]));
  return w;
}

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

class SdlChannels : public synth::Channels {
 public:
  std::vector<Mix_Chunk*> chunks;
  std::vector<Streamed*> streams;  // per sound: its stream, or null
  std::function<void()> wake_feeder;
  bool start(int channel, int chunk, bool loop) override {
    if (Streamed* t = stream_of(chunk)) {
      t->loop = loop;
      t->want.fetch_add(1);
      t->active = true;
      wake_feeder();
      return true;
    }
    if (chunk < 0 || size_t(chunk) >= chunks.size() || !chunks[size_t(chunk)]) return false;
    return Mix_PlayChannel(channel, chunks[size_t(chunk)], loop ? -1 : 0) >= 0;
  }
  void halt(int channel) override {
    if (Streamed* t = stream_of(channel)) {
      t->active = false;
      return;
    }
    Mix_HaltChannel(channel);
  }
  bool busy(int channel) override {
    if (Streamed* t = stream_of(channel)) return t->active;
    return Mix_Playing(channel) != 0;
  }
  int chunk_on(int channel) override {
    if (stream_of(channel)) return channel;  // a stream plays only its own track
    Mix_Chunk* c = Mix_GetChunk(channel);
    for (size_t i = 0; i < chunks.size(); ++i)
      if (c && chunks[i] == c) return int(i);
    return -1;
  }

 private:
  Streamed* stream_of(int s) const {
    return s >= 0 && size_t(s) < streams.size() ? streams[size_t(s)] : nullptr;
  }
};

class MixerSound : public SoundOut {
 public:
  // Silent: the frame clock answers, no mixer call is ever made.
  explicit MixerSound(const Registry& reg) : voices_(reg, nullptr) {}

  MixerSound(const Registry& reg, int rate, Uint16 format, int channels)
      : voices_(reg, &mixer_, std::vector<bool>(reg.sound_count(), false)),
        raw_(format == AUDIO_S16SYS && channels == 2),
        open_(true) {
    const size_t n = reg.sound_count();
    Mix_AllocateChannels(int(n));
    Mix_ReserveChannels(int(n));  // nobody else may take a sound's channel
    mixer_.chunks.assign(n, nullptr);
    pcm_.resize(n);
    effect_of_.assign(n, nullptr);
    for (size_t s = 0; s < n; ++s) {
      const SoundDef& d = reg.sound_def(SoundId(s));
      if (d.music) {
        tracks_.emplace_back(SoundId(s), d.name);
      } else {
        effects_.emplace_back(SoundId(s), d.name);
        effect_of_[s] = &effects_.back();
      }
    }
    // The effects are short (the longest takes ten milliseconds): a worker makes them one
    // after another, the eye logo's thunder and the buttons' click first, while the first
    // frames are shown. Each joins the mixer as it is done (see adopt_finished).
    rate_ = rate;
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
    if (raw_) {
      start_streams(rate);
      return;
    }
    // Low priority and fewer than the cores, so the game's own thread keeps its frame rate.
    int cores = int(std::thread::hardware_concurrency());
    int workers = std::clamp(cores - 1, 1, kMusicWorkers);
    for (int w = 0; w < workers; ++w)
      workers_.emplace_back([this, rate] {
        SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
        for (size_t k; (k = next_track_.fetch_add(1)) < tracks_.size();) {
          Track& t = tracks_[k];
          t.pcm = synth::render(t.name, rate);
          t.chunk = make_chunk(t.id, t.pcm);  // a conversion, if any, is done here too
#ifdef __GLIBC__
          ::malloc_trim(0);  // the rendering's scratch buffers go back to the system
#endif
          t.ready.store(true, std::memory_order_release);
        }
      });
  }

  ~MixerSound() override {
    if (!open_) return;
    effects_stop_ = true;
    if (effect_worker_.joinable()) effect_worker_.join();
    for (Effect& e : effects_)
      if (!e.attached && e.state.load(std::memory_order_acquire) == kMade && e.chunk)
        mixer_.chunks[size_t(e.id)] = e.chunk;  // freed below
    if (raw_) {
      cancel_open_ = true;
      Mix_HookMusic(nullptr, nullptr);
      {
        std::lock_guard<std::mutex> g(feed_m_);
        quit_ = true;
      }
      feed_cv_.notify_all();
      if (opener_.joinable()) opener_.join();
      if (feeder_.joinable()) feeder_.join();
    }
    next_track_ = tracks_.size();  // workers finish the track in hand and stop
    for (auto& w : workers_) w.join();
    for (Track& t : tracks_)
      if (!t.taken && t.chunk) mixer_.chunks[size_t(t.id)] = t.chunk;  // freed below
    Mix_HaltChannel(-1);
    for (Mix_Chunk* c : mixer_.chunks)
      if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
  }

  void play(SoundId s, bool loop) override {
    need(s);
    voices_.play(s, loop);
  }
  void stop(SoundId s) override {
    voices_.stop(s);
  }
  bool playing(SoundId s) override {
    return voices_.playing(s);
  }
  void advance(int64_t frame) override {
    voices_.advance(frame);
    adopt_finished();
  }

 private:
  struct Track {
    Track(SoundId s, std::string n) : id(s), name(std::move(n)) {}
    SoundId id;
    std::string name;
    synth::Pcm pcm;  // played in place when the device takes our format
    Mix_Chunk* chunk = nullptr;
    std::atomic<bool> ready{false};
    bool taken = false;
  };
  // An effect, made by the worker or, when the game plays it first, by the game's thread.
  enum { kPending, kMaking, kMade };
  struct Effect {
    Effect(SoundId s, std::string n) : id(s), name(std::move(n)) {}
    SoundId id;
    std::string name;
    std::atomic<int> state{kPending};
    Mix_Chunk* chunk = nullptr;  // set before state becomes kMade
    bool attached = false;       // game thread: on the mixer
  };

  // Either thread: the effect's samples and chunk.
  void make_effect(Effect& e, int rate) {
    pcm_[size_t(e.id)] = synth::render(e.name, rate);
    e.chunk = make_chunk(e.id, pcm_[size_t(e.id)]);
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
    if ((mixer_.chunks[size_t(e.id)] = e.chunk)) voices_.attach(e.id);
  }

  // One worker: each track's float scratch is several times its samples, and tracks rendered
  // side by side would push the game's peak memory past 100 MB.
  static constexpr int kMusicWorkers = 1;

  // ---- music as streams (the device takes 16-bit stereo) ----

  // Frames the feeder keeps mixed ahead of playback, and how often it looks: each look is a
  // thread woken, which costs more than the mixing of a few pieces, so it looks seldom and
  // keeps well ahead. (In whole pieces, as the stream mixes them. The ring's size is not
  // heard: a start or a stop takes effect at once whatever it holds.)
  static constexpr size_t kAheadFrames = 32768;  // 0.74 s at 44.1 kHz, topped up every 300 ms
  static constexpr int kLookMs = 300;
  static constexpr size_t kPiece = 1024;

  void start_streams(int rate) {
    // The menu music first: it is the first to play.
    std::vector<size_t> order;
    for (size_t k = 0; k < tracks_.size(); ++k) {
      streamed_.emplace_back(tracks_[k].id, tracks_[k].name);
      order.push_back(k);
    }
    std::stable_partition(order.begin(), order.end(),
                          [&](size_t k) { return tracks_[k].name == "Main_Screen_Music"; });
    mixer_.streams.assign(mixer_.chunks.size(), nullptr);
    for (Streamed& t : streamed_) mixer_.streams[size_t(t.id)] = &t;
    mixer_.wake_feeder = [this] {
      {
        std::lock_guard<std::mutex> g(feed_m_);
        wake_ = true;
      }
      feed_cv_.notify_all();
    };
    Mix_HookMusic(&MixerSound::music_hook, this);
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

  // The audio thread: the music part of the mix, before the channels are added to it.
  static void music_hook(void* self, Uint8* out, int bytes) {
    auto* me = static_cast<MixerSound*>(self);
    std::memset(out, 0, size_t(bytes));
    auto* o = reinterpret_cast<int16_t*>(out);
    const size_t frames = size_t(bytes) / 4;
    for (Streamed& t : me->streamed_) {
      if (!t.active) continue;
      std::lock_guard<std::mutex> g(t.m);
      if (t.gen != t.want.load() || t.ring.empty()) continue;  // not mixed for this start yet
      size_t k = std::min(frames, t.fill);
      for (size_t i = 0; i < k; ++i) {
        size_t r = (t.read + i) % kAheadFrames;
        for (int c = 0; c < 2; ++c) {
          int v = o[2 * i + size_t(c)] + t.ring[2 * r + size_t(c)];
          o[2 * i + size_t(c)] = int16_t(std::clamp(v, -32768, 32767));
        }
      }
      t.read = (t.read + k) % kAheadFrames;
      t.fill -= k;
      if (t.fill == 0 && t.ended) t.active = false;
    }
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
    for (Track& t : tracks_) {
      if (t.taken || !t.ready.load(std::memory_order_acquire)) continue;
      t.taken = true;
      if ((mixer_.chunks[size_t(t.id)] = t.chunk)) voices_.attach(t.id);
    }
  }

  // The mixer's chunk for a rendered sound. In our own format the samples are played where
  // they are (pcm must then live as long as the chunk); otherwise SDL converts a WAV copy.
  Mix_Chunk* make_chunk(SoundId s, synth::Pcm& pcm) const {
    if (pcm.lr.empty()) return nullptr;
    Mix_Chunk* c = nullptr;
    if (raw_) {
      c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.lr.data()), Uint32(pcm.lr.size() * 2));
    } else {
      std::vector<Uint8> wav = wav_of(pcm);
      c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
      pcm = {};  // the chunk has its own converted copy
    }
    if (!c) std::fprintf(stderr, "cubimora: sound %d not loaded (%s)\n", int(s), Mix_GetError());
    return c;
  }

  SdlChannels mixer_;
  synth::MixerVoices voices_;
  std::vector<synth::Pcm> pcm_;  // the effects' samples (each written by whoever makes it)
  std::deque<Effect> effects_;
  std::vector<Effect*> effect_of_;  // per sound: its effect, or null (a track)
  std::thread effect_worker_;
  std::atomic<bool> effects_stop_{false};
  int rate_ = 0;
  std::deque<Track> tracks_;  // a deque: a Track holds an atomic and cannot move
  std::deque<Streamed> streamed_;
  std::thread opener_, feeder_;
  std::mutex feed_m_;
  std::condition_variable feed_cv_;
  bool quit_ = false, wake_ = false;  // guarded by feed_m_
  std::atomic<bool> cancel_open_{false};
  std::atomic<size_t> next_track_{0};
  std::vector<std::thread> workers_;
  bool raw_ = false;
  bool open_ = false;
};

// With no sound card the ALSA library writes a screenful of its own errors while the device
// is tried; those are hushed, and the one line below says what happened.
bool open_audio_quietly() {
#ifdef __unix__
  std::fflush(stderr);
  int saved = ::dup(2), null = ::open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) ::dup2(null, 2);
#endif
  bool ok = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
#ifdef __unix__
  if (saved >= 0 && null >= 0) ::dup2(saved, 2);
  if (saved >= 0) ::close(saved);
  if (null >= 0) ::close(null);
#endif
  return ok;
}

}  // namespace

std::unique_ptr<SoundOut> make_mixer_sound(const Registry& reg) {
  // The front end has already said so when the audio subsystem would not start.
  if (!SDL_WasInit(SDL_INIT_AUDIO)) return std::make_unique<MixerSound>(reg);
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    std::fprintf(stderr, "cubimora: audio driver \"dummy\": playing silently\n");
    return std::make_unique<MixerSound>(reg);
  }
  if (!open_audio_quietly()) {
    std::fprintf(stderr, "cubimora: no sound (%s); playing silently\n", Mix_GetError());
    return std::make_unique<MixerSound>(reg);
  }
  // The device may have been opened in another format: render at its rate, convert if need be.
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || rate < 8000) {
    std::fprintf(stderr, "cubimora: no sound (%s); playing silently\n", Mix_GetError());
    Mix_CloseAudio();
    return std::make_unique<MixerSound>(reg);
  }
  return std::make_unique<MixerSound>(reg, rate, format, channels);
}

}  // namespace cubi
