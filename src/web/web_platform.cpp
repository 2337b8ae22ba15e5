// The browser's platform: calls into the page's JavaScript library (library.js).
#include "web/web_platform.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
char* js_store_get(const char* key, int* len);
int js_store_set(const char* key, const char* data, int len, char* why, int why_len);
int js_store_remove(const char* key);
int js_store_probe(char* why, int why_len);
void js_vibrate(int ms);
void js_keep_awake(int on);
void js_audio_catalog(int id, const char* name, int music);
void js_audio_play(int id);
void js_audio_stop(int id);
void js_music_start(int id);
}

namespace cubi {

// ---------------------------------------------------------------- saves

WebStorage::WebStorage(std::string prefix) : prefix_(std::move(prefix)) {
  // Refused at once (private mode, no room): said before the first menu, not at a save.
  char why[128] = "";
  if (!js_store_probe(why, int(sizeof why))) refuse(why[0] ? why : "storage refused");
}

void WebStorage::refuse(const std::string& why) {
  if (!usable_) return;
  usable_ = false;
  std::printf(
      "cubimora: the browser will not store files (%s); settings and scores will not "
      "be saved\n",
      why.c_str());
  std::fflush(stdout);
}

bool WebStorage::read(const std::string& name, std::string& out) {
  out.clear();
  if (usable_) {
    int len = 0;
    char* p = js_store_get(key(name).c_str(), &len);
    if (!p) return false;
    out.assign(p, size_t(len));
    std::free(p);
    memory_[name] = out;
    return true;
  }
  auto it = memory_.find(name);
  if (it == memory_.end()) return false;
  out = it->second;
  return true;
}

bool WebStorage::write(const std::string& name, const std::string& data) {
  // The memory copy answers this visit's reads once the browser has refused.
  memory_[name] = data;
  if (!usable_) return false;
  char why[128] = "";
  if (js_store_set(key(name).c_str(), data.data(), int(data.size()), why, int(sizeof why))) {
    failed_.erase(name);
    return true;
  }
  failed_.insert(name);
  refuse(why[0] ? why : "storage refused");
  return false;
}

bool WebStorage::exists(const std::string& name) {
  std::string s;
  return read(name, s);
}

bool WebStorage::remove(const std::string& name) {
  bool had = memory_.erase(name) > 0;
  if (!usable_) return had;
  return js_store_remove(key(name).c_str()) != 0;
}

// ---------------------------------------------------------------- haptics

int WebHaptics::duration_ms(int effect) {
  switch (effect) {
    case 3: return 12;    // a button's click
    case 34: return 40;   // a block sliding (renewed every frame while it slides)
    case 97: return 25;   // a slide stopping
    case 5: return 60;    // a crack
    case 31: return 90;   // a line removed
    case 13: return 150;  // vibration has just been switched on
    default: return 30;   // the fireworks and the rest
  }
}

void WebHaptics::effect(int n) {
  js_vibrate(duration_ms(n));
}

void WebHaptics::stop() {
  js_vibrate(0);
}

void WebDevice::keep_awake(bool on) {
  js_keep_awake(on ? 1 : 0);
}

// ---------------------------------------------------------------- sound

WebSound::WebSound(const Registry& reg) : reg_(reg), clock_(reg) {
  for (size_t s = 0; s < reg.sound_count(); ++s) {
    const SoundDef& d = reg.sound_def(SoundId(s));
    js_audio_catalog(int(s), d.name.c_str(), d.music ? 1 : 0);
  }
}

void WebSound::play(SoundId s, bool loop) {
  if (s < 0 || size_t(s) >= reg_.sound_count()) return;
  clock_.play(s, loop);
  // Music loops whatever the call says (the game only ever loops it); an effect plays once.
  if (reg_.sound_def(s).music)
    js_music_start(int(s));
  else
    js_audio_play(int(s));
}

void WebSound::stop(SoundId s) {
  if (s < 0 || size_t(s) >= reg_.sound_count()) return;
  clock_.stop(s);
  js_audio_stop(int(s));
}

void WebSound::stop_all() {
  for (size_t s = 0; s < reg_.sound_count(); ++s) stop(SoundId(s));
}

}  // namespace cubi
