// The screen's cover: which cells of the screen a large object paints over with opaque pixels,
// worked out once for each place and picture and kept while they stay.
#include "engine/shell/screen_cover.h"

#include <algorithm>

#include "platform/speed_paths.h"

namespace {

/*
KEPT COVER, a speed cache. What is kept: the cells one placement covers (sheet, version of its
pixels, place on the screen, source rectangle), for the last KeptPlacements placements. What makes
an entry stale: a change of the sheet's pixels or key, which gives the sheet a new Version (the
surface marks its own runs stale on every write), or the sheet being freed and its address used
again. Who marks it stale: the version is compared on every lookup; ForgetCover empties the whole
cache at program start and whenever sheets are freed. With the speed paths off
(platform/speed_paths.h) nothing is looked up or kept, and the floor is drawn without a cover.

The covering objects are the frame around the board, which stands still or swings between a few
places for a few ticks after an explosion.
*/
constexpr int KeptPlacements = 32;

struct KeptCover {
  const PictureSurface* Sheet = nullptr;  // nullptr: an empty slot
  uint64_t SheetVersion = 0;
  int X = 0;
  int Y = 0;
  TRect Source;
  ScreenCover Cells{};
};
std::array<KeptCover, KeptPlacements> Kept{};
int NextSlot = 0;

int CellsUpTo(int pixel) {
  return pixel / CoverCellSize;
}

int CellsFrom(int pixel) {
  return (std::max(pixel, 0) + CoverCellSize - 1) / CoverCellSize;
}

// The source rectangle cut to its sheet, the place it lands moved along, as the copy cuts it.
TPlacement ClippedToSheet(TPlacement placement) {
  TRect& source = placement.Source;
  if (source.Left < 0) {
    placement.X -= source.Left;
    source.Left = 0;
  }
  if (source.Top < 0) {
    placement.Y -= source.Top;
    source.Top = 0;
  }
  source.Right = std::min(source.Right, placement.Sheet->Width());
  source.Bottom = std::min(source.Bottom, placement.Sheet->Height());
  return placement;
}

// The cells among first..end - 1 whose pixels on this line all lie in one opaque run of sheet row
// sy; a sheet column sx lands on screen column sx + shift.
CoverRow CellsPaintedOnLine(const TPlacement& placement, int sy, int shift, int first, int end) {
  CoverRow painted;
  for (const PictureSurface::OpaqueRun& run : placement.Sheet->OpaqueRuns(sy)) {
    const int from = std::max<int>(run.Start, placement.Source.Left) + shift;
    const int to = std::min<int>(run.Start + run.Length, placement.Source.Right) + shift;
    for (int cell = std::max(CellsFrom(from), first); cell < std::min(CellsUpTo(to), end); ++cell) {
      painted.set(static_cast<size_t>(cell));
    }
  }
  return painted;
}

ScreenCover CellsPaintedBy(const TPlacement& unclipped) {
  ScreenCover cells{};
  const TPlacement placement = ClippedToSheet(unclipped);
  const TRect& source = placement.Source;
  if (source.Right <= source.Left || source.Bottom <= source.Top) return cells;
  const int firstColumn = CellsFrom(placement.X);
  const int endColumn = std::min(CellsUpTo(placement.X + source.Right - source.Left), CoverColumns);
  const int firstRow = CellsFrom(placement.Y);
  const int endRow = std::min(CellsUpTo(placement.Y + source.Bottom - source.Top), CoverRows);
  const int shift = placement.X - source.Left;
  for (int row = firstRow; row < endRow; ++row) {
    CoverRow painted;
    painted.set();  // narrowed line by line
    for (int line = 0; line < CoverCellSize; ++line) {
      const int sy = row * CoverCellSize + line - placement.Y + source.Top;
      painted &= CellsPaintedOnLine(placement, sy, shift, firstColumn, endColumn);
    }
    cells[static_cast<size_t>(row)] = painted;
  }
  return cells;
}

const ScreenCover& CellsOf(const TPlacement& placement) {
  const uint64_t version = placement.Sheet->Version();
  for (const KeptCover& kept : Kept) {
    if (kept.Sheet == placement.Sheet && kept.SheetVersion == version && kept.X == placement.X &&
        kept.Y == placement.Y && kept.Source == placement.Source) {
      return kept.Cells;
    }
  }
  KeptCover& slot = Kept[static_cast<size_t>(NextSlot)];
  NextSlot = (NextSlot + 1) % KeptPlacements;
  slot = {placement.Sheet, version,          placement.X,
          placement.Y,     placement.Source, CellsPaintedBy(placement)};
  return slot.Cells;
}

}  // namespace

void AddCover(ScreenCover& cover, const TPlacement& placement) {
  if (placement.Sheet == nullptr || placement.Sheet->Empty()) return;
  if (!SpeedPathsOn()) {
    const ScreenCover cells = CellsPaintedBy(placement);
    for (size_t row = 0; row < cover.size(); ++row) cover[row] |= cells[row];
    return;
  }
  const ScreenCover& cells = CellsOf(placement);
  for (size_t row = 0; row < cover.size(); ++row) cover[row] |= cells[row];
}

void ForgetCover() {
  for (KeptCover& kept : Kept) kept.Sheet = nullptr;
  NextSlot = 0;
}
