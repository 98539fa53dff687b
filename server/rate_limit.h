// Rate limits of the leaderboard server: a token bucket per key (an address or an install token),
// asked once per request by the handlers; the caller passes the time, so tests drive it.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class TRateLimiter {
 public:
  // perMinute requests a minute on average, up to burst at once; perMinute 0 lets everything by.
  TRateLimiter(double perMinute, double burst);

  // True when the key may make one more request at nowSeconds (which never goes backwards).
  bool Allow(const std::string& key, double nowSeconds);

  std::size_t KeyCount() const;

 private:
  struct TBucket {
    double Tokens = 0;
    double Updated = 0;
  };
  // beyond this many keys, full buckets are forgotten, so a flood of addresses cannot grow it
  static constexpr std::size_t PruneAbove = 100'000;

  void Prune(double nowSeconds);

  double PerSecond;
  double Burst;
  mutable std::mutex Lock;
  std::unordered_map<std::string, TBucket> Buckets;
};

}  // namespace server
