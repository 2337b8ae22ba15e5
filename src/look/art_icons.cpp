// The icons-and-logos family of the game's pictures: HUD and menu icons, the touch marker,
// the eye logo, the title blocks and the game's own icon.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "look/art.h"
#include "look/art_util.h"

namespace cubi {

// Draws named symbols into a box of the caller's canvas, and whole pictures built from them or
// from plain shapes. Symbols scale with the shorter side of the box and are centred in it, apart
// from the keyboard, which stretches with both sides; the painters of buttons and keys borrow them
// too. The sprite painters choose colours, layout and the pose of a frame, then layer shapes back
// to front. The eye clips its iris by way of a scratch canvas, and the game's own icon pastes
// small canvases painted by block.
void ArtPainter::icon(Canvas& c, const std::string& which, double x, double y, double w, double h,
                      Argb col, int frame) const {
  double s = std::min(w, h), cx = x + w / 2, cy = y + h / 2;
  // A darker version of the caller's colour serves as outline and detail, so a symbol keeps its
  // contrast whatever colour it is given.
  Argb edge = darken(col, 0.6);
  // The names are compared one after another; a name that matches none of them draws nothing.
  if (which == "heart") {
    double r = s * 0.24;
    // The first pass paints the same shape 1.2 pixels larger in the dark colour, and the second
    // covers all but that rim.
    for (int pass = 0; pass < 2; ++pass) {
      Argb k = pass ? col : edge;
      double g = pass ? 0 : 1.2;
      c.circle(cx - r * 0.95, cy - r * 0.45, r + g, k);
      c.circle(cx + r * 0.95, cy - r * 0.45, r + g, k);
      c.polygon({{cx - r * 1.95 - g, cy - r * 0.2},
                 {cx + r * 1.95 + g, cy - r * 0.2},
                 {cx, cy + r * 2.0 + g}},
                k);
    }
    c.circle(cx - r * 1.1, cy - r * 0.7, r * 0.35, 0xB0FFFFFF);
  } else if (which == "clock") {
    double r = s * 0.42;
    c.circle(cx, cy, r, edge);
    // Rim, hands and hub have minimum widths in pixels, so that a small clock does not lose them.
    c.circle(cx, cy, r - std::max(1.5, s / 14), opaque(0xF4F4F0));
    for (int i = 0; i < 12; ++i) {
      // Twelve marks, 30 degrees apart, between 0.72 and 0.82 of the radius; the hands are fixed
      // and do not follow the frame.
      double a = i * M_PI / 6;
      c.line(cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72, cx + std::cos(a) * r * 0.82,
             cy + std::sin(a) * r * 0.82, std::max(1.0, s / 24), edge);
    }
    c.line(cx, cy, cx, cy - r * 0.6, std::max(1.5, s / 14), opaque(0x202020));
    c.line(cx, cy, cx + r * 0.45, cy + r * 0.1, std::max(1.5, s / 14), opaque(0x202020));
    c.circle(cx, cy, std::max(1.5, s / 18), col);
  } else if (which == "target") {
    double r = s * 0.44;
    // Discs shrink by 0.24 of the radius each time and cover the middle of the one before: red at
    // 1, white at 0.76, red at 0.52, white at 0.28.
    for (int i = 0; i < 4; ++i)
      c.circle(cx, cy, r * (1 - i * 0.24), i % 2 ? opaque(0xFFFFFF) : opaque(0xD62828));
  } else if (which == "star" || which == "medal") {
    if (which == "medal") {
      c.polygon({{cx - s * 0.25, y}, {cx - s * 0.05, y}, {cx + s * 0.05, cy}, {cx - s * 0.12, cy}},
                opaque(0x2F6FD6));
      c.polygon({{cx + s * 0.25, y}, {cx + s * 0.05, y}, {cx - s * 0.05, cy}, {cx + s * 0.12, cy}},
                opaque(0xD62828));
      // The disc follows the ribbons to hide their lower ends: they stop at cy, and its top edge
      // is at cy - 0.18 s.
      c.circle(cx, cy + s * 0.12, s * 0.3, edge);
      c.circle(cx, cy + s * 0.12, s * 0.26, col);
      c.star(cx, cy + s * 0.13, s * 0.18, s * 0.08, 5, opaque(0xFFFFFF));
    } else {
      c.star(cx, cy + s * 0.04, s * 0.48, s * 0.21, 5, edge);
      c.star(cx, cy + s * 0.04, s * 0.40, s * 0.17, 5, col);
    }
  } else if (which == "trophy") {
    c.round_rect(cx - s * 0.3, y + s * 0.12, s * 0.6, s * 0.42, s * 0.15, col);
    c.ring(cx - s * 0.3, y + s * 0.3, s * 0.14, s * 0.05, col);
    c.ring(cx + s * 0.3, y + s * 0.3, s * 0.14, s * 0.05, col);
    c.rect(cx - s * 0.06, y + s * 0.52, s * 0.12, s * 0.18, darken(col, 0.2));
    c.round_rect(cx - s * 0.22, y + s * 0.7, s * 0.44, s * 0.14, s * 0.04, darken(col, 0.3));
  } else if (which == "caps") {
    std::vector<Pt> p = {{cx, cy - s * 0.36},
                         {cx + s * 0.34, cy},
                         {cx + s * 0.15, cy},
                         {cx + s * 0.15, cy + s * 0.3},
                         {cx - s * 0.15, cy + s * 0.3},
                         {cx - s * 0.15, cy},
                         {cx - s * 0.34, cy}};
    // Odd frames show a solid arrow, even ones an arrow that looks hollow.
    if (frame % 2) {
      c.polygon(p, col);
    } else {
      c.polygon(p, col);
      std::vector<Pt> q;
      // The hollow is a smaller grey arrow painted on top, not a hole, so it blends in only on a
      // dark face of a similar grey.
      for (const Pt& v : p) q.push_back({cx + (v.x - cx) * 0.6, cy + (v.y - cy) * 0.6 + s * 0.02});
      c.polygon(q, opaque(0x3A3E47));
    }
  } else if (which == "delete") {
    c.polygon({{cx - s * 0.42, cy},
               {cx - s * 0.18, cy - s * 0.26},
               {cx + s * 0.4, cy - s * 0.26},
               {cx + s * 0.4, cy + s * 0.26},
               {cx - s * 0.18, cy + s * 0.26}},
              col);
    double t = std::max(1.5, s / 12);
    c.line(cx - s * 0.02, cy - s * 0.12, cx + s * 0.22, cy + s * 0.12, t, opaque(0x3A3E47));
    c.line(cx - s * 0.02, cy + s * 0.12, cx + s * 0.22, cy - s * 0.12, t, opaque(0x3A3E47));
  } else if (which == "enter") {
    double t = std::max(2.0, s / 9);
    c.line(cx + s * 0.32, cy - s * 0.28, cx + s * 0.32, cy + s * 0.08, t, col);
    // The shaft runs on to cx - 0.2 s, past the base of the head at cx - 0.14 s, so no gap opens
    // between them.
    c.line(cx + s * 0.32, cy + s * 0.08, cx - s * 0.2, cy + s * 0.08, t, col);
    c.polygon({{cx - s * 0.4, cy + s * 0.08},
               {cx - s * 0.14, cy - s * 0.14},
               {cx - s * 0.14, cy + s * 0.3}},
              col);
  } else if (which == "keyboard") {
    c.round_rect(x + w * 0.05, y + h * 0.2, w * 0.9, h * 0.6, s * 0.1, opaque(0x3A3E47));
    // The rows hold 7, 7 and 5 keys; the last is indented by one key step of 0.115 w, which keeps
    // its keys in line with those above.
    for (int row = 0; row < 3; ++row)
      for (int k = 0; k < 7 - (row == 2 ? 2 : 0); ++k)
        c.rect(x + w * (0.1 + k * 0.115 + (row == 2 ? 0.115 : 0)), y + h * (0.27 + row * 0.16),
               w * 0.085, h * 0.11, opaque(0xE6E6E6));
    // Of the whole keyboard, the space bar alone takes the caller's colour.
    c.rect(x + w * 0.3, y + h * 0.27 + 3 * h * 0.16 - h * 0.02, w * 0.4, h * 0.08, col);
  } else if (which == "gamepad") {
    c.round_rect(cx - s * 0.42, cy - s * 0.22, s * 0.84, s * 0.44, s * 0.2, col);
    c.rect(cx - s * 0.3, cy - s * 0.04, s * 0.2, s * 0.08, edge);
    c.rect(cx - s * 0.24, cy - s * 0.1, s * 0.08, s * 0.2, edge);
    c.circle(cx + s * 0.2, cy - s * 0.05, s * 0.05, edge);
    c.circle(cx + s * 0.3, cy + s * 0.05, s * 0.05, edge);
  }
}

void ArtPainter::icon_sprite(Canvas& c, const ArtRule& r, int f) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  // The order of the tests matters: signin and text are special pictures and are handled before a
  // label can turn the sprite into an icon with words.
  if (r.icon == "signin") {
    // Frame 0 signed in, frame 1 signed out.
    bool in = f % 2 == 0;
    c.circle(W / 2, H / 2, S * 0.47, in ? opaque(0x1E8E3E) : opaque(0x5A5A5A));
    icon(c, "gamepad", 0, 0, W, H, opaque(0xFFFFFF), f);
    if (!in) c.line(W * 0.2, H * 0.8, W * 0.8, H * 0.2, S * 0.08, opaque(0xE0301E));
  } else if (r.icon == "text") {
    label(c, r.label, W / 2, H / 2, int(std::clamp(H * 0.6, 8.0, 28.0)), true, opaque(0xFFD54A),
          W - 2);
  } else if (!r.label.empty() && W >= 2 * H) {
    // The icon takes a square of side H and the label is centred in the rest: for 120 x 30 the
    // text is centred at x = 75 and may be 88 wide. Narrower sprites fall to the last branch and
    // show the icon without its label.
    icon(c, r.icon, 0, 0, H, H, opaque(0xFFD54A), f);
    label(c, r.label, H + (W - H) / 2, H / 2, int(std::clamp(H * 0.55, 8.0, 24.0)), true,
          opaque(0xFFD54A), W - H - 2);
  } else {
    Argb col = r.icon == "keyboard" ? opaque(0xFFFFFF)
               : r.icon == "heart"  ? opaque(0xE8344A)
               : r.icon == "trophy" ? opaque(0xF2B632)
                                    : opaque(0xFFD54A);
    // The green disc has to be drawn before the icon, or it would cover it.
    if (r.icon == "trophy" || r.icon == "medal") c.circle(W / 2, H / 2, S * 0.48, opaque(0x1E8E3E));
    icon(c, r.icon, 0, 0, W, H, col, f);
  }
}

void ArtPainter::marker(Canvas& c, int f, int frames) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  // Several frames: small, medium, large.
  double k = frames > 1 ? 0.45 + 0.55 * f / (frames - 1) : 1;
  // From the largest disc to the smallest, with alpha rising from 40 to 190. The layers add up, so
  // the marker is dense in the middle and soft at the edge.
  for (int i = 6; i >= 1; --i)
    c.circle(W / 2, H / 2, S * 0.48 * k * i / 6, with_alpha(0xFFE8ECF4, 40 + (6 - i) * 30));
  c.ring(W / 2, H / 2, S * 0.46 * k, std::max(1.0, S / 20), opaque(0xC0C0C0));
}

void ArtPainter::eye(Canvas& c, int f, int frames) const {
  const int w = c.w(), h = c.h();
  const double W = c.w(), H = c.h();
  // The start-up screen plays the pictures over and over, a loop in half a second: the
  // eye stays wide open and glances round in a smooth circle, and the pupil widens for
  // a moment near the end (when the thunder rolls). A blink in every loop would flicker.
  double t = frames > 1 ? double(f) / frames : 0.0;
  double open = 1.0;
  // Sine and cosine are a quarter turn apart, which makes the gaze follow an ellipse.
  double look = std::sin(t * 2 * M_PI), lift = std::cos(t * 2 * M_PI) * 0.5;
  // A bell curve around t = 0.8: the pupil is 1.3 times as wide at the peak and about 1.11 times
  // at 0.73 and 0.87.
  double wide = 1 + 0.3 * std::exp(-std::pow((t - 0.8) / 0.07, 2));
  double cx = W / 2, cy = H / 2, hw = W * 0.46, hh = H * 0.36 * open;
  auto almond = [&](double k) {
    // The returned function copies its values, since k is gone once almond returns. The lids are
    // two parabolas: the half height is full at the centre and zero at the corners, and beyond
    // them it turns negative, giving no coverage.
    return [=](double px, double py) {
      double u = (px - cx) / (hw * k);
      double lim = hh * k * (1 - u * u);
      return std::clamp(lim - std::abs(py - cy) + 0.5, 0.0, 1.0);
    };
  };
  // The same shape enlarged by 1.08 shows as a dark red rim around the white.
  c.shade(0, 0, w, h, almond(1.08), opaque(0x7A0F14));
  if (hh > 0.5) {
    c.shade(0, 0, w, h, almond(1.0), opaque(0xF6F3EA));
    double ir = std::min(H * 0.3, W * 0.2), ix = cx + look * hw * 0.3;
    double iy = cy + lift * hh * 0.25;
    // The iris is painted apart and then copied through the shape of the eye, because a circle
    // drawn directly would spill over the lids.
    Canvas iris(w, h);
    iris.circle(ix, iy, ir, opaque(0x1F7A6E));
    iris.circle(ix, iy, ir * 0.75, opaque(0x38B29A));
    // Even at its widest the pupil reaches 0.42 * 1.3 = 0.546 of the iris radius, inside the
    // lighter disc of 0.75.
    iris.circle(ix, iy, ir * 0.42 * wide, opaque(0x0A0A0A));
    iris.circle(ix - ir * 0.3, iy - ir * 0.35, ir * 0.18, opaque(0xFFFFFF));
    auto inside = almond(1.0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Argb p = iris.at(x, y);
        if (ch_a(p)) c.blend(x, y, p, inside(x + 0.5, y + 0.5));
      }
  }
}

void ArtPainter::title(Canvas& c, const ArtRule& r, int f) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  static const char* kName = "CUBIMORA";
  // A rule without a letter takes one from the frame number, wrapping after eight.
  char letter = r.letter ? r.letter : kName[f % 8];
  int idx = 0;
  // The colour follows the letter's place in the name; a letter that is not in it keeps index 0.
  for (int i = 0; i < 8; ++i)
    if (kName[i] == letter) idx = i;
  ArtRule br;
  // Six colours for eight letters, so R and A at places 6 and 7 reuse colours 0 and 1.
  br.colour = idx % 6;
  // A block face without pips, so the letter reads clearly.
  c.round_rect(0.5, 0.5, W - 1, H - 1, S * 0.18, darken(block_colour(br.colour, 0), 0.6));
  c.round_rect_grad(1.5, 1.5, W - 3, H - 3, S * 0.17, lighten(block_colour(br.colour, 0), 0.3),
                    darken(block_colour(br.colour, 0), 0.25));
  c.round_rect_grad(3, 3, W - 6, (H - 6) * 0.45, S * 0.14, with_alpha(0xFFFFFFFF, 110),
                    with_alpha(0xFFFFFFFF, 10));
  // paint_frame clears the label of a bare rule but not its letter, so the test is needed here.
  if (!r.bare)
    label(c, std::string(1, letter), W / 2, H / 2, int(S * 0.7), true, opaque(0xFFFFFF), W);
}

Canvas ArtPainter::app_icon(int size) const {
  Canvas c(size, size);
  double s = size;
  c.round_rect(0, 0, s, s, s * 0.2, opaque(0x14141C));
  // Four blocks in a slide: three in a row about to go, one on its way.
  double b = s * 0.3, g = s * 0.04;
  ArtRule r;
  const int cols[4] = {0, 0, 0, 2};
  // Top left corners as fractions of the side. The last block shares x = 0.42 with the second, so
  // it hangs straight above it.
  const double pos[4][2] = {{0.08, 0.58}, {0.08 + 0.34, 0.58}, {0.08 + 0.68, 0.58}, {0.42, 0.12}};
  for (int i = 0; i < 4; ++i) {
    r.colour = cols[i];
    r.look = i == 3 ? 1 : 0;
    Canvas bc(static_cast<int>(b), static_cast<int>(b));
    block(bc, r, 0);
    c.draw(bc, int(pos[i][0] * s - (i == 2 ? g : 0)), int(pos[i][1] * s));
  }
  return c;
}

}  // namespace cubi
