// The game's sound through SDL2_mixer: effects are synthesized at start-up, the music tracks on
// background threads (each joins the mixer as it is done, within a fraction of a second).
// Each sound has a channel of its own, so nothing cuts off anything else.
#include "sdl/mixer_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __unix__
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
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

class SdlChannels : public synth::Channels {
 public:
  std::vector<Mix_Chunk*> chunks;
  bool start(int channel, int chunk, bool loop) override {
    if (chunk < 0 || size_t(chunk) >= chunks.size() || !chunks[size_t(chunk)]) return false;
    return Mix_PlayChannel(channel, chunks[size_t(chunk)], loop ? -1 : 0) >= 0;
  }
  void halt(int channel) override { Mix_HaltChannel(channel); }
  bool busy(int channel) override { return Mix_Playing(channel) != 0; }
  int chunk_on(int channel) override {
    Mix_Chunk* c = Mix_GetChunk(channel);
    for (size_t i = 0; i < chunks.size(); ++i)
      if (c && chunks[i] == c) return int(i);
    return -1;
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
    std::vector<std::string> effects;
    std::vector<SoundId> effect_ids;
    for (size_t s = 0; s < n; ++s) {
      const SoundDef& d = reg.sound_def(SoundId(s));
      if (d.music) {
        tracks_.emplace_back(SoundId(s), d.name);
      } else {
        effects.push_back(d.name);
        effect_ids.push_back(SoundId(s));
      }
    }
    // The effects are short: render them now. The tracks follow on background workers, the
    // menu music first; each joins the mixer as it is done (see adopt_finished).
    auto done = synth::render_all(effects, rate, 3);
    for (size_t i = 0; i < done.size(); ++i) {
      SoundId id = effect_ids[i];
      pcm_[size_t(id)] = std::move(done[i]);
      if ((mixer_.chunks[size_t(id)] = make_chunk(id, pcm_[size_t(id)]))) voices_.attach(id);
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
  // One worker: each track's float scratch is several times its samples, and tracks rendered
  // side by side would push the game's peak memory past 100 MB.
  static constexpr int kMusicWorkers = 1;

  void adopt_finished() {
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
  std::vector<synth::Pcm> pcm_;  // the effects' samples
  std::deque<Track> tracks_;     // a deque: a Track holds an atomic and cannot move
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
