// Lighting: every tick the logic adds point lights, and the floor drawing turns them into the
// brightness of each floor tile.
#include "engine/shell/lighting.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/globals.h"
#include "platform/speed_paths.h"

namespace {

// A light of factor 1 at LICHT 25000 has strength 1.
constexpr double NeutralLightLevel = 25000.0;
// Brightness one light of strength 1 gives at one pixel's distance.
constexpr double LightReach = 512.0;
// Keeps a light standing exactly on a tile's reference point finite.
constexpr double NearestDistance = 0.0001;
// Subtracted from the summed contributions, so faint light leaves the floor dark.
constexpr int Ambient = 10;
// Far beyond anything a tile or a sprite needs, and keeps a sum of 50 lights inside int range.
constexpr double RoundingLimit = 1.0e6;

// Adding and taking away 1.5 * 2^52 leaves a value below 2^51 rounded to the nearest integer,
// halves to the even one: the same as RoundHalfEven in the rounding mode the game runs in, the one
// its square roots and divisions are rounded in too. It takes no branch and no library call, and
// the floor needs it for every tile and every light. (A build with -ffast-math would fold it away.)
constexpr double RoundingShift = 6755399441055744.0;

// What one light adds to a tile's brightness, rounded on its own; reach is the light's strength
// times LightReach.
int LightShare(double reach, int lightX, int lightY, int tileX, int tileY) {
  const double dx = lightX - tileX;
  const double dy = lightY - tileY;
  const double distance = std::sqrt(dx * dx + dy * dy);
  const double share =
      std::clamp(reach / (distance + NearestDistance), -RoundingLimit, RoundingLimit);
  return static_cast<int>((share + RoundingShift) - RoundingShift);
}

// LightShare of one light for the tiles from..to - 1, added to their sums.
void AddLightShares(double reach, int lightX, int lightY,
                    std::array<int32_t, FloorTileCapacity + 1>& sums, int from, int to) {
  for (int i = from; i < to; ++i) {
    sums[i] += LightShare(reach, lightX, lightY, TileX[i], TileY[i]);
  }
}

#if defined(__SSE2__)
// The same for two tiles at a time, with the same operations in the same order on each.
int AddLightSharesInPairs(double reach, int lightX, int lightY,
                          std::array<int32_t, FloorTileCapacity + 1>& sums, int from, int to) {
  const __m128i lightXs = _mm_set1_epi32(lightX);
  const __m128i lightYs = _mm_set1_epi32(lightY);
  const __m128d reaches = _mm_set1_pd(reach);
  const __m128d nearest = _mm_set1_pd(NearestDistance);
  const __m128d low = _mm_set1_pd(-RoundingLimit);
  const __m128d high = _mm_set1_pd(RoundingLimit);
  const __m128d shift = _mm_set1_pd(RoundingShift);
  int i = from;
  for (; i + 2 <= to; i += 2) {
    const auto load = [i](const std::array<int32_t, FloorTileCapacity + 1>& a) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&a[static_cast<size_t>(i)]));
    };
    const __m128d dx = _mm_cvtepi32_pd(_mm_sub_epi32(lightXs, load(TileX)));
    const __m128d dy = _mm_cvtepi32_pd(_mm_sub_epi32(lightYs, load(TileY)));
    const __m128d distance = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
    __m128d share = _mm_div_pd(reaches, _mm_add_pd(distance, nearest));
    share = _mm_min_pd(_mm_max_pd(share, low), high);
    share = _mm_sub_pd(_mm_add_pd(share, shift), shift);
    const __m128i added = _mm_add_epi32(load(sums), _mm_cvttpd_epi32(share));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&sums[static_cast<size_t>(i)]), added);
  }
  return i;
}
#endif

// Adds one light's shares to the sums of the tiles 1..end - 1, four tiles at a time with SSE2.
void AddToTileSums(const std::array<int32_t, FloorTileCapacity + 1>& shares, int end) {
  int i = 1;
#if defined(__SSE2__)
  for (; i + 4 <= end; i += 4) {
    auto* sums = reinterpret_cast<__m128i*>(&TileBrightness[static_cast<size_t>(i)]);
    const auto* added = reinterpret_cast<const __m128i*>(&shares[static_cast<size_t>(i)]);
    _mm_storeu_si128(sums, _mm_add_epi32(_mm_loadu_si128(sums), _mm_loadu_si128(added)));
  }
#endif
  for (; i < end; ++i) TileBrightness[i] += shares[i];
}

int TileBrightnessOf(int sum) {
  return std::clamp(sum - Ambient, DarkestTile, BrightestTile);
}

/*
KEPT LIGHT SHARES, a speed cache. Lights stand on fixed fields and lamps, so the rounded share a
light gives every tile is kept and reused: a few lights' worth, the oldest replaced first, each
keyed by the light's reach and place. What makes them stale: tiles that no longer lie where the
shares were worked out for (a new floor of another size or place). Who marks them stale: LightFloor
compares the tiles with the ones kept (ForgetSharesIfTilesMoved) before it uses a share;
ForgetLightShares empties the cache at program start. With the speed paths off
(platform/speed_paths.h) LightFloor lights each tile by LightTile and keeps nothing.
*/
struct LightShares {
  double Reach = -1.0;  // no light has a negative reach: an empty slot
  int X = 0;
  int Y = 0;
  std::array<int32_t, FloorTileCapacity + 1> Shares{};
};
constexpr int KeptLights = 64;
std::array<LightShares, KeptLights> KeptShares{};
int NextSlot = 0;
// The tiles the kept shares were worked out for.
int SharedTileCount = 0;
std::array<int32_t, FloorTileCapacity + 1> SharedTileX{};
std::array<int32_t, FloorTileCapacity + 1> SharedTileY{};

void ForgetKeptShares() {
  for (LightShares& kept : KeptShares) kept.Reach = -1.0;
  NextSlot = 0;
}

void ForgetSharesIfTilesMoved() {
  const auto count = static_cast<size_t>(FloorTileCount) + 1;
  if (SharedTileCount == FloorTileCount &&
      std::equal(TileX.begin(), TileX.begin() + count, SharedTileX.begin()) &&
      std::equal(TileY.begin(), TileY.begin() + count, SharedTileY.begin())) {
    return;
  }
  ForgetKeptShares();
  SharedTileCount = FloorTileCount;
  SharedTileX = TileX;
  SharedTileY = TileY;
}

// The rounded share of every tile from one light, worked out unless it is kept already.
const std::array<int32_t, FloorTileCapacity + 1>& SharesOf(double reach, int x, int y) {
  for (const LightShares& kept : KeptShares) {
    if (kept.Reach == reach && kept.X == x && kept.Y == y) return kept.Shares;
  }
  LightShares& slot = KeptShares[static_cast<size_t>(NextSlot)];
  NextSlot = (NextSlot + 1) % KeptLights;
  slot.Reach = reach;
  slot.X = x;
  slot.Y = y;
  const int end = FloorTileCount + 1;
  std::fill(slot.Shares.begin(), slot.Shares.end(), 0);
  int i = 1;
#if defined(__SSE2__)
  i = AddLightSharesInPairs(reach, x, y, slot.Shares, i, end);
#endif
  AddLightShares(reach, x, y, slot.Shares, i, end);
  return slot.Shares;
}

}  // namespace

int RoundHalfEven(double value) {
  value = std::clamp(value, -RoundingLimit, RoundingLimit);
  // the floor in integers rather than by a library call, exact whatever the rounding mode
  const auto truncated = static_cast<int>(value);
  const int lower = truncated - (value < truncated ? 1 : 0);
  const double fraction = value - lower;
  const bool odd = (lower & 1) != 0;
  return lower + ((fraction > 0.5 || (fraction == 0.5 && odd)) ? 1 : 0);
}

void AddLight(int x, int y, double factor) {
  if (LightCount >= LightCapacity) return;  // the game's own callers never need more
  const int n = ++LightCount;
  LightX[n] = x;
  LightY[n] = y;
  LightPower[n] = LightLevel * factor / NeutralLightLevel;
}

void BuildFloor() {
  const int pattern = Random(FloorPatterns) + 1;
  for (int c = 1; c <= FloorColumns; ++c) {
    for (int r = 1; r <= FloorRows; ++r) {
      if (FloorTileCount >= FloorTileCapacity) return;
      const int k = ++FloorTileCount;
      TileX[k] = FloorTileSize * c + FloorTileSize / 2;
      TileY[k] = FloorTileSize * r + FloorTileSize / 2;
      TilePattern[k] = pattern;
    }
  }
}

void LightTile(int i) {
  if (i < 1 || i > FloorTileCount) return;
  int brightness = 0;
  for (int l = 1; l <= LightCount; ++l) {
    // each light is rounded on its own before it is added
    brightness += LightShare(LightPower[l] * LightReach, LightX[l], LightY[l], TileX[i], TileY[i]);
  }
  TileBrightness[i] = TileBrightnessOf(brightness);
}

void LightFloor() {
  if (!SpeedPathsOn()) {
    for (int i = 1; i <= FloorTileCount; ++i) LightTile(i);
    return;
  }
  // light by light over all tiles: the same sums as LightTile, with no dependency from one
  // light's square root to the next
  const int end = FloorTileCount + 1;
  ForgetSharesIfTilesMoved();
  std::fill(TileBrightness.begin() + 1, TileBrightness.begin() + end, 0);
  for (int l = 1; l <= LightCount; ++l) {
    const std::array<int32_t, FloorTileCapacity + 1>& shares =
        SharesOf(LightPower[l] * LightReach, LightX[l], LightY[l]);
    AddToTileSums(shares, end);
  }
  for (int i = 1; i < end; ++i) TileBrightness[i] = TileBrightnessOf(TileBrightness[i]);
}

void ResetLights() {
  LightCount = 0;
  LightX = {};
  LightY = {};
  LightPower = {};
}

void ResetFloor() {
  FloorTileCount = 0;
  TileX = {};
  TileY = {};
  TileBrightness = {};
  TilePattern = {};
}

void ForgetLightShares() {
  ForgetKeptShares();
  SharedTileCount = 0;
}
