#pragma once
#include <cstddef>
#include <string>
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
    // The step of a game as the game writes it by default (`# dt`): the
    // steering turns so much a step, so a game recorded at a smaller step
    // would steer faster than anyone playing can.
    static constexpr const char* kDefaultStep = "0.0166667";
    // What of a value the recording chose (a build's name, a line it could
    // not read) a refusal quotes.
    static constexpr std::size_t kQuotedBytes = 120;

    // step: the `# dt` every recording must carry, as the operator wrote it
    // (checked by ParseStep). verifying: the table verifies (--verify): a
    // name then belongs to the install that first verified a game under
    // it, and the autopilot's games are refused.
    ReplayEndpoint(const ReplayPlayer& player, ReplayVerifier& verifier, VerifiedScores& verified,
                   RecordStore& store, std::string step = kDefaultStep, bool verifying = true);

    // A step as `# dt` reads it; false when the text is no step a game can take.
    static bool ParseStep(const std::string& text, float* step);

    void Handle(const ServerRequest& request, Responder respond);

private:
    const ReplayPlayer& player_;
    ReplayVerifier& verifier_;
    VerifiedScores& verified_;
    RecordStore& store_;
    std::string stepText_;
    float step_ = 0;
    bool verifying_;
};

}  // namespace records
