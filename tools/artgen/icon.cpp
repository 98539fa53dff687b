// The game's icon: a dark hexagonal field with a bright rim, and on it a column of three stones
// (red, gold, blue) as the player carries them, drawn with 4 x 4 samples a pixel.
#include "tools/artgen/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/stb.h"

namespace {

struct TRgba {
  double R = 0;
  double G = 0;
  double B = 0;
  double A = 0;
};

constexpr int Samples = 4;  // per axis
constexpr double HexInradius = 0.90;
constexpr double RimWidth = 0.07;
constexpr double StoneRadius = 0.235;
constexpr double StoneStep = 0.50;

struct TStone {
  double Y;
  double R, G, B;
};
constexpr std::array<TStone, 3> Stones = {{
    {-StoneStep, 220, 50, 40},
    {0.0, 235, 185, 40},
    {StoneStep, 50, 110, 230},
}};

// Flat-topped hexagon: how far inside the edge a point lies (negative outside), in icon units.
double HexDepth(double x, double y) {
  const double ax = std::abs(x);
  const double ay = std::abs(y);
  return HexInradius - std::max(ay, ax * 0.8660254 + ay * 0.5);
}

// A lit sphere: light from the upper left, a soft shadowed side and a small bright spot.
TRgba StoneColour(const TStone& stone, double x, double y) {
  const double dx = x / StoneRadius;
  const double dy = (y - stone.Y) / StoneRadius;
  const double dz = std::sqrt(std::max(0.0, 1.0 - dx * dx - dy * dy));
  const double light = std::max(0.0, (-0.45 * dx - 0.55 * dy + 0.70 * dz));
  const double shade = 0.35 + 0.75 * light;
  const double spot = std::pow(light, 24.0) * 160.0;
  return {stone.R * shade + spot, stone.G * shade + spot, stone.B * shade + spot, 1.0};
}

// The colour of one sample point; x and y run from -1 to 1 across the icon.
TRgba SampleIcon(double x, double y) {
  for (const TStone& stone : Stones) {
    const double dy = y - stone.Y;
    if (x * x + dy * dy <= StoneRadius * StoneRadius) return StoneColour(stone, x, y);
  }
  const double depth = HexDepth(x, y);
  if (depth < 0) return {};
  if (depth < RimWidth) return {120, 200, 190, 1.0};  // the rim, in the board's teal
  // the field darkens towards its lower edge
  const double fall = 0.5 + 0.5 * (1.0 - (y + 1.0) / 2.0);
  return {28 * fall + 12, 44 * fall + 14, 52 * fall + 16, 1.0};
}

std::vector<uint8_t> PaintIcon(int size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      TRgba sum;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const double x = ((px + (sx + 0.5) / Samples) / size) * 2.0 - 1.0;
          const double y = ((py + (sy + 0.5) / Samples) / size) * 2.0 - 1.0;
          const TRgba c = SampleIcon(x, y);
          // colours are summed by their coverage, so the edges blend with what lies behind
          sum.R += c.R * c.A;
          sum.G += c.G * c.A;
          sum.B += c.B * c.A;
          sum.A += c.A;
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      const double coverage = sum.A / (Samples * Samples);
      const auto channel = [&](double total) {
        const double value = sum.A > 0 ? total / sum.A : 0.0;
        return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
      };
      out[0] = channel(sum.R);
      out[1] = channel(sum.G);
      out[2] = channel(sum.B);
      out[3] = static_cast<uint8_t>(std::lround(coverage * 255.0));
    }
  }
  return rgba;
}

}  // namespace

bool WriteIcons(const std::string& outDir) {
  for (const int size : IconSizes) {
    const std::string folder =
        outDir + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = folder + "/tarvolin.png";
    const std::vector<uint8_t> rgba = PaintIcon(size);
    if (stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
      std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}
