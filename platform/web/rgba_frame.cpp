// Back buffer to RGBA, channel by channel.
#include "platform/web/rgba_frame.h"

namespace {

uint8_t Widen(unsigned value, unsigned bits) {
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

}  // namespace

void ToRgba(const PictureSurface& picture, std::span<uint8_t> out) {
  uint8_t* at = out.data();
  for (int y = 0; y < picture.Height(); ++y) {
    const TPixel* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const unsigned pixel = row[x];
      *at++ = Widen((pixel >> 11) & 0x1Fu, 5);
      *at++ = Widen((pixel >> 5) & 0x3Fu, 6);
      *at++ = Widen(pixel & 0x1Fu, 5);
      *at++ = 255;
    }
  }
}
