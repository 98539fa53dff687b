// The speed paths' one switch, read whenever a picture is drawn: every kept result and every
// vector copy that only makes a frame faster can be turned off at once, leaving the plain path.
#pragma once

#include <cstdint>

// All at program start. Plain: the surfaces copy and blend pixel by pixel, and the floor is lit
// light by light for each tile and drawn tile by tile over a cleared screen, with nothing kept
// from one tick to the next. NoWideVectors: everything but the 512-bit copies, as on a processor
// that has none. Frames and state are the same in every setting: the plain path is what the fast
// ones are checked against and measured by. The caches that rely on this switch say so where they
// live; each keeps what it has while off and checks it again before it is used.
enum class TSpeedPaths : uint8_t { Plain, NoWideVectors, All };

void SetSpeedPaths(TSpeedPaths paths);
TSpeedPaths SpeedPaths();
// Any speed path at all: false only on the plain path.
inline bool SpeedPathsOn() {
  return SpeedPaths() != TSpeedPaths::Plain;
}
