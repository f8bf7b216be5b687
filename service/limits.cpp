// The buckets of limits.h, in memory: each instance of the service counts
// the addresses it serves.
#include "service/limits.h"
#include <algorithm>
#include <map>
#include <mutex>

namespace {

struct Bucket {
  double tokens = 0;
  int64_t at = 0;
};

std::mutex Lock;
double Rate[2] = {30, 10};
std::map<std::string, Bucket> Buckets[2];
// Past this many addresses the full buckets go (they hold nothing to keep).
constexpr size_t PruneAt = 100000;

}  // namespace

void SetLimit(Limited kind, double perMinute) { Rate[int(kind)] = perMinute; }

bool TakeToken(Limited kind, const std::string& address, int64_t nowMs) {
  std::lock_guard<std::mutex> hold(Lock);
  const double rate = Rate[int(kind)];
  auto& buckets = Buckets[int(kind)];
  const auto refilled = [&](const Bucket& b) { return std::min(rate, b.tokens + rate * double(nowMs - b.at) / 60000); };
  if (buckets.size() > PruneAt)
    std::erase_if(buckets, [&](const auto& entry) { return refilled(entry.second) >= rate; });
  auto [it, added] = buckets.try_emplace(address, Bucket{rate, nowMs});
  Bucket& b = it->second;
  b.tokens = added ? rate : refilled(b);
  b.at = nowMs;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}
