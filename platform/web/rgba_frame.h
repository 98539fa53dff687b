// The back buffer as the browser's canvas wants it: the rows that changed since the last flip,
// in the game's own 16 bits for a WebGL texture or widened to 8-bit RGBA for the canvas 2D path.
// Made on every flip.
#pragma once

#include <cstdint>
#include <span>

#include "platform/surface.h"

// A band of whole rows of the picture: the first one and how many; Count 0 is no row.
struct TRowBand {
  int First = 0;
  int Count = 0;
  friend bool operator==(const TRowBand&, const TRowBand&) = default;
};

// The picture the canvas shows, in the back buffer's 16 bits, width x height pixels row by row:
// the rows of picture that differ from it are copied into shown and their band returned (the
// rows between the first and the last changed one are copied as well).
TRowBand KeepChangedRows(const PictureSurface& picture, std::span<TPixel> shown);

// Widens every RGB565 pixel of the picture to 8 bits per channel (the top bits fill the gap, so
// black stays 0 and full channels become 255) into out, which holds 4 bytes per pixel.
void ToRgba(const PictureSurface& picture, std::span<uint8_t> out);
// The same for the rows of band alone, at their own place in out.
void ToRgba(const PictureSurface& picture, TRowBand band, std::span<uint8_t> out);
