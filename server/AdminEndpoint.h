#pragma once
#include <functional>
#include <string_view>

#include "RecordStore.h"
#include "ServerExchange.h"
#include "ServerMetrics.h"

namespace records {

// The operator's pages: GET /healthz (200 while the store answers, 503 with
// the reason otherwise) and GET /metrics (Prometheus text format). Who may
// ask is decided by the server in front of it.
class AdminEndpoint {
public:
    static constexpr std::string_view kHealthPath = "/healthz";
    static constexpr std::string_view kMetricsPath = "/metrics";

    AdminEndpoint(RecordStore& store, const ServerMetrics& metrics, std::function<ServerMetrics::Gauges()> gauges);

    // Answers before returning.
    void Handle(const ServerRequest& request, const Responder& respond);

private:
    RecordStore& store_;
    const ServerMetrics& metrics_;
    std::function<ServerMetrics::Gauges()> gauges_;
};

}  // namespace records
