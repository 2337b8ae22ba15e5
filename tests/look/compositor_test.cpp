// The composition of a frame without any front end: the drawing code says what each item is
// (layer, a picture it writes on), effects go under the first panel, still screens are not
// composed again, and the software rasteriser puts the pictures where the game draws them.
#include "look/compositor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "frame_scenes.h"
#include "game/modules.h"
#include "look/raster.h"
#include "look/stb_text.h"
#include "platform/fs_storage.h"
#include "platform/headless.h"
#include "runtime/world.h"
#include "state/startup.h"

namespace cubi {
namespace {

class Compose : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(text_.open(font_folder(default_font_dir()), error)) << error;
    comp_ = std::make_unique<Compositor>(game_registry(), text_);
    w_ = std::make_unique<World>(game_registry(), machine_.platform(&storage_, &fx_), 4);
    w_->pf.recording = false;
    startup_routine(*w_);
  }
  void step(std::vector<InputEvent> in = {}) {
    w_->step(in);
    fx_.step();
    comp_->tick(*w_);
  }
  // The rasterised screen's pixel (0xRRGGBB) after composing the world's last frame.
  uint32_t pixel(int x, int y) {
    comp_->render_rgba(*w_, fx_, rgba_, width_, height_);
    size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return uint32_t(rgba_[i]) << 16 | uint32_t(rgba_[i + 1]) << 8 | rgba_[i + 2];
  }
  const DrawItem* first_of(const char* sprite) {
    SpriteId s = w_->reg().find_sprite(sprite);
    for (const DrawItem& d : w_->draws())
      if (d.type == DrawItem::Sprite && d.sprite == s) return &d;
    return nullptr;
  }

  StbText text_;
  std::unique_ptr<Compositor> comp_;
  HeadlessMachine machine_{game_registry()};
  FsStorage storage_{""};
  Particles fx_;
  std::unique_ptr<World> w_;
  std::vector<uint8_t> rgba_;
  int width_ = 0, height_ = 0;
};

TEST_F(Compose, TheDrawingCodeSaysWhatAnItemIs) {
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  // Buttons and title blocks carry the words the game writes on them.
  for (const char* s : {"spr_btn_play", "spr_btn_options", "spr_title_C", "spr_title_A"}) {
    const DrawItem* d = first_of(s);
    ASSERT_TRUE(d) << s;
    EXPECT_TRUE(d->plain) << s;
    EXPECT_EQ(int(d->layer), int(Layer::Screen)) << s;
  }
  // The credits bar is not written on (its word lies beside the picture's middle).
  const DrawItem* bar = first_of("spr_menu_redtrigger");
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->plain);

  w_->st.firsttimetutoral = 1;
  w_->enter_screen_now(w_->reg().find_screen("room1Maingame"));
  step();
  step();
  const DrawItem* block = nullptr;
  for (const char* s : {"spr_redblock", "sprgreenblock", "sprlightblueblock"})
    if (!block) block = first_of(s);
  ASSERT_TRUE(block);
  EXPECT_EQ(int(block->layer), int(Layer::Board));
  EXPECT_FALSE(block->plain);
  const DrawItem* hud = first_of("spr_hud_bar");
  ASSERT_TRUE(hud);
  EXPECT_EQ(int(hud->layer), int(Layer::Hud));
  for (const DrawItem& d : w_->draws()) EXPECT_NE(int(d.layer), int(Layer::Panel));
  // The in-game menu: its background is the first panel, its buttons lie on it.
  step({InputEvent(InputEvent::Back, 0, 0)});
  step();
  ASSERT_EQ(w_->st.drawinfoonexit, 1);
  size_t panel = w_->draws().size();
  for (size_t i = 0; i < w_->draws().size() && panel == w_->draws().size(); ++i)
    if (w_->draws()[i].layer == Layer::Panel) panel = i;
  ASSERT_LT(panel, w_->draws().size());
  EXPECT_EQ(w_->draws()[panel].type, DrawItem::Rect);
  const DrawItem* restart = first_of("spr_btn_menu_restart");
  ASSERT_TRUE(restart);
  EXPECT_EQ(int(restart->layer), int(Layer::Overlay));
  EXPECT_TRUE(restart->plain);
}

TEST_F(Compose, APictureTheGameWritesOnHasNoLabelOfItsOwn) {
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  SpriteId play = w_->reg().find_sprite("spr_btn_play");
  w_->draw_sprite(play, 0, 100, 500);
  w_->draw_sprite(play, 0, 100, 560).plain = true;
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  std::vector<const Image*> pics;
  for (const DrawOp& op : comp_->frame().items)
    if (op.type == DrawOp::Picture && op.x == 100 && op.y >= 500) pics.push_back(op.image);
  ASSERT_EQ(pics.size(), 2u);
  ASSERT_NE(pics[0], pics[1]);
  // The same button face; only the labelled one has the white word in its middle.
  auto white = [](const Canvas& c) {
    int n = 0;
    for (int y = c.h() / 3; y < c.h() * 2 / 3; ++y)
      for (int x = c.w() / 3; x < c.w() * 2 / 3; ++x) n += (c.at(x, y) & 0xFFFFFF) == 0xFFFFFF;
    return n;
  };
  EXPECT_GT(white(pics[0]->pixels), 20);
  EXPECT_EQ(white(pics[1]->pixels), 0);
}

TEST_F(Compose, EffectsInFrontGoUnderTheFirstPanelOnly) {
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  const size_t before = w_->draws().size();
  w_->draw_rect(40, 200, 376, 560, 0x101060).layer = Layer::Panel;
  w_->draw_rect(60, 220, 356, 540, 0x601010).layer = Layer::Panel;
  fx_.create(Fx::Ring, FxSize::Small, 200, 380, 0xFFFFFF, true);
  fx_.create(Fx::Ring, FxSize::Small, 200, 380, 0xFFFFFF, false);
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  const auto& ops = comp_->frame().items;
  // Behind: the first operations. In front: right before the first panel's rectangle.
  ASSERT_GT(ops.size(), 2u);
  EXPECT_EQ(ops.front().type, DrawOp::Picture);
  size_t first_fill = ops.size();
  for (size_t i = 0; i < ops.size() && first_fill == ops.size(); ++i)
    if (ops[i].type == DrawOp::Fill && ops[i].rgb == 0x101060) first_fill = i;
  ASSERT_LT(first_fill, ops.size());
  EXPECT_EQ(ops[first_fill - 1].type, DrawOp::Picture);
  EXPECT_EQ(ops[first_fill - 1].blend, Blend::Alpha);
  EXPECT_GT(first_fill, before / 2);  // after the menu's own items
  EXPECT_EQ(ops.back().rgb, 0x601010u);
}

TEST_F(Compose, StillScreensAreNotComposedAgainButChangesAre) {
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  EXPECT_TRUE(comp_->compose(*w_, fx_));
  EXPECT_FALSE(comp_->compose(*w_, fx_));
  EXPECT_TRUE(comp_->compose(*w_, fx_, true));
  Entity* play = w_->first(w_->reg().find_kind("obj_Newgame"));
  ASSERT_TRUE(play);
  step({InputEvent(InputEvent::Move, play->x() + 20, play->y() + 20)});
  EXPECT_TRUE(comp_->compose(*w_, fx_));
  fx_.create(Fx::Ring, FxSize::Small, 100, 100, 0xFFFFFF, true);
  EXPECT_TRUE(comp_->compose(*w_, fx_));
  EXPECT_TRUE(comp_->compose(*w_, fx_));
}

// The kept backdrop leaves the drifting overlays out: their drift redraws the frame, moves
// the overlay tiles and keeps the backdrop's key, so the kept backdrop is not painted again.
TEST_F(Compose, DriftMovesTheOverlaysButNotTheKeptBackdrop) {
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  for (Backdrop& b : w_->backdrop) b = Backdrop{};
  w_->backdrop[1].visible = true;
  w_->backdrop[5].visible = true;
  w_->backdrop[5].hspeed = 1.0;
  w_->backdrop[5].vspeed = -0.5;
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  const uint64_t key = comp_->frame().backdrop_key;
  ASSERT_EQ(comp_->frame().backdrop.size(), 1u);
  ASSERT_FALSE(comp_->frame().overlay.empty());
  const float x0 = comp_->frame().overlay[0].x, y0 = comp_->frame().overlay[0].y;
  std::vector<uint8_t> before;
  int w = 0, h = 0;
  comp_->render_rgba(*w_, fx_, before, w, h);
  for (int i = 0; i < 3; ++i) comp_->tick(*w_);
  EXPECT_TRUE(comp_->compose(*w_, fx_));
  EXPECT_EQ(comp_->frame().backdrop_key, key);
  EXPECT_EQ(comp_->frame().backdrop.size(), 1u);
  ASSERT_FALSE(comp_->frame().overlay.empty());
  EXPECT_NE(comp_->frame().overlay[0].x, x0);
  EXPECT_NE(comp_->frame().overlay[0].y, y0);
  std::vector<uint8_t> after;
  comp_->render_rgba(*w_, fx_, after, w, h);
  EXPECT_NE(before, after);
  // A still drift composes nothing new; another static layer is another kept backdrop.
  EXPECT_FALSE(comp_->compose(*w_, fx_));
  w_->backdrop[2].visible = true;
  EXPECT_TRUE(comp_->compose(*w_, fx_));
  EXPECT_NE(comp_->frame().backdrop_key, key);
  EXPECT_EQ(comp_->frame().backdrop.size(), 2u);
}

TEST_F(Compose, TheRasterPutsBlocksAndRectanglesWhereTheGameDrawsThem) {
  lone_green_block(*w_);
  step();
  uint32_t c = pixel(176, 336 + 6);
  EXPECT_EQ(width_, 416);
  EXPECT_EQ(height_, 672);
  EXPECT_EQ(rgba_.size(), size_t(416 * 672 * 4));
  EXPECT_TRUE(clearly_green(c)) << std::hex << c;
  uint32_t o = pixel(150, 336);
  EXPECT_FALSE(clearly_green(o)) << std::hex << o;
  // A rectangle covers both its corners, in its colour.
  w_->draw_rect(300, 100, 310, 110, 0x123456);
  EXPECT_EQ(pixel(300, 100), 0x123456u);
  EXPECT_EQ(pixel(310, 110), 0x123456u);
  EXPECT_NE(pixel(311, 111), 0x123456u);
  // At twice the detail the same place is twice as far in.
  comp_->set_detail(2);
  w_->draw_rect(300, 100, 310, 110, 0x123456);
  EXPECT_EQ(pixel(601, 201), 0x123456u);
  EXPECT_EQ(width_, 832);
  EXPECT_EQ(height_, 1344);
}

TEST_F(Compose, NonsenseInTheDrawingListDrawsNothing) {
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  uint32_t before = pixel(15, 305);
  draw_nonsense(*w_);
  w_->draw_sprite(kNoSprite, 0, 10, 10).plain = true;  // nothing drawn, nothing kept
  uint32_t red = pixel(216, 306);
  EXPECT_GT(int(red >> 16), int((red >> 8) & 255) + 40) << std::hex << red;
  EXPECT_EQ(pixel(15, 305), before);
}

// The eye logo's big frames: only the one drawn in the last compose is kept, each one let go
// (its texture with it) as the next shows, and painted afresh should it come back.
TEST_F(Compose, BigFramesNotDrawnAreLetGo) {
  // As a front end does: every picture drawn gets a copy of its own (a texture), released
  // when the picture goes.
  std::vector<uint64_t> released;
  int texture = 0;
  comp_->set_release([&](const Image& img) { released.push_back(img.id); });
  auto compose = [&] {
    EXPECT_TRUE(comp_->compose(*w_, fx_, true));
    for (const DrawOp& op : comp_->frame().items)
      if (op.image) op.image->handle = &texture;
  };
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  const SpriteId eye = w_->reg().find_sprite("sprVelmoeye");
  // A frame of the menu with the eye's frame `f` over it: the picture drawn for it.
  auto eye_image = [&](int f) -> uint64_t {
    step();
    w_->draw_sprite(eye, f, 80, 200);
    compose();
    for (const DrawOp& op : comp_->frame().items)
      if (op.type == DrawOp::Picture && op.x == 80 && op.y == 200 && op.image) return op.image->id;
    ADD_FAILURE() << "the eye's frame " << f << " was not drawn";
    return 0;
  };
  const uint64_t five = eye_image(5);
  EXPECT_EQ(eye_image(5), five) << "a frame still shown was painted again";
  EXPECT_TRUE(std::find(released.begin(), released.end(), five) == released.end());
  const uint64_t six = eye_image(6);
  EXPECT_NE(six, five);
  EXPECT_TRUE(std::find(released.begin(), released.end(), five) != released.end())
      << "a big frame no longer shown was kept";
  const uint64_t again = eye_image(5);
  EXPECT_NE(again, five);
  EXPECT_TRUE(std::find(released.begin(), released.end(), six) != released.end());
  // A small sprite's frames stay however long they go undrawn.
  const SpriteId block = w_->reg().find_sprite("spr_redblock");
  step();
  w_->draw_sprite(block, 0, 80, 200);
  compose();
  const DrawOp& last = comp_->frame().items.back();
  ASSERT_TRUE(last.image && last.x == 80);
  const uint64_t red = last.image->id;
  for (int i = 0; i < 3; ++i) {
    step();
    compose();
  }
  EXPECT_TRUE(std::find(released.begin(), released.end(), again) != released.end());
  EXPECT_TRUE(std::find(released.begin(), released.end(), red) == released.end());
  comp_->set_release(nullptr);
}

// Art painted elsewhere (the browser's worker): each missing frame is asked for once, the
// nearest painted frame of the sprite stands in, and what comes back is drawn from then on.
TEST_F(Compose, ArtFromASourceIsAskedForOnceAndDrawnWhenItComes) {
  struct Ask {
    SpriteId sprite;
    int frame;
    bool bare;
    int detail;
  };
  std::vector<Ask> asked;
  comp_->set_detail(2);
  comp_->set_art_source([&](SpriteId s, int f, bool bare, int k) {
    asked.push_back({s, f, bare, k});
  });
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  const SpriteId any = w_->reg().find_sprite("spr_anyblock_bonus");
  const SpriteId eye = w_->reg().find_sprite("sprVelmoeye");
  w_->draw_sprite(any, 0, 20, 600);
  w_->draw_sprite(any, 3, 60, 600);
  w_->draw_sprite(eye, 5, 100, 400);
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  EXPECT_TRUE(comp_->art_waiting());
  // Nothing painted here: no sprite, no backdrop is drawn yet (the texts are).
  EXPECT_TRUE(comp_->frame().backdrop.empty());
  for (const DrawOp& op : comp_->frame().items)
    EXPECT_FALSE(op.type == DrawOp::Picture && (op.y == 600 || op.y == 400)) << op.x;
  auto count = [&](SpriteId s, int f) {
    return std::count_if(asked.begin(), asked.end(),
                         [&](const Ask& a) { return a.sprite == s && a.frame == f; });
  };
  EXPECT_EQ(count(any, 0), 1);
  EXPECT_EQ(count(any, 3), 1);
  EXPECT_EQ(count(eye, 5), 1);
  SpriteId play = w_->reg().find_sprite("spr_btn_play");
  bool play_bare = false;
  for (const Ask& a : asked) {
    EXPECT_EQ(a.detail, 2);
    if (a.sprite == play) play_bare = a.bare;  // the menu writes its own word on it
  }
  EXPECT_TRUE(play_bare);
  const size_t first = asked.size();
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  EXPECT_EQ(asked.size(), first);

  // Painting ahead lists the small sprites' frames not asked for yet, the big eye not at all.
  std::vector<Compositor::ArtJob> ahead = comp_->art_ahead();
  EXPECT_FALSE(ahead.empty());
  for (const Compositor::ArtJob& j : ahead) {
    EXPECT_NE(j.sprite, eye);
    EXPECT_FALSE(j.sprite == any && (j.frame == 0 || j.frame == 3));
  }
  EXPECT_TRUE(std::any_of(ahead.begin(), ahead.end(), [&](const Compositor::ArtJob& j) {
    return j.sprite == any && j.frame == 1;
  }));
  EXPECT_TRUE(comp_->art_ahead().empty());
  // The pictures as the menus draw them (without their label) come before the labelled ones.
  size_t last_bare = 0, first_labelled = ahead.size();
  for (size_t i = 0; i < ahead.size(); ++i) {
    if (ahead[i].bare) last_bare = i;
    if (ahead[i].sprite == play && !ahead[i].bare) first_labelled = std::min(first_labelled, i);
  }
  EXPECT_LT(last_bare, first_labelled);
  EXPECT_LT(first_labelled, ahead.size());
  // One of them needed now is asked for again, once.
  w_->draw_sprite(any, 1, 140, 500);
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  EXPECT_EQ(count(any, 1), 1);

  // Frame 0 comes (and a stale one painted at another detail, which is not kept): it is
  // drawn for itself and stands in for frame 3 until that comes too.
  // Each hand-in says what was kept (the front end sends the browser its copy at once).
  EXPECT_EQ(
      comp_->adopt_sprite_frame(any, 3, false, 1, comp_->paint_sprite_frame(any, 3, false, 1)),
      nullptr);
  Canvas zero = comp_->paint_sprite_frame(any, 0, false, 2);
  ASSERT_EQ(zero.w(), 64);
  const Image* kept = comp_->adopt_sprite_frame(any, 0, false, 2, zero);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(comp_->adopt_sprite_frame(any, 0, false, 2, zero), nullptr);  // there by now
  EXPECT_EQ(comp_->adopt_sprite_frame(any, 99, false, 2, zero), nullptr);
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  std::vector<const DrawOp*> pics;
  for (const DrawOp& op : comp_->frame().items)
    if (op.type == DrawOp::Picture && op.y == 600) pics.push_back(&op);
  ASSERT_EQ(pics.size(), 2u);
  EXPECT_EQ(pics[0]->image, kept);
  EXPECT_EQ(pics[1]->image, kept);
  EXPECT_EQ(kept->pixels.pixels(), zero.pixels());
  comp_->adopt_sprite_frame(any, 3, false, 2, comp_->paint_sprite_frame(any, 3, false, 2));
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  pics.clear();
  for (const DrawOp& op : comp_->frame().items)
    if (op.type == DrawOp::Picture && op.y == 600) pics.push_back(&op);
  ASSERT_EQ(pics.size(), 2u);
  EXPECT_NE(pics[0]->image, pics[1]->image);

  // So does a backdrop layer's: kept once, at the compositor's detail, and drawn from then on.
  const int layer = 1;
  for (Backdrop& b : w_->backdrop) b = Backdrop{};
  w_->backdrop[size_t(layer)].visible = true;
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  EXPECT_TRUE(comp_->frame().backdrop.empty());  // not painted here: the source's to paint
  EXPECT_EQ(comp_->adopt_backdrop(layer, 1, comp_->paint_backdrop(layer, 1)), nullptr);
  EXPECT_EQ(comp_->adopt_backdrop(-1, 2, comp_->paint_backdrop(layer, 2)), nullptr);
  const Image* back = comp_->adopt_backdrop(layer, 2, comp_->paint_backdrop(layer, 2));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(comp_->adopt_backdrop(layer, 2, comp_->paint_backdrop(layer, 2)), nullptr);
  ASSERT_TRUE(comp_->compose(*w_, fx_, true));
  ASSERT_FALSE(comp_->frame().backdrop.empty());
  EXPECT_EQ(comp_->frame().backdrop[0].image, back);

  // What the source paints is what the compositor paints for itself.
  Compositor own(game_registry(), text_);
  own.set_detail(2);
  w_->draw_sprite(any, 3, 60, 600);
  ASSERT_TRUE(own.compose(*w_, fx_, true));
  const Image* mine = nullptr;
  for (const DrawOp& op : own.frame().items)
    if (op.type == DrawOp::Picture && op.y == 600) mine = op.image;
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->pixels.pixels(), pics[1]->image->pixels.pixels());
}

TEST(Raster, TintAlphaAndBlendingOfOnePixel) {
  Images images;
  auto img = images.make(Canvas(2, 1));
  img->pixels.pixels()[0] = 0xFFFFFFFF;  // opaque white
  img->pixels.pixels()[1] = 0x80FF0000;  // half red
  Frame f;
  f.background = 0x000000;
  DrawOp op;
  op.image = img.get();
  op.w = 2;
  op.h = 1;
  f.items.push_back(op);  // as it is
  op.y = 1;
  op.rgb = 0x00FF00;  // tinted green
  f.items.push_back(op);
  op.y = 2;
  op.rgb = 0xFFFFFF;
  op.alpha = 0;  // fully faded
  f.items.push_back(op);
  op.y = 3;
  op.alpha = 255;
  op.blend = Blend::Add;
  op.flip_x = true;
  f.items.push_back(op);
  f.items.push_back(op);  // added twice: half red (128 premultiplied) saturates at 255
  Canvas screen;
  rasterise(f, screen);
  ASSERT_EQ(screen.w(), 416);
  EXPECT_EQ(screen.at(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(screen.at(1, 0) & 0xFFFFFF, 0x800000u);
  EXPECT_EQ(screen.at(0, 1) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(screen.at(1, 1) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(screen.at(0, 2) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(screen.at(1, 3) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(screen.at(0, 3) & 0xFFFFFF, 0xFF0000u);
  std::vector<uint8_t> rgba;
  to_rgba(screen, rgba);
  EXPECT_EQ(rgba[(416 * 1 + 0) * 4 + 1], 0xFF);  // R G B A order: green's byte
  EXPECT_EQ(rgba[(416 * 1 + 0) * 4 + 0], 0x00);
  EXPECT_EQ(rgba[3], 0xFF);
}

}  // namespace
}  // namespace cubi
