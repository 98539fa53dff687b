// Scene drawing: every tick, after the logic, the floor, the pool objects and the text queue are
// composed onto the freshly cleared back buffer.
#include "engine/shell/drawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#include "engine/globals.h"
#include "engine/shell/assets.h"
#include "engine/shell/form.h"
#include "engine/shell/lighting.h"
#include "engine/shell/screen_cover.h"
#include "engine/ui/text.h"
#include "engine/world/pool.h"
#include "platform/speed_paths.h"

namespace {

constexpr int32_t MaxShake = 10;

// The objects listed for this tick's drawing and their layers when listed, positions 1..count.
std::array<int16_t, PoolCapacity + 1> VisibleList{};
std::array<int16_t, PoolCapacity + 1> VisibleLayer{};
int VisibleCount = 0;

PictureSurface* BackBuffer() {
  return Form1 != nullptr ? &Form1->DXDraw1.Surface() : nullptr;
}

PictureSurface* SheetOf(int id) {
  const int kind = Pool.Kind[id];
  const int subKind = Pool.SubKind[id];
  if (kind < 1 || kind > SheetKinds || subKind < 1 || subKind > SheetSubKinds) return nullptr;
  return SheetTable[kind][subKind];
}

// Whether object id is live and its horizontal extent meets the screen.
bool Listed(int id) {
  if (Pool.Active[id] <= 0) return false;
  const int x = Pool.X[id];
  const int halfWidth = Pool.HalfWidth[id];
  return x - halfWidth <= ScreenWidth && x + halfWidth >= 0;
}

// Lists every live object whose horizontal extent meets the screen, in ObjectId order.
void ListVisibleObjects() {
  VisibleCount = 0;
  for (int id = 1; id <= PoolCapacity; ++id) {
    if (!Listed(id)) continue;
    ++VisibleCount;
    VisibleList[VisibleCount] = static_cast<int16_t>(id);
    VisibleLayer[VisibleCount] = Pool.Layer[id];
  }
}

// A tournament tree over the list positions 1..VisibleCount: every node holds the smallest layer
// below it, and positions already sorted hold NoLayer. The smallest layer of the unsorted
// positions, and the first position that holds it, are found in a walk down the tree.
constexpr int TreeLeaves = 1024;
static_assert(TreeLeaves >= PoolCapacity);
constexpr int32_t NoLayer = std::numeric_limits<int32_t>::max();  // above every int16 layer
std::array<int32_t, 2 * TreeLeaves> LayerTree{};

void SetTreeLayer(int position, int32_t layer) {
  int node = TreeLeaves + position - 1;
  LayerTree[node] = layer;
  for (node /= 2; node >= 1; node /= 2) {
    const int32_t smallest = std::min(LayerTree[2 * node], LayerTree[2 * node + 1]);
    if (LayerTree[node] == smallest) return;  // nothing above it changes either
    LayerTree[node] = smallest;
  }
}

void BuildLayerTree() {
  std::fill(LayerTree.begin() + TreeLeaves, LayerTree.end(), NoLayer);
  for (int p = 1; p <= VisibleCount; ++p) LayerTree[TreeLeaves + p - 1] = VisibleLayer[p];
  for (int node = TreeLeaves - 1; node >= 1; --node) {
    LayerTree[node] = std::min(LayerTree[2 * node], LayerTree[2 * node + 1]);
  }
}

// The first position holding the smallest layer: the left subtree wins a tie.
int FirstSmallestPosition() {
  int node = 1;
  while (node < TreeLeaves) {
    node = LayerTree[2 * node] == LayerTree[node] ? 2 * node : 2 * node + 1;
  }
  return node - TreeLeaves + 1;
}

// Selection sort by layer: for every position j, the first smallest layer among positions j..n
// is exchanged with position j. Among equal layers the first found stays the minimum, and the
// exchange may carry an object behind others of its layer: objects of one layer are drawn in
// exactly the order this produces, which the look of overlapping pieces depends on. The tree only
// finds each minimum faster than a scan would.
void SortVisibleByLayer() {
  BuildLayerTree();
  for (int j = 1; j <= VisibleCount; ++j) {
    const int smallest = FirstSmallestPosition();
    std::swap(VisibleList[smallest], VisibleList[j]);
    std::swap(VisibleLayer[smallest], VisibleLayer[j]);
    if (smallest != j) SetTreeLayer(smallest, VisibleLayer[smallest]);
    SetTreeLayer(j, NoLayer);
  }
}

// The sideways swing of every object this tick; floor and text stay in place.
double Swing() {
  return std::cos(ShakeAngle) * ShakeAmount;
}

// Where a listed object's picture lands at its swung place; false when it is not drawn. An object
// whose centre lies above the top edge is left out even if its lower half would show.
bool PlaceSprite(int id, double swing, TPlacement& placement) {
  const int halfWidth = Pool.HalfWidth[id];
  const int halfHeight = Pool.HalfHeight[id];
  const int sx = RoundHalfEven(Pool.X[id] - halfWidth + swing);
  const int sy = Pool.Y[id] - halfHeight;
  if (sx + Pool.Width[id] < 0 || sy + halfHeight < 0) return false;
  if (sx > halfWidth + ScreenWidth || sy > halfHeight + ScreenHeight) return false;
  const PictureSurface* sheet = SheetOf(id);
  if (sheet == nullptr) return false;
  // the copy cuts whatever lies outside the screen or outside the sheet
  placement = {
      sheet, sx, sy, {Pool.SrcLeft[id], Pool.SrcTop[id], Pool.SrcRight[id], Pool.SrcBottom[id]}};
  return true;
}

void DrawObject(PictureSurface& screen, int id, double swing) {
  TPlacement placement;
  if (!PlaceSprite(id, swing, placement)) return;
  screen.CopyKeyed(placement.X, placement.Y, *placement.Sheet, placement.Source);
}

// The cells of the screen that this tick's layout pieces (the frame around the board and the
// dialog box) will paint over: large, opaque and standing still. Every object is drawn after the
// floor, so the floor and the clear need not reach those cells.
ScreenCover FindScreenCover() {
  ScreenCover cover{};
  const double swing = Swing();
  for (int id = 1; id <= PoolCapacity; ++id) {
    if (Pool.Kind[id] != KindLayout || !Listed(id)) continue;
    TPlacement placement;
    if (PlaceSprite(id, swing, placement)) AddCover(cover, placement);
  }
  return cover;
}

bool CellHidden(const ScreenCover& cover, int column, int row) {
  return column >= 0 && column < CoverColumns && row >= 0 && row < CoverRows &&
         cover[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

// Whether the tiles lie as the floor is built: column by column, each column top to bottom, side
// by side with no gap or overlap. The rectangle they cover becomes grid.
bool FloorFillsGrid(TRect& grid) {
  if (FloorTileCount != FloorColumns * FloorRows) return false;
  for (int i = 1; i <= FloorTileCount; ++i) {
    const int column = (i - 1) / FloorRows;
    const int row = (i - 1) % FloorRows;
    if (TileX[i] != TileX[1] + column * FloorTileSize) return false;
    if (TileY[i] != TileY[1] + row * FloorTileSize) return false;
  }
  grid = {TileX[1], TileY[1], TileX[1] + FloorColumns * FloorTileSize,
          TileY[1] + FloorRows * FloorTileSize};
  return true;
}

bool GridFitsScreen(const PictureSurface& screen, TRect grid) {
  return grid.Left >= 0 && grid.Top >= 0 && grid.Right <= screen.Width() &&
         grid.Bottom <= screen.Height();
}

// Whether every tile's cell lies wholly inside the sheet, so no copy needs clipping.
bool CellsInsideSheet(const PictureSurface& sheet) {
  for (int i = 1; i <= FloorTileCount; ++i) {
    if (TileBrightness[i] < 0 || TilePattern[i] < 0) return false;
    if ((TileBrightness[i] + 1) * FloorTileSize > sheet.Width()) return false;
    if ((TilePattern[i] + 1) * FloorTileSize > sheet.Height()) return false;
  }
  return true;
}

// The columns of tiles that show in the cell row: those with a pixel in a cell not hidden.
int ShownTileColumns(TRect grid, const ScreenCover& cover, int cellRow,
                     std::array<int, FloorColumns>& shown) {
  int count = 0;
  for (int column = 0; column < FloorColumns; ++column) {
    const int left = grid.Left + column * FloorTileSize;
    const int lastCell = (left + FloorTileSize - 1) / CoverCellSize;
    for (int cell = left / CoverCellSize; cell <= lastCell; ++cell) {
      if (CellHidden(cover, cell, cellRow)) continue;
      shown[static_cast<size_t>(count++)] = column;
      break;
    }
  }
  return count;
}

// Copies the tiles whole, one screen row at a time from left to right, so the writes run
// straight through memory; a tile is left out where the cover hides it.
void DrawGridRowByRow(PictureSurface& screen, const PictureSurface& sheet, TRect grid,
                      const ScreenCover& cover) {
  std::array<int, FloorColumns> shown{};
  std::array<const TPixel*, FloorColumns> firstLine{};  // of each shown tile's cell in the sheet
  const auto sheetWidth = static_cast<size_t>(sheet.Width());
  for (int top = grid.Top; top < grid.Bottom;) {
    // a band of lines within one row of cells and one row of tiles
    const int cellRow = top / CoverCellSize;
    const int row = (top - grid.Top) / FloorTileSize;
    const int bottom = std::min(
        {grid.Bottom, (cellRow + 1) * CoverCellSize, grid.Top + (row + 1) * FloorTileSize});
    const int count = ShownTileColumns(grid, cover, cellRow, shown);
    for (int k = 0; k < count; ++k) {
      const int i = shown[static_cast<size_t>(k)] * FloorRows + row + 1;
      firstLine[static_cast<size_t>(k)] =
          sheet.Row(TilePattern[i] * FloorTileSize) + TileBrightness[i] * FloorTileSize;
    }
    for (int y = top; y < bottom; ++y) {
      const size_t line = static_cast<size_t>((y - grid.Top) % FloorTileSize) * sheetWidth;
      TPixel* to = screen.Row(y) + grid.Left;
      for (int k = 0; k < count; ++k) {
        std::memcpy(to + shown[static_cast<size_t>(k)] * FloorTileSize,
                    firstLine[static_cast<size_t>(k)] + line, FloorTileSize * sizeof(TPixel));
      }
    }
    top = bottom;
  }
}

// Clears the area, clipped to the screen, except the cells the cover hides.
void ClearUncovered(PictureSurface& screen, TRect area, const ScreenCover& cover) {
  area.Left = std::max(area.Left, 0);
  area.Top = std::max(area.Top, 0);
  area.Right = std::min(area.Right, screen.Width());
  area.Bottom = std::min(area.Bottom, screen.Height());
  for (int top = area.Top; top < area.Bottom;) {
    const int cellRow = top / CoverCellSize;
    const int bottom = std::min(area.Bottom, (cellRow + 1) * CoverCellSize);
    const auto hidden = [&](int x) { return CellHidden(cover, x / CoverCellSize, cellRow); };
    const auto nextCell = [](int x) { return (x / CoverCellSize + 1) * CoverCellSize; };
    for (int x = area.Left; x < area.Right;) {
      if (hidden(x)) {
        x = nextCell(x);
        continue;
      }
      int end = x;
      while (end < area.Right && !hidden(end)) end = nextCell(end);
      screen.FillRect({x, top, std::min(end, area.Right), bottom}, ClearColour);
      x = end;
    }
    top = bottom;
  }
}

// Clears every pixel of the screen outside the rectangle that the cover does not hide.
void ClearAround(PictureSurface& screen, TRect inside, const ScreenCover& cover) {
  const int width = screen.Width();
  const int height = screen.Height();
  const int top = std::clamp(inside.Top, 0, height);
  const int bottom = std::clamp(inside.Bottom, top, height);
  ClearUncovered(screen, {0, 0, width, top}, cover);
  ClearUncovered(screen, {0, bottom, width, height}, cover);
  ClearUncovered(screen, {0, top, inside.Left, bottom}, cover);
  ClearUncovered(screen, {inside.Right, top, width, bottom}, cover);
}

}  // namespace

void UpdateShake() {
  if (ShakeAmount <= 0) return;
  ShakeAmount = std::min(ShakeAmount - 1, MaxShake);
  if (ShakePrevious == 0) ShakeAngle = 0.0;  // a swing after a quiet tick starts afresh
  ShakeAngle += std::numbers::pi;
  ShakePrevious = ShakeAmount;
}

void DrawFloor() {
  PictureSurface* screen = BackBuffer();
  LightFloor();  // a tile's light does not depend on the tiles drawn before it
  if (screen == nullptr) return;
  if (FloorSheet == nullptr) {
    screen->Fill(ClearColour);
    return;
  }
  // Where black is also the sheet's key, a whole copy of a tile leaves the very pixels a keyed
  // copy onto the cleared screen would, and needs no look at the pixels. The tiles then paint
  // every pixel of their grid, so only the screen around it needs the clear; and neither the
  // tiles nor the clear need reach the cells that the frame pieces paint over afterwards.
  // With the speed paths off, the plain way: clear everything, then a keyed copy of every tile.
  const bool wholeTileCopies = SpeedPathsOn() && FloorSheet->TransparentPixel() == ClearColour;
  TRect grid;
  if (wholeTileCopies && FloorFillsGrid(grid) && GridFitsScreen(*screen, grid) &&
      CellsInsideSheet(*FloorSheet)) {
    const ScreenCover cover = FindScreenCover();
    ClearAround(*screen, grid, cover);
    DrawGridRowByRow(*screen, *FloorSheet, grid, cover);
    return;
  }
  screen->Fill(ClearColour);
  for (int i = 1; i <= FloorTileCount; ++i) {
    const int left = TileBrightness[i] * FloorTileSize;
    const int top = TilePattern[i] * FloorTileSize;
    const TRect cell{left, top, left + FloorTileSize, top + FloorTileSize};
    if (wholeTileCopies) {
      screen->Copy(TileX[i], TileY[i], *FloorSheet, cell);
    } else {
      screen->CopyKeyed(TileX[i], TileY[i], *FloorSheet, cell);
    }
  }
}

void DrawObjects() {
  PictureSurface* screen = BackBuffer();
  if (screen == nullptr) return;
  ListVisibleObjects();
  SortVisibleByLayer();
  const double swing = Swing();
  for (int j = 1; j <= VisibleCount; ++j) DrawObject(*screen, VisibleList[j], swing);
}

void DrawTextEntry(int e, const PictureSurface& sheet) {
  PictureSurface* screen = BackBuffer();
  const int font = TextQueue.Font[e];
  const int cell = FontCellSize(font);
  if (screen == nullptr || cell == 0 || TextQueue.Glyph[e] < 1) return;
  const int g = TextQueue.Glyph[e] - 1;
  const int left = (g % GlyphsPerRow) * cell;
  const int top = (g / GlyphsPerRow) * cell;
  const TRect source{left, top, left + cell, top + cell};
  const int x = TextQueue.GlyphX[e];
  const int y = TextQueue.GlyphY[e];
  const int strength = TextQueue.AddStrength[e];
  if (FontBlends(font) && strength > 0) {
    screen->AddBlend(x, y, sheet, source, strength);
  } else {
    screen->CopyKeyed(x, y, sheet, source);
  }
}

// ---------------------------------------------------------------------------------------------
// THE SHADE UNDER TEXT

namespace {

constexpr int ShadeWidth = BoardAreaRight - BoardAreaLeft;
constexpr int ShadeHeight = BoardAreaBottom - BoardAreaTop;
constexpr int ShadeWordsPerRow = (ShadeWidth + 63) / 64;
// The exit dialog's box, whose texts are read against the box itself.
constexpr TRect DialogBox{240, 190, 560, 410};

// The board pixels to shade in this tick, a bit per pixel, 64 to a word; every mark is cleared
// again as it is shaded.
std::array<std::array<uint64_t, ShadeWordsPerRow>, ShadeHeight> ShadeMarks{};

// Marks the board columns left..right - 1 of one row.
void MarkShade(std::array<uint64_t, ShadeWordsPerRow>& row, int left, int right) {
  for (int column = left - BoardAreaLeft; column < right - BoardAreaLeft;) {
    const int bit = column % 64;
    const int count = std::min(64 - bit, right - BoardAreaLeft - column);
    const uint64_t bits = count == 64 ? ~uint64_t{0} : ((uint64_t{1} << count) - 1) << bit;
    row[static_cast<size_t>(column / 64)] |= bits;
    column += count;
  }
}

bool InsideDialogBox(int x, int y, int cell) {
  return DialogOpen != 0 && x >= DialogBox.Left && y >= DialogBox.Top &&
         x + cell <= DialogBox.Right && y + cell <= DialogBox.Bottom;
}

}  // namespace

void ShadeUnderQueuedText() {
  PictureSurface* screen = BackBuffer();
  if (screen == nullptr || screen->Width() < BoardAreaRight || screen->Height() < BoardAreaBottom)
    return;
  int top = BoardAreaBottom;
  int bottom = BoardAreaTop;
  for (int e = 1; e <= TextQueueCapacity; ++e) {
    if (TextQueue.Glyph[e] < 1 || FontSheet(TextQueue.Font[e]) == nullptr) continue;
    const int cell = FontCellSize(TextQueue.Font[e]);
    const int x = TextQueue.GlyphX[e];
    const int y = TextQueue.GlyphY[e];
    if (InsideDialogBox(x, y, cell)) continue;
    const int left = std::max(x - ShadeMargin, BoardAreaLeft);
    const int right = std::min(x + cell + ShadeMargin, BoardAreaRight);
    const int first = std::max(y - ShadeMargin, BoardAreaTop);
    const int last = std::min(y + cell + ShadeMargin, BoardAreaBottom);
    if (left >= right || first >= last) continue;  // not over the board
    for (int row = first; row < last; ++row) {
      MarkShade(ShadeMarks[static_cast<size_t>(row - BoardAreaTop)], left, right);
    }
    top = std::min(top, first);
    bottom = std::max(bottom, last);
  }
  for (int row = top; row < bottom; ++row) {
    TPixel* pixels = screen->Row(row) + BoardAreaLeft;
    for (int word = 0; word < ShadeWordsPerRow; ++word) {
      uint64_t& marks = ShadeMarks[static_cast<size_t>(row - BoardAreaTop)][static_cast<size_t>(word)];
      while (marks != 0) {
        const int column = word * 64 + std::countr_zero(marks);
        marks &= marks - 1;
        // every channel of RGB565 quartered at once
        pixels[column] = static_cast<TPixel>((pixels[column] >> 2) & 0x39E7);
      }
    }
  }
}

void DrawTextQueue() {
  if (GameOptions().ShadeUnderText) ShadeUnderQueuedText();
  for (int e = 1; e <= TextQueueCapacity; ++e) {
    if (TextQueue.Glyph[e] < 1) continue;  // free or empty
    const PictureSurface* sheet = FontSheet(TextQueue.Font[e]);
    if (sheet != nullptr) DrawTextEntry(e, *sheet);
  }
}

void ResetShake() {
  ShakeAmount = 0;
  ShakePrevious = 0;
  ShakeAngle = 0.0;
}

void StartShake() {
  ShakeAmount = 2;
}
