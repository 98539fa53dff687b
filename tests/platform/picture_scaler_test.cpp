// Scaling the picture into a window's pixels: at a whole scale every window pixel shows the
// picture pixel the pointer maps to there, at any larger scale every picture pixel keeps its
// share of the window, the bars are black, a smaller window loses no thin line, and a partial
// redraw touches only its rows and draws them as a whole redraw would.
#include "platform/picture_scaler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>

namespace {

constexpr int PictureWidth = 800;
constexpr int PictureHeight = 600;
constexpr uint32_t Untouched = 0xDEADBEEF;

// A picture of random pixels (seeded), so a pixel taken from the wrong place shows.
std::vector<TPixel> RandomPicture(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<TPixel> picture(PictureWidth * PictureHeight);
  for (TPixel& pixel : picture) pixel = static_cast<TPixel>(random());
  return picture;
}

// The window's pixel for each picture pixel is the pixel itself plus a marker, so any window
// pixel names the picture pixel it was taken from, and black (pixel 0) is not 0 in the window.
std::vector<uint32_t> MarkedColours() {
  std::vector<uint32_t> colours(65536);
  std::iota(colours.begin(), colours.end(), 0x10000u);
  return colours;
}

// A 32-bit window of the given size, every pixel Untouched, with rows padded as X servers may.
struct Window32 {
  Window32(int width, int height)
      : Width(width),
        Height(height),
        Pitch(width * 4 + 12),
        Bytes(static_cast<size_t>(Pitch) * height) {
    for (size_t at = 0; at + 4 <= Bytes.size(); at += 4) std::memcpy(&Bytes[at], &Untouched, 4);
  }
  uint32_t At(int x, int y) const {
    uint32_t pixel = 0;
    std::memcpy(&pixel, &Bytes[static_cast<size_t>(y) * Pitch + static_cast<size_t>(x) * 4], 4);
    return pixel;
  }
  int Width, Height, Pitch;
  std::vector<uint8_t> Bytes;
};

TEST(PictureScaler, AtAWholeScaleEveryWindowPixelShowsThePicturePixelThePointerMapsTo) {
  const std::vector<TPixel> picture = RandomPicture(7);
  const struct {
    int Width, Height;
  } windows[] = {
      {800, 600},    // one to one
      {1600, 1200},  // every picture pixel a sharp 2 x 2 block
      {1700, 1200},  // wide: bars left and right
      {2400, 1900},  // tall: bars above and below, a scale of 3
      {1601, 1200},  // odd bar width
  };
  for (const auto& size : windows) {
    SCOPED_TRACE(testing::Message() << size.Width << " x " << size.Height);
    PictureScaler scaler(PictureWidth, PictureHeight, MarkedColours(), 4);
    ASSERT_TRUE(scaler.Resize(size.Width, size.Height));
    EXPECT_EQ(scaler.Mode(), TScaleMode::Nearest);
    Window32 window(size.Width, size.Height);
    scaler.ClearBars(window.Bytes.data(), window.Pitch);
    scaler.Draw(picture.data(), {0, PictureHeight - 1}, window.Bytes.data(), window.Pitch);
    const TLetterbox& box = scaler.Box();
    int wrong = 0;
    for (int y = 0; y < size.Height; ++y) {
      for (int x = 0; x < size.Width; ++x) {
        const TPicturePoint at = WindowToPicture(box, PictureWidth, PictureHeight, x, y);
        const bool inPicture =
            at.X >= 0 && at.X < PictureWidth && at.Y >= 0 && at.Y < PictureHeight;
        const uint32_t expected =
            inPicture ? 0x10000u + picture[static_cast<size_t>(at.Y) * PictureWidth + at.X]
                      : 0x10000u;  // the bars are black
        if (window.At(x, y) != expected && ++wrong <= 3) {
          ADD_FAILURE() << "window pixel " << x << ", " << y;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// The window pixel at (x, y) as its 16-bit picture value: MarkedColours adds 0x10000.
TPixel PictureValue(const Window32& window, int x, int y) {
  return static_cast<TPixel>(window.At(x, y) - 0x10000u);
}

TEST(PictureScaler, ScaleModeFollowsTheBox) {
  const struct {
    int Width, Height;
    TScaleMode Mode;
  } cases[] = {
      {800, 600, TScaleMode::Nearest},   {1600, 1200, TScaleMode::Nearest},
      {1920, 1200, TScaleMode::Nearest}, {1280, 720, TScaleMode::Area},
      {1366, 768, TScaleMode::Area},     {1920, 1080, TScaleMode::Area},
      {640, 480, TScaleMode::Bilinear},  {400, 300, TScaleMode::Bilinear},
  };
  for (const auto& c : cases) {
    const TLetterbox box = FitPicture(c.Width, c.Height, PictureWidth, PictureHeight);
    EXPECT_EQ(ScaleModeFor(box, PictureWidth, PictureHeight), c.Mode)
        << c.Width << " x " << c.Height;
  }
}

// At a larger scale that is not whole, a window pixel that lies wholly over one picture pixel
// shows it unchanged, and one that straddles an edge mixes the two pixels by their shares.
TEST(PictureScaler, AtALargerScaleEachWindowPixelShowsThePictureAreaUnderIt) {
  for (const int height : {720, 768, 1080}) {
    SCOPED_TRACE(testing::Message() << "window height " << height);
    const int width = height * 16 / 9;
    // picture rows alternate black and white, so a row shown twice or left out shows in the sum
    std::vector<TPixel> picture(PictureWidth * PictureHeight);
    for (int y = 0; y < PictureHeight; ++y) {
      std::fill_n(picture.begin() + y * PictureWidth, PictureWidth, y % 2 ? 0xFFFF : 0);
    }
    PictureScaler scaler(PictureWidth, PictureHeight, MarkedColours(), 4);
    scaler.Resize(width, height);
    ASSERT_EQ(scaler.Mode(), TScaleMode::Area);
    Window32 window(width, height);
    scaler.Draw(picture.data(), {0, PictureHeight - 1}, window.Bytes.data(), window.Pitch);
    const TLetterbox& box = scaler.Box();
    const double scale = static_cast<double>(box.Height) / PictureHeight;
    const int x = box.Left + box.Width / 2;
    double white = 0;  // the white in the column, in window rows
    int pure = 0;
    for (int y = box.Top; y < box.Top + box.Height; ++y) {
      const TPixel value = PictureValue(window, x, y);
      const double top = (y - box.Top) / scale, bottom = (y - box.Top + 1) / scale;
      const int under = static_cast<int>(top);
      if (bottom <= under + 1) {
        ++pure;
        EXPECT_EQ(value, under % 2 ? 0xFFFF : 0) << "row " << y;
      }
      white += (value >> 11) / 31.0;
    }
    // every picture row keeps its share of rows, no more and no less: 300 white rows
    EXPECT_NEAR(white, 300 * scale, 300 * scale * 0.02);
    EXPECT_GE(pure, box.Height / 4);  // a third at 1.2, a quarter at 1.28
  }
}

TEST(PictureScaler, PartialRedrawWritesOnlyTheRowsShowingTheChangedPictureRows) {
  std::vector<TPixel> picture = RandomPicture(11);
  PictureScaler scaler(PictureWidth, PictureHeight, MarkedColours(), 4);
  scaler.Resize(1280, 720);
  Window32 window(1280, 720);
  const TRowSpan changed{100, 102};
  scaler.Draw(picture.data(), changed, window.Bytes.data(), window.Pitch);

  // picture rows 100..102 are shown on window rows 120..123 at a scale of 1.2
  const TRowSpan rows = scaler.TargetRows(changed);
  EXPECT_EQ(rows.First, 120);
  EXPECT_EQ(rows.Last, 123);
  for (int y = 0; y < 720; ++y) {
    const bool drawn = y >= rows.First && y <= rows.Last;
    EXPECT_EQ(window.At(640, y) != Untouched, drawn) << "row " << y;
  }
  EXPECT_EQ(window.At(159, 121), Untouched) << "the bars are left alone";
  EXPECT_EQ(window.At(1120, 121), Untouched) << "the bars are left alone";
}

TEST(PictureScaler, SmallerWindowKeepsEveryOnePixelLineAndEveryPlainColour) {
  for (const int width : {640, 400, 720}) {
    SCOPED_TRACE(testing::Message() << "window width " << width);
    const int height = width * 3 / 4;
    PictureScaler scaler(PictureWidth, PictureHeight, MarkedColours(), 4);
    scaler.Resize(width, height);
    // a white one-pixel line down each picture column in turn, on black: nearest pixels would
    // drop every fifth column at 640 wide
    int lost = 0;
    for (int line = 0; line < PictureWidth; line += 7) {
      std::vector<TPixel> picture(PictureWidth * PictureHeight, 0);
      for (int y = 0; y < PictureHeight; ++y)
        picture[static_cast<size_t>(y) * PictureWidth + line] = 0xFFFF;
      Window32 window(width, height);
      scaler.Draw(picture.data(), {0, PictureHeight - 1}, window.Bytes.data(), window.Pitch);
      bool seen = false;
      for (int x = 0; x < width; ++x) seen = seen || window.At(x, height / 2) != 0x10000u;
      if (!seen) ++lost;
    }
    EXPECT_EQ(lost, 0);
    // a plain picture keeps its exact colour
    const std::vector<TPixel> plain(PictureWidth * PictureHeight, Rgb565(200, 100, 50));
    Window32 window(width, height);
    scaler.Draw(plain.data(), {0, PictureHeight - 1}, window.Bytes.data(), window.Pitch);
    EXPECT_EQ(window.At(width / 2, height / 2), 0x10000u + Rgb565(200, 100, 50));
    EXPECT_EQ(window.At(0, height - 1), 0x10000u + Rgb565(200, 100, 50));
  }
}

TEST(PictureScaler, PartialRedrawDrawsTheChangedRowsAsAWholeRedrawWould) {
  for (const int width : {1600, 1280, 640}) {  // nearest pixels, area, filtered
    SCOPED_TRACE(testing::Message() << "window width " << width);
    const int height = 720 * width / 1280;
    std::vector<TPixel> picture = RandomPicture(5);
    PictureScaler scaler(PictureWidth, PictureHeight, MarkedColours(), 4);
    scaler.Resize(width, height);
    Window32 partial(width, height);
    scaler.Draw(picture.data(), {0, PictureHeight - 1}, partial.Bytes.data(), partial.Pitch);
    for (const TRowSpan changed : {TRowSpan{0, 0}, TRowSpan{301, 305}, TRowSpan{599, 599}}) {
      const std::vector<TPixel> fresh = RandomPicture(static_cast<unsigned>(changed.First + 100));
      std::copy(fresh.begin() + changed.First * PictureWidth,
                fresh.begin() + (changed.Last + 1) * PictureWidth,
                picture.begin() + changed.First * PictureWidth);
      scaler.Draw(picture.data(), changed, partial.Bytes.data(), partial.Pitch);
    }
    Window32 whole(width, height);
    scaler.Draw(picture.data(), {0, PictureHeight - 1}, whole.Bytes.data(), whole.Pitch);
    EXPECT_TRUE(partial.Bytes == whole.Bytes);
  }
}

TEST(PictureScaler, ResizeReportsOnlyARealChangeOfSize) {
  PictureScaler scaler(PictureWidth, PictureHeight, MarkedColours(), 4);
  EXPECT_TRUE(scaler.Resize(1280, 720));
  EXPECT_FALSE(scaler.Resize(1280, 720));
  EXPECT_TRUE(scaler.Resize(1920, 1080));
  EXPECT_EQ(scaler.Box().Left, 240);
  EXPECT_TRUE(scaler.Resize(0, 0));  // minimised: nothing to draw, nothing drawn
  EXPECT_EQ(scaler.TargetRows({0, PictureHeight - 1}).Last, -1);
}

TEST(PictureScaler, SixteenBitWindowInThePicturesOwnFormatGetsThePixelsUnchanged) {
  const std::vector<TPixel> picture = RandomPicture(3);
  PictureScaler scaler(PictureWidth, PictureHeight, PictureColours(11, 5, 5, 6, 0, 5), 2);
  scaler.Resize(PictureWidth, PictureHeight);
  std::vector<uint8_t> window(PictureWidth * PictureHeight * 2);
  scaler.Draw(picture.data(), {0, PictureHeight - 1}, window.data(), PictureWidth * 2);
  EXPECT_EQ(std::memcmp(window.data(), picture.data(), window.size()), 0);
}

TEST(PictureScaler, ColoursWidenSoWhiteStaysWhiteAndBlackStaysBlack) {
  const std::vector<uint32_t> colours = PictureColours(16, 8, 8, 8, 0, 8, 0xFF000000u);
  EXPECT_EQ(colours[Rgb565(0, 0, 0)], 0xFF000000u);
  EXPECT_EQ(colours[Rgb565(255, 255, 255)], 0xFFFFFFFFu);
  EXPECT_EQ(colours[Rgb565(255, 0, 0)], 0xFFFF0000u);
  // 5 bits 10000 widen to 10000100, 6 bits 100000 to 10000010
  EXPECT_EQ(colours[0x8410], 0xFF848284u);
  // a 10-bit window (30-bit colour) gets its channels widened just as well
  EXPECT_EQ(PictureColours(20, 10, 10, 10, 0, 10)[Rgb565(255, 255, 255)], 0x3FFFFFFFu);
}

}  // namespace
