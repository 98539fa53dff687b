// Sharp button labels at the common window sizes: the game's first frame scaled into 1280 x 720,
// 1366 x 768 and 1920 x 1080 windows loses no stroke of any button label against the same frame
// scaled by an ideal area filter.
//
// "Loses no stroke" means, for every label:
//  - every window pixel over the label lies within a tenth of full intensity of the ideal filter's
//    value in each channel, so no picture row or column is shown twice or left out at full weight
//    (nearest pixels at a scale of 1.2 are off by up to four fifths);
//  - every ink pixel of a glyph (a picture pixel at least half the label's contrast away from the
//    label's background) reaches, in the brightest window pixel over it, at least 90 % of the
//    contrast the ideal filter gives it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/ui/buttons.h"
#include "platform/picture_scaler.h"
#include "tests/support/test_support.h"

namespace {

constexpr int PictureWidth = 800;
constexpr int PictureHeight = 600;
constexpr double MostChannelError = 0.10;
constexpr double LeastStrokeShare = 0.90;

struct TRgb {
  double R = 0, G = 0, B = 0;
  double Luma() const { return 0.2126 * R + 0.7152 * G + 0.0722 * B; }
};

// A 16-bit pixel's channels in 0..1, widened as the window's colour table widens them.
TRgb Channels(uint32_t windowPixel) {
  return {((windowPixel >> 16) & 255u) / 255.0, ((windowPixel >> 8) & 255u) / 255.0,
          (windowPixel & 255u) / 255.0};
}

// The share of the box pixel [at, at + 1) (scaled back into the picture) that lies over picture
// pixel `pixel`.
double Share(int at, int boxSize, int pictureSize, int pixel) {
  const double from = static_cast<double>(at) * pictureSize / boxSize;
  const double to = static_cast<double>(at + 1) * pictureSize / boxSize;
  const double overlap = std::min(to, pixel + 1.0) - std::max(from, static_cast<double>(pixel));
  return std::max(overlap, 0.0) / (to - from);
}

// A button's label lies within this reach of its centre (the SOUND and LICHT levels included).
constexpr int LabelHalfWidth = 32;
constexpr int LabelHalfHeight = 12;

struct TLabelCheck {
  double WorstError = 0;   // the largest channel error against the ideal, over the label
  double WorstStroke = 1;  // the smallest share of the ideal contrast an ink pixel kept
};

TLabelCheck CheckLabel(const std::vector<TPixel>& picture, const std::vector<uint32_t>& colours,
                       const PictureScaler& scaler, const std::vector<uint32_t>& window,
                       int windowWidth, TScreenPoint centre) {
  const TLetterbox& box = scaler.Box();
  const int left = centre.X - LabelHalfWidth, right = centre.X + LabelHalfWidth;
  const int top = centre.Y - LabelHalfHeight, bottom = centre.Y + LabelHalfHeight;
  const auto pixel = [&](int x, int y) {
    return Channels(colours[picture[static_cast<size_t>(y) * PictureWidth + x]]);
  };
  // the label's background is its most common luminance; the contrast runs from there to the
  // pixel farthest from it
  std::vector<double> lumas;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) lumas.push_back(pixel(x, y).Luma());
  std::vector<double> sorted = lumas;
  std::sort(sorted.begin(), sorted.end());
  const double background = sorted[sorted.size() / 2];
  double contrast = 0;
  for (const double l : lumas) contrast = std::max(contrast, std::abs(l - background));

  TLabelCheck check;
  // per ink pixel, the strongest contrast seen over it in the window and in the ideal
  std::vector<double> seen(lumas.size(), 0), ideal(lumas.size(), 0);
  const int firstX = box.Left + left * box.Width / PictureWidth;
  const int lastX = box.Left + right * box.Width / PictureWidth;
  const int firstY = box.Top + top * box.Height / PictureHeight;
  const int lastY = box.Top + bottom * box.Height / PictureHeight;
  for (int wy = firstY; wy < lastY; ++wy) {
    for (int wx = firstX; wx < lastX; ++wx) {
      const int bx = wx - box.Left, by = wy - box.Top;
      const int px = bx * PictureWidth / box.Width, py = by * PictureHeight / box.Height;
      // the ideal: the picture's area under the window pixel, at most two pixels each way
      TRgb want;
      for (int y = py; y <= std::min(py + 1, PictureHeight - 1); ++y) {
        for (int x = px; x <= std::min(px + 1, PictureWidth - 1); ++x) {
          const double share = Share(bx, box.Width, PictureWidth, x) *
                               Share(by, box.Height, PictureHeight, y);
          const TRgb p = pixel(x, y);
          want.R += share * p.R;
          want.G += share * p.G;
          want.B += share * p.B;
        }
      }
      const TRgb got = Channels(window[static_cast<size_t>(wy) * windowWidth + wx]);
      check.WorstError =
          std::max({check.WorstError, std::abs(got.R - want.R), std::abs(got.G - want.G),
                    std::abs(got.B - want.B)});
      for (int y = py; y <= py + 1; ++y) {
        for (int x = px; x <= px + 1; ++x) {
          if (x < left || x >= right || y < top || y >= bottom) continue;
          if (Share(bx, box.Width, PictureWidth, x) * Share(by, box.Height, PictureHeight, y) <= 0)
            continue;
          const auto at = static_cast<size_t>((y - top) * (right - left) + (x - left));
          seen[at] = std::max(seen[at], std::abs(got.Luma() - background));
          ideal[at] = std::max(ideal[at], std::abs(want.Luma() - background));
        }
      }
    }
  }
  for (size_t at = 0; at < lumas.size(); ++at) {
    if (std::abs(lumas[at] - background) < contrast / 2 || ideal[at] <= 0) continue;
    check.WorstStroke = std::min(check.WorstStroke, seen[at] / ideal[at]);
  }
  return check;
}

TEST(PictureScalerLabels, NoButtonLabelLosesAStrokeAtTheCommonWindowSizes) {
  TestGame game;
  game.Load();
  const PictureSurface& frame = game.Backend.LastFrame();
  std::vector<TPixel> picture(static_cast<size_t>(PictureWidth) * PictureHeight);
  for (int y = 0; y < PictureHeight; ++y)
    std::copy_n(frame.Row(y), PictureWidth, picture.begin() + y * PictureWidth);
  const std::vector<uint32_t> colours = PictureColours(16, 8, 8, 8, 0, 8);

  const std::array<std::array<int, 2>, 3> windows = {{{1280, 720}, {1366, 768}, {1920, 1080}}};
  for (const auto& [width, height] : windows) {
    PictureScaler scaler(PictureWidth, PictureHeight, colours, 4);
    scaler.Resize(width, height);
    std::vector<uint32_t> window(static_cast<size_t>(width) * height);
    scaler.Draw(picture.data(), {0, PictureHeight - 1}, reinterpret_cast<uint8_t*>(window.data()),
                width * 4);
    TLabelCheck worst;
    for (int id = ButtonExit; id <= ButtonEnter; ++id) {
      SCOPED_TRACE(testing::Message() << width << " x " << height << ", button " << id);
      const TLabelCheck check =
          CheckLabel(picture, colours, scaler, window, width, ButtonCentre(id));
      EXPECT_LE(check.WorstError, MostChannelError);
      EXPECT_GE(check.WorstStroke, LeastStrokeShare);
      worst.WorstError = std::max(worst.WorstError, check.WorstError);
      worst.WorstStroke = std::min(worst.WorstStroke, check.WorstStroke);
    }
    std::printf("%d x %d: largest channel error %.3f, weakest stroke %.1f %%\n", width, height,
                worst.WorstError, 100 * worst.WorstStroke);
  }
}

}  // namespace
