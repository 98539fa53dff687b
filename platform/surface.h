// Our 16-bit picture surfaces: the back buffer and the sheets loaded from bitmaps, with the
// colour-keyed copy and the additive blend that every frame is composed of.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap_header.h"

using TPixel = uint16_t;  // RGB565

constexpr TPixel Rgb565(unsigned r, unsigned g, unsigned b) {
  return static_cast<TPixel>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// A rectangle: left, top, right, bottom; right and bottom exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// A picture of 16-bit pixels with one transparent colour (black unless set).
class PictureSurface {
 public:
  PictureSurface() = default;
  PictureSurface(int width, int height);

  // Reads a bitmap file (any format stb_image knows) and converts it to 16 bits.
  // Throws BitmapError naming the file when it is missing or unreadable.
  void LoadFromFile(const std::string& path);
  // Takes 24-bit RGB pixels, row by row.
  void LoadFromRgb(int width, int height, const uint8_t* rgb);

  // The key is converted once to the 16-bit pixel value.
  void SetTransparentColour(unsigned r, unsigned g, unsigned b);
  TPixel TransparentPixel() const { return key_; }

  void Fill(TPixel colour);
  // Fills the rectangle, clipped to this surface.
  void FillRect(TRect area, TPixel colour);
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // Writing pixels through Row or At is seen by the next copy from this surface.
  TPixel* Row(int y) {
    runsStale_ = true;
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  const TPixel* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  TPixel& At(int x, int y) { return Row(y)[x]; }
  TPixel At(int x, int y) const { return Row(y)[x]; }

  // Copies the source rectangle of src to (x, y) of this surface, leaving out src's transparent
  // pixels. The rectangle is clipped to both surfaces; nothing is written outside. With the speed
  // paths on (platform/speed_paths.h), sprites up to 128 pixels wide use the processor's 512-bit
  // masked stores where it has them, narrow ones 128-bit masks, the rest the opaque runs below.
  void CopyKeyed(int x, int y, const PictureSurface& src, TRect source);
  // Copies the source rectangle of src to (x, y) whole, transparent pixels included. Clipped like
  // CopyKeyed.
  void Copy(int x, int y, const PictureSurface& src, TRect source);
  // Adds the non-transparent pixels of the source rectangle, scaled by strength/255 (1..255),
  // channel by channel, saturating. Clipped like CopyKeyed.
  void AddBlend(int x, int y, const PictureSurface& src, TRect source, int strength);

  /*
  OPAQUE RUNS, a speed cache. What is kept: for every row, the runs of pixels that are not the
  key, so a keyed copy or a blend is a few block moves. What makes them stale: any change of the
  pixels or the key. Who marks them stale: this class alone, on every write it could not see
  through (the non-const Row and At, Fill, FillRect); loading and setting the key rebuild them at
  once, so that drawing from a sheet never allocates. A copy from a surface whose runs are stale
  rebuilds them first. With the speed paths off, copies and blends walk the pixels and read no
  runs.
  */
  // A run of pixels that are not the key, within one row.
  struct OpaqueRun {
    uint16_t Start;
    uint16_t Length;
  };
  // The runs of row y (0 <= y < Height()), left to right.
  std::span<const OpaqueRun> OpaqueRuns(int y) const;
  // Changes whenever the pixels or the key change, and differs between surfaces: what a copy from
  // this surface leaves is the same while its version is.
  uint64_t Version() const;

 private:
  // Recomputes, per row, the runs of pixels that are not the key, so a copy is a few memcpy calls.
  // A copy from this surface first rebuilds them if its pixels or key changed since.
  void BuildOpaqueRuns() const;
  void RefreshOpaqueRuns() const {
    if (runsStale_) BuildOpaqueRuns();
  }
  // Calls action(from, to, count) for every run of non-key pixels of a clipped copy of source to
  // (x, y).
  template <typename SpanAction>
  void ForEachOpaqueSpan(int x, int y, const PictureSurface& src, TRect source, SpanAction action);
  // The plain path: calls action(from, to) for every non-key pixel of a clipped copy, one by one.
  template <typename PixelAction>
  void ForEachOpaquePixel(int x, int y, const PictureSurface& src, TRect source,
                          PixelAction action);
  // The keyed copy of a sprite of up to 128 pixels a row by 512-bit masks; false when it is wider,
  // or the processor has none (or the speed paths leave them out), and nothing was done.
  bool CopyKeyedByWideMasks(int x, int y, const PictureSurface& src, TRect source);
  // Clips a copy of source to (x, y) against both surfaces; false when nothing is left.
  bool Clip(int& x, int& y, const PictureSurface& src, TRect& source) const;

  int width_ = 0;
  int height_ = 0;
  TPixel key_ = 0;
  std::vector<TPixel> pixels_;
  mutable std::vector<OpaqueRun> runs_;
  mutable std::vector<uint32_t> rowRunStart_;  // height + 1 entries into runs_
  mutable bool runsStale_ = true;
  mutable uint64_t version_ = 0;
};
