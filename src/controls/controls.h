// Keyboard and controller play: the highlight over a screen's buttons and the cursor over
// the board, and the pointer events a key or a controller stands for. It sits between the
// player's raw input and the world; it is interface state only, never part of a replay.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "controls/actions.h"
#include "controls/focus.h"
#include "runtime/world.h"

namespace cubi::controls {

// A button the highlight can rest on.
struct Target {
  EntityId id = 0;
  Box box;
};

// The screen's buttons: live, visible entities with a box on the screen that take a press
// or a release over them; the board's blocks are not buttons (the cursor serves them).
std::vector<Target> screen_buttons(World& w);

class Controls {
 public:
  explicit Controls(const Registry& reg);

  // A controller's event; `pad` tells controllers apart (each keeps its own A and sticks).
  void pad(int pad, const PadEvent& e);
  void action(const Action& a) { queued_.push_back(a); }

  // The world's input for its next frame, from the raw input of this frame (pointer, text,
  // Back and keys) and the controllers' actions since the last.
  std::vector<InputEvent> take(World& w, const std::vector<InputEvent>& raw);
  // After each frame: a fresh board puts the cursor on its first block, and the highlight
  // or the cursor is drawn over the frame.
  void after_frame(World& w);

  // Nothing waits to be handed to the world and no controller is known: with no new input,
  // `take` hands over nothing.
  bool idle() const { return queued_.empty() && !release_ && pads_.empty(); }

  // The highlight (or the cursor) shows: a key or the controller was used since the last
  // mouse movement or touch.
  bool shown() const { return shown_; }
  // Keys move the board cursor, not the highlight, on this frame.
  bool on_board(const World& w) const;
  // The button the highlight was drawn on after the last frame (0: none).
  EntityId focused() const { return drawn_id_; }
  int cursor_col() const { return col_; }
  int cursor_row() const { return row_; }

  static constexpr int kCols = 13, kRows = 19;

 private:
  void sync(const World& w);
  void resolve(World& w, const Action& a, std::vector<InputEvent>& out);
  void resolve_focus(World& w, const Action& a, std::vector<InputEvent>& out);
  void resolve_board(World& w, const Action& a, std::vector<InputEvent>& out);
  // A press now and its release in the next frame, as a quick click or a short drag.
  void gesture(std::vector<InputEvent>& out, double px, double py, double rx, double ry);
  // The highlighted button; `first` tells whether it is only the screen's first for want
  // of a place.
  size_t current(const std::vector<Target>& t, bool* first = nullptr) const;
  void remember(const Target& t);
  // The board's pieces (blocks and any-blocks) as cells, in reading order.
  std::vector<int> piece_cells(World& w) const;
  bool place_cursor(World& w);
  bool removable_under_cursor(World& w) const;
  bool awaits_tap(World& w) const;

  KindId k_block_, k_any_, k_betterluck_;
  std::map<int, PadMapper> pads_;
  std::vector<Action> queued_;
  std::optional<InputEvent> release_;
  bool shown_ = false;
  // The highlight: the entity it rests on and where that was, for when it goes.
  EntityId focus_id_ = 0, drawn_id_ = 0;
  bool have_pos_ = false;
  double focus_x_ = 0, focus_y_ = 0;
  // The highlight pressed its button since the last Back or new screen.
  bool pressed_ = false;
  // The place is the last screen's, where a press of the highlight left it.
  bool carried_ = false;
  // The board cursor, a cell.
  bool placed_ = false;
  int col_ = 0, row_ = 0;
  uint64_t starts_ = 0;
  ScreenId screen_ = kNoScreen;
};

}  // namespace cubi::controls
