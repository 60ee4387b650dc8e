#pragma once
#include <cstddef>
#include <string_view>

#include "ServerExchange.h"

namespace records {

class RecordStore;
class ReplayPlayer;
class ReplayVerifier;
class VerifiedScores;

// What "POST /emberkeep/replay" does: takes a recorded game, plays it again
// and enters the score the replay reached, not a score anyone claims. The
// answer is "verified_<points>", or a refusal with a one-line reason.
class ReplayEndpoint {
public:
    static constexpr std::string_view kPath = "/emberkeep/replay";
    static constexpr std::size_t kMaxBodyBytes = 1 << 20;
    static constexpr double kMaxGameSeconds = 3600;

    ReplayEndpoint(const ReplayPlayer& player, ReplayVerifier& verifier, VerifiedScores& verified,
                   RecordStore& store);

    void Handle(const ServerRequest& request, Responder respond);

private:
    const ReplayPlayer& player_;
    ReplayVerifier& verifier_;
    VerifiedScores& verified_;
    RecordStore& store_;
};

}  // namespace records
