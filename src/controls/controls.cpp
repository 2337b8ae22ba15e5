// The highlight, the board cursor and the pointer events they stand for.
#include "controls/controls.h"

#include <algorithm>
#include <cmath>

namespace cubi::controls {

namespace {

// A press on a board cell lands this far into it: inside the block and inside the
// smallest swipe-sensitivity window around its corner.
constexpr double kCellPress = 8;
// A swipe's release lies a cell from its press, off the block (a release over the block
// itself is a tap), and on the screen as a mouse's would be.
constexpr double kSwipeReach = kCell;

bool handles(const World& w, const Entity& e, Ev ev) {
  return w.reg().def(e.kind).h[size_t(ev)] != nullptr;
}

bool covers(const Entity& e, double x, double y) {
  return e.has_box() && x >= e.bbox_left() && x < e.bbox_right() && y >= e.bbox_top() &&
         y < e.bbox_bottom();
}

void offset(Dir d, int& dx, int& dy) {
  dx = d == Dir::Left ? -1 : d == Dir::Right ? 1 : 0;
  dy = d == Dir::Up ? -1 : d == Dir::Down ? 1 : 0;
}

// Black, white, white, black: one of the two shows over any colour.
void ring(World& w, double x1, double y1, double x2, double y2, int outward) {
  static const Color kRing[4] = {kBlack, kWhite, kWhite, kBlack};
  for (int k = 0; k < 4; ++k) {
    double o = outward ? k + 1 : -k;
    w.draw_rect(x1 - o, y1 - o, x2 + o, y2 + o, kRing[outward ? k : 3 - k], true).layer =
        Layer::Overlay;  // over everything of the frame, the in-game menu's panel included
  }
}

}  // namespace

std::vector<Target> screen_buttons(World& w) {
  KindId block = w.reg().find_kind("obj_block_controler");
  KindId any = w.reg().find_kind("objanyblockparent");
  std::vector<Target> out;
  for (const auto& up : w.entities()) {
    const Entity& e = *up;
    if (!e.alive || !e.visible || !e.has_box()) continue;
    if (!handles(w, e, Ev::PressOver) && !handles(w, e, Ev::ReleaseOver)) continue;
    if ((block != kNoKind && w.is_a(e, block)) || (any != kNoKind && w.is_a(e, any))) continue;
    if (e.bbox_right() <= 0 || e.bbox_bottom() <= 0 || e.bbox_left() >= kScreenW ||
        e.bbox_top() >= kScreenH)
      continue;
    out.push_back({e.id, {e.bbox_left(), e.bbox_top(), e.bbox_right(), e.bbox_bottom()}});
  }
  return out;
}

Controls::Controls(const Registry& reg)
    : k_block_(reg.find_kind("obj_block_controler")),
      k_any_(reg.find_kind("objanyblockparent")),
      k_betterluck_(reg.find_kind("objBTC_Betterluck")) {}

void Controls::pad(int pad, const PadEvent& e) {
  if (e.type == PadEvent::Removed)
    pads_.erase(pad);  // a controller plugged in again starts afresh
  else
    pads_[pad].handle(e, queued_);
}

bool Controls::on_board(const World& w) const {
  return w.screen() != kNoScreen && w.reg().screen_def(w.screen()).play && w.st.drawinfoonexit == 0;
}

void Controls::sync(const World& w) {
  if (w.screen_starts() == starts_) return;
  // A new screen starts from its first button; a screen started again keeps the place. A
  // screen that a highlighted button led to starts on its button at that same place, if it
  // has one, so that "next" pressed again turns the achievement page again and "Back"
  // pressed again goes back again.
  bool menu = w.screen() != kNoScreen && !w.reg().screen_def(w.screen()).play;
  if (w.screen() != screen_) {
    focus_id_ = 0;
    carried_ = shown_ && pressed_ && menu && have_pos_;
    if (!carried_) have_pos_ = false;
  }
  pressed_ = false;
  placed_ = false;  // every board (a level started again included) starts on its first block
  starts_ = w.screen_starts();
  screen_ = w.screen();
}

std::vector<InputEvent> Controls::take(World& w, const std::vector<InputEvent>& raw) {
  sync(w);
  std::vector<InputEvent> out;
  if (release_) {
    out.push_back(*release_);
    release_.reset();
  }
  for (const InputEvent& ev : raw) {
    switch (ev.type) {
      case InputEvent::Move:
      case InputEvent::Press:
      case InputEvent::Release:
      case InputEvent::Secondary:
      case InputEvent::Middle:
        shown_ = false;  // the mouse or a finger is back: the highlight goes
        out.push_back(ev);
        break;
      case InputEvent::Text:
        if (w.typing) shown_ = false;  // typing the name on the keyboard itself
        out.push_back(ev);
        break;
      case InputEvent::Back:
        pressed_ = false;  // going back starts the screen it leads to from its first button
        out.push_back(ev);
        break;
      case InputEvent::KeyPress: {
        bool arrow =
            ev.key == Key::Left || ev.key == Key::Right || ev.key == Key::Up || ev.key == Key::Down;
        // Backspace deletes while typing and is the Back key otherwise (sent beside it).
        // Enter ends the typing unless the highlight is on one of the keys.
        if (ev.key == Key::Backspace || (ev.key == Key::Enter && w.typing && !shown_)) {
          out.push_back(ev);
          break;
        }
        // A space while typing is typed text, which comes as text.
        if (ev.key == Key::Space && w.typing) break;
        if (arrow) out.push_back(ev);
        // Held keys repeat only as moves.
        if (ev.repeat && !(arrow && !ev.shift)) break;
        if (auto a = key_action(ev.key, ev.shift)) resolve(w, *a, out);
        break;
      }
    }
  }
  for (auto& [id, mapper] : pads_) mapper.tick(queued_);
  for (const Action& a : queued_) resolve(w, a, out);
  queued_.clear();
  return out;
}

void Controls::resolve(World& w, const Action& a, std::vector<InputEvent>& out) {
  bool play = w.screen() != kNoScreen && w.reg().screen_def(w.screen()).play;
  if (a.act == Act::Back || (a.act == Act::Menu && play)) {
    pressed_ = false;
    out.push_back(InputEvent(InputEvent::Back));
    return;
  }
  if (on_board(w))
    resolve_board(w, a, out);
  else
    resolve_focus(w, a, out);
}

void Controls::gesture(std::vector<InputEvent>& out, double px, double py, double rx, double ry) {
  if (release_) out.push_back(*release_);  // one press at a time
  out.push_back(InputEvent(InputEvent::Press, px, py));
  release_ = InputEvent(InputEvent::Release, rx, ry);
}

size_t Controls::current(const std::vector<Target>& t, bool* first) const {
  if (first) *first = false;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].id == focus_id_) return i;
  std::vector<Box> boxes;
  for (const Target& x : t) boxes.push_back(x.box);
  if (have_pos_) {
    size_t n = nearest(boxes, focus_x_, focus_y_);
    const Box& b = boxes[n];
    // Carried over from the last screen, it stays only on a button under the same spot: a
    // far-off one (Quit, below every other button of the main menu) would be a trap.
    if (!carried_ || (focus_x_ >= b.x1 - kRowSlack && focus_x_ < b.x2 + kRowSlack &&
                      focus_y_ >= b.y1 - kRowSlack && focus_y_ < b.y2 + kRowSlack))
      return n;
  }
  if (first) *first = true;
  return reading_order(boxes).front();
}

void Controls::remember(const Target& t) {
  carried_ = false;
  focus_id_ = t.id;
  focus_x_ = t.box.cx();
  focus_y_ = t.box.cy();
  have_pos_ = true;
}

void Controls::resolve_focus(World& w, const Action& a, std::vector<InputEvent>& out) {
  std::vector<Target> t = screen_buttons(w);
  bool press = a.act == Act::Confirm || a.act == Act::Tap || a.act == Act::Menu;
  if (t.empty()) {
    // A screen without buttons waits for a press anywhere.
    if (press) gesture(out, kScreenW / 2, kScreenH / 2, kScreenW / 2, kScreenH / 2);
    return;
  }
  size_t cur = current(t);
  if (!shown_) {
    // The first key only shows where the highlight is.
    shown_ = true;
    remember(t[cur]);
    return;
  }
  std::vector<Box> boxes;
  for (const Target& x : t) boxes.push_back(x.box);
  switch (a.act) {
    case Act::Move:
    case Act::Swipe:
      if (auto n = step_from(boxes, cur, a.dir)) cur = *n;
      break;
    case Act::Next:
    case Act::Previous: {
      std::vector<size_t> order = reading_order(boxes);
      size_t at = size_t(std::find(order.begin(), order.end(), cur) - order.begin());
      size_t n = order.size();
      cur = order[a.act == Act::Next ? (at + 1) % n : (at + n - 1) % n];
      break;
    }
    case Act::Confirm:
    case Act::Tap:
    case Act::Menu: {
      double cx = t[cur].box.cx(), cy = t[cur].box.cy();
      gesture(out, cx, cy, cx, cy);
      pressed_ = true;
      break;
    }
    case Act::Remove:
    case Act::Back: break;
  }
  remember(t[cur]);
}

std::vector<int> Controls::piece_cells(World& w) const {
  std::vector<int> cells;
  for (const auto& up : w.entities()) {
    const Entity& e = *up;
    if (!e.alive || !e.has_box()) continue;
    if (!((k_block_ != kNoKind && w.is_a(e, k_block_)) || (k_any_ != kNoKind && w.is_a(e, k_any_))))
      continue;
    int c = int(std::floor((e.x() + kCell / 2) / kCell));
    int r = int(std::floor((e.y() + kCell / 2) / kCell));
    if (c < 0 || c >= kCols || r < 0 || r >= kRows) continue;  // the parked base entity
    cells.push_back(r * kCols + c);
  }
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  return cells;
}

bool Controls::place_cursor(World& w) {
  std::vector<int> cells = piece_cells(w);
  if (cells.empty()) return false;
  col_ = cells.front() % kCols;
  row_ = cells.front() / kCols;
  placed_ = true;
  return true;
}

bool Controls::removable_under_cursor(World& w) const {
  double x = col_ * kCell + kCellPress, y = row_ * kCell + kCellPress;
  for (const auto& up : w.entities())
    if (up->alive && covers(*up, x, y) && handles(w, *up, Ev::SecondaryOver)) return true;
  return false;
}

// The board waits for a press anywhere: a lost level, a dropped-out block-drop level, the
// summary, the beat-the-clock time-out.
bool Controls::awaits_tap(World& w) const {
  const Record& st = w.st;
  return st.levellost == 1 || st.dumplevellost == 1 || st.closesummory == 1 ||
         (k_betterluck_ != kNoKind && w.exists(k_betterluck_));
}

void Controls::resolve_board(World& w, const Action& a, std::vector<InputEvent>& out) {
  if (!placed_ && !place_cursor(w)) {
    col_ = kCols / 2;
    row_ = kRows / 2;
    placed_ = true;
  }
  if (!shown_) {
    shown_ = true;  // the first key only shows the cursor
    return;
  }
  const double px = col_ * kCell + kCellPress, py = row_ * kCell + kCellPress;
  int dx = 0, dy = 0;
  offset(a.dir, dx, dy);
  switch (a.act) {
    case Act::Move:
      col_ = std::clamp(col_ + dx, 0, kCols - 1);
      row_ = std::clamp(row_ + dy, 0, kRows - 1);
      break;
    case Act::Swipe:
      gesture(out, px, py, std::clamp(px + dx * kSwipeReach, 0.0, kScreenW - 1),
              std::clamp(py + dy * kSwipeReach, 0.0, kScreenH - 1));
      break;
    case Act::Confirm:
      // Enter removes the line under the cursor; where there is nothing to remove, or the
      // board waits for a press, it is a tap.
      if (!awaits_tap(w) && removable_under_cursor(w)) {
        out.push_back(InputEvent(InputEvent::Secondary, px, py));
        break;
      }
      [[fallthrough]];
    case Act::Tap: gesture(out, px, py, px, py); break;
    case Act::Remove: out.push_back(InputEvent(InputEvent::Secondary, px, py)); break;
    case Act::Next:
    case Act::Previous: {
      std::vector<int> cells = piece_cells(w);
      if (cells.empty()) break;
      int here = row_ * kCols + col_;
      int to;
      if (a.act == Act::Next) {
        auto it = std::upper_bound(cells.begin(), cells.end(), here);
        to = it == cells.end() ? cells.front() : *it;
      } else {
        auto it = std::lower_bound(cells.begin(), cells.end(), here);
        to = it == cells.begin() ? cells.back() : *(it - 1);
      }
      col_ = to % kCols;
      row_ = to / kCols;
      break;
    }
    case Act::Menu:
    case Act::Back: break;
  }
}

void Controls::after_frame(World& w) {
  sync(w);
  drawn_id_ = 0;
  if (on_board(w)) {
    if (!placed_) place_cursor(w);
    if (shown_ && placed_) {
      double x = col_ * kCell, y = row_ * kCell;
      ring(w, x, y, x + kCell - 1, y + kCell - 1, 0);
    }
    return;
  }
  if (!shown_) return;
  std::vector<Target> t = screen_buttons(w);
  if (t.empty()) return;
  // The first button is only shown, not taken, until a key acts: a screen whose buttons
  // come a frame late (the name keyboard's keys) still starts on its first.
  bool first = false;
  const Target& f = t[current(t, &first)];
  if (!first) remember(f);
  drawn_id_ = f.id;
  ring(w, f.box.x1, f.box.y1, f.box.x2 - 1, f.box.y2 - 1, 1);
}

}  // namespace cubi::controls
