// The screen's cover: every tick, before the floor is drawn, which cells of the screen the large
// pictures will paint over with opaque pixels, so the floor and the clear beneath them are left
// out.
#pragma once

#include <array>
#include <bitset>

#include "platform/surface.h"

// The screen in cells of 10 x 10 pixels, 80 to a row, 60 rows: the 800 x 600 picture.
inline constexpr int CoverCellSize = 10;
inline constexpr int CoverColumns = 80;
inline constexpr int CoverRows = 60;
using CoverRow = std::bitset<CoverColumns>;
using ScreenCover = std::array<CoverRow, CoverRows>;

// Where one object's picture lands: the rectangle source of sheet copied, keyed, to (X, Y) of the
// screen, before any clipping.
struct TPlacement {
  const PictureSurface* Sheet = nullptr;
  int X = 0;
  int Y = 0;
  TRect Source;
};

// Marks in cover every cell that a keyed copy of the placement paints wholly, with no key pixel in
// it; the copy's clipping to its sheet is respected. Cells it only partly paints stay as they are.
// The cells of a placement are kept for the next ticks, so a standing object costs a lookup.
void AddCover(ScreenCover& cover, const TPlacement& placement);

// Program start and whenever sheets are freed: forgets the kept cells.
void ForgetCover();
