// The block family of the game's pictures: colour blocks in their three looks, the any-colour
// bonus block, breakable stone, duds, the game-over block and the board's edge.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "look/art.h"
#include "look/art_util.h"
#include "state/colours.h"

namespace cubi {

// An out-of-range colour is clamped to the nearest valid index, and looks other than 2 share the
// plain face.
Argb ArtPainter::block_colour(int colour, int look) {
  // Look 2 changes three hues, matching the star colours of removed blocks.
  const BlockColour& c = kBlockColours[std::clamp(colour, 0, kBlockColourCount - 1)];
  return opaque(look == 2 ? c.face_look2 : c.face);
}

namespace {

void symbol(Canvas& c, int colour, double cx, double cy, double s, Argb fill, Argb edge,
            bool hollow) {
  // Draws the colour's shape at a fraction of `s`, so the calls below can stack shrinking copies:
  // edge at full size, fill at 0.72, then edge again at 0.42 when hollow. That order leaves an
  // outline, and a hollow symbol keeps only a band of fill.
  auto shape = [&](double k, Argb col) {
    double r = s * k;
    switch (colour) {
      case 0: c.circle(cx, cy, r * 0.85, col); break;
      case 1:
        c.polygon({{cx, cy - r}, {cx + r * 0.95, cy + r * 0.75}, {cx - r * 0.95, cy + r * 0.75}},
                  col);
        break;
      case 2: c.rect(cx - r * 0.75, cy - r * 0.75, r * 1.5, r * 1.5, col); break;
      case 3: c.star(cx, cy + r * 0.05, r * 1.05, r * 0.45, 5, col); break;
      case 4:
        c.polygon({{cx, cy - r}, {cx + r * 0.8, cy}, {cx, cy + r}, {cx - r * 0.8, cy}}, col);
        break;
      default:
        c.rect(cx - r * 0.3, cy - r * 0.95, r * 0.6, r * 1.9, col);
        c.rect(cx - r * 0.95, cy - r * 0.3, r * 1.9, r * 0.6, col);
    }
  };
  shape(1.0, edge);
  shape(0.72, fill);
  if (hollow) shape(0.42, edge);
}

// Pips like a die's, one to six by colour: even the plain look tells colours apart.
void pips(Canvas& c, int colour, double w, double h, Argb col) {
  static const double P[6][6][2] = {
      {{0.5, 0.5}},
      {{0.3, 0.3}, {0.7, 0.7}},
      {{0.28, 0.28}, {0.5, 0.5}, {0.72, 0.72}},
      {{0.3, 0.3}, {0.7, 0.3}, {0.3, 0.7}, {0.7, 0.7}},
      {{0.28, 0.28}, {0.72, 0.28}, {0.5, 0.5}, {0.28, 0.72}, {0.72, 0.72}},
      {{0.3, 0.26}, {0.7, 0.26}, {0.3, 0.5}, {0.7, 0.5}, {0.3, 0.74}, {0.7, 0.74}}};
  double r = std::min(w, h) * 0.085;
  // Row `colour` holds colour + 1 pips, so the index must be 0 to 5; colour 2 draws three.
  for (int i = 0; i <= colour; ++i) c.circle(P[colour][i][0] * w, P[colour][i][1] * h, r, col);
}

void cracks(Canvas& c, double w, double h, Argb col, int amount, uint32_t seed) {
  Lcg g(seed);
  for (int k = 0; k < amount; ++k) {
    // Even cracks start at the top and go down, odd ones start at the bottom and go up. Three
    // steps of a quarter height each stop short of the far side: at h = 32 a crack from the top
    // ends at y 24.
    double x = w * (0.25 + 0.5 * g.next()), y = k % 2 ? h : 0;
    double dy = (k % 2 ? -1 : 1) * h / 4;
    for (int s = 0; s < 3; ++s) {
      // std::clamp needs its low bound no higher than its high one, so w must be at least 4.
      double nx = std::clamp(x + (g.next() - 0.5) * w * 0.45, 2.0, w - 2);
      double ny = y + dy;
      c.line(x, y, nx, ny, std::max(1.2, w / 22), col);
      if (s == 1) {
        double bx = std::clamp(nx + (g.next() > 0.5 ? 1 : -1) * w * 0.3, 1.0, w - 1);
        c.line(nx, ny, bx, ny + dy * 0.6, std::max(1.0, w / 30), col);
      }
      x = nx;
      y = ny;
    }
  }
}

}  // namespace

void ArtPainter::block(Canvas& c, const ArtRule& r, int frame) const {
  double w = c.w(), h = c.h();
  double s = std::min(w, h);
  Argb base = block_colour(r.colour, r.look);
  if (frame == 1) base = lighten(base, 0.22);
  double rad = s * 0.18;
  // Bare pictures return early, so look 2's facets, symbols, pips, cracks and the frame 1 outline
  // do not apply to them; only the lighter base still marks frame 1.
  if (r.bare) {
    // A plain light face for the black number the game writes on it.
    base = lighten(base, 0.35);
    c.round_rect(0.5, 0.5, w - 1, h - 1, rad, darken(base, 0.6));
    c.round_rect_grad(1.5, 1.5, w - 3, h - 3, rad - 1, lighten(base, 0.3), darken(base, 0.1));
    return;
  }
  c.round_rect(0.5, 0.5, w - 1, h - 1, rad, darken(base, 0.6));
  c.round_rect_grad(1.5, 1.5, w - 3, h - 3, rad - 1, lighten(base, 0.28), darken(base, 0.22));
  if (r.look == 2) {
    // A cut gem: four facets around a flat table.
    double i = s * 0.26;
    c.polygon({{2, 2}, {w - 2, 2}, {w - i, i}, {i, i}}, with_alpha(0xFFFFFFFF, 90));
    c.polygon({{2, h - 2}, {w - 2, h - 2}, {w - i, h - i}, {i, h - i}}, with_alpha(0xFF000000, 80));
    c.polygon({{2, 2}, {i, i}, {i, h - i}, {2, h - 2}}, with_alpha(0xFFFFFFFF, 40));
    c.polygon({{w - 2, 2}, {w - i, i}, {w - i, h - i}, {w - 2, h - 2}}, with_alpha(0xFF000000, 45));
    symbol(c, r.colour, w / 2, h / 2, s * 0.19, lighten(base, 0.55), darken(base, 0.55), true);
  } else {
    c.round_rect_grad(3, 3, w - 6, (h - 6) * 0.45, std::max(1.0, rad - 2),
                      with_alpha(0xFFFFFFFF, 120), with_alpha(0xFFFFFFFF, 12));
    if (r.look == 1)
      symbol(c, r.colour, w / 2, h / 2 + s * 0.02, s * 0.26, 0xF2FFFFFF, darken(base, 0.65), false);
    else
      pips(c, r.colour, w, h, with_alpha(darken(base, 0.65), 230));
  }
  if (r.cracked) {
    // Colour and look pick the seed, so the cracks differ between sprites but stay put when frame
    // 1 is shown. Colour 2 in look 1 gives 28.
    cracks(c, w, h, with_alpha(0xFF1A1A1A, 235), 2, uint32_t(r.colour * 7 + r.look * 3 + 11));
  }
  if (frame == 1)
    c.round_rect_outline(0.5, 0.5, w - 1, h - 1, rad, std::max(1.5, s / 16), 0xF0FFFFFF);
}

void ArtPainter::any_block(Canvas& c, int f, int frames) const {
  const int w = c.w(), h = c.h();
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  // A rainbow that turns with the frames, and a white star: it is every colour.
  double rad = S * 0.18;
  c.round_rect(0.5, 0.5, W - 1, H - 1, rad, opaque(0x1A1A1A));
  // With more than two frames the rainbow moves one full cycle over the set, so the last frame
  // leads back into the first. With one or two it stands still, and frame 1 is marked by an
  // outline instead.
  double phase = frames > 2 ? double(f) / frames : 0;
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      // t runs from 0 up to 6 along the diagonal: the whole part picks a colour and the fraction
      // blends toward the next, with colour 5 leading back to 0. A t of 1.5 is an even mix of
      // colours 1 and 2.
      double t = std::fmod((x + y) / (W + H) * 1.5 + phase + 1, 1.0) * 6;
      int i = int(t) % 6;
      Argb col = mix(block_colour(i, 0), block_colour((i + 1) % 6, 0), t - int(t));
      // Turns the distance from the rounded outline into coverage, sampled at the pixel's centre:
      // well inside gives 1, well outside 0 and the edge itself 0.5, which smooths the corners.
      double k = std::clamp(0.5 - rrect_distance(x + 0.5, y + 0.5, 1.5, 1.5, W - 3, H - 3, rad - 1),
                            0.0, 1.0);
      c.blend(x, y, col, k);
    }
  c.round_rect_grad(3, 3, W - 6, (H - 6) * 0.45, std::max(1.0, rad - 2),
                    with_alpha(0xFFFFFFFF, 110), with_alpha(0xFFFFFFFF, 8));
  c.star(W / 2, H / 2 + S * 0.03, S * 0.34, S * 0.15, 5, opaque(0x3A2A00));
  c.star(W / 2, H / 2 + S * 0.03, S * 0.27, S * 0.12, 5, opaque(0xFFFFFF));
  if (f == 1 && frames <= 2) c.round_rect_outline(0.5, 0.5, W - 1, H - 1, rad, 1.5, 0xF0FFFFFF);
}

void ArtPainter::breakable(Canvas& c, int f, int frames) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  // Integer division spreads the frames over stages 0 to 4, and the last of several frames reaches
  // 4. With 9 frames, frame 3 gives 12 / 8 = 1; a single frame stays whole.
  int stage = frames > 1 ? f * 4 / std::max(1, frames - 1) : 0;
  Argb stone = opaque(0x8C9099);
  if (stage >= 4) {
    // Broken: loose fragments.
    Lcg g(77);
    for (int i = 0; i < 7; ++i) {
      double x = g.next() * W * 0.8, y = H * 0.3 + g.next() * H * 0.65;
      c.polygon({{x, y}, {x + S * 0.22, y + S * 0.04}, {x + S * 0.14, y + S * 0.2}},
                darken(stone, 0.2 * g.next()));
    }
    return;
  }
  c.round_rect(0.5, 0.5, W - 1, H - 1, S * 0.1, opaque(0x3C3F46));
  c.round_rect_grad(1.5, 1.5, W - 3, H - 3, S * 0.08, lighten(stone, 0.2), darken(stone, 0.2));
  Argb mortar = opaque(0x5D616A);
  for (int row = 1; row < 3; ++row) c.line(2, H * row / 3, W - 2, H * row / 3, 1.2, mortar);
  c.line(W / 2, 2, W / 2, H / 3, 1.2, mortar);
  c.line(W / 4, H / 3, W / 4, H * 2 / 3, 1.2, mortar);
  c.line(W * 3 / 4, H / 3, W * 3 / 4, H * 2 / 3, 1.2, mortar);
  c.line(W / 2, H * 2 / 3, W / 2, H - 2, 1.2, mortar);
  // The seed is the same at every stage and cracks are drawn in sequence, so a later stage keeps
  // the earlier cracks and adds to them.
  if (stage > 0) cracks(c, W, H, opaque(0x1E1E22), stage, 5);
}

void ArtPainter::obstacle(Canvas& c, const ArtRule& r) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  bool over = r.kind == ArtKind::GameOver;
  // Three cases share this painter: the game-over block, a plain dud and a dud with a label, each
  // with its own base colour.
  Argb base = over ? opaque(0x6E7078) : r.label.empty() ? opaque(0x4B4F63) : opaque(0x2F6E73);
  double rad = S * 0.18;
  c.round_rect(0.5, 0.5, W - 1, H - 1, rad, darken(base, 0.6));
  c.round_rect_grad(1.5, 1.5, W - 3, H - 3, rad - 1, lighten(base, 0.15), darken(base, 0.3));
  if (!over) {
    c.ring(W / 2, H / 2, S * 0.3, S * 0.08, opaque(0xC8CCD8));
    c.line(W / 2 - S * 0.2, H / 2 + S * 0.2, W / 2 + S * 0.2, H / 2 - S * 0.2, S * 0.08,
           opaque(0xC8CCD8));
    if (!r.label.empty())
      label(c, r.label, W * 0.8, H * 0.78, int(S * 0.32), true, opaque(0xFFFFFF), W);
  }
}

void ArtPainter::end_block(Canvas& c) const {
  const double W = c.w(), H = c.h(), S = std::min(W, H);
  // A raised steel plate: light top and left edges, dark bottom and right, so walls
  // stand out from every backdrop, dark ones included.
  c.rect(0, 0, W, H, opaque(0x1C1F26));
  // Later strips cover earlier ones, so the dark edges win at the top right and bottom left
  // corners. Changing the order would change those corners.
  c.rect(1, 1, W - 2, H - 2, opaque(0x525B6C));
  c.rect(1, 1, W - 2, 2, opaque(0x7D889C));
  c.rect(1, 1, 2, H - 2, opaque(0x6E788B));
  c.rect(1, H - 3, W - 2, 2, opaque(0x30353F));
  c.rect(W - 3, 1, 2, H - 2, opaque(0x383E4A));
  for (double px : {0.2, 0.8})
    for (double py : {0.2, 0.8}) {
      c.circle(W * px, H * py, S * 0.07, opaque(0x2E333C));
      // The half-pixel shift up and left puts the rivet's highlight on the same side as the
      // plate's light edges.
      c.circle(W * px - 0.5, H * py - 0.5, S * 0.045, opaque(0x9AA4B6));
    }
}

}  // namespace cubi
