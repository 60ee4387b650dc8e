#pragma once
#include <mutex>
#include <optional>

#include <microhttpd.h>

#include "ServerExchange.h"

namespace records {

// The answer of one request that may come from another thread (the database
// finishing a batch) while libmicrohttpd holds the connection. Shared by the
// connection and whoever answers, so a late answer for a connection that has
// gone (client away, server stopped) lands here and is dropped.
class PendingReply {
public:
    explicit PendingReply(MHD_Connection* connection) : connection_(connection) {}
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    // Any thread, first call wins: keeps the answer and wakes the connection
    // if it sleeps. False when an answer was given already or the connection
    // is gone.
    bool Deliver(ServerResponse response);
    // From the access handler only: the answer if it came, else the
    // connection is suspended until Deliver resumes it.
    std::optional<ServerResponse> TakeOrSuspend();
    // The connection has ended; later answers are dropped.
    void Abandon();

private:
    std::mutex mutex_;
    MHD_Connection* connection_;
    std::optional<ServerResponse> response_;
    bool delivered_ = false;
    bool suspended_ = false;  // suspended and not yet picked up again
    bool abandoned_ = false;
};

}  // namespace records
