#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace records {

// A token bucket per client address. Each address starts with `burst` tokens,
// gains `ratePerSecond` a second up to `burst`, and spends one per request.
// Buckets that have refilled are forgotten, so memory follows the number of
// recently busy addresses rather than every address ever seen.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // ratePerSecond <= 0 turns the limit off; burst below 1 counts as 1.
    RateLimiter(double ratePerSecond, double burst);

    bool Allow(std::string_view address, Clock::time_point now);
    bool Allow(std::string_view address) { return Allow(address, Clock::now()); }

    bool Enabled() const { return rate_ > 0; }
    std::size_t TrackedAddresses();

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        Clock::time_point lastSweep{};
    };

    Shard& ShardFor(std::string_view address);
    double Refilled(const Bucket& bucket, Clock::time_point now) const;
    void SweepIfDue(Shard& shard, Clock::time_point now);

    double rate_;
    double burst_;
    std::array<Shard, 16> shards_;
};

}  // namespace records
