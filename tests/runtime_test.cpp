// The runtime semantics the game leans on: phase order, alarms, base kinds, kind changes,
// box tests, point removal, snapping, seeded chance.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "runtime/whole.h"
#include "runtime/world.h"

namespace cubi {
namespace {

// Handlers reach the log through this pointer, so they need no captures. It is set by the
// constructor of TestWorld and must not be used after that world is gone.
std::vector<std::string>* g_log;
void log(const std::string& s) {
  g_log->push_back(s);
}

// The world points at the sound and device members and g_log points at events, so a TestWorld must
// not be moved. When a second one is made, it takes over the log from the first.
struct TestWorld {
  Registry reg;
  HeadlessSound sound{reg};
  HeadlessDevice device;
  std::unique_ptr<World> w;
  std::vector<std::string> events;

  TestWorld() { g_log = &events; }
  // Call it after the kinds are defined, since it finalizes the registry. Unlike the sound and the
  // device, no games service is set.
  World& make() {
    reg.finalize();
    Platform pf;
    pf.sound = &sound;
    pf.device = &device;
    w = std::make_unique<World>(reg, pf, 7);
    return *w;
  }
};

// A record value becomes a whole number without undefined behaviour, however large.
TEST(Runtime, WholeNumbersFromAnyDouble) {
  // The cases cover truncation toward zero, clamping at both ends of int, and not-a-number, for
  // which the second argument comes back. That argument is 7, which no other case yields, so a
  // clamped value cannot pass for the fallback.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int want;
  } cases[] = {{0, 0},
               {2.9, 2},
               {-2.9, -2},
               {8, 8},
               {1e10, INT_MAX},
               {-1e10, INT_MIN},
               {inf, INT_MAX},
               {-inf, INT_MIN},
               {nan, 7},
               {2147483647.0, INT_MAX},
               {-2147483648.0, INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(whole(c.v, 7), c.want) << c.v;
}

TEST(Runtime, PhasesRunInOrderAndReleaseOverComesFirst) {
  TestWorld t;
  SpriteId s = t.reg.define_sprite("spr_box", 32, 32);
  t.reg.define("probe")
      .with_sprite(s)
      .on(Ev::BeginStep, [](World&, Entity&) { log("begin"); })
      .on_alarm(0, [](World&, Entity&) { log("alarm0"); })
      .on(Ev::ReleaseAny, [](World&, Entity&) { log("release-any"); })
      .on(Ev::ReleaseOver, [](World&, Entity&) { log("release-over"); })
      .on(Ev::Step, [](World&, Entity&) { log("step"); })
      .on(Ev::EndStep, [](World&, Entity&) { log("end"); })
      .on(Ev::Draw, [](World&, Entity&) { log("draw"); });
  World& w = t.make();
  Entity& e = w.create(t.reg.find_kind("probe"), 0, 0);
  // An alarm of 1 goes off in the very next step, which puts it in the same frame as the release.
  w.set_alarm(e, 0, 1);
  // The point (5, 5) lies inside the probe's box, from 0 to 32, so this one event sets off both
  // release handlers.
  InputEvent rel{InputEvent::Release, 5, 5};
  w.step({rel});
  EXPECT_EQ(t.events, (std::vector<std::string>{"begin", "alarm0", "release-over", "release-any",
                                                "step", "end", "draw"}));
}

TEST(Runtime, AlarmFiresNFramesLaterAndRestarts) {
  TestWorld t;
  // The handler logs the frame it runs in, so the log shows when the alarm went off as well as how
  // often.
  t.reg.define("a").on_alarm(3, [](World& w, Entity&) { log(std::to_string(w.frame())); });
  World& w = t.make();
  Entity& e = w.create(t.reg.find_kind("a"), 0, 0);
  w.set_alarm(e, 3, 5);  // set at frame 0: fires in frame 5
  for (int i = 0; i < 3; ++i) w.step({});
  // Three frames have passed, so 5 - 3 = 2 are left.
  EXPECT_EQ(w.alarm(e, 3), 2);
  w.set_alarm(e, 3, 5);  // restarted at frame 3: fires in frame 8
  for (int i = 0; i < 10; ++i) w.step({});
  // A single entry shows that the second setting replaced the first: nothing went off in frame 5,
  // and the alarm did not repeat after frame 8.
  EXPECT_EQ(t.events, (std::vector<std::string>{"8"}));
  EXPECT_EQ(w.alarm(e, 3), -1);
}

TEST(Runtime, BaseKindHandlersAndCountsIncludeDerivedKinds) {
  TestWorld t;
  // The id is handed out before the kind is defined, so that other definitions can name it as
  // their base.
  KindId base = t.reg.kind("base");
  t.reg.define("base", 116)
      .on(Ev::Step, [](World&, Entity&) { log("base-step"); })
      .on(Ev::EndStep, [](World&, Entity&) { log("base-end"); });
  t.reg.define("child", 117, base).on(Ev::Step, [](World&, Entity&) { log("child-step"); });
  // The grandchild has no handlers of its own, so whatever it does comes from the two kinds above
  // it.
  t.reg.define("grandchild", 118, t.reg.find_kind("child"));
  t.reg.define("other");
  World& w = t.make();
  w.create(t.reg.find_kind("grandchild"), 0, 0);
  w.create(t.reg.find_kind("other"), 0, 0);
  // The grandchild counts for a base two levels up, while the unrelated kind adds nothing.
  EXPECT_EQ(w.count(base), 1);
  EXPECT_EQ(w.count(t.reg.find_kind("child")), 1);
  EXPECT_EQ(w.count(t.reg.find_kind("other")), 1);
  w.step({});
  // The nearest own handler replaces the base's; missing ones come from the base.
  EXPECT_EQ(t.events, (std::vector<std::string>{"child-step", "base-end"}));
}

// What an entity draws takes its kind's layer (or the nearest base kind's); a draw call may
// say otherwise for its own item, and a draw that draws nothing leaves no item.
TEST(Runtime, DrawnItemsTakeTheLayerTheirKindSays) {
  TestWorld t;
  SpriteId s = t.reg.define_sprite("spr_box", 32, 32);
  KindId base = t.reg.kind("tile");
  t.reg.define("tile").with_sprite(s).drawn_on(Layer::Board);
  // The gem names no layer, so it has to take Board from the tile kind.
  t.reg.define("gem", 0, base).with_sprite(s);
  t.reg.define("sign").with_sprite(s).on(Ev::Draw, [](World& w, Entity& e) {
    // Each draw call returns the item it made, and a change to it holds for that item alone.
    w.draw_self(e).plain = true;
    w.draw_rect(0, 0, 300, 300, kNavy).layer = Layer::Panel;
    w.draw_text(10, 10, "on it", kWhite).layer = Layer::Overlay;
    // Without a sprite nothing is added to the list, yet the returned item can still be written
    // to, so a handler need not test for this case.
    w.draw_sprite(kNoSprite, 0, 0, 0).layer = Layer::Panel;
  });
  t.reg.define("plainbox").with_sprite(s);
  World& w = t.make();
  w.create(base, 0, 0);
  w.create(t.reg.find_kind("gem"), 32, 0);
  w.create(t.reg.find_kind("sign"), 64, 0);
  w.create(t.reg.find_kind("plainbox"), 96, 0);
  w.step({});
  const std::vector<DrawItem>& d = w.draws();
  // One item each from the tile, the gem and the plain box, and three from the sign, make six. The
  // test stops here on another size, because the checks below read fixed positions.
  ASSERT_EQ(d.size(), 6u);
  const Layer want[] = {Layer::Board, Layer::Board,   Layer::Screen,
                        Layer::Panel, Layer::Overlay, Layer::Screen};
  for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(int(d[i].layer), int(want[i])) << i;
  // The flag set by the sign stays on its own first item; the items before and after it are not
  // touched.
  EXPECT_TRUE(d[2].plain);
  EXPECT_FALSE(d[0].plain);
  EXPECT_FALSE(d[5].plain);
}

TEST(Runtime, ChangeKindKeepsDataAndRunsRemovalThenCreation) {
  TestWorld t;
  // Static, so that the handler below can read it without a capture. It gets its value anew in
  // each run, as the id belongs to this registry.
  static FieldId f;
  f = t.reg.field("mark");
  t.reg.define("old").on(Ev::Destroy, [](World&, Entity&) { log("old-destroy"); });
  t.reg.define("new").on(
      Ev::Create, [](World&, Entity& e) { log("new-create " + std::to_string(int(e.get(f)))); });
  World& w = t.make();
  Entity& e = w.create(t.reg.find_kind("old"), 64, 96);
  e.set(f, 42);
  w.set_motion(e, 2, 270);
  w.set_alarm(e, 4, 10);
  // The same reference is used afterwards: the entity is altered in place and not replaced by
  // another. The removal handler of the old kind runs first, and the creation handler of the new
  // one already finds the field at 42.
  w.change_kind(e, t.reg.find_kind("new"));
  EXPECT_EQ(t.events, (std::vector<std::string>{"old-destroy", "new-create 42"}));
  EXPECT_EQ(e.x(), 64);
  EXPECT_EQ(e.speed, 2);
  // No frame has run, so the alarm still has its full 10.
  EXPECT_EQ(w.alarm(e, 4), 10);
  EXPECT_EQ(w.count(t.reg.find_kind("old")), 0);
  EXPECT_EQ(w.count(t.reg.find_kind("new")), 1);
}

// A box includes its left and top edges but not its right and bottom ones. Blocks in neighbouring
// cells share an edge, and without this rule they would count as touching.
TEST(Runtime, BoxesAreHalfOpen) {
  TestWorld t;
  SpriteId s = t.reg.define_sprite("spr_block", 32, 32);
  t.reg.define("block").with_sprite(s).with_solid();
  t.reg.define("ghost").with_sprite(s);
  World& w = t.make();
  KindId block = t.reg.find_kind("block");
  Entity& a = w.create(block, 0, 0);
  w.create(block, 32, 0);
  EXPECT_FALSE(w.place_meeting(a, 0, 0, block));  // neighbours do not touch
  EXPECT_TRUE(w.place_meeting(a, 31, 0, block));  // 31 pixels toward the neighbour does
  EXPECT_FALSE(w.place_meeting(a, 0, 32, block));
  // At y 32 the box covers 32 to 64, directly below its old cell, where nothing stands yet.
  EXPECT_TRUE(w.place_empty(a, 0, 31 + 1));
  w.create(t.reg.find_kind("ghost"), 0, 64);
  // The ghost covers y 64 to 96 and the moved box 40 to 72, so they overlap by 8 pixels.
  EXPECT_FALSE(w.place_empty(a, 0, 40));
  EXPECT_TRUE(w.place_free(a, 0, 40));  // the ghost is not solid
  // A box from 31.5 to 32.5 reaches into both blocks, so the test must not round positions to
  // whole pixels.
  EXPECT_TRUE(w.box_meeting(31.5, 0, 1, 1, block));
  // The second block ends at x 64, where this box begins, so they share an edge and do not meet.
  EXPECT_FALSE(w.box_meeting(64, 0, 32, 32, kAnyKind));
}

// The index answers every box test as a scan of all entities would, wherever the boxes are:
// on the screen, far off it, a whole bucket grid apart (which share buckets), astride the
// grid's wrap, wider than the grid, moved about, and at places beyond any real screen.
TEST(Runtime, IndexAgreesWithAPlainScanAtAnyPlace) {
  struct Place {
    double x, y, w, h;
  };
  const std::vector<Place> places = {
      {0, 0, 32, 32},
      {32, 0, 32, 32},
      {2048, 0, 32, 32},  // a grid span on
      {-2048, -2048, 32, 32},
      {2040, 2040, 32, 32},
      {-20, -20, 32, 32},
      {-50000, 7, 32, 32},
      {1e7 + 0.5, -3e6, 32, 32},
      {-1e12, 1e12, 32, 32},
      {1e15, 1e15, 32, 32},
      {-1e16, 0, 32, 32},
      {100, 100, 5000, 8},  // wider than it
      {-3000, -3000, 6000, 6000},
      {31.5, 63.5, 1, 1},
      {4096, 4096, 64, 64},
  };
  // Position 0 holds the answers of the index and position 1 those of the plain scan, in the same
  // order, so the two can be compared one by one.
  std::vector<std::vector<bool>> answers[2];
  for (int plain = 0; plain < 2; ++plain) {
    TestWorld t;
    SpriteId s = t.reg.define_sprite("spr_block", 32, 32);
    t.reg.define("block").with_sprite(s).with_solid();
    t.reg.define("ghost").with_sprite(s);
    World& w = t.make();
    if (plain) w.use_plain_scan();
    KindId block = t.reg.find_kind("block"), ghost = t.reg.find_kind("ghost");
    std::vector<Entity*> es;
    for (size_t i = 0; i < places.size(); ++i) {
      const Place& p = places[i];
      // Places 0, 3, 6 and so on get a ghost and the others a block, so that queries by kind have
      // something to leave out.
      Entity& e = w.create(i % 3 ? block : ghost, p.x, p.y);
      // Replaces the 32 by 32 box of the sprite with the size from the table.
      w.set_box(e, 0, 0, p.w, p.h);
      // The pointers are kept while more entities are created, so the test relies on entities
      // staying at their addresses.
      es.push_back(&e);
    }
    // Every entity moves once to another entity's place, so the updates are tested too.
    for (size_t i = 0; i < es.size(); i += 2) {
      // With i = 0 the entity goes to place 3 and lands at x -2048 + 16 = -2032. The entities with
      // odd numbers stay put, so the queries meet moved and unmoved ones together.
      const Place& p = places[(i * 7 + 3) % places.size()];
      w.set_pos(*es[i], p.x + 16, p.y);
    }
    for (const Place& q : places)
      for (double dx : {-32.0, -1.0, 0.0, 16.0, 31.0, 2048.0}) {
        std::vector<bool> a;
        a.push_back(w.box_meeting(q.x + dx, q.y, 32, 32, kAnyKind));
        a.push_back(w.box_meeting(q.x + dx, q.y + 8, 1, 1, block, true));
        a.push_back(w.box_meeting(q.x, q.y + dx, 40, 40, ghost));
        for (Entity* e : es) {
          a.push_back(w.place_meeting(*e, q.x + dx, q.y, block));
          a.push_back(w.place_free(*e, q.x, q.y + dx));
        }
        // The half pixel puts the point inside a pixel and away from box edges at whole
        // coordinates.
        Entity* at = w.instance_position(q.x + dx + 0.5, q.y + 0.5, kAnyKind);
        a.push_back(at != nullptr);
        // The two worlds have different addresses, so the entity found is recorded by its number
        // in the list and not by its pointer.
        for (Entity* e : es) a.push_back(e == at);
        answers[plain].push_back(a);
      }
  }
  // The comparison below uses the same positions in both lists, so their lengths have to agree
  // first.
  ASSERT_EQ(answers[0].size(), answers[1].size());
  for (size_t i = 0; i < answers[0].size(); ++i)
    for (size_t k = 0; k < answers[0][i].size(); ++k)
      EXPECT_EQ(answers[0][i][k], answers[1][i][k]) << "query " << i << ", answer " << k;
  // And the answers are not all alike: the table meets and misses.
  size_t hits = 0, all = 0;
  for (const auto& a : answers[0])
    for (bool b : a) hits += b, ++all;
  // The 15 places and 6 offsets make 90 queries of 49 answers each, 4410 in all. More than 20 and
  // fewer than 2205 of them must be hits.
  EXPECT_GT(hits, 20u);
  EXPECT_LT(hits, all / 2);
}

TEST(Runtime, PositionDestroyRemovesEveryCoveringEntityWithHandling) {
  TestWorld t;
  SpriteId s = t.reg.define_sprite("spr_block", 32, 32);
  t.reg.define("block").with_sprite(s).on(
      Ev::Destroy, [](World&, Entity& e) { log("gone " + std::to_string(int(e.x()))); });
  World& w = t.make();
  KindId block = t.reg.find_kind("block");
  w.create(block, 0, 0);
  w.create(block, 16, 0);
  w.create(block, 32, 0);
  // The boxes cover x 0 to 32, 16 to 48 and 32 to 64, so the point at 31 lies in the first two and
  // short of the third.
  w.position_destroy(31, 5);
  EXPECT_EQ(t.events, (std::vector<std::string>{"gone 0", "gone 16"}));
  EXPECT_EQ(w.count(block), 1);
  // The left edge at 32 belongs to the remaining box, while 31.9 is just outside it.
  EXPECT_EQ(w.instance_position(32, 0, block)->x(), 32);
  EXPECT_EQ(w.instance_position(31.9, 0, block), nullptr);
}

TEST(Runtime, MotionIsExactAndSnapsToTheNearestCell) {
  TestWorld t;
  t.reg.define("m");
  World& w = t.make();
  Entity& e = w.create(t.reg.find_kind("m"), 45, 17);
  // The nearest multiple of 32 is taken on each axis: 45 / 32 is about 1.4 and goes down to 32,
  // while 17 / 32 is about 0.53 and goes up to 32.
  w.snap(e);
  EXPECT_EQ(e.x(), 32);
  EXPECT_EQ(e.y(), 32);
  for (double dir : {0.0, 90.0, 180.0, 270.0}) {
    w.set_pos(e, 0, 0);
    w.set_motion(e, 5, dir);
    for (int i = 0; i < 1000; ++i) w.step({});
    // A thousand steps of 5 must give exactly 5000. The sine and cosine of a right angle carry
    // tiny rounding errors in floating point, and these must not leak into the position.
    EXPECT_EQ(std::abs(e.x()) + std::abs(e.y()), 5000) << dir;
    EXPECT_TRUE(e.x() == 0 || e.y() == 0) << dir;
  }
  // The motion left from the last direction is cleared so that gravity starts from rest.
  w.set_motion(e, 0, 0);
  w.set_pos(e, 0, 0);
  e.gravity = 0.8;
  e.gravity_direction = 270;
  w.step({});
  w.step({});
  // The first frame brings the speed to 0.8 and moves by that much; the second brings it to 1.6,
  // which makes 2.4. Direction 270 is down the screen, where y grows.
  EXPECT_DOUBLE_EQ(e.y(), 0.8 + 1.6);  // gravity adds to the motion every frame
  EXPECT_EQ(e.x(), 0);
}

TEST(Runtime, CreatedDuringAPhaseJoinsFromTheNextPhase) {
  TestWorld t;
  static KindId lamp;
  lamp = t.reg.kind("lamp");
  t.reg.define("lamp")
      .on(Ev::Step, [](World& w, Entity& e) { log("lamp-step"), w.destroy(e); })
      .on(Ev::Draw, [](World&, Entity&) { log("lamp-draw"); });
  // Each frame's step makes a new lamp. In the second frame the old lamp logs its step and goes,
  // and its successor is the one drawn.
  t.reg.define("toggle").on(Ev::Step, [](World& w, Entity&) { w.create(lamp, 0, 0); });
  World& w = t.make();
  w.create(t.reg.find_kind("toggle"), 0, 0);
  w.step({});
  w.step({});
  // Placed in a main update: drawn that frame, gone in the next main update.
  EXPECT_EQ(t.events, (std::vector<std::string>{"lamp-draw", "lamp-step", "lamp-draw"}));
}

TEST(Runtime, CollisionsWithABaseKindIncludeDerivedOnes) {
  TestWorld t;
  SpriteId s = t.reg.define_sprite("spr_block", 32, 32);
  KindId base = t.reg.kind("base");
  t.reg.define("base").with_sprite(s);
  t.reg.define("derived", 0, base).with_sprite(s);
  t.reg.define("mover").with_sprite(s).on_collide(base, [](World& w, Entity& self, Entity& o) {
    // Logs the actual kind of the other entity, which shows that a handler set for the base also
    // gets the derived one.
    log(w.reg().def(o.kind).name);
    w.set_motion(self, 0, 0);
    // At x 32 the mover ends at 64, where the other box begins, so they no longer overlap and the
    // handler is not called again.
    w.set_pos(self, 32, 0);  // back into the cell beside it, as a block's stop does
  });
  World& w = t.make();
  w.create(t.reg.find_kind("derived"), 64, 0);
  Entity& m = w.create(t.reg.find_kind("mover"), 0, 0);
  w.set_motion(m, 5, 0);
  // At 5 pixels a frame the mover is at 30 after six frames, ending at 62, and overlaps at 35 in
  // the seventh. The remaining three frames must add nothing to the log.
  for (int i = 0; i < 10; ++i) w.step({});
  EXPECT_EQ(t.events, (std::vector<std::string>{"derived"}));
  EXPECT_EQ(m.x(), 32);
}

TEST(Runtime, SeededChanceIsReproducibleAndFair) {
  // Two generators with one seed are drawn from in step, so each pair of answers must agree.
  Rng a(99), b(99);
  int hits = 0;
  for (int i = 0; i < 100000; ++i) {
    bool x = a.chance(10);
    EXPECT_EQ(x, b.chance(10));
    hits += x;
  }
  // One in ten of 100000 draws is 10000, with a standard deviation of about 95. The margin of 400
  // is more than four times that, and the fixed seed makes the result the same in each run.
  EXPECT_NEAR(hits, 10000, 400);
}

TEST(Runtime, SoundPlaysForItsCatalogLength) {
  TestWorld t;
  World& w = t.make();
  SoundId click = t.reg.sound("clickbuttons");  // 90 ms: 3 frames
  w.pf.sound_play(click);
  EXPECT_TRUE(w.pf.sound_playing(click));
  w.step({});
  w.step({});
  // Two of the three frames have passed. The sound must still play here and be silent after one
  // more.
  EXPECT_TRUE(w.pf.sound_playing(click));
  w.step({});
  EXPECT_FALSE(w.pf.sound_playing(click));
  SoundId music = t.reg.sound("Half_bit");
  w.pf.sound_loop(music);
  // A loop has to go on for as long as it is left alone; it ends at the explicit stop below, and
  // at once, without waiting for a frame.
  for (int i = 0; i < 3000; ++i) w.step({});
  EXPECT_TRUE(w.pf.sound_playing(music));
  w.pf.sound_stop(music);
  EXPECT_FALSE(w.pf.sound_playing(music));
}

}  // namespace
}  // namespace cubi
