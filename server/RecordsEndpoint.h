#pragma once
#include <optional>
#include <string_view>

#include "RateLimiter.h"
#include "RecordStore.h"
#include "ServerExchange.h"

namespace records {

// What "/emberkeep/consultar.php" does, free of any HTTP library: throttle,
// route, check, store, answer the ten best. Called from several worker
// threads at once. Refusals are answered before Handle returns; a submission
// is answered once the store has committed it, from whichever thread the
// store finishes on.
class RecordsEndpoint {
public:
    static constexpr std::string_view kPath = "/emberkeep/consultar.php";
    static constexpr std::size_t kTableSize = 10;

    // limitLoopback: also throttle 127.0.0.0/8 and ::1. Off by default since a
    // reverse proxy on the same host makes every player look like loopback,
    // and the game's own embedded server is only ever asked by itself.
    RecordsEndpoint(RecordStore& store, RateLimiter& limiter, bool limitLoopback);

    void Handle(const ServerRequest& request, Responder respond);

private:
    // The refusal for a request that never reaches the store, if it is one.
    std::optional<ServerResponse> Refuse(const ServerRequest& request);
    void Submit(std::string_view rawQuery, Responder respond);

    RecordStore& store_;
    RateLimiter& limiter_;
    bool limitLoopback_;
};

}  // namespace records
