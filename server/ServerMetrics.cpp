/*
 * Counts answered requests and prints the counts as Prometheus text. Count runs once per answer
 * and adds to atomic counters, first by route and status, then, for the records route, by outcome
 * and latency. Render reads those counters back one at a time without stopping Count, so figures
 * in one scrape may be a few requests apart. Numbers kept elsewhere, such as open connections and
 * store figures, come in through the Gauges its caller fills.
 */
#include "ServerMetrics.h"

#include <cstdio>

namespace records {
namespace {

// Relaxed order is enough because each counter stands alone: no other data is published through
// one, and the additions are still atomic.
constexpr auto kRelaxed = std::memory_order_relaxed;

// Labels arrive already formatted as key="value" pairs and are written without escaping, so a
// value must not hold a quote, a backslash or a newline.
void Line(std::string* out, const std::string& name, const std::string& labels, std::uint64_t value) {
    *out += name;
    if (!labels.empty()) *out += "{" + labels + "}";
    *out += ' ';
    *out += std::to_string(value);
    *out += '\n';
}

// Written once per metric, ahead of its samples. A histogram's _bucket, _sum and _count lines
// share one header under the base name.
void Header(std::string* out, const char* name, const char* type, const char* help) {
    *out += std::string("# HELP ") + name + ' ' + help + '\n';
    *out += std::string("# TYPE ") + name + ' ' + type + '\n';
}

// Microseconds as seconds, every digit kept: a sum of millions of requests
// printed to six significant digits would stop moving between scrapes.
std::string Seconds(std::int64_t micros) {
    const bool negative = micros < 0;
    // Negating after the cast to unsigned keeps the smallest 64-bit value from overflowing.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(micros) : static_cast<std::uint64_t>(micros);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 1000000);
    std::string fraction = std::to_string(magnitude % 1000000);
    // The leading zeros carry the place value: 2500 microseconds leaves "2500", padded to "002500"
    // and trimmed to "0025", which gives "0.0025".
    fraction.insert(0, 6 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // A whole number of seconds has had its fraction trimmed to nothing, so 1000000 prints as "1"
    // with no point.
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

}  // namespace

const char* ServerMetrics::RouteName(Route route) {
    switch (route) {
        case Route::Records: return "records";
        case Route::Health: return "healthz";
        case Route::Metrics: return "metrics";
        case Route::Replay: return "replay";
        case Route::Other: break;
    }
    return "other";
}

std::size_t ServerMetrics::StatusSlot(unsigned status) {
    for (std::size_t i = 0; i < std::size(kStatuses); ++i)
        if (kStatuses[i] == status) return i;
    // Statuses not listed in kStatuses share the last slot, which Render labels "other".
    return kStatusSlots - 1;
}

void ServerMetrics::Count(Route route, unsigned status, std::chrono::microseconds took) {
    const auto r = static_cast<std::size_t>(route);
    requests_[r][StatusSlot(status)].fetch_add(1, kRelaxed);
    // Counted ahead of the route check, so it covers refusals on every route.
    if (status == 429) rateLimited_.fetch_add(1, kRelaxed);
    if (route != Route::Records) return;
    if (status == 200) stored_.fetch_add(1, kRelaxed);
    if (status == 503) storeErrors_.fetch_add(1, kRelaxed);
    // Each request lands in just one bucket, the first whose bound is not below its time; Render
    // does the summing. With bounds of, say, 1000 and 5000, a time of 5000 goes in the second and
    // 5001 in the one past the last bound, so buckets_ needs a slot more than there are bounds.
    std::size_t bucket = 0;
    while (bucket < kBuckets && took.count() > kBucketsMicros[bucket]) ++bucket;
    buckets_[bucket].fetch_add(1, kRelaxed);
    latencyCount_.fetch_add(1, kRelaxed);
    latencySumMicros_.fetch_add(static_cast<std::uint64_t>(took.count()), kRelaxed);
}

// For an unlisted status this returns the route's total over all unlisted ones.
std::uint64_t ServerMetrics::Requests(Route route, unsigned status) const {
    return requests_[static_cast<std::size_t>(route)][StatusSlot(status)].load(kRelaxed);
}

std::string ServerMetrics::Render(const Gauges& gauges) const {
    std::string out;
    Header(&out, "emberkeep_records_requests_total", "counter", "Requests answered, by route and status.");
    for (std::size_t r = 0; r < kRoutes; ++r) {
        const std::string route = std::string("route=\"") + RouteName(static_cast<Route>(r)) + "\"";
        for (std::size_t s = 0; s < kStatusSlots; ++s) {
            const std::uint64_t count = requests_[r][s].load(kRelaxed);
            // A route and status pair gets no line until its first request.
            if (count == 0) continue;
            const std::string status = s < std::size(kStatuses) ? std::to_string(kStatuses[s]) : "other";
            Line(&out, "emberkeep_records_requests_total", route + ",status=\"" + status + "\"", count);
        }
    }
    Header(&out, "emberkeep_records_request_duration_seconds", "histogram",
           "Time from a records request reaching the server to its answer.");
    // The format wants each bucket to include the faster ones: stored counts of 3, 2 and 1 print
    // as 3, 5 and, under +Inf, 6.
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        cumulative += buckets_[b].load(kRelaxed);
        Line(&out, "emberkeep_records_request_duration_seconds_bucket", "le=\"" + Seconds(kBucketsMicros[b]) + "\"",
             cumulative);
    }
    // Loaded once so that the +Inf bucket and _count print the same number, as the format
    // requires.
    const std::uint64_t count = latencyCount_.load(kRelaxed);
    Line(&out, "emberkeep_records_request_duration_seconds_bucket", "le=\"+Inf\"", count);
    out += "emberkeep_records_request_duration_seconds_sum " +
           Seconds(static_cast<std::int64_t>(latencySumMicros_.load(kRelaxed))) + '\n';
    Line(&out, "emberkeep_records_request_duration_seconds_count", "", count);

    Header(&out, "emberkeep_records_submissions_stored_total", "counter",
           "Submissions answered with the table (stored, or already beaten by the name's best).");
    Line(&out, "emberkeep_records_submissions_stored_total", "", stored_.load(kRelaxed));
    Header(&out, "emberkeep_records_store_errors_total", "counter", "Submissions the store could not take (answered 503).");
    Line(&out, "emberkeep_records_store_errors_total", "", storeErrors_.load(kRelaxed));
    Header(&out, "emberkeep_records_rate_limited_total", "counter", "Requests refused with 429 for coming too fast.");
    Line(&out, "emberkeep_records_rate_limited_total", "", rateLimited_.load(kRelaxed));
    Header(&out, "emberkeep_records_connections_open", "gauge", "Client connections open now.");
    Line(&out, "emberkeep_records_connections_open", "", gauges.connectionsOpen);
    Header(&out, "emberkeep_records_header_timeouts_total", "counter",
           "Connections closed because their request line and headers took too long.");
    Line(&out, "emberkeep_records_header_timeouts_total", "", gauges.headerTimeouts);
    Header(&out, "emberkeep_records_body_timeouts_total", "counter",
           "Connections closed because their request body came too slowly or took too long.");
    Line(&out, "emberkeep_records_body_timeouts_total", "", gauges.bodyTimeouts);
    Header(&out, "emberkeep_records_silent_closed_total", "counter",
           "Connections that had sent nothing, closed to let a waiting client in while every slot was taken.");
    Line(&out, "emberkeep_records_silent_closed_total", "", gauges.roomMade);
    Header(&out, "emberkeep_records_store_lock_timeouts_total", "counter",
           "Writes given up because another process held the database's write lock.");
    Line(&out, "emberkeep_records_store_lock_timeouts_total", "", gauges.store.lockTimeouts);
    // Absent gauges leave their metrics out altogether, which a reader can tell from a true 0.
    if (gauges.replaysPlaying && gauges.replaysQueued) {
        Header(&out, "emberkeep_records_replays_playing", "gauge", "Recorded games being played now.");
        Line(&out, "emberkeep_records_replays_playing", "", *gauges.replaysPlaying);
        Header(&out, "emberkeep_records_replays_queued", "gauge", "Recorded games waiting for a worker.");
        Line(&out, "emberkeep_records_replays_queued", "", *gauges.replaysQueued);
    }
    // The stall counter is printed only along with the log's size, even though it comes from the
    // store figures.
    if (gauges.walBytes) {
        Header(&out, "emberkeep_records_wal_bytes", "gauge", "Size of the SQLite write-ahead log beside the table.");
        Line(&out, "emberkeep_records_wal_bytes", "", *gauges.walBytes);
        Header(&out, "emberkeep_records_checkpoint_stalls_total", "counter",
               "Times the write-ahead log could not be merged for a second or more.");
        Line(&out, "emberkeep_records_checkpoint_stalls_total", "", gauges.store.checkpointStalls);
    }
    return out;
}

}  // namespace records
