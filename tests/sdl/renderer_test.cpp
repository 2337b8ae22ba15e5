// The renderer with SDL's software renderer on a plain surface: what it draws where, that a
// still screen is not drawn again, that a screen drawn a changed box at a time (its pixels let
// go once uploaded) is the very picture drawn whole, and that nonsense draws nothing.
#include "sdl/renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "../look/frame_scenes.h"
#include "game/modules.h"
#include "look/particles.h"
#include "look/stb_text.h"
#include "platform/fs_storage.h"
#include "platform/headless.h"
#include "runtime/rng.h"
#include "runtime/world.h"
#include "state/startup.h"

namespace cubi {
namespace {

// A logical screen of its own, drawn by SDL's software renderer.
struct Screen {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 416, 672, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
  std::unique_ptr<FrameRenderer> fr;
  explicit Screen(TextRasteriser& text) {
    std::string error;
    if (r) fr = std::make_unique<FrameRenderer>(r, s, nullptr, game_registry(), text);
    if (fr && !fr->init(error)) fr.reset();
  }
  ~Screen() {
    fr.reset();
    if (r) SDL_DestroyRenderer(r);
    if (s) SDL_FreeSurface(s);
  }
  // The first pixel that differs from the other screen's, or -1.
  long first_difference(const Screen& o) {
    SDL_RenderFlush(r);
    SDL_RenderFlush(o.r);
    for (int y = 0; y < 672; ++y)
      for (int x = 0; x < 416; ++x) {
        const auto* a = static_cast<const Uint32*>(s->pixels) + size_t(y) * size_t(s->pitch / 4);
        const auto* b =
            static_cast<const Uint32*>(o.s->pixels) + size_t(y) * size_t(o.s->pitch / 4);
        if (a[x] != b[x]) return long(y) * 416 + x;
      }
    return -1;
  }
};

class Render : public ::testing::Test {
 protected:
  // The player's input for frame i on the board: in every nine frames a press, a move and a
  // release, and a right-click, each at a fresh place.
  static std::vector<InputEvent> board_input(int i, Rng& pick) {
    std::vector<InputEvent> in;
    const double x = 40 + pick.real(330), y = 110 + pick.real(440);
    if (i % 9 == 0) {
      in.push_back(InputEvent(InputEvent::Press, x, y));
    } else if (i % 9 == 2) {
      in.push_back(InputEvent(InputEvent::Move, x + 40, y));
      in.push_back(InputEvent(InputEvent::Release, x + 40, y));
    } else if (i % 9 == 5) {
      in.push_back(InputEvent(InputEvent::Secondary, x, y));
    }
    return in;
  }
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 416, 672, 32, SDL_PIXELFORMAT_ARGB8888);
    r_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(r_);
    std::string error;
    ASSERT_TRUE(fonts_.open(font_folder(default_font_dir()), error)) << error;
    fr_ = std::make_unique<FrameRenderer>(r_, game_registry(), fonts_);
    ASSERT_TRUE(fr_->init(error)) << error;
    w_ = std::make_unique<World>(game_registry(), machine_.platform(&storage_, &fx_), 4);
    w_->pf.recording = false;
    startup_routine(*w_);
  }
  void TearDown() override {
    w_.reset();
    fr_.reset();
    if (r_) SDL_DestroyRenderer(r_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // The logical screen's pixel after the last render.
  Uint32 pixel(int x, int y) {
    fr_->present();  // the screen texture, unscaled, onto the 416 x 672 surface
    return static_cast<Uint32*>(
               surface_->pixels)[size_t(y) * size_t(surface_->pitch / 4) + size_t(x)] &
           0xFFFFFF;
  }
  void step() {
    w_->step({});
    fx_.step();
    fr_->tick(*w_);
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* r_ = nullptr;
  StbText fonts_;
  std::unique_ptr<FrameRenderer> fr_;
  HeadlessMachine machine_{game_registry()};
  FsStorage storage_{""};
  Particles fx_;
  std::unique_ptr<World> w_;
};

TEST_F(Render, StillScreensAreNotDrawnAgainButChangesAre) {
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  EXPECT_TRUE(fr_->render(*w_, fx_));
  EXPECT_FALSE(fr_->render(*w_, fx_));       // the very same picture
  EXPECT_TRUE(fr_->render(*w_, fx_, true));  // unless asked to
  // The pointer over the Play button changes its picture.
  Entity* play = w_->first(w_->reg().find_kind("obj_Newgame"));
  ASSERT_TRUE(play);
  w_->step({InputEvent(InputEvent::Move, play->x() + 20, play->y() + 20)});
  EXPECT_TRUE(fr_->render(*w_, fx_));
  // Particles move every frame: a screen with any is always drawn.
  fx_.create(Fx::Ring, FxSize::Small, 100, 100, 0xFFFFFF, true);
  EXPECT_TRUE(fr_->render(*w_, fx_));
  EXPECT_TRUE(fr_->render(*w_, fx_));
}

// The menus with the pointer over their buttons, then play with swipes, right-clicks and
// fireworks: the screen drawn by changed boxes equals the one drawn whole after every frame.
TEST_F(Render, BoxByBoxIsTheWholePicture) {
  Screen part(fonts_), whole(fonts_);
  ASSERT_TRUE(part.fr && whole.fr);
  // As the game's own: the pixels go once a texture has them, the eye's frames as it moves on.
  part.fr->drop_uploaded_pixels();
  Rng pick(3);
  int quiet = 0, skipped = 0;
  auto frame = [&](const std::vector<InputEvent>& in) {
    w_->step(in);
    fx_.step();
    part.fr->tick(*w_);
    whole.fr->tick(*w_);
    bool drawn = part.fr->render(*w_, fx_);
    whole.fr->render(*w_, fx_, true);
    skipped += !drawn;
    ASSERT_EQ(part.first_difference(whole), -1) << "frame " << w_->frame();
  };
  w_->enter_screen_now(w_->reg().find_screen("startup"));
  for (int i = 0; i < 40; ++i) {
    frame({});
    if (HasFatalFailure()) return;
  }
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  for (int i = 0; i < 40; ++i) {
    std::vector<InputEvent> in;
    if (i % 5 == 0) in.push_back(InputEvent(InputEvent::Move, pick.real(416), pick.real(672)));
    frame(in);
    if (HasFatalFailure()) return;
  }
  w_->st.diffsetting = 6;
  w_->enter_screen_now(w_->reg().find_screen("room1Maingame"));
  static const Color colours[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x0080FF};
  for (int i = 0; i < 150; ++i) {
    std::vector<InputEvent> in = board_input(i, pick);
    if (i % 20 == 10)
      fx_.create(Fx::Firework, FxSize::Medium, pick.real(416), pick.real(600),
                 colours[pick.below(4)], true);
    frame(in);
    if (HasFatalFailure()) return;
    quiet += part.fr->render(*w_, fx_) ? 0 : 1;  // the same frame again draws nothing
  }
  EXPECT_GT(skipped, 0) << "a still menu was drawn again";
  EXPECT_EQ(quiet, 150) << "a frame drawn twice drew something the second time";
}

// The software way blends the drifting smoke and the pictures drawn at their own size by hand;
// its screen is SDL's picture (the same frames drawn whole by SDL's renderer into a texture)
// pixel for pixel after every frame: the start-up, the menu under a moving pointer, and
// games with each of their picked smokes, swipes, right-clicks and fireworks, and pictures and
// words put between pixels, partly off the screen, tinted and faded.
TEST_F(Render, TheScreenBlendedByHandIsSdlsPicture) {
  Screen own(fonts_);
  ASSERT_TRUE(own.fr);
  own.fr->drop_uploaded_pixels();
  Rng pick(11);
  int drifts = 0;
  uint64_t key = 0;
  auto frame = [&](const std::vector<InputEvent>& in, const char* where,
                   const std::function<void()>& more = nullptr) {
    w_->step(in);
    if (more) more();  // the frame's list takes these after its draw phase
    fx_.step();
    own.fr->tick(*w_);
    fr_->tick(*w_);
    own.fr->render(*w_, fx_);
    ASSERT_TRUE(fr_->render(*w_, fx_, true));
    const Frame& f = own.fr->compositor().frame();
    drifts += !f.overlay.empty() && f.overlay_key != key;
    key = f.overlay_key;
    fr_->present();  // SDL's picture onto the fixture's surface
    SDL_RenderFlush(own.r);
    for (int y = 0; y < 672; ++y)
      for (int x = 0; x < 416; ++x) {
        const Uint32 p =
            static_cast<Uint32*>(own.s->pixels)[size_t(y) * size_t(own.s->pitch / 4) + size_t(x)];
        const Uint32 q = static_cast<Uint32*>(
            surface_->pixels)[size_t(y) * size_t(surface_->pitch / 4) + size_t(x)];
        ASSERT_EQ(p & 0xFFFFFF, q & 0xFFFFFF)
            << where << " frame " << w_->frame() << " pixel " << x << "," << y;
      }
  };
  w_->enter_screen_now(w_->reg().find_screen("startup"));
  for (int i = 0; i < 30; ++i) {
    frame({}, "start-up");
    if (HasFatalFailure()) return;
  }
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  for (int i = 0; i < 30; ++i) {
    std::vector<InputEvent> in;
    if (i % 3 == 0) in.push_back(InputEvent(InputEvent::Move, pick.real(416), pick.real(672)));
    frame(in, "menu");
    if (HasFatalFailure()) return;
  }
  static const Color colours[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x0080FF};
  for (int game = 0; game < 4; ++game) {
    w_->st.drawbgonceperlvl = 0;  // a backdrop and a smoke picked afresh
    w_->enter_screen_now(w_->reg().find_screen("room1Maingame"));
    for (int i = 0; i < 45; ++i) {
      std::vector<InputEvent> in = board_input(i, pick);
      if (i % 15 == 7)
        fx_.create(Fx::Firework, FxSize::Medium, pick.real(416), pick.real(600),
                   colours[pick.below(4)], true);
      frame(in, "game");
      if (HasFatalFailure()) return;
    }
  }
  const SpriteId block = w_->reg().find_sprite("spr_redblock");
  static const double places[] = {-20.5, -0.75, -0.25, 0, 3.5, 100.25, 200.99, 400.5, 415.75};
  for (int i = 0; i < 8; ++i) {
    frame({}, "odd places", [&] {
      for (double x : places) {
        const double y = places[size_t(pick.below(9))] * 1.5;
        w_->draw_sprite(block, 0, x, y, 1, 1, i % 2 ? 1 : 0.6, i % 4 < 2 ? kWhite : 0x40A0FF);
        w_->draw_text(x, y + 40, "Odd", i % 3 ? 0xFFFFFF : 0xFF8000);
      }
    });
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(drifts, 20) << "the smoke hardly moved";
}

// The picture in a window of its own (SDL's offscreen one): shown at once the first time, and
// once the window is resized, on the present after its new surface is in, whole, stretched.
TEST_F(Render, AResizedWindowShowsTheWholePictureOnceItsSurfaceIsIn) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  struct Window {
    SDL_Window* w = SDL_CreateWindow("test", 0, 0, 416, 672, 0);
    ~Window() {
      if (w) SDL_DestroyWindow(w);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  } win;
  ASSERT_TRUE(win.w) << SDL_GetError();
  Screen screen(fonts_);
  ASSERT_TRUE(screen.fr);
  FrameRenderer fr(screen.r, screen.s, win.w, game_registry(), fonts_);
  std::string error;
  ASSERT_TRUE(fr.init(error)) << error;
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  fr.prepare_window();
  ASSERT_TRUE(fr.render(*w_, fx_, true));
  fr.present(true);
  EXPECT_FALSE(fr.present_pending());
  // Every shown pixel is the screen's at `k` window pixels a logical one.
  auto shows_screen = [&](int k) {
    SDL_Surface* out = SDL_GetWindowSurface(win.w);
    if (!out || out->w != 416 * k || out->h != 672 * k) return ::testing::AssertionFailure();
    SDL_RenderFlush(screen.r);
    for (int y = 0; y < 672; y += 7)
      for (int x = 0; x < 416; x += 5) {
        Uint32 want = static_cast<const Uint32*>(
            screen.s->pixels)[size_t(y) * size_t(screen.s->pitch / 4) + size_t(x)];
        Uint32 got = static_cast<const Uint32*>(
            out->pixels)[size_t(y * k + k / 2) * size_t(out->pitch / 4) + size_t(x * k + k / 2)];
        if ((got & 0xFFFFFF) != (want & 0xFFFFFF))
          return ::testing::AssertionFailure()
                 << "at " << x << "," << y << std::hex << ": " << got << " for " << want;
      }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(shows_screen(1));
  SDL_SetWindowSize(win.w, 832, 1344);
  SDL_PumpEvents();
  fr.present(false);  // the new surface is brought in first
  EXPECT_TRUE(fr.present_pending());
  fr.settle_window();
  fr.present(false);
  EXPECT_FALSE(fr.present_pending());
  EXPECT_TRUE(shows_screen(2));
}

TEST_F(Render, BlocksAndRectanglesLandWhereTheGameDrawsThem) {
  lone_green_block(*w_);
  step();
  ASSERT_TRUE(fr_->render(*w_, fx_, true));
  Uint32 c = pixel(176, 336 + 6);
  EXPECT_TRUE(clearly_green(c)) << std::hex << c;
  // Just outside the block: not green.
  Uint32 o = pixel(150, 336);
  EXPECT_FALSE(clearly_green(o)) << std::hex << o;
}

TEST_F(Render, NonsenseInTheDrawingListDrawsNothing) {
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  ASSERT_TRUE(fr_->render(*w_, fx_, true));
  Uint32 before = pixel(15, 305);
  // The last frame's list takes more items after its draw phase, as if the game drew them.
  draw_nonsense(*w_);
  ASSERT_TRUE(fr_->render(*w_, fx_, true));
  Uint32 red = pixel(216, 306);
  EXPECT_GT(int(red >> 16), int((red >> 8) & 255) + 40) << std::hex << red;
  // The broken items, which would cover this point, drew nothing.
  EXPECT_EQ(pixel(15, 305), before);
}

// Effects in front of the play stay under the first item the game puts on the panel layer (the
// summary, the in-game menu), but still light up what is outside it. The size of an item does
// not make it a panel.
TEST_F(Render, EffectsInFrontGoUnderAPanel) {
  w_->enter_screen_now(w_->reg().find_screen("main_menu"));
  step();
  w_->draw_rect(40, 200, 376, 560, 0x101060).layer = Layer::Panel;
  fx_.create(Fx::Flare, FxSize::Large, 200, 380, 0xFFFFFF, true);
  fx_.create(Fx::Flare, FxSize::Large, 20, 60, 0xFFFFFF, true);
  ASSERT_TRUE(fr_->render(*w_, fx_, true));
  EXPECT_EQ(pixel(200, 380), 0x101060u);
  Uint32 lit = pixel(20, 60);
  EXPECT_GT(int(lit & 255), 0x60) << std::hex << lit;
  // A thin bar is no panel: effects stay in front of it; nor is a large rectangle that the
  // game does not put on the panel layer.
  step();
  w_->draw_rect(0, 600, 416, 620, 0x101060);
  w_->draw_rect(40, 200, 376, 560, 0x101060);
  fx_.create(Fx::Flare, FxSize::Large, 100, 610, 0xFFFFFF, true);
  fx_.create(Fx::Flare, FxSize::Large, 200, 380, 0xFFFFFF, true);
  ASSERT_TRUE(fr_->render(*w_, fx_, true));
  EXPECT_NE(pixel(100, 610), 0x101060u);
  EXPECT_NE(pixel(200, 380), 0x101060u);
}

// The software rasteriser (what the browser shows) and SDL's renderer draw the same frame
// alike: the same places and colours, within a few levels of rounding.
TEST_F(Render, TheSoftwareRasterMatchesSdlsPicture) {
  for (const char* screen : {"main_menu", "room1Maingame", "Ach_page1"}) {
    w_->enter_screen_now(w_->reg().find_screen(screen));
    step();
    step();
    ASSERT_TRUE(fr_->render(*w_, fx_, true));
    fr_->present();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    fr_->compositor().render_rgba(*w_, fx_, rgba, width, height);
    ASSERT_EQ(width, 416);
    ASSERT_EQ(height, 672);
    int off = 0, far = 0;
    for (int y = 0; y < 672; ++y)
      for (int x = 0; x < 416; ++x) {
        Uint32 p = static_cast<Uint32*>(
            surface_->pixels)[size_t(y) * size_t(surface_->pitch / 4) + size_t(x)];
        const uint8_t* q = &rgba[(size_t(y) * 416 + size_t(x)) * 4];
        int d = std::max({std::abs(int((p >> 16) & 255) - q[0]),
                          std::abs(int((p >> 8) & 255) - q[1]), std::abs(int(p & 255) - q[2])});
        off += d > 3;
        far += d > 40;
      }
    EXPECT_LT(off, 416 * 672 / 1000) << screen;
    EXPECT_EQ(far, 0) << screen;
  }
}

// A large window's finer picture is the same picture: same places, same colours.
TEST_F(Render, TheFinerPictureMatchesTheLogicalOne) {
  w_->enter_screen_now(w_->reg().find_screen("room1Maingame"));
  step();
  std::string error;
  // Names of this process's own: another build's run of the same test may share the folder.
  const std::string tag = std::to_string(getpid());
  const std::string one = ::testing::TempDir() + "cubimora_detail1_" + tag + ".bmp";
  const std::string two = ::testing::TempDir() + "cubimora_detail2_" + tag + ".bmp";
  ASSERT_TRUE(fr_->render(*w_, fx_, true));
  ASSERT_TRUE(fr_->screenshot(one, error)) << error;
  fr_->set_detail(2);
  EXPECT_EQ(fr_->detail(), 2);
  ASSERT_TRUE(fr_->render(*w_, fx_, true));
  ASSERT_TRUE(fr_->screenshot(two, error)) << error;
  SDL_Surface* a = SDL_LoadBMP(one.c_str());
  SDL_Surface* b = SDL_LoadBMP(two.c_str());
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->w, 416);
  ASSERT_EQ(b->w, 416);
  ASSERT_EQ(b->h, 672);
  SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0);
  double diff = 0;
  for (int y = 0; y < 672; ++y)
    for (int x = 0; x < 416; ++x) {
      Uint32 p = static_cast<Uint32*>(ca->pixels)[y * ca->pitch / 4 + x];
      Uint32 q = static_cast<Uint32*>(cb->pixels)[y * cb->pitch / 4 + x];
      for (int sh : {0, 8, 16}) diff += std::abs(int((p >> sh) & 255) - int((q >> sh) & 255));
    }
  EXPECT_LT(diff / (416.0 * 672 * 3), 12) << "the two pictures differ too much";
  SDL_FreeSurface(ca);
  SDL_FreeSurface(cb);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  std::remove(one.c_str());
  std::remove(two.c_str());
}

}  // namespace
}  // namespace cubi
