// An entity: data only. Its kind (behaviour) is swapped by World::change_kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/types.h"

namespace cubi {

class World;

struct Entity {
  EntityId id = 0;
  KindId kind = kNoKind;
  bool alive = true;

  // Position is written through World (set_pos, snap) so the spatial index stays true.
  double x() const { return x_; }
  double y() const { return y_; }

  double xstart = 0, ystart = 0;        // remembered start position
  double xprevious = 0, yprevious = 0;  // position before this frame's motion
  double speed = 0;                     // pixels per frame, never negative
  double direction = 0;                 // degrees: 0 right, 90 up, 180 left, 270 down
  double gravity = 0;
  double gravity_direction = 270;

  SpriteId sprite = kNoSprite;
  double image_index = 0;  // current frame
  double image_speed = 0;  // frames advanced per game frame
  double image_xscale = 1, image_yscale = 1, image_alpha = 1;
  bool visible = true;
  int depth = 0;  // larger is drawn first (further back)

  // Due frames of alarms 0 to 11 (-1: off). Set them through World::set_alarm.
  int64_t alarm_due[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int64_t next_alarm =
      -1;  // the earliest due frame, or -1: lets the alarm phase skip idle entities

  std::string text;  // a free text slot for kinds that carry one

  // The kind's named fields. Unset fields read as 0.
  double get(FieldId f) const {
    return size_t(f) < vars_.size() && set_[size_t(f)] ? vars_[size_t(f)] : 0.0;
  }
  double& v(FieldId f) {
    if (size_t(f) >= vars_.size()) {
      vars_.resize(size_t(f) + 1, 0.0);
      set_.resize(size_t(f) + 1, 0);
    }
    set_[size_t(f)] = 1;
    return vars_[size_t(f)];
  }
  void set(FieldId f, double value) { v(f) = value; }
  bool has(FieldId f) const { return size_t(f) < set_.size() && set_[size_t(f)]; }
  // Field ids that have been set, in id order.
  template <class Fn>
  void each_field(Fn fn) const {
    for (size_t i = 0; i < set_.size(); ++i)
      if (set_[i]) fn(FieldId(i), vars_[i]);
  }

  // Collision box, relative to the position. No box: takes part in no box test.
  bool has_box() const { return box_w_ > 0 && box_h_ > 0; }
  double bbox_left() const { return x_ + box_ox_; }
  double bbox_top() const { return y_ + box_oy_; }
  double bbox_right() const { return x_ + box_ox_ + box_w_; }   // exclusive
  double bbox_bottom() const { return y_ + box_oy_ + box_h_; }  // exclusive
  double box_w() const { return box_w_; }
  double box_h() const { return box_h_; }

 private:
  friend class World;
  friend class SpatialIndex;
  double x_ = 0, y_ = 0;
  double box_ox_ = 0, box_oy_ = 0, box_w_ = 0, box_h_ = 0;
  std::vector<double> vars_;
  std::vector<uint8_t> set_;
  // spatial index bookkeeping
  int64_t cx0_ = 0, cy0_ = 0, cx1_ = -1, cy1_ = -1;  // the buckets it is in, inclusive
  bool indexed_ = false, huge_ = false;
  bool outside_ = false;
  bool dying_ = false;
  bool solid_ = false;  // copied from the kind when indexed
  uint32_t mark_ = 0;
  uint32_t slot_ = 0;  // position in World's entity list
};

}  // namespace cubi
