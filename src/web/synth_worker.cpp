// The page's worker: the same program, started in a Web Worker without its main, makes every
// sample and paints the art there, so neither holds up a frame. An effect is rendered whole
// (it is short); a music track streams, a small piece at a time, as the page asks for more;
// a backdrop layer or a sprite frame is painted and handed over.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/modules.h"
#include "look/compositor.h"
#include "look/stb_text.h"
#include "synth/synth.h"

namespace {

// The worker's own state (it has no game): the open tracks and the last samples handed out.
struct Worker {
  std::map<int, std::unique_ptr<cubi::synth::TrackStream>> tracks;
  std::vector<int16_t> out;
  cubi::StbText text;  // the labels of buttons and panels
  std::unique_ptr<cubi::Compositor> art;
  cubi::Canvas painted;
};

Worker& worker() {
  static Worker w;
  return w;
}

cubi::Compositor& art() {
  Worker& w = worker();
  if (!w.art) {
    std::string error;
    // The faces come with the page's data, which the worker loads too.
    if (!w.text.open(cubi::font_folder("/fonts"), error))
      std::printf("cubimora: %s; the art has no labels\n", error.c_str());
    w.art = std::make_unique<cubi::Compositor>(cubi::game_registry(), w.text);
  }
  return *w.art;
}

const uint32_t* hand_over(cubi::Canvas c, int* size) {
  Worker& w = worker();
  w.painted = std::move(c);
  size[0] = w.painted.w();
  size[1] = w.painted.h();
  return w.painted.pixels().data();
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

// Backdrop `layer` painted `detail` times as fine: its ARGB words, its size in size[0..1].
// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint32_t* cubimora_backdrop(int layer, int detail, int* size) {
  return hand_over(art().paint_backdrop(layer, detail), size);
}

// Frame `frame` of sprite `sprite` (without its label when `bare`), the same way.
EMSCRIPTEN_KEEPALIVE const uint32_t* cubimora_sprite(int sprite, int frame, int bare, int detail,
                                                     int* size) {
  return hand_over(art().paint_sprite_frame(cubi::SpriteId(sprite), frame, bare != 0, detail),
                   size);
}

}  // extern "C"
