// The screen's cover: the cells of 10 x 10 pixels that a keyed copy of a picture paints wholly,
// with the picture's holes, its cut to its sheet and the edges of the screen.
#include "engine/shell/screen_cover.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TCell {
  int Column;
  int Row;
};

// Every cell of columns first..end - 1 and rows top..bottom - 1, except the holes.
ScreenCover CellsOf(TRect cells, const std::vector<TCell>& holes) {
  ScreenCover cover{};
  for (int row = cells.Top; row < cells.Bottom; ++row) {
    for (int column = cells.Left; column < cells.Right; ++column) cover[row].set(column);
  }
  for (const TCell& hole : holes) cover[hole.Row].reset(hole.Column);
  return cover;
}

TEST(ScreenCover, MarksTheCellsAKeyedCopyPaintsWholly) {
  // 45 x 30 pixels, all painted but one: (20, 15)
  PictureSurface sheet(45, 30);
  sheet.Fill(Rgb565(200, 100, 50));
  sheet.At(20, 15) = 0;
  struct Case {
    const char* name;
    int x, y;
    TRect source;
    TRect cells;  // the cells painted wholly, in columns and rows
    std::vector<TCell> holes;
  };
  const Case cases[] = {
      // pixels 5..49 x 10..39; the hole at (25, 25)
      {"inside the screen", 5, 10, {0, 0, 45, 30}, {1, 1, 5, 4}, {{2, 2}}},
      // the copy starts 5 pixels further right, at sheet column 0: pixels 10..54
      {"a source reaching outside its sheet", 5, 10, {-5, 0, 60, 30}, {1, 1, 5, 4}, {{3, 2}}},
      // pixels -7..37 x -3..26; the hole at (13, 12)
      {"over the top left corner", -7, -3, {0, 0, 45, 30}, {0, 0, 3, 2}, {{1, 1}}},
      // pixels 780..824 x 590..619: only what lies on the screen counts
      {"over the bottom right corner", 780, 590, {0, 0, 45, 30}, {78, 59, 80, 60}, {}},
      // pixels 300..319 x 203..222 of a cut source: rows 210..219 only
      {"a part of the sheet", 300, 203, {20, 0, 40, 20}, {30, 21, 32, 22}, {{30, 21}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenCover cover{};
    AddCover(cover, {&sheet, c.x, c.y, c.source});
    const ScreenCover expected = CellsOf(c.cells, c.holes);
    for (int row = 0; row < CoverRows; ++row) EXPECT_EQ(cover[row], expected[row]) << row;
  }
}

TEST(ScreenCover, AddsToWhatIsCoveredAlready) {
  PictureSurface sheet(20, 20);
  sheet.Fill(Rgb565(200, 100, 50));
  ScreenCover cover = CellsOf({0, 0, 1, 1}, {});
  AddCover(cover, {&sheet, 100, 100, {0, 0, 20, 20}});
  EXPECT_EQ(cover[0].count() + cover[10].count() + cover[11].count(), 5u);
  EXPECT_TRUE(cover[0][0]);
  EXPECT_TRUE(cover[11][11]);
}

}  // namespace
