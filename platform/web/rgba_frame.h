// The back buffer as the browser's canvas wants it: 8-bit RGBA, opaque. Made on every flip.
#pragma once

#include <cstdint>
#include <span>

#include "platform/surface.h"

// Widens every RGB565 pixel of the picture to 8 bits per channel (the top bits fill the gap, so
// black stays 0 and full channels become 255) into out, which holds 4 bytes per pixel.
void ToRgba(const PictureSurface& picture, std::span<uint8_t> out);
