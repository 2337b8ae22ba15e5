// The buttons-and-panels family of the game's pictures: buttons, lamps, arrows, panels,
// banners, keyboard keys, gauges, the difficulty pictures, rules, the HUD bar, and the
// generic labelled panel for a sprite without a row of its own.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "look/art.h"
#include "look/art_util.h"

namespace cubi {

// Paints one frame of a button, lamp, panel, gauge or similar control onto a canvas that already
// has its final size. The painters stack shapes from back to front, and a later shape blends over
// an earlier one, so the order of the calls is part of the picture. Sizes are mostly fractions of
// the canvas, often with a pixel cap, which lets one rule serve small and large sprites. The frame
// number carries state, such as a lit lamp, a pressed key or the level of a gauge. Words go
// through label and symbols through icon.
void ArtPainter::button(Canvas& c, const ArtRule& r, int frame, int frames) const {
  double w = c.w(), h = c.h();
  // A sprite with one frame keeps the normal look; with more, the odd frames are the highlighted
  // ones.
  bool hot = frames > 1 && frame % 2 == 1;
  double rad = std::min(h * 0.38, 16.0);
  Argb top = hot ? opaque(0xE0393F) : opaque(0xB8262C);
  Argb bottom = hot ? opaque(0x8A1419) : opaque(0x650C11);
  c.round_rect(0.5, 0.5, w - 1, h - 1, rad, opaque(0x2A0306));
  c.round_rect_grad(1.5, 1.5, w - 3, h - 3, rad - 1, top, bottom);
  // White gloss over the upper half, fading from alpha 85 to 10. The floor of 1 keeps the radius
  // positive on low buttons: at h = 4, rad is 1.52 and rad - 2 would be negative.
  c.round_rect_grad(3, 2.5, w - 6, (h - 5) * 0.48, std::max(1.0, rad - 2),
                    with_alpha(0xFFFFFFFF, 85), with_alpha(0xFFFFFFFF, 10));
  // The gold rim comes after the gloss so that the white does not wash it out.
  c.round_rect_outline(1.5, 1.5, w - 3, h - 3, rad - 1, 1.5,
                       hot ? opaque(0xFFE08A) : opaque(0xD9A636));
  int px = int(std::clamp(h * 0.44, 9.0, 26.0));
  label(c, r.label, w / 2, h / 2, px, true, hot ? opaque(0xFFFFE8) : opaque(0xFFFFFF), w - 14);
}

void ArtPainter::lamp(Canvas& c, const ArtRule& r, int f) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  // Two-frame lamps: frame 0 red, frame 1 green.
  bool on = r.icon == "two" ? f % 2 == 1 : r.on;
  Argb col = on ? opaque(0x2ECC40) : opaque(0xE0301E);
  // Every lamp of the menus the same size, whatever box its picture has.
  double rad = S >= 40 ? S * 0.46 : std::min(S * 0.46, 9.0);
  // Dark rim first, then a shaded disc, then the bright one. The bright disc sits 0.1 rad low and
  // reaches 0.76 rad at the bottom, inside the 0.84 of the shaded disc, so more shade shows at the
  // top.
  c.circle(W / 2, H / 2, rad, opaque(0x202020));
  c.circle(W / 2, H / 2, rad * 0.84, darken(col, 0.15));
  c.circle(W / 2, H / 2 + rad * 0.1, rad * 0.66, col);
  c.circle(W / 2 - rad * 0.28, H / 2 - rad * 0.3, rad * 0.26, 0xC0FFFFFF);
  // Smaller lamps go without the word; at S = 40 the text starts at 10 pixels and may be about 29
  // wide.
  if (S >= 40)
    label(c, on ? "ON" : "OFF", W / 2, H / 2 + rad * 0.08, int(S * 0.26), true, opaque(0xFFFFFF),
          rad * 1.6);
}

void ArtPainter::hud_bar(Canvas& c) const {
  const int w = c.w(), h = c.h();
  const double W = c.w();
  for (int y = 0; y < h; ++y) {
    // The divisor is at least 1, so a bar one pixel high does not divide zero by zero.
    Argb col = mix(opaque(0x1C1D2A), opaque(0x07070C), double(y) / std::max(1, h - 1));
    // Writes the opaque colour straight into the row-major pixel array, without blending; the
    // index is valid because x and y stay inside w and h.
    for (int x = 0; x < w; ++x) c.pixels()[size_t(y) * size_t(w) + size_t(x)] = col;
  }
  c.rect(0, 0, W, 2, opaque(0xC9962E));
  c.rect(0, 2, W, 1, opaque(0x5A3F10));
}

void ArtPainter::arrow(Canvas& c, const ArtRule& r, int f) const {
  const int w = c.w(), h = c.h();
  const double W = c.w(), H = c.h();
  // Deep amber, so the white word the game writes on it stays readable.
  Argb col = f % 2 ? opaque(0xE8951E) : opaque(0xC9740C);
  // dir is in degrees. Canvas y grows downwards, so the minus on the sine in P turns positive
  // angles anticlockwise: dir 90 puts the tip P(1, 0) at H / 2 - 0.45 H, pointing up.
  double a = r.dir * M_PI / 180;
  auto P = [&](double u, double v) {  // u along the arrow, v across, both -1..1
    double ux = std::cos(a), uy = -std::sin(a);
    // Width and height scale separately, so the arrow stretches to fill a canvas that is not
    // square.
    return Pt{W / 2 + (u * ux - v * uy) * W * 0.45, H / 2 + (u * uy + v * ux) * H * 0.45};
  };
  std::vector<Pt> p = {P(1, 0),         P(0.1, 0.9),   P(0.1, 0.38), P(-0.95, 0.38),
                       P(-0.95, -0.38), P(0.1, -0.38), P(0.1, -0.9)};
  c.polygon(p, opaque(0x3A2500));
  std::vector<Pt> q;
  // Shrinking the outline towards the centre by 0.82 leaves the dark polygon visible as a border.
  for (const Pt& v : p) q.push_back({W / 2 + (v.x - W / 2) * 0.82, H / 2 + (v.y - H / 2) * 0.82});
  c.polygon(q, col);
  // A lighter upper half gives it the same glossy look as the buttons.
  Canvas gloss(w, h);
  // The gloss is built on its own canvas so that its lower half can be cleared without touching
  // the arrow already painted on c.
  gloss.polygon(q, with_alpha(0xFFFFFFFF, 70));
  for (int y = h / 2; y < h; ++y)
    for (int x = 0; x < w; ++x) gloss.pixels()[size_t(y) * size_t(w) + size_t(x)] = 0;
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w; ++x) {
      Argb p = gloss.at(x, y);
      // The alpha of the scratch pixel moves into the coverage argument, so an inner pixel of
      // alpha 70 is blended as opaque white at 70 / 255, and edge pixels stay proportionally
      // weaker.
      if (ch_a(p)) c.blend(x, y, p | 0xFF000000, ch_a(p) / 255.0);
    }
}

void ArtPainter::panel(Canvas& c, const ArtRule& r, int f) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  c.round_rect(0, 0, W, H, std::min(S * 0.08, 12.0), opaque(0x8B0000));
  // Alpha 228 lets about a tenth of the dark red beneath show through, which tints the black face.
  c.round_rect(3, 3, W - 6, H - 6, std::min(S * 0.06, 10.0), with_alpha(0xFF000000, 228));
  // The clock takes precedence over a label: a clock panel draws its icon in a square at the left
  // and no text.
  if (r.icon == "clock") {
    icon(c, "clock", 4, 4, H - 8, H - 8, opaque(0xFFD54A), f);
  } else if (!r.label.empty() && r.icon == "middle") {
    double px = std::clamp(H * 0.2, 10.0, 26.0);
    label(c, r.label, W / 2, H / 2, int(px), true, opaque(0xFFE033), W - 20);
  } else if (!r.label.empty()) {
    double px = std::clamp(H * 0.16, 10.0, 22.0);
    // Puts the words near the top but not below the middle: H = 100 gives size 16 centred at 22.4,
    // while H = 20 gives size 10 centred at 10.
    label(c, r.label, W / 2, std::min(H / 2, px * 1.4), int(px), true, opaque(0xFFE033), W - 16);
  }
}

void ArtPainter::banner(Canvas& c, const ArtRule& r) const {
  const double W = c.w(), H = c.h();
  double rad = std::min(H * 0.3, 18.0);
  // The notched tails come first, because the body starts at 5% of the width and must cover their
  // inner ends, which reach to 8%.
  c.polygon({{0, H * 0.2},
             {W * 0.08, H * 0.2},
             {W * 0.08, H * 0.95},
             {0, H * 0.95},
             {W * 0.04, H * 0.58}},
            opaque(0x9A6A00));
  c.polygon({{W, H * 0.2},
             {W * 0.92, H * 0.2},
             {W * 0.92, H * 0.95},
             {W, H * 0.95},
             {W * 0.96, H * 0.58}},
            opaque(0x9A6A00));
  c.round_rect(W * 0.05, 0.5, W * 0.9, H * 0.85, rad, opaque(0x5A3A00));
  c.round_rect_grad(W * 0.05 + 2, 2.5, W * 0.9 - 4, H * 0.85 - 4, rad - 2, opaque(0xFFE07A),
                    opaque(0xD08E00));
  c.round_rect_grad(W * 0.05 + 4, 4, W * 0.9 - 8, H * 0.38, rad - 3, with_alpha(0xFFFFFFFF, 120),
                    with_alpha(0xFFFFFFFF, 0));
  // 0.43 H is close to the middle of the body, which is 0.85 H high, not of the whole canvas.
  label(c, r.label, W / 2, H * 0.43, int(std::clamp(H * 0.36, 10.0, 34.0)), true, opaque(0x7A0A0A),
        W * 0.8);
}

void ArtPainter::key(Canvas& c, const ArtRule& r, int f) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  bool down = f % 2 == 1;
  // A pressed face and its icon both move down 1.5 pixels while the dark base stays put, which
  // gives the impression of travel.
  double off = down ? 1.5 : 0;
  c.round_rect(0.5, 1.5, W - 1, H - 2, std::min(S * 0.18, 10.0), opaque(0x15171C));
  c.round_rect_grad(1.5, 0.5 + off, W - 3, H - 3, std::min(S * 0.16, 9.0),
                    down ? opaque(0x3E434E) : opaque(0x626875),
                    down ? opaque(0x2A2D35) : opaque(0x3B3F48));
  if (!r.icon.empty())
    icon(c, r.icon, W / 2 - S * 0.4, H / 2 - S * 0.4 + off, S * 0.8, S * 0.8, opaque(0xFFFFFF), f);
}

void ArtPainter::bubble(Canvas& c) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  double bh = H * 0.72;
  c.polygon({{W * 0.36, bh - 2}, {W * 0.64, bh - 2}, {W / 2, H - 1}}, opaque(0x9096A3));
  c.round_rect(0.5, 0.5, W - 1, bh, std::min(S * 0.2, 14.0), opaque(0x9096A3));
  c.round_rect(2, 2, W - 4, bh - 3, std::min(S * 0.18, 12.0), opaque(0x4A505C));
  // The inner tail goes last and starts above the lower edge of the inner body, so it covers the
  // border there and the two parts look joined.
  c.polygon({{W * 0.39, bh - 3}, {W * 0.61, bh - 3}, {W / 2, H - 4}}, opaque(0x4A505C));
}

void ArtPainter::gauge(Canvas& c, const ArtRule& r, int f, int frames) const {
  const int h = c.h();
  const double W = c.w(), H = c.h();
  double rad = std::min(H * 0.45, 10.0);
  // Trough and filling are separate pictures; fill picks which one is painted, and both use the
  // same 2-pixel inset and radius so they line up.
  if (!r.fill) {
    c.round_rect(0, 0, W, H, rad, opaque(0xC9962E));
    c.round_rect(2, 2, W - 4, H - 4, rad - 2, opaque(0x101014));
    for (int i = 1; i < 10; ++i) c.rect(W * i / 10, H * 0.65, 1, H * 0.35 - 2, opaque(0x55555F));
  } else {
    // The level falls with the frame: of 10 frames, frame 0 is full and frame 9 still shows a
    // tenth.
    double level = frames > 1 ? double(frames - f) / frames : 1.0;
    double fw = (W - 4) * level;
    for (int y = 2; y < h - 2; ++y)
      for (int x = 2; x < int(2 + fw); ++x) {
        // The colour depends on the place along the full width, not on the level, so a falling
        // gauge loses its red end first and keeps green at the left.
        double t = (x - 2) / std::max(1.0, W - 4);
        Argb col = t < 0.5 ? mix(opaque(0x2ECC40), opaque(0xF5D320), t * 2)
                           : mix(opaque(0xF5D320), opaque(0xE0301E), (t - 0.5) * 2);
        if (y < h / 2) col = lighten(col, 0.25);
        c.blend(x, y, col,
                std::clamp(0.5 - rrect_distance(x + 0.5, y + 0.5, 2, 2, W - 4, H - 4, rad - 2), 0.0,
                           1.0));
      }
  }
}

void ArtPainter::difficulty(Canvas& c, const ArtRule& r, int f, int frames) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  int level = f + 1;
  // Spreads the frames from green over yellow to red: with 5 frames, frame 2 gives 0.5, which is
  // pure yellow.
  double t = frames > 1 ? double(f) / (frames - 1) : 0;
  Argb col = t < 0.5 ? mix(opaque(0x2ECC40), opaque(0xF5C320), t * 2)
                     : mix(opaque(0xF5C320), opaque(0xD01818), (t - 0.5) * 2);
  double rad = std::min(S * 0.2, 16.0);
  c.round_rect(0.5, 0.5, W - 1, H - 1, rad, opaque(0x2A0306));
  c.round_rect_grad(1.5, 1.5, W - 3, H - 3, rad - 1, lighten(col, 0.15), darken(col, 0.35));
  c.round_rect_grad(3, 3, W - 6, (H - 6) * 0.45, std::max(1.0, rad - 2), with_alpha(0xFFFFFFFF, 90),
                    with_alpha(0xFFFFFFFF, 5));
  bool wide = W >= H * 1.6;
  if (r.bare) {
    // The game writes on it.
  } else if (wide) {
    // Centred at 0.42 W with at most 0.62 W, the text should end by 0.73 W, clear of the dots that
    // start near 0.78 W.
    label(c, "Difficulty " + std::to_string(level), W * 0.42, H / 2,
          int(std::clamp(H * 0.4, 9.0, 26.0)), true, opaque(0xFFFFFF), W * 0.62);
    for (int i = 0; i < frames && i < 8; ++i) {
      // Two rows of four dots; level 5 lights the upper row and the first dot of the lower one.
      double px = W * 0.78 + (i % 4) * S * 0.13, py = H / 2 + (i < 4 ? -1 : 1) * S * 0.15;
      c.circle(px, py, S * 0.05, i < level ? opaque(0xFFFFFF) : with_alpha(0xFF000000, 90));
    }
  } else {
    label(c, std::to_string(level), W / 2, H * 0.45, int(S * 0.55), true, opaque(0xFFFFFF), W - 6);
    for (int i = 0; i < level && i < 8; ++i)
      c.circle(W / 2 + (i - (level - 1) / 2.0) * S * 0.1, H * 0.84, S * 0.035, opaque(0xFFFFFF));
  }
}

void ArtPainter::separator(Canvas& c, const ArtRule& r) const {
  const int w = c.w();
  const double W = c.w(), H = c.h();
  if (r.icon == "red") {
    c.round_rect_grad(0, H * 0.2, W, H * 0.6, H * 0.3, opaque(0xE04040), opaque(0x7A0A0A));
    return;
  }
  for (int x = 0; x < w; ++x) {
    // Fades in over the outer 15% at both ends: with W = 100, column 0 is transparent, column 3
    // has alpha 51, and full strength comes at column 15.
    double t = std::min(x, w - 1 - x) / std::max(1.0, W * 0.15);
    c.rect(x, H / 2 - 1, 1, 2, with_alpha(opaque(0xD9A636), int(255 * std::min(1.0, t))));
  }
}

void ArtPainter::generic(Canvas& c, const ArtRule& r, int f) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  if (r.icon == "ghost") {
    double rad = S * 0.18;
    c.round_rect(0.5, 0.5, W - 1, H - 1, rad, with_alpha(0xFFFFFFFF, 70));
    c.round_rect(2, 2, W - 4, H - 4, rad - 1.5, with_alpha(0xFF8890A0, 60));
    return;
  }
  // Later frames get a lighter face, by 0.12 a frame up to 0.3, so frame 3 and those after it look
  // alike.
  Argb face = lighten(opaque(0x2B2F3A), std::min(0.3, 0.12 * f));
  double rad = std::min(S * 0.2, 10.0);
  c.round_rect(0.5, 0.5, W - 1, H - 1, rad, opaque(0x6C7080));
  c.round_rect(1.5, 1.5, W - 3, H - 3, rad - 1, with_alpha(face, 235));
  // Below this size the panel stays blank, as the words could not be read.
  if (W >= 24 && H >= 12)
    label(c, r.label, W / 2, H / 2, int(std::clamp(H * 0.3, 8.0, 16.0)), false, opaque(0xC8CCD6),
          W - 6);
}

}  // namespace cubi
