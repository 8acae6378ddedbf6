/*
 * Draws each tray icon into a SIZE by SIZE floating-point canvas and returns it as RGBA bytes.
 * Shapes are point tests that take subpixel coordinates, and paints give a colour for a pixel
 * centre. Canvas::fill samples a shape on an 8 by 8 grid in each pixel and blends the paint over
 * the pixel by the share of samples inside. Canvas::bytes converts the result to 8-bit straight
 * alpha. Each icon function layers its fills in order, so later shapes cover earlier ones.
 */
#include "tray_icon_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace marivelle_settings::tray::art {
namespace {

// Each pixel is sampled on an 8 by 8 grid, which gives smooth edges.
constexpr int SUB = 8;

struct Rgba {
  double r, g, b, a;  // 0..1, straight alpha
};

// Splits 0xRRGGBB into channels scaled to 0..1; for example, 0xE03027 gives r = 224 / 255 ≈ 0.878.
constexpr Rgba rgb(std::uint32_t hex, double alpha = 1.0) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}

using Shape = std::function<bool(double x, double y)>;
using Paint = std::function<Rgba(double x, double y)>;

class Canvas {
 public:
  Canvas() : px_(SIZE * SIZE, {0, 0, 0, 0}) {}

  // Composites `paint` over the canvas wherever `shape` covers a pixel,
  // weighted by the share of the pixel that it covers.
  void fill(const Shape& shape, const Paint& paint) {
    for (int y = 0; y < SIZE; ++y) {
      for (int x = 0; x < SIZE; ++x) {
        int inside = 0;
        for (int sy = 0; sy < SUB; ++sy) {
          for (int sx = 0; sx < SUB; ++sx) {
            if (shape(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB)) ++inside;
          }
        }
        if (inside == 0) continue;
        Rgba c = paint(x + 0.5, y + 0.5);
        // Coverage scales the paint's alpha: 16 of 64 samples inside with an opaque paint give a =
        // 0.25.
        double a = c.a * inside / (SUB * SUB);
        Rgba& d = px_[y * SIZE + x];  // premultiplied
        d.r = c.r * a + d.r * (1 - a);
        d.g = c.g * a + d.g * (1 - a);
        d.b = c.b * a + d.b * (1 - a);
        d.a = a + d.a * (1 - a);
      }
    }
  }

  void fill(const Shape& shape, Rgba colour) {
    fill(shape, [colour](double, double) { return colour; });
  }

  std::vector<std::uint8_t> bytes() const {
    auto byte = [](double v) {
      return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    std::vector<std::uint8_t> out;
    out.reserve(px_.size() * 4);
    for (const Rgba& p : px_) {
      std::uint8_t a = byte(p.a);
      // An alpha that rounds to byte 0 is written as fully transparent black, which also keeps
      // tiny alphas out of the division below.
      if (a == 0) {
        out.insert(out.end(), {0, 0, 0, 0});
      } else {
        // Divides out the premultiplied alpha: stored r 0.2 with alpha 0.25 gives byte(0.8) = 204
        // and an alpha byte of lround(63.75) = 64.
        out.insert(out.end(), {byte(p.r / p.a), byte(p.g / p.a), byte(p.b / p.a), a});
      }
    }
    return out;
  }

 private:
  // Premultiplied by alpha, one entry per pixel, row by row from the top.
  std::vector<Rgba> px_;
};

Shape rect(double x0, double y0, double x1, double y1) {
  return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape rounded_rect(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    // The nearest point of the rectangle shrunk by r; a point is inside when it lies within r of
    // that point, which cuts off only the corners.
    double cx = std::clamp(x, x0 + r, x1 - r);
    double cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
}

// Even-odd rule over the polygon's edges.
Shape polygon(std::vector<std::array<double, 2>> points) {
  return [points = std::move(points)](double x, double y) {
    bool inside = false;
    // A ray from the point to the right flips inside at each edge it crosses; j trails i so that
    // the last point closes the polygon with the first.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      auto [xi, yi] = points[i];
      auto [xj, yj] = points[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  };
}

Shape star(double cx, double cy, double outer, double inner) {
  std::vector<std::array<double, 2>> points;
  for (int k = 0; k < 10; ++k) {
    // Ten points, 36 degrees apart, starting straight up (y grows downward), alternating outer and
    // inner radius.
    double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
    double r = k % 2 == 0 ? outer : inner;
    points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return polygon(std::move(points));
}

constexpr double CORNER = 7;

std::vector<std::uint8_t> vietnamese() {
  Canvas c;
  const Rgba top = rgb(0xE03027), bottom = rgb(0xC01D16);
  c.fill(rounded_rect(0, 0, SIZE, SIZE, CORNER), [&](double, double y) {
    // The gradient runs from top to bottom at the pixel centre: at y = 0.5, t = 0.5 / 32 ≈ 0.016.
    double t = y / SIZE;
    return Rgba{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                top.b + (bottom.b - top.b) * t, 1.0};
  });
  const Rgba yellow = rgb(0xFFD43B);
  c.fill(star(13.5, 16.5, 8.2, 3.4), yellow);
  // Speed lines trailing to the left of the star.
  c.fill(rounded_rect(3, 11.8, 6.6, 13.2, 0.7), rgb(0xFFD43B, 0.85));
  c.fill(rounded_rect(1.6, 15.8, 6.2, 17.2, 0.7), rgb(0xFFD43B, 0.85));
  c.fill(rounded_rect(3, 19.8, 6.6, 21.2, 0.7), rgb(0xFFD43B, 0.85));
  // A small keyboard: two rows of three keys and a space bar.
  const Rgba key = rgb(0xFFEDE8, 0.92);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Keys are 2 by 2 with 1-pixel gaps, at x 22, 25 and 28 and at y 13 and 16.
      double x = 22 + col * 3, y = 13 + row * 3;
      c.fill(rect(x, y, x + 2, y + 2), key);
    }
  }
  c.fill(rect(23, 19, 29, 20), key);
  return c.bytes();
}

std::vector<std::uint8_t> english() {
  Canvas c;
  const double notch = 6;
  const Rgba slate = rgb(0x1F2430);
  c.fill(
      [&](double x, double y) {
        // Removes a 6 by 6 square from each corner, leaving a square with notched corners.
        bool edge_x = x < notch || x >= SIZE - notch;
        bool edge_y = y < notch || y >= SIZE - notch;
        return !(edge_x && edge_y);
      },
      slate);
  const Rgba cream = rgb(0xFFF8EC);
  c.fill(rect(11, 8, 14, 24), cream);   // stem
  c.fill(rect(11, 8, 22, 11), cream);   // top bar
  c.fill(rect(11, 14, 20, 17), cream);  // middle bar
  c.fill(rect(11, 21, 22, 24), cream);  // bottom bar
  return c.bytes();
}

std::vector<std::uint8_t> external() {
  Canvas c;
  c.fill(rounded_rect(0, 0, SIZE, SIZE, CORNER), rgb(0x969696, 140 / 255.0));
  return c.bytes();
}

}  // namespace

std::vector<std::uint8_t> draw_icon(int state) {
  switch (state) {
    case 0: return vietnamese();
    case 1: return english();
    case 2: return external();
    // Any state other than 0, 1 or 2 gives an empty vector.
    default: return {};
  }
}

}  // namespace marivelle_settings::tray::art
