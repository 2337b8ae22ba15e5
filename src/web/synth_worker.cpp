// The page's sound worker: the same program, started in a Web Worker without its main, makes
// every sample there, so the synthesiser never holds up a frame. An effect is rendered whole
// (it is short); a music track streams, a small piece at a time, as the page asks for more.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "synth/synth.h"

namespace {

// The worker's own state (it has no game): the open tracks and the last samples handed out.
struct Worker {
  std::map<int, std::unique_ptr<cubi::synth::TrackStream>> tracks;
  std::vector<int16_t> out;
};

Worker& worker() {
  static Worker w;
  return w;
}

}  // namespace

extern "C" {

// An effect's samples (interleaved 16-bit stereo); *frames says how many, 0 when the name is
// no effect. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const int16_t* cubimora_synth_effect(const char* name, int rate, int* frames) {
  cubi::synth::Pcm pcm = cubi::synth::render(name, rate);
  worker().out = std::move(pcm.lr);
  *frames = int(worker().out.size() / 2);
  return worker().out.data();
}

// Opens track `name` for slot id from its beginning; 0 when the name is no track.
EMSCRIPTEN_KEEPALIVE int cubimora_synth_open(int id, const char* name, int rate) {
  auto s = cubi::synth::TrackStream::open(name, rate);
  if (!s) return 0;
  worker().tracks[id] = std::move(s);
  return 1;
}

// The next `frames` of slot id's track, looping at its end; null when it is not open.
EMSCRIPTEN_KEEPALIVE const int16_t* cubimora_synth_next(int id, int frames) {
  auto it = worker().tracks.find(id);
  if (it == worker().tracks.end() || frames <= 0) return nullptr;
  worker().out.resize(size_t(frames) * 2);
  it->second->render(worker().out.data(), size_t(frames));
  return worker().out.data();
}

EMSCRIPTEN_KEEPALIVE void cubimora_synth_close(int id) {
  worker().tracks.erase(id);
}

}  // extern "C"
