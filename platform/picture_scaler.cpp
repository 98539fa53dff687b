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

// Where the box's part of window row y begins.
template <typename TargetPixel>
uint8_t* BoxRowOf(uint8_t* target, int pitch, int y, int left) {
  return target + static_cast<ptrdiff_t>(y) * pitch +
         static_cast<ptrdiff_t>(left) * static_cast<ptrdiff_t>(sizeof(TargetPixel));
}

}  // namespace

TScaleMode ScaleModeFor(const TLetterbox& box, int pictureWidth, int pictureHeight) {
  if (box.Width < pictureWidth) return TScaleMode::Bilinear;
  if (box.Width % pictureWidth == 0 && box.Height % pictureHeight == 0) return TScaleMode::Nearest;
  return TScaleMode::Area;
}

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
  // at any scale but a whole one, nearest pixels would drop or double whole rows and columns of
  // the one-pixel strokes of the fonts
  mode_ = ScaleModeFor(box_, pictureWidth_, pictureHeight_);
  MapAxis(box_.Width, pictureWidth_, sourceColumn_, columnWeight_);
  MapAxis(box_.Height, pictureHeight_, sourceRow_, rowWeight_);
  const size_t columns = sourceColumn_.size();
  nextColumn_.resize(columns);
  columnShare_.resize(columns);
  for (size_t column = 0; column < columns; ++column) {
    nextColumn_[column] = std::min(sourceColumn_[column] + 1, pictureWidth_ - 1);
    columnShare_[column] = Share(columnWeight_[column]);
  }
  upper_.resize(columns);
  lower_.resize(columns);
  mixed_.resize(columns);
  return true;
}

void PictureScaler::MapAxis(int boxSize, int pictureSize, std::vector<int>& source,
                            std::vector<int>& weight) const {
  source.resize(static_cast<size_t>(std::max(boxSize, 0)));
  weight.assign(source.size(), 0);
  for (int at = 0; at < boxSize; ++at) {
    if (mode_ != TScaleMode::Bilinear) {
      // the same rounding as the pointer's way back, so the pixel under the pointer is the one
      // it hits
      const int64_t start = int64_t{at} * pictureSize;  // in picture pixels times boxSize
      const int first = static_cast<int>(start / boxSize);
      source[static_cast<size_t>(at)] = first;
      // the share of the box pixel that lies over the next picture pixel; none at a whole scale
      const int64_t overhang = start + pictureSize - int64_t{first + 1} * boxSize;
      if (overhang > 0 && first + 1 < pictureSize) {
        weight[static_cast<size_t>(at)] = static_cast<int>(overhang * 256 / pictureSize);
      }
      continue;
    }
    // the picture position under the pixel's centre, in 1/256 pixels; it lies between two
    // picture pixels, weighted by the distance to each
    const int64_t centre = (int64_t{2 * at + 1} * pictureSize * 256 / boxSize - 256) / 2;
    const int64_t clamped = std::clamp<int64_t>(centre, 0, int64_t{pictureSize - 1} * 256);
    source[static_cast<size_t>(at)] = static_cast<int>(clamped >> 8);
    weight[static_cast<size_t>(at)] = static_cast<int>(clamped & 255);
  }
}

TRowSpan PictureScaler::TargetRows(TRowSpan pictureRows) const {
  if (pictureRows.Last < pictureRows.First) return {};
  TRowSpan rows{0, -1};
  bool found = false;
  for (int y = 0; y < static_cast<int>(sourceRow_.size()); ++y) {
    const int source = sourceRow_[static_cast<size_t>(y)];
    // a blended row also shows the picture row below its own
    const int lowest = rowWeight_[static_cast<size_t>(y)] > 0 ? source + 1 : source;
    if (lowest < pictureRows.First || source > pictureRows.Last) continue;
    if (!found) rows.First = box_.Top + y;
    rows.Last = box_.Top + y;
    found = true;
  }
  return rows;
}

void PictureScaler::Draw(const TPixel* picture, TRowSpan pictureRows, uint8_t* target,
                         int pitch) const {
  const TRowSpan rows = TargetRows(pictureRows);
  if (mode_ == TScaleMode::Area) {
    if (bytesPerPixel_ == 4) {
      DrawAreaRows<uint32_t>(picture, rows, target, pitch);
    } else {
      DrawAreaRows<uint16_t>(picture, rows, target, pitch);
    }
    return;
  }
  if (bytesPerPixel_ == 4) {
    DrawRows<uint32_t>(picture, rows, target, pitch);
  } else {
    DrawRows<uint16_t>(picture, rows, target, pitch);
  }
}

void PictureScaler::MixColumns(const TPixel* row, TPixel* to) const {
  const size_t columns = sourceColumn_.size();
  for (size_t column = 0; column < columns; ++column) {
    to[column] = Mix(row[sourceColumn_[column]], row[nextColumn_[column]], columnShare_[column]);
  }
}

template <typename TargetPixel>
void PictureScaler::DrawAreaRows(const TPixel* picture, TRowSpan targetRows, uint8_t* target,
                                 int pitch) const {
  const size_t columns = sourceColumn_.size();
  const size_t rowBytes = sizeof(TargetPixel) * columns;
  int upperSource = -1;  // the picture row in upper_; lower_ holds the one below when mixed
  bool lowerMixed = false;
  int drawnSource = -1;
  const uint8_t* drawnRow = nullptr;
  for (int y = targetRows.First; y <= targetRows.Last; ++y) {
    uint8_t* row = BoxRowOf<TargetPixel>(target, pitch, y, box_.Left);
    auto* to = reinterpret_cast<TargetPixel*>(row);
    const auto boxRow = static_cast<size_t>(y - box_.Top);
    const int source = sourceRow_[boxRow];
    const uint32_t share = Share(rowWeight_[boxRow]);
    if (share == 0 && source == drawnSource) {
      // a picture row shown whole on several target rows is converted once
      std::memcpy(row, drawnRow, rowBytes);
      continue;
    }
    if (source != upperSource) {
      // the rows go down the picture: the row below the last one is often mixed already
      if (lowerMixed && source == upperSource + 1) {
        upper_.swap(lower_);
      } else {
        MixColumns(picture + static_cast<ptrdiff_t>(source) * pictureWidth_, upper_.data());
      }
      upperSource = source;
      lowerMixed = false;
    }
    const TPixel* shown = upper_.data();
    if (share > 0) {
      if (!lowerMixed) {
        const int below = std::min(source + 1, pictureHeight_ - 1);
        MixColumns(picture + static_cast<ptrdiff_t>(below) * pictureWidth_, lower_.data());
        lowerMixed = true;
      }
      for (size_t column = 0; column < columns; ++column) {
        mixed_[column] = Mix(upper_[column], lower_[column], share);
      }
      shown = mixed_.data();
    }
    for (size_t column = 0; column < columns; ++column) {
      to[column] = static_cast<TargetPixel>(colours_[shown[column]]);
    }
    if (share == 0) {
      drawnSource = source;
      drawnRow = row;
    } else {
      drawnSource = -1;
    }
  }
}

template <typename TargetPixel>
void PictureScaler::DrawRows(const TPixel* picture, TRowSpan targetRows, uint8_t* target,
                             int pitch) const {
  const size_t rowBytes = sizeof(TargetPixel) * static_cast<size_t>(box_.Width);
  int drawnSource = -1;
  const uint8_t* drawnRow = nullptr;
  for (int y = targetRows.First; y <= targetRows.Last; ++y) {
    uint8_t* row = BoxRowOf<TargetPixel>(target, pitch, y, box_.Left);
    auto* to = reinterpret_cast<TargetPixel*>(row);
    const auto boxRow = static_cast<size_t>(y - box_.Top);
    const int source = sourceRow_[boxRow];
    const TPixel* from = picture + static_cast<ptrdiff_t>(source) * pictureWidth_;
    const int rowWeight = rowWeight_[boxRow];
    if (rowWeight > 0) {
      const TPixel* below = source + 1 < pictureHeight_ ? from + pictureWidth_ : from;
      DrawFilteredRow(from, below, rowWeight, to);
      continue;
    }
    // a picture row shown whole on several target rows is converted once and copied after that
    if (source == drawnSource) {
      std::memcpy(row, drawnRow, rowBytes);
      continue;
    }
    if (mode_ == TScaleMode::Nearest) {
      for (size_t column = 0; column < sourceColumn_.size(); ++column) {
        to[column] = static_cast<TargetPixel>(colours_[from[sourceColumn_[column]]]);
      }
    } else {
      DrawFilteredRow(from, from, 0, to);
    }
    drawnSource = source;
    drawnRow = row;
  }
}

template <typename TargetPixel>
void PictureScaler::DrawFilteredRow(const TPixel* row, const TPixel* below, int rowWeight,
                                    TargetPixel* to) const {
  for (size_t column = 0; column < sourceColumn_.size(); ++column) {
    const auto left = static_cast<size_t>(sourceColumn_[column]);
    const size_t right = left + 1 < static_cast<size_t>(pictureWidth_) ? left + 1 : left;
    const int weight = columnWeight_[column];
    const TPixel top = Blend(row[left], row[right], weight);
    const TPixel bottom = Blend(below[left], below[right], weight);
    to[column] = static_cast<TargetPixel>(colours_[Blend(top, bottom, rowWeight)]);
  }
}

uint32_t PictureScaler::Share(int weight) {
  return std::min((static_cast<uint32_t>(weight) + 4) >> 3, 32u);
}

TPixel PictureScaler::Mix(TPixel first, TPixel second, uint32_t share) {
  // the three channels spread apart in one word, with five free bits above each, so one
  // multiplication by a share of 0..32 mixes them all; rounded to the nearest, so a picture row
  // keeps its full share of the window on average. No branches: the loops that call it run over
  // whole rows.
  const auto spread = [](uint32_t pixel) { return (pixel | pixel << 16) & 0x07E0F81Fu; };
  constexpr uint32_t Half = 0x02008010u;  // 16 in each channel: a half after the shift by 5
  const uint32_t mixed =
      (spread(first) * (32 - share) + spread(second) * share + Half) >> 5 & 0x07E0F81Fu;
  return static_cast<TPixel>(mixed | mixed >> 16);
}

TPixel PictureScaler::Blend(TPixel first, TPixel second, int weight) {
  const uint32_t share = Share(weight);
  if (share == 0 || first == second) return first;
  return Mix(first, second, share);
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
