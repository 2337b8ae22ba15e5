// The cache of rendered texts and the sizes of the game's four fonts.
#include "look/text.h"

namespace cubi {

int ui_font_px(Font f) {
  switch (f) {
    case Font::Small: return 12;
    case Font::Normal: return 16;
    case Font::Large: return 18;
    case Font::Title: return 28;
  }
  return 16;
}

bool ui_font_bold(Font f) {
  return f == Font::Large || f == Font::Title;
}

const TextCache::Entry* TextCache::get(const std::string& text, Font f, HAlign align) {
  if (text.empty()) return nullptr;
  bool multi = text.find('\n') != std::string::npos;
  std::string key;
  key.reserve(text.size() + 2);
  // The two-character prefix keeps fonts and alignments apart. A single line gets '-', as
  // alignment cannot change it, so its alignments share one picture.
  key += char('0' + int(f));
  key += multi ? char('0' + int(align)) : '-';
  key += text;
  auto it = map_.find(key);
  if (it != map_.end()) {
    it->second.used = frame_;
    // A text that rendered to nothing is cached too, without an image, and is not tried again
    // until its entry goes.
    return it->second.image ? &it->second : nullptr;
  }
  Entry e;
  e.used = frame_;
  int px = ui_font_px(f) * detail_;
  bool bold = ui_font_bold(f);
  Canvas c = multi ? r_.lines(text, px, bold, align) : r_.line(text, px, bold, 0xFFFFFFFF);
  if (c.w() > 0 && c.h() > 0) {
    e.w = c.w();
    e.h = c.h();
    e.image = images_.make(std::move(c));
    ++renders_;
  }
  // Later insertions do not move map elements, so the pointer holds until end_frame or clear
  // erases the entry.
  auto& slot = map_[key] = std::move(e);
  return slot.image ? &slot : nullptr;
}

void TextCache::end_frame() {
  ++frame_;
  // Sweeps on each 30th frame, or at once when the map is full, then keeping only texts used
  // within the last two frames.
  if (frame_ % 30 != 0 && map_.size() < kMaxEntries) return;
  uint64_t keep = map_.size() >= kMaxEntries ? 2 : kKeepFrames;
  for (auto it = map_.begin(); it != map_.end();) {
    if (frame_ - it->second.used > keep) {
      images_.drop(it->second.image);
      it = map_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::clear() {
  for (auto& [k, e] : map_) images_.drop(e.image);
  map_.clear();
}

}  // namespace cubi
