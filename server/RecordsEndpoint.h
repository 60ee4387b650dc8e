#pragma once
#include <string_view>

#include "RateLimiter.h"
#include "RecordStore.h"
#include "ServerExchange.h"

namespace records {

// What "/emberkeep/consultar.php" does, free of any HTTP library: throttle,
// route, check, store, answer the ten best. Called from several worker
// threads at once.
class RecordsEndpoint {
public:
    static constexpr std::string_view kPath = "/emberkeep/consultar.php";
    static constexpr std::size_t kTableSize = 10;

    // limitLoopback: also throttle 127.0.0.0/8 and ::1. Off by default since a
    // reverse proxy on the same host makes every player look like loopback,
    // and the game's own embedded server is only ever asked by itself.
    RecordsEndpoint(RecordStore& store, RateLimiter& limiter, bool limitLoopback);

    ServerResponse Handle(const ServerRequest& request);

private:
    ServerResponse Submit(std::string_view rawQuery);

    RecordStore& store_;
    RateLimiter& limiter_;
    bool limitLoopback_;
};

}  // namespace records
