// Reads pictures of an X screen in XWD format (Xvfb keeps its screen in one with -fbdir) and
// answers questions about the game window in it, in the game's logical coordinates.
//
//   xwd_probe map WW WH LX LY              window point of a logical point: "X Y"
//   xwd_probe mean SHOT GEOM LX LY LW LH   mean colour of a logical rectangle: "R G B"
//   xwd_probe hash SHOT GEOM LX LY LW LH   a hash of the rectangle's pixels
//   xwd_probe colours SHOT GEOM LX LY LW LH  how many distinct colours (4 bits a channel)
//   xwd_probe means SHOT GEOM              "R G B" of each "LX LY LW LH" line of the input
//   xwd_probe bmp SHOT GEOM OUT.bmp        the window as a BMP, to look at after a failure
//
// GEOM is the window on the screen as X,Y,W,H. The logical screen is 416 x 672, scaled to fit
// the window and centred in it, as the game draws it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kLogicalW = 416, kLogicalH = 672;

struct View {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where the game puts its logical screen inside a window of ww x wh.
View fit(int ww, int wh) {
  View v;
  double s = std::min(ww / kLogicalW, wh / kLogicalH);
  v.w = std::min(ww, std::max(1, int(std::lround(kLogicalW * s))));
  v.h = std::min(wh, std::max(1, int(std::lround(kLogicalH * s))));
  v.x = (ww - v.w) / 2;
  v.y = (wh - v.h) / 2;
  return v;
}

struct Shot {
  int w = 0, h = 0, bpp = 0, stride = 0;
  bool msb = false;
  uint32_t rmask = 0, gmask = 0, bmask = 0;
  std::vector<unsigned char> data;
  size_t pixels = 0;

  static uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
  bool load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot read " + path;
      return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0);
    data.resize(size > 0 ? size_t(size) : 0);
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    if (!in) data.clear();
    if (data.size() < 100) {
      error = path + " is too short for an XWD picture";
      return false;
    }
    auto field = [&](int i) { return be32(&data[size_t(i) * 4]); };
    uint32_t header = field(0), format = field(2);
    w = int(field(4));
    h = int(field(5));
    msb = field(7) != 0;
    bpp = int(field(11));
    stride = int(field(12));
    rmask = field(14);
    gmask = field(15);
    bmask = field(16);
    uint32_t ncolours = field(19);
    pixels = size_t(header) + size_t(ncolours) * 12;
    if (field(1) != 7 || format != 2 || (bpp != 24 && bpp != 32) || w <= 0 || h <= 0) {
      error = path + ": not a 24 or 32 bit true-colour XWD picture";
      return false;
    }
    if (pixels + size_t(stride) * size_t(h) > data.size()) {
      error = path + ": picture data cut short";
      return false;
    }
    return true;
  }
  static int channel(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    while (!(mask & 1)) {
      mask >>= 1;
      v >>= 1;
    }
    return int((v & mask) * 255 / mask);
  }
  // Colour of screen pixel (x, y); black outside the screen.
  void rgb(int x, int y, int& r, int& g, int& b) const {
    r = g = b = 0;
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const unsigned char* p = &data[pixels + size_t(y) * stride + size_t(x) * (bpp / 8)];
    uint32_t v = 0;
    int n = bpp / 8;
    for (int i = 0; i < n; ++i) v |= uint32_t(msb ? p[n - 1 - i] : p[i]) << (8 * i);
    r = channel(v, rmask);
    g = channel(v, gmask);
    b = channel(v, bmask);
  }
};

struct Geom {
  int x = 0, y = 0, w = 0, h = 0;
};

bool parse_geom(const char* s, Geom& g) {
  return std::sscanf(s, "%d,%d,%d,%d", &g.x, &g.y, &g.w, &g.h) == 4 && g.w > 0 && g.h > 0;
}

// The screen pixels covering a logical rectangle (at least one pixel).
struct Area {
  int x0, y0, x1, y1;
};

Area screen_area(const Geom& g, double lx, double ly, double lw, double lh) {
  View v = fit(g.w, g.h);
  double sx = v.w / kLogicalW, sy = v.h / kLogicalH;
  Area a;
  a.x0 = g.x + v.x + int(std::floor(lx * sx));
  a.y0 = g.y + v.y + int(std::floor(ly * sy));
  a.x1 = std::max(a.x0 + 1, g.x + v.x + int(std::ceil((lx + lw) * sx)));
  a.y1 = std::max(a.y0 + 1, g.y + v.y + int(std::ceil((ly + lh) * sy)));
  return a;
}

struct Stats {
  long r = 0, g = 0, b = 0;  // mean colour
  uint64_t hash = 0;
  size_t colours = 0;
};

Stats measure(const Shot& shot, const Area& a) {
  double sr = 0, sg = 0, sb = 0;
  uint64_t hash = 1469598103934665603ull;
  std::set<int> colours;
  long n = 0;
  for (int y = a.y0; y < a.y1; ++y)
    for (int x = a.x0; x < a.x1; ++x) {
      int r, g, b;
      shot.rgb(x, y, r, g, b);
      sr += r;
      sg += g;
      sb += b;
      for (int c : {r, g, b}) hash = (hash ^ uint64_t(c)) * 1099511628211ull;
      colours.insert((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
      ++n;
    }
  Stats st;
  st.r = std::lround(sr / n);
  st.g = std::lround(sg / n);
  st.b = std::lround(sb / n);
  st.hash = hash;
  st.colours = colours.size();
  return st;
}

bool write_bmp(const Shot& s, const Geom& g, const std::string& path) {
  const int w = g.w, h = g.h, row = (w * 3 + 3) & ~3;
  std::vector<unsigned char> out(54 + size_t(row) * h, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, uint32_t(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  out[26] = 1;
  out[28] = 24;
  put32(34, uint32_t(row) * h);
  for (int y = 0; y < h; ++y) {
    unsigned char* p = &out[54 + size_t(h - 1 - y) * row];
    for (int x = 0; x < w; ++x) {
      int r, gr, b;
      s.rgb(g.x + x, g.y + y, r, gr, b);
      p[x * 3] = uint8_t(b);
      p[x * 3 + 1] = uint8_t(gr);
      p[x * 3 + 2] = uint8_t(r);
    }
  }
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  return bool(f);
}

int usage() {
  std::fputs(
      "usage: xwd_probe map WW WH LX LY\n"
      "       xwd_probe mean|hash|colours SHOT X,Y,W,H LX LY LW LH\n"
      "       xwd_probe means SHOT X,Y,W,H < RECTANGLES\n"
      "       xwd_probe bmp SHOT X,Y,W,H OUT.bmp\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string cmd = argv[1];
  if (cmd == "map") {
    if (argc != 6) return usage();
    View v = fit(std::atoi(argv[2]), std::atoi(argv[3]));
    double lx = std::atof(argv[4]), ly = std::atof(argv[5]);
    std::printf("%ld %ld\n", std::lround(v.x + lx * v.w / kLogicalW),
                std::lround(v.y + ly * v.h / kLogicalH));
    return 0;
  }
  if (argc < 4) return usage();
  Shot shot;
  std::string error;
  Geom g;
  if (!parse_geom(argv[3], g)) return usage();
  if (!shot.load(argv[2], error)) {
    std::fprintf(stderr, "xwd_probe: %s\n", error.c_str());
    return 1;
  }
  if (cmd == "bmp") {
    if (argc != 5) return usage();
    if (!write_bmp(shot, g, argv[4])) {
      std::fprintf(stderr, "xwd_probe: cannot write %s\n", argv[4]);
      return 1;
    }
    return 0;
  }
  if (cmd == "means") {
    double lx, ly, lw, lh;
    while (std::scanf("%lf %lf %lf %lf", &lx, &ly, &lw, &lh) == 4) {
      Stats st = measure(shot, screen_area(g, lx, ly, lw, lh));
      std::printf("%ld %ld %ld\n", st.r, st.g, st.b);
    }
    return 0;
  }
  if (argc != 8) return usage();
  Stats st = measure(shot, screen_area(g, std::atof(argv[4]), std::atof(argv[5]),
                                       std::atof(argv[6]), std::atof(argv[7])));
  if (cmd == "mean")
    std::printf("%ld %ld %ld\n", st.r, st.g, st.b);
  else if (cmd == "hash")
    std::printf("%016llx\n", static_cast<unsigned long long>(st.hash));
  else if (cmd == "colours")
    std::printf("%zu\n", st.colours);
  else
    return usage();
  return 0;
}
