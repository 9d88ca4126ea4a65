// Draws the game's icon at the sizes the desktop asks for: a soldier's sight over the training
// island at dawn, on a rounded tile. Drawn from shapes (no image files), supersampled so the
// edges stay smooth down to 16 pixels. Usage: km_draw_icon [--maskable] OUT_DIR SIZE...
// --maskable draws keldmark-maskable-SIZE.png instead: the tile at four fifths of the size on
// the page's dark green, edge to edge, so a phone can cut it to any shape and keep the sight.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgba {
  float r, g, b, a;
};

Rgba Mix(Rgba a, Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `top` over `under` (straight alpha).
Rgba Over(Rgba under, Rgba top) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

// Signed distance to a rounded square of half-size `h` and corner radius `r`, centred at 0.5.
float RoundedSquare(float x, float y, float h, float r) {
  const float qx = std::fabs(x - 0.5f) - (h - r);
  const float qy = std::fabs(y - 0.5f) - (h - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// The island's skyline: a hill with a summit left of centre, in icon units (y grows down).
float IslandTop(float x) {
  const float hill = 0.64f - 0.16f * std::exp(-std::pow((x - 0.40f) / 0.16f, 2.0f));
  const float shoulder = 0.66f - 0.07f * std::exp(-std::pow((x - 0.66f) / 0.12f, 2.0f));
  return std::min(hill, shoulder);
}

// The colour of one sample point of the icon, x and y in 0..1 with y down.
Rgba Sample(float x, float y) {
  const Rgba clear{0, 0, 0, 0};
  if (RoundedSquare(x, y, 0.47f, 0.11f) > 0) return clear;

  // Dawn sky over a dark sea.
  Rgba c = Mix(Rgba{0.99f, 0.62f, 0.30f, 1}, Rgba{0.18f, 0.32f, 0.52f, 1}, (0.70f - y) / 0.62f);
  const float sunDist = std::hypot(x - 0.62f, y - 0.50f);
  if (sunDist < 0.10f) c = Mix(Rgba{1.0f, 0.93f, 0.70f, 1}, c, (sunDist - 0.085f) / 0.015f);
  if (y > 0.66f) c = Mix(Rgba{0.10f, 0.33f, 0.45f, 1}, Rgba{0.04f, 0.16f, 0.26f, 1}, (y - 0.66f) / 0.3f);
  // The island, with a lighter slope facing the sun.
  const float top = IslandTop(x);
  if (y > top && y < 0.70f && x > 0.14f && x < 0.86f) {
    const float lit = std::clamp((x - 0.40f) * 2.0f, 0.0f, 1.0f);
    c = Mix(Rgba{0.16f, 0.36f, 0.18f, 1}, Rgba{0.30f, 0.52f, 0.24f, 1}, lit * (1.0f - (y - top) * 6.0f));
  }

  // The sight: a red ring, four ticks and a centre dot over the summit.
  const float cx = 0.50f, cy = 0.50f;
  const float d = std::hypot(x - cx, y - cy);
  const Rgba red{0.90f, 0.13f, 0.10f, 1};
  const Rgba rim{0.08f, 0.05f, 0.05f, 0.85f};
  auto ring = [&](float radius, float half) { return std::fabs(d - radius) < half; };
  if (ring(0.27f, 0.040f)) c = Over(c, rim);
  if (ring(0.27f, 0.024f)) c = Over(c, red);
  const bool horizontalTick =
      std::fabs(y - cy) < 0.022f && std::fabs(x - cx) > 0.12f && std::fabs(x - cx) < 0.36f;
  const bool verticalTick =
      std::fabs(x - cx) < 0.022f && std::fabs(y - cy) > 0.12f && std::fabs(y - cy) < 0.36f;
  if (horizontalTick || verticalTick) c = Over(c, red);
  if (d < 0.035f) c = Over(c, red);

  // A thin light rim so the tile reads on dark and light panels alike.
  if (RoundedSquare(x, y, 0.47f, 0.11f) > -0.012f) c = Over(c, Rgba{1, 1, 1, 0.35f});
  return c;
}

// The full-bleed form: the tile shrunk into the middle 80% (the part every mask keeps) over
// an opaque background.
Rgba SampleMaskable(float x, float y) {
  const Rgba background{0.051f, 0.075f, 0.051f, 1};  // #0d130d, the page's own colour
  return Over(background, Sample(0.5f + (x - 0.5f) / 0.8f, 0.5f + (y - 0.5f) / 0.8f));
}

std::vector<unsigned char> Draw(int size, bool maskable) {
  const int ss = size <= 32 ? 8 : 4;  // more samples where a pixel covers more of the design
  std::vector<unsigned char> px(size_t(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int pxi = 0; pxi < size; ++pxi) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const float x = (pxi + (sx + 0.5f) / ss) / size, y = (py + (sy + 0.5f) / ss) / size;
          const Rgba s = maskable ? SampleMaskable(x, y) : Sample(x, y);
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      }
      unsigned char* out = &px[(size_t(py) * size + pxi) * 4];
      const float n = float(ss * ss);
      out[0] = a > 0 ? (unsigned char)std::lround(std::clamp(r / a, 0.0f, 1.0f) * 255) : 0;
      out[1] = a > 0 ? (unsigned char)std::lround(std::clamp(g / a, 0.0f, 1.0f) * 255) : 0;
      out[2] = a > 0 ? (unsigned char)std::lround(std::clamp(b / a, 0.0f, 1.0f) * 255) : 0;
      out[3] = (unsigned char)std::lround(std::clamp(a / n, 0.0f, 1.0f) * 255);
    }
  }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  const bool maskable = argc > 1 && std::string(argv[1]) == "--maskable";
  const int first = maskable ? 2 : 1;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: km_draw_icon [--maskable] OUT_DIR SIZE...\n");
    return 2;
  }
  const std::string dir = argv[first];
  for (int i = first + 1; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (!end || *end || size < 8 || size > 1024) {
      std::fprintf(stderr, "km_draw_icon: \"%s\" is not an icon size (8 to 1024)\n", argv[i]);
      return 2;
    }
    const std::vector<unsigned char> px = Draw(int(size), maskable);
    const std::string path =
        dir + (maskable ? "/keldmark-maskable-" : "/keldmark-") + std::to_string(size) + ".png";
    if (!stbi_write_png(path.c_str(), int(size), int(size), 4, px.data(), int(size) * 4)) {
      std::fprintf(stderr, "km_draw_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
