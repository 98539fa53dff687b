// The speed paths' one switch: set by the tests and benchmarks that compare the plain path with
// the fast one, and back to all at every reset of the game.
#include "platform/speed_paths.h"

namespace {

TSpeedPaths Paths = TSpeedPaths::All;

}  // namespace

void SetSpeedPaths(TSpeedPaths paths) {
  Paths = paths;
}

TSpeedPaths SpeedPaths() {
  return Paths;
}
