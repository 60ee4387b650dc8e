#pragma once
#include <optional>
#include <string_view>

#include "RecordStore.h"
#include "ServerExchange.h"

namespace records {

// What "/emberkeep/consultar.php" does, free of any HTTP library: route,
// check, store, answer the ten best. Throttling belongs to the network
// service in front of it; the game asks its own table in-process, unthrottled. Called from several worker
// threads at once. Refusals are answered before Handle returns; a submission
// is answered once the store has committed it, from whichever thread the
// store finishes on.
class VerifiedScores;

class RecordsEndpoint {
public:
    static constexpr std::string_view kPath = "/emberkeep/consultar.php";
    static constexpr std::size_t kTableSize = 10;

    // With verified scores, a claimed score is stored only up to the name's
    // verified best; a higher claim is answered with the table, unstored.
    explicit RecordsEndpoint(RecordStore& store, VerifiedScores* verified = nullptr);

    void Handle(const ServerRequest& request, Responder respond);

    // The answer to a client that has sent too many requests, in the same
    // shape as the endpoint's other refusals.
    static ServerResponse TooManyRequests();

private:
    // The refusal for a request that never reaches the store, if it is one.
    std::optional<ServerResponse> Refuse(const ServerRequest& request);
    void Submit(std::string_view rawQuery, Responder respond);

    RecordStore& store_;
    VerifiedScores* verified_;
};

}  // namespace records
