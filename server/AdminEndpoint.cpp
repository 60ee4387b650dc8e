/*
 * Answers the operator's GET requests with plain text: the health path asks the store whether it
 * can read and write, and other paths get the rendered metrics. Each branch calls the responder
 * exactly once, before Handle returns.
 */
#include "AdminEndpoint.h"

namespace records {
namespace {

ServerResponse Text(unsigned status, std::string body, const char* type = "text/plain; charset=utf-8") {
    ServerResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers.emplace_back("Content-Type", type);
    // A stored copy of a health or metrics answer would show an old state as the present one.
    response.headers.emplace_back("Cache-Control", "no-store");
    return response;
}

}  // namespace

// Store and metrics are kept by reference and must outlive this object.
AdminEndpoint::AdminEndpoint(RecordStore& store, const ServerMetrics& metrics,
                             std::function<ServerMetrics::Gauges()> gauges)
    : store_(store), metrics_(metrics), gauges_(std::move(gauges)) {}

void AdminEndpoint::Handle(const ServerRequest& request, const Responder& respond) {
    const std::string_view target(request.target);
    // Without a '?' find gives npos and the whole target is the path; "/healthz?x=1" still
    // matches.
    const auto path = target.substr(0, target.find('?'));
    if (request.method != "GET") {
        ServerResponse response = Text(405, "only GET is served here\n");
        response.headers.emplace_back("Allow", "GET");
        response.logDetail = "only GET is served here";
        respond(std::move(response));
        return;
    }
    if (path == kHealthPath) {
        std::string error;
        const bool reads = store_.Check(&error);
        // A store that reads but cannot write is reported as 503 too, with its own reason.
        if (const auto failing = store_.WriteFailure(); reads && failing) {
            ServerResponse response = Text(503, "the records store cannot write: " + *failing + "\n");
            response.logDetail = *failing;
            respond(std::move(response));
        } else if (reads) {
            respond(Text(200, "ok\n"));
        } else {
            ServerResponse response = Text(503, "the records store is not answering: " + error + "\n");
            response.logDetail = error;
            respond(std::move(response));
        }
        return;
    }
    // Gauges are fetched anew for each request.
    respond(Text(200, metrics_.Render(gauges_()), "text/plain; version=0.0.4; charset=utf-8"));
}

}  // namespace records
