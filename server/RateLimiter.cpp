/*
 * Decides per address whether a request may pass, using token buckets spread over shards that each
 * have their own lock, so addresses in different shards do not block each other. No timer runs:
 * tokens are topped up when an address asks, and full buckets are swept out during later calls to
 * the same shard.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <functional>

namespace records {
namespace {

constexpr auto kSweepInterval = std::chrono::seconds(10);
constexpr auto kCrowdedSweepInterval = std::chrono::seconds(1);
// Busy addresses one shard keeps at most (16 shards, some 20 MB in all). An
// address beyond that is let through untracked: a flood from that many
// addresses is for the firewall, and the players behind them should still play.
constexpr std::size_t kMaxAddressesPerShard = 1 << 14;

}  // namespace

RateLimiter::RateLimiter(double ratePerSecond, double burst)
    : rate_(std::max(0.0, ratePerSecond)), burst_(std::max(1.0, burst)) {}

bool RateLimiter::Allow(std::string_view address, Clock::time_point now) {
    if (!Enabled()) return true;
    Shard& shard = ShardFor(address);
    std::lock_guard lock(shard.mutex);
    // Sweeping comes before the lookup, since erasing could invalidate the iterator found below.
    SweepIfDue(shard, now);
    std::string key(address);
    auto it = shard.buckets.find(key);
    if (it == shard.buckets.end()) {
        if (shard.buckets.size() >= kMaxAddressesPerShard) return true;
        it = shard.buckets.emplace(std::move(key), Bucket{burst_, now}).first;
    }
    Bucket& bucket = it->second;
    // With rate 2 and burst 5, a bucket at 0.5 tokens holds 2.5 after one second; this request
    // leaves 1.5.
    bucket.tokens = Refilled(bucket, now);
    // Threads may arrive with slightly older times; the stamp never moves back, or the same
    // interval would be credited twice.
    bucket.updated = std::max(bucket.updated, now);
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

std::size_t RateLimiter::TrackedAddresses() {
    std::size_t count = 0;
    for (auto& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        count += shard.buckets.size();
    }
    return count;
}

RateLimiter::Shard& RateLimiter::ShardFor(std::string_view address) {
    return shards_[std::hash<std::string_view>{}(address) % shards_.size()];
}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
    if (now <= bucket.updated) return bucket.tokens;
    const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
    return std::min(burst_, bucket.tokens + elapsed * rate_);
}

void RateLimiter::SweepIfDue(Shard& shard, Clock::time_point now) {
    const bool crowded = shard.buckets.size() >= kMaxAddressesPerShard / 2;
    if (now - shard.lastSweep < (crowded ? kCrowdedSweepInterval : kSweepInterval)) return;
    shard.lastSweep = now;
    // A full bucket equals a newly created one, so erasing it changes no later decision.
    std::erase_if(shard.buckets,
                  [&](const auto& entry) { return Refilled(entry.second, now) >= burst_; });
}

}  // namespace records
