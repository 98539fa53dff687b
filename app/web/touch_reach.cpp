// What a finger must hit on a touch screen: a touch press while a column is carried goes to the
// drop field the finger clearly meant.
#include "app/web/touch_reach.h"

#include <cmath>
#include <cstdint>

#include "engine/globals.h"
#include "engine/rules/store.h"
#include "engine/world/pool.h"
#include "platform/components.h"

std::span<const TPicturePoint> CarriedColumnTargets(
    std::array<TPicturePoint, DropFieldCapacity>& room) {
  std::size_t count = 0;
  if (Screen != ScreenGame || CarriedStones[1] <= 0) return {room.data(), count};
  for (int field = 1; field <= PoolCapacity && count < room.size(); ++field) {
    if (IsDropField(field)) room[count++] = {Pool.X[field], Pool.Y[field]};
  }
  return {room.data(), count};
}

TPicturePoint TouchPressPoint(TPicturePoint at, int reach, std::span<const TPicturePoint> targets) {
  const TPicturePoint* nearest = nullptr;
  double nearestDistance = 0;
  double runnerUp = 0;  // the distance of the next nearest target within reach; 0 when none
  for (const TPicturePoint& target : targets) {
    const double distance = std::hypot(static_cast<double>(target.X - at.X), static_cast<double>(target.Y - at.Y));
    if (distance > reach) continue;
    if (nearest == nullptr || distance < nearestDistance) {
      runnerUp = nearest == nullptr ? 0 : nearestDistance;
      nearest = &target;
      nearestDistance = distance;
    } else if (runnerUp == 0 || distance < runnerUp) {
      runnerUp = distance;
    }
  }
  if (nearest == nullptr) return at;
  // two targets almost as near: the finger's own aim decides
  if (runnerUp != 0 && runnerUp - nearestDistance < TouchAmbiguityPixels) return at;
  return *nearest;
}

int FingerReachInPicture(int boxHeight) {
  if (boxHeight <= 0) return 0;
  return FingerReachCss * DisplayHeight / boxHeight;
}
