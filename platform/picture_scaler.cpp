// Scaling the picture into a window's pixels: a column map built once per window size, then one
// table lookup per pixel, and rows that repeat a picture row copied whole.
#include "platform/picture_scaler.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Widens a colour channel of `bits` bits to `wanted` bits by repeating its top bits, so full
// intensity stays full and black stays black.
uint32_t Widen(uint32_t value, int bits, int wanted) {
  if (wanted <= bits) return value >> (bits - wanted);
  uint32_t result = 0;
  int filled = 0;
  while (filled < wanted) {
    const int shift = wanted - filled - bits;
    result |= shift >= 0 ? value << shift : value >> -shift;
    filled += bits;
  }
  return result & ((1u << wanted) - 1u);
}

}  // namespace

std::vector<uint32_t> PictureColours(int redShift, int redBits, int greenShift, int greenBits,
                                     int blueShift, int blueBits, uint32_t opaque) {
  std::vector<uint32_t> colours(65536);
  for (uint32_t pixel = 0; pixel < colours.size(); ++pixel) {
    colours[pixel] = Widen((pixel >> 11) & 0x1Fu, 5, redBits) << redShift |
                     Widen((pixel >> 5) & 0x3Fu, 6, greenBits) << greenShift |
                     Widen(pixel & 0x1Fu, 5, blueBits) << blueShift | opaque;
  }
  return colours;
}

PictureScaler::PictureScaler(int pictureWidth, int pictureHeight, std::vector<uint32_t> colours,
                             int bytesPerPixel)
    : pictureWidth_(pictureWidth),
      pictureHeight_(pictureHeight),
      colours_(std::move(colours)),
      bytesPerPixel_(bytesPerPixel) {}

bool PictureScaler::Resize(int targetWidth, int targetHeight) {
  if (targetWidth == targetWidth_ && targetHeight == targetHeight_) return false;
  targetWidth_ = targetWidth;
  targetHeight_ = targetHeight;
  box_ = FitPicture(targetWidth, targetHeight, pictureWidth_, pictureHeight_);
  // the same rounding as the pointer's way back, so the pixel under the pointer is the one it hits
  sourceColumn_.resize(static_cast<size_t>(box_.Width));
  for (int column = 0; column < box_.Width; ++column) {
    sourceColumn_[static_cast<size_t>(column)] =
        WindowToPicture(box_, pictureWidth_, pictureHeight_, box_.Left + column, box_.Top).X;
  }
  return true;
}

TRowSpan PictureScaler::TargetRows(TRowSpan pictureRows) const {
  if (box_.Height <= 0 || pictureRows.Last < pictureRows.First) return {};
  // target row y shows picture row floor(y * pictureHeight / boxHeight)
  const auto firstShowing = [&](int pictureRow) {
    return static_cast<int>((int64_t{pictureRow} * box_.Height + pictureHeight_ - 1) /
                            pictureHeight_);
  };
  const int first = firstShowing(pictureRows.First);
  const int last = firstShowing(pictureRows.Last + 1) - 1;
  return {box_.Top + first, box_.Top + std::min(last, box_.Height - 1)};
}

void PictureScaler::Draw(const TPixel* picture, TRowSpan pictureRows, uint8_t* target,
                         int pitch) const {
  const TRowSpan rows = TargetRows(pictureRows);
  if (bytesPerPixel_ == 4) {
    DrawRows<uint32_t>(picture, rows, target, pitch);
  } else {
    DrawRows<uint16_t>(picture, rows, target, pitch);
  }
}

template <typename TargetPixel>
void PictureScaler::DrawRows(const TPixel* picture, TRowSpan targetRows, uint8_t* target,
                             int pitch) const {
  const size_t rowBytes = sizeof(TargetPixel) * static_cast<size_t>(box_.Width);
  int drawnSource = -1;
  const uint8_t* drawnRow = nullptr;
  for (int y = targetRows.First; y <= targetRows.Last; ++y) {
    uint8_t* row = target + static_cast<ptrdiff_t>(y) * pitch +
                   static_cast<ptrdiff_t>(box_.Left) * static_cast<ptrdiff_t>(sizeof(TargetPixel));
    const int source = static_cast<int>(int64_t{y - box_.Top} * pictureHeight_ / box_.Height);
    // a picture row shown on several target rows is converted once and copied after that
    if (source == drawnSource) {
      std::memcpy(row, drawnRow, rowBytes);
      continue;
    }
    const TPixel* from = picture + static_cast<ptrdiff_t>(source) * pictureWidth_;
    auto* to = reinterpret_cast<TargetPixel*>(row);
    for (size_t column = 0; column < sourceColumn_.size(); ++column) {
      to[column] = static_cast<TargetPixel>(colours_[from[sourceColumn_[column]]]);
    }
    drawnSource = source;
    drawnRow = row;
  }
}

void PictureScaler::ClearBars(uint8_t* target, int pitch) const {
  if (box_.Width <= 0 || box_.Height <= 0) {
    ClearRect(target, pitch, 0, 0, targetWidth_, targetHeight_);
    return;
  }
  const int right = box_.Left + box_.Width;
  const int bottom = box_.Top + box_.Height;
  ClearRect(target, pitch, 0, 0, targetWidth_, box_.Top);
  ClearRect(target, pitch, 0, bottom, targetWidth_, targetHeight_ - bottom);
  ClearRect(target, pitch, 0, box_.Top, box_.Left, box_.Height);
  ClearRect(target, pitch, right, box_.Top, targetWidth_ - right, box_.Height);
}

void PictureScaler::ClearRect(uint8_t* target, int pitch, int left, int top, int width,
                              int height) const {
  if (width <= 0 || height <= 0) return;
  for (int y = top; y < top + height; ++y) {
    uint8_t* row =
        target + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(left) * bytesPerPixel_;
    if (bytesPerPixel_ == 4) {
      std::fill_n(reinterpret_cast<uint32_t*>(row), width, colours_[0]);
    } else {
      std::fill_n(reinterpret_cast<uint16_t*>(row), width, static_cast<uint16_t>(colours_[0]));
    }
  }
}
