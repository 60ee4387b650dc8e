#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "RecordStore.h"

namespace records {

// What the server counts for its operator, written out in the Prometheus
// text format by GET /metrics. Counting is a few relaxed atomic additions, so
// every worker thread counts without waiting on the others.
class ServerMetrics {
public:
    enum class Route { Records, Health, Metrics, Replay, Other };
    static constexpr std::size_t kRoutes = 5;

    // What is read when the page is asked for, not counted as it goes.
    struct Gauges {
        unsigned connectionsOpen = 0;
        std::optional<std::uint64_t> walBytes;  // a store with a write-ahead log only
        StoreFigures store;
        std::uint64_t headerTimeouts = 0;
        std::uint64_t bodyTimeouts = 0;
        std::uint64_t roomMade = 0;
        // A server that plays recorded games only.
        std::optional<std::size_t> replaysPlaying, replaysQueued;
    };

    static const char* RouteName(Route route);

    // One answered request: its route, status and how long the server took.
    void Count(Route route, unsigned status, std::chrono::microseconds took);
    std::string Render(const Gauges& gauges) const;

    std::uint64_t Requests(Route route, unsigned status) const;

private:
    static constexpr unsigned kStatuses[] = {200, 400, 403, 404, 405, 409, 413, 429, 500, 503};
    static constexpr std::size_t kStatusSlots = std::size(kStatuses) + 1;  // last: any other
    // Upper bounds of the latency buckets, in microseconds.
    static constexpr std::int64_t kBucketsMicros[] = {250, 500, 1000, 2500, 5000, 10000, 25000,
                                                      50000, 100000, 250000, 1000000, 5000000};
    static constexpr std::size_t kBuckets = std::size(kBucketsMicros);

    static std::size_t StatusSlot(unsigned status);

    std::atomic<std::uint64_t> requests_[kRoutes][kStatusSlots] = {};
    std::atomic<std::uint64_t> otherStatuses_[kRoutes] = {};
    // Latency of the records page: per bucket (not cumulative), total, sum.
    std::atomic<std::uint64_t> buckets_[kBuckets + 1] = {};
    std::atomic<std::uint64_t> latencyCount_{0};
    std::atomic<std::uint64_t> latencySumMicros_{0};
    std::atomic<std::uint64_t> stored_{0};
    std::atomic<std::uint64_t> storeErrors_{0};
    std::atomic<std::uint64_t> rateLimited_{0};
};

}  // namespace records
