// Scaling the 16-bit picture into a window's own pixels, letterboxed, one table lookup per window
// pixel: sharp whole-number blocks where the scale is whole; at a larger scale that is not whole,
// each window pixel shows the picture's area under it (mostly one picture pixel, a blend of two
// only where it straddles their edge), so no row or column is doubled or dropped; filtered between
// neighbours where the window is smaller. The desktop platform draws every changed frame through
// it when it can write to the window's pixels directly. Plain C++, no SDL: any platform may use it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/letterbox.h"
#include "platform/surface.h"

// A run of rows, first..last inclusive; empty when last < first.
struct TRowSpan {
  int First = 0;
  int Last = -1;
};

// How the picture is scaled into a box of a given size.
enum class TScaleMode {
  Nearest,   // a whole-number scale: every picture pixel a sharp block
  Area,      // larger, not whole: the area under each box pixel, at most two picture pixels wide
  Bilinear,  // smaller than the picture: between the two neighbours under the pixel's centre
};

TScaleMode ScaleModeFor(const TLetterbox& box, int pictureWidth, int pictureHeight);

class PictureScaler {
 public:
  // colours holds the window's pixel for each of the 65536 picture pixel values; bytesPerPixel
  // is 2 or 4, the size of one window pixel.
  PictureScaler(int pictureWidth, int pictureHeight, std::vector<uint32_t> colours,
                int bytesPerPixel);

  // Fits the picture into a target of this size. Returns false when the size was already set.
  bool Resize(int targetWidth, int targetHeight);
  // Where the picture lies in the target; the pointer maps back through the same box.
  const TLetterbox& Box() const { return box_; }
  TScaleMode Mode() const { return mode_; }
  // The target rows that show the picture rows in span.
  TRowSpan TargetRows(TRowSpan pictureRows) const;

  // Draws the picture rows in span into the target (its first pixel and its bytes per row).
  void Draw(const TPixel* picture, TRowSpan pictureRows, uint8_t* target, int pitch) const;
  // Paints every target pixel outside the box black (picture pixel 0).
  void ClearBars(uint8_t* target, int pitch) const;

 private:
  // For each pixel of the box along one axis: the picture pixel it shows and, when blended, the
  // weight 0..255 of the next one.
  void MapAxis(int boxSize, int pictureSize, std::vector<int>& source,
               std::vector<int>& weight) const;
  template <typename TargetPixel>
  void DrawRows(const TPixel* picture, TRowSpan targetRows, uint8_t* target, int pitch) const;
  // The area scale: each picture row is mixed across its columns once into a row of the box's
  // width, and rows that straddle two picture rows mix two such rows, in loops without branches.
  template <typename TargetPixel>
  void DrawAreaRows(const TPixel* picture, TRowSpan targetRows, uint8_t* target, int pitch) const;
  void MixColumns(const TPixel* row, TPixel* to) const;
  template <typename TargetPixel>
  void DrawFilteredRow(const TPixel* row, const TPixel* below, int rowWeight,
                       TargetPixel* to) const;
  // first and second mixed, second with weight/256 rounded to the nearest 1/32.
  static TPixel Blend(TPixel first, TPixel second, int weight);
  // A weight 0..255 as a share 0..32, and the mix of two pixels by such a share.
  static uint32_t Share(int weight);
  static TPixel Mix(TPixel first, TPixel second, uint32_t share);
  void ClearRect(uint8_t* target, int pitch, int left, int top, int width, int height) const;

  int pictureWidth_;
  int pictureHeight_;
  std::vector<uint32_t> colours_;
  int bytesPerPixel_;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  TLetterbox box_;
  TScaleMode mode_ = TScaleMode::Nearest;
  std::vector<int> sourceColumn_;  // for each column of the box, the picture column it shows
  std::vector<int> columnWeight_;  // and the weight of the column right of it, when filtered
  std::vector<int> sourceRow_;     // for each row of the box, the picture row it shows
  std::vector<int> rowWeight_;     // and the weight of the row below it, when filtered
  // the area scale: per box column the next picture column and its share 0..32
  std::vector<int> nextColumn_;
  std::vector<uint32_t> columnShare_;
  // rows of the box's width, the picture rows `upperSource_` and the one below mixed across
  // their columns; scratch of Draw, sized with the box
  mutable std::vector<TPixel> upper_;
  mutable std::vector<TPixel> lower_;
  mutable std::vector<TPixel> mixed_;
};

// The table for a window whose pixels hold red, green and blue at these shifts with these widths
// in bits (the common 32-bit format: 16, 8, 8, 8, 0, 8), with the `opaque` bits (a full alpha)
// set in every entry. Channels are widened by repeating their top bits, so white stays white.
std::vector<uint32_t> PictureColours(int redShift, int redBits, int greenShift, int greenBits,
                                     int blueShift, int blueBits, uint32_t opaque = 0);
