// The stones and fields for players who do not see all colours: under a simulated protanopia,
// deuteranopia and tritanopia (and with normal vision) every two stones and every two field
// pictures differ in their outline or in their lightness.
#include "tools/artgen/colour_vision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace {

// Two pictures differ in shape when at least this share of the pixels that either shows is shown
// by one of them only (a circle and a square of the same size differ in about 15 per cent, a
// circle and an octagon in 5), or, for the fields, which share their frame and differ in a small
// mark, when at least this many pixels are shown by one of them only.
constexpr double ShapeShare = 0.12;
constexpr int MarkPixels = 11;
// Pixels darker than this L* (the dark edges round stones and marks) do not count as shown:
// on the dark floor they do not stand out.
constexpr double ShownLightness = 12;
// Two pictures differ in lightness when their mean CIE L* lie this far apart.
constexpr double LightnessStep = 10;

PictureSurface LoadSheet(const std::string& path) {
  PictureSurface sheet;
  sheet.LoadFromFile(std::string(TARVOLIN_BUILD_DIR) + "/" + path);
  return sheet;
}

TSrgb Widened(TPixel p) {
  const auto widen = [](unsigned value, int bits) {
    return static_cast<double>((value << (8 - bits)) | (value >> (2 * bits - 8)));
  };
  return {widen(p >> 11, 5), widen((p >> 5) & 63u, 6), widen(p & 31u, 5)};
}

// One picture of a sheet: which pixels it covers and how light it looks on average.
struct TPicture {
  std::vector<bool> Covers;
  double Lightness = 0;
};

TPicture Cut(const PictureSurface& sheet, int top, int width, int height, TVision vision) {
  TPicture picture{std::vector<bool>(static_cast<size_t>(width) * height)};
  int count = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const TPixel p = sheet.At(x, top + y);
      if (p == sheet.TransparentPixel()) continue;
      const double lightness = Lightness(SimulateVision(vision, Widened(p)));
      picture.Covers[static_cast<size_t>(y) * width + x] = lightness >= ShownLightness;
      picture.Lightness += lightness;
      ++count;
    }
  }
  if (count > 0) picture.Lightness /= count;
  return picture;
}

struct TDifference {
  int OnlyOne = 0;  // pixels covered by one picture only
  double Share = 0;
  double Lightness = 0;
};

TDifference Compare(const TPicture& a, const TPicture& b) {
  int either = 0, onlyOne = 0;
  for (size_t i = 0; i < a.Covers.size(); ++i) {
    either += a.Covers[i] || b.Covers[i];
    onlyOne += a.Covers[i] != b.Covers[i];
  }
  return {onlyOne, either > 0 ? static_cast<double>(onlyOne) / either : 0,
          std::fabs(a.Lightness - b.Lightness)};
}

struct TSheetCase {
  const char* Path;
  int Width, Height, Pictures;
  bool Marked;  // the pictures share an outline and differ in a small mark
};

TEST(ColourVision, EveryTwoStonesAndEveryTwoFieldsDifferInShapeOrLightness) {
  for (const TSheetCase& c : {TSheetCase{"res/steine/steinem.bmp", 27, 25, 6, false},
                              TSheetCase{"res/steine/felderm.bmp", 28, 26, 8, true}}) {
    const PictureSurface sheet = LoadSheet(c.Path);
    for (const TVision vision : Visions) {
      std::vector<TPicture> pictures;
      for (int k = 0; k < c.Pictures; ++k) {
        pictures.push_back(Cut(sheet, k * c.Height, c.Width, c.Height, vision));
      }
      double leastShare = 1;
      int leastPixels = 1 << 30;
      for (int a = 0; a < c.Pictures; ++a) {
        for (int b = a + 1; b < c.Pictures; ++b) {
          const TDifference d = Compare(pictures[a], pictures[b]);
          const bool shape = c.Marked ? d.OnlyOne >= MarkPixels : d.Share >= ShapeShare;
          EXPECT_TRUE(shape || d.Lightness >= LightnessStep)
              << c.Path << " " << VisionName(vision) << ": pictures " << a + 1 << " and " << b + 1
              << " differ in " << d.OnlyOne << " pixels (" << d.Share << ") and by " << d.Lightness
              << " in L*";
          leastShare = std::fmin(leastShare, d.Share);
          leastPixels = std::min(leastPixels, d.OnlyOne);
        }
      }
      std::printf("%s %s: least outline difference %d pixels (%.0f%%)\n", c.Path,
                  VisionName(vision), leastPixels, 100 * leastShare);
    }
  }
}

// The simulation itself: grey stays grey, and the colours each deficiency confuses meet.
TEST(ColourVision, SimulationKeepsGreysAndMergesTheConfusedColours) {
  for (const TVision vision : Visions) {
    const TSrgb grey = SimulateVision(vision, {128, 128, 128});
    EXPECT_NEAR(grey.R, 128, 2) << VisionName(vision);
    EXPECT_NEAR(grey.G, 128, 2) << VisionName(vision);
    EXPECT_NEAR(grey.B, 128, 2) << VisionName(vision);
  }
  const auto distance = [](TSrgb a, TSrgb b) {
    return std::hypot(a.R - b.R, a.G - b.G, a.B - b.B);
  };
  // a red and an olive green that red-green deficiencies cannot tell apart
  const TSrgb red{200, 60, 40}, green{110, 110, 40};
  EXPECT_GT(distance(red, green), 100);
  for (const TVision vision : {TVision::Protanopia, TVision::Deuteranopia}) {
    EXPECT_LT(distance(SimulateVision(vision, red), SimulateVision(vision, green)), 45)
        << VisionName(vision);
  }
  EXPECT_GT(distance(SimulateVision(TVision::Tritanopia, red),
                     SimulateVision(TVision::Tritanopia, green)),
            60);
}

}  // namespace
