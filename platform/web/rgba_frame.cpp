// Back buffer to the canvas: the changed rows found, and RGBA made channel by channel.
#include "platform/web/rgba_frame.h"

#include <algorithm>
#include <cstring>

namespace {

// Repeats the top bits in the low bits so both ends of the range meet: with 5 bits, 31 gives 248 |
// 7 = 255 and 0 stays 0; with 6 bits, 63 gives 252 | 3 = 255.
uint8_t Widen(unsigned value, unsigned bits) {
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

}  // namespace

TRowBand KeepChangedRows(const PictureSurface& picture, std::span<TPixel> shown) {
  const int width = picture.Width();
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(TPixel);
  const auto shownRow = [&](int y) { return shown.data() + static_cast<size_t>(y) * width; };
  int first = -1;
  int last = -1;
  for (int y = 0; y < picture.Height(); ++y) {
    if (std::memcmp(picture.Row(y), shownRow(y), rowBytes) == 0) continue;
    if (first < 0) first = y;
    last = y;
  }
  if (first < 0) return {};
  // One copy runs from the first to the last changed row. If rows 3 and 7 differed, rows 3 to 7
  // are copied and the band is {3, 5}; the equal rows between them are copied over identical
  // bytes.
  std::memcpy(shownRow(first), picture.Row(first), rowBytes * static_cast<size_t>(last - first + 1));
  return {first, last - first + 1};
}

void ToRgba(const PictureSurface& picture, TRowBand band, std::span<uint8_t> out) {
  // The band is clamped to the picture, so a band reaching past either edge converts only the rows
  // that exist.
  const int end = std::min(picture.Height(), band.First + band.Count);
  for (int y = std::max(0, band.First); y < end; ++y) {
    const TPixel* row = picture.Row(y);
    uint8_t* at = out.data() + static_cast<size_t>(y) * picture.Width() * 4;
    for (int x = 0; x < picture.Width(); ++x) {
      const unsigned pixel = row[x];
      *at++ = Widen((pixel >> 11) & 0x1Fu, 5);
      *at++ = Widen((pixel >> 5) & 0x3Fu, 6);
      *at++ = Widen(pixel & 0x1Fu, 5);
      *at++ = 255;
    }
  }
}

void ToRgba(const PictureSurface& picture, std::span<uint8_t> out) {
  ToRgba(picture, {0, picture.Height()}, out);
}
