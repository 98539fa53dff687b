// Token buckets per key for the leaderboard server's limits.
#include "server/rate_limit.h"

#include <algorithm>

namespace server {

TRateLimiter::TRateLimiter(double perMinute, double burst)
    : PerSecond(perMinute / 60.0), Burst(std::max(burst, 1.0)) {}

bool TRateLimiter::Allow(const std::string& key, double nowSeconds) {
  if (PerSecond <= 0) return true;
  const std::lock_guard guard(Lock);
  if (Buckets.size() > PruneAbove) Prune(nowSeconds);
  auto [entry, added] = Buckets.try_emplace(key, TBucket{Burst, nowSeconds});
  TBucket& bucket = entry->second;
  if (!added) {
    const double elapsed = std::max(0.0, nowSeconds - bucket.Updated);
    bucket.Tokens = std::min(Burst, bucket.Tokens + elapsed * PerSecond);
    bucket.Updated = nowSeconds;
  }
  if (bucket.Tokens < 1.0) return false;
  bucket.Tokens -= 1.0;
  return true;
}

std::size_t TRateLimiter::KeyCount() const {
  const std::lock_guard guard(Lock);
  return Buckets.size();
}

void TRateLimiter::Prune(double nowSeconds) {
  // a bucket that would be full again holds nothing worth remembering
  std::erase_if(Buckets, [&](const auto& item) {
    return item.second.Tokens + (nowSeconds - item.second.Updated) * PerSecond >= Burst;
  });
}

}  // namespace server
